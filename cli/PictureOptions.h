#pragma once
// The picture options that `render` and `batch` share, their checks, and
// the writing of one picture in the format its file name asks for.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "BmpWriter.h"
#include "Composition.h"
#include "PictureOutput.h"
#include "ScanCheck.h"
#include "TextPath.h"

struct PictureOptions {
    std::string type;
    int heightMM = 20;
    bool noText = false;
    bool text = false;  // the value under a 2D symbol, which leaves it out by default
    std::string line1;
    std::string line2;
    std::string valueFont;
    std::string line1Font;
    std::string line2Font;
    bool checksum = false;
    double angle = 0.0;
    std::optional<int> modul;  // 1 unless given; a 2D symbol then fits --height-mm
    double xDimMM = 0.0;
    int dpi = 96;
    bool quietZone = false;
    std::string foreground = "black";
    std::string background = "white";
    std::string errorCorrection;  // a 2D symbol's level, by name; empty: the encoder's choice
    std::string size;             // a 2D symbol's size, by name; empty: the smallest that holds the value
    bool bmp24 = false;
};

// Adds the shared options to a subcommand.
void addPictureOptions(CLI::App& command, PictureOptions& options);

// A picture ready to be written: the composition's inputs and the
// resolution the files record.
struct PicturePlan {
    PictureInputs inputs;
    int dpi = 96;
    BmpDepth bmpDepth = BmpDepth::Smallest;

    OutputOptions outputOptions() const;
};

// Checks the options and turns them into a plan; a usage error is thrown as
// CLI::ValidationError with a message that names the option.  A warning
// (the module width rounded by more than 10 %) goes to `warning`.
PicturePlan planPicture(const PictureOptions& options, std::string& warning);

// The picture of the plan, composed through composeExact (ExactSymbol.h):
// throws EBarcodeError when the value cannot be drawn or the symbol would
// carry something other than the value ("the check digit of 4006381333932
// should be 1", "Code39 cannot encode 'a' (character 1); ...").
ComposedPicture composeChecked(const PicturePlan& plan, TextPath& measurer);

// Called with the picture's size in pixels once it is laid out, before
// anything of its size is made.
using BeforePainting = std::function<void(long long pixels)>;

// A picture of the plan as a file of one format: the inputs as that format
// takes them, composed once through composeExact, and the file's bytes.
struct PlannedPicture {
    PictureInputs inputs;
    ComposedPicture composed;
    std::string bytes;
};

// Throws EBarcodeError as composeChecked.  A thread that writes many
// pictures passes one text path, which keeps its fonts from one picture to
// the next.
PlannedPicture makePicture(const PicturePlan& plan, OutputFormat format, TextPath& text,
                           const BeforePainting& beforePainting = {});

// Whether the picture as written scans as its value (see verifyWritten).
ScanResult verifyPicture(const PlannedPicture& made, OutputFormat format, TextPath& text);

// Whether the picture has text on it (the value or a free line).
bool drawsText(const PictureInputs& inputs);
