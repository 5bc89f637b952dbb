#pragma once
// The barcode picture: bars (or a 2D symbol), the human-readable value under
// them and up to two free text lines, composed into one picture.  composePicture is a
// plain function of its inputs: the main window's preview and copy command,
// its About window, the command-line tool and the vector writers all call
// it, so they draw the very same picture.  It returns the layout, the
// drawing as a display list (see Rendering.h to paint it) and what the
// engine encoded.

#include <optional>
#include <string>
#include <vector>

#include "Barcode.h"
#include "DisplayList.h"
#include "Encoding.h"
#include "MatrixSymbol.h"
#include "PictureLimits.h"
#include "Symbology.h"

namespace halvex {

class TextPath;

// The fonts of the main window's value and line boxes before any settings
// are applied: MS Sans Serif, 16 pixels (12 points), regular.
TFont designTextFont();

struct PictureInputs {
    Symbology symbology = bcCode128B;
    std::string value = "12345678";  // already gathered and completed; UTF-8, as are the lines
    // What the gathering did to the typed value on its way here (padding,
    // cutting, a check digit); they lead the encoding's notes.
    std::vector<TEncodingNote> valueNotes;
    int heightMM = 20;    // bar height in millimetres
    bool display = true;  // draw the value (a GS1 element string with its AIs in parentheses) under the bars
    TFont valueFont = designTextFont();
    std::string line1;
    TFont line1Font = designTextFont();
    std::string line2;
    TFont line2Font = designTextFont();

    // Offered by the command-line tool only; the window keeps these.
    double angle = 0.0;  // degrees, counter-clockwise
    int modul = 1;       // narrow module width in pixels, 1 to 49
    bool checksum = false;
    TColor foreground = clBlack;  // bars and text
    TColor background = clWhite;  // the picture, the spaces and the text boxes
    // Clear space around everything: the symbology's standard quiet zone
    // before the start and after the end, the narrower of the two along
    // the bars, in narrow modules of `modul` pixels (a 2D symbol's own
    // modules, the same on every side), in the background colour; it turns
    // with rotated bars.
    bool quietZone = false;

    // A 2D symbol's error correction and size; the linear ones have none.
    MatrixOptions matrixOptions;
    // A 2D symbol's modules are squares of `modul` pixels, or with
    // fitToHeight of the most whole pixels whose symbol is at most heightMM
    // high (at least 1).  The main window's height box works that way.
    bool fitToHeight = false;

    // The resolution the picture is made for, in pixels per inch, or 0 for
    // the main window's own picture (see composePicture).
    int dpi = 0;
    // Bars heightMM long on paper at 96 too, where a raster picture keeps
    // the window's 2.83 pixels a millimetre: vector files, whose pixel is
    // only a length.
    bool paperBars = false;
    // On paper, bars of any length in place of heightMM's whole
    // millimetres: a label design's.
    std::optional<double> barLengthMM;
};

// A font's size in points, rounded half to even, as the pixel count the
// picture reserves for it (at 96 pixels per inch a 16-pixel font is 12
// points); bounded so that no sum of a few of them can overflow.
long long pointPixels(const TFont& font);

// The picture's geometry, in pixels.
struct PictureLayout {
    int width = 0;  // the whole picture, quiet zone included
    int height = 0;
    int marginLeft = 0;  // the quiet zone
    int marginTop = 0;
    int contentWidth = 0;  // the picture without its quiet zone
    int contentHeight = 0;
    int barsHeight = 0;    // Hb: the bars cover rows 0 to Hb
    int modulePixels = 0;  // the narrow module, or a 2D symbol's module: the quiet zone's unit
    bool rotated = false;
    int barsLeft = 0;  // where the rotated bars are drawn from, in the content
    int barsTop = 0;
    int barsBottom = 0;  // last row of the bars, in the content
    int textTop = 0;     // first row of the text under the bars, in the content
    // The column the value is centred in, from the content's left edge: as
    // wide as the bars' box, or as the value where that is wider.
    int valueWidth = 0;
    bool line1 = false;
    bool line2 = false;
    int line1Top = 0;  // in the content
    int line2Top = 0;
    // A line wider than the picture is cut off at its right edge: the
    // picture keeps its width, and the window says so.  A picture made for
    // a resolution widens for its lines instead.
    bool line1Cut = false;
    bool line2Cut = false;
    // The picture without its text (the bars and the quiet zone), which
    // tells a picture too large for its text from one too large anyway.
    int symbolWidth = 0;
    int symbolHeight = 0;
};

struct ComposedPicture {
    PictureLayout layout;
    DisplayList drawing;
    // The modules drawn (a GS1-128 symbol's as the engine's module string;
    // none for a 2D symbol), the value shown under them and what the symbol
    // carries, as text in UTF-8 (the engine's Latin-1 bytes converted).
    TEncoding encoding;
    std::optional<MatrixSymbol> matrix;  // the symbol libzint made, for its symbologies
};

// Composes the picture of `inputs` with a component of its own, set up as
// the main window's (Ratio 2.0, the value centred under the bars) and from
// the inputs.
//
// The main window's picture (dpi 0) is laid out as the window has always
// drawn it: the bar height is heightMM x 2.83 truncated, and each text item
// takes its font's size in points as a count of pixel rows (2 x the value's
// size, each line its size + 5), so that a line of a large font may be
// drawn over the next one or cut off at the bottom.
//
// A picture made for a resolution (files, sheets and rolls) has bars
// heightMM long at that resolution, heightMM x dpi / 25.4 rows rounded,
// except at 96 (the screen's), where they keep the window's 2.83 pixels a
// millimetre.  Its text never overprints: each item takes the rows the
// window's layout gives it (the gap after a line scaled from 5 pixels at
// 96), or where its font needs more, the font's line spacing; the
// first text row is the one after the bars, and the picture widens for the
// value and for each line (x = 1 onwards) instead of cutting them off.
//
// At a non-zero angle the picture is sized to the rotated bars' bounding
// box and the value is centred under that box.
// A 2D symbol takes the place of the bars, as high as its modules make it;
// a symbol of libzint's is drawn as one rectangle a run of dark modules,
// and its picture is as wide as the value under it where that is wider.
//
// Throws EBarcodeError with the encoder's message when the value cannot be
// encoded (a character a row of bars has no byte for among them, see
// encoderValue), and with a size message when the picture would be empty or
// larger than the limits above.
ComposedPicture composePicture(const PictureInputs& inputs);
// The same, measuring text with `measurer` (see TextPath.h).
ComposedPicture composePicture(const PictureInputs& inputs, TextPath& measurer);

// True when text is empty or holds only spaces and control characters.
bool isBlankLine(const std::string& text);

}  // namespace halvex
