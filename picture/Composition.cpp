#include "Composition.h"

#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include <algorithm>

#include "Canvas.h"
#include "Length.h"
#include "QuietZone.h"
#include "RecordingCanvas.h"
#include "Rotation.h"
#include "TextPath.h"

namespace halvex {

namespace {

[[noreturn]] void failSize(long long width, long long height) {
    throw EBarcodeError("The picture would be " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels; it must be at least 1 x 1 and at most " + std::to_string(kMaxPictureSide) +
                        " pixels each way and " + std::to_string(kMaxPicturePixels) + " pixels in all.");
}

void checkSize(long long width, long long height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide ||
        width * height > kMaxPicturePixels)
        failSize(width, height);
}

int toInt(long long v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

struct Box {
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
};

// The rotation of the bars drawn at Left = Top = 0, as the engine does it.
struct Rotated {
    double theta;
    TPoint origin;
    TPoint operator()(TPoint p) const { return TranslatePoint(RotatePoint(p, theta), origin); }
};

// Pixel extent of the rotated rectangle (left, top) to (right, bottom):
// rounding is monotone, so its rounded corners bound every point in it.
Box rotatedBox(const Rotated& rotated, long long left, long long top, long long right, long long bottom) {
    Box box;
    for (const auto& [x, y] : {std::pair{left, top}, {left, bottom}, {right, bottom}, {right, top}}) {
        const TPoint p = rotated({toInt(x), toInt(y)});
        box.minX = std::min(box.minX, p.X);
        box.minY = std::min(box.minY, p.Y);
        box.maxX = std::max(box.maxX, p.X);
        box.maxY = std::max(box.maxY, p.Y);
    }
    return box;
}

// Every bar lies inside the rectangle with corners (0, 0) and (W - 1, Hb).
Rotated rotationOf(int width, int height, double angle) {
    const double theta = AngleRadians(angle);
    return {theta, RotatedOrigin({0, 0}, {width, height}, theta)};
}

// The clear space around rotated bars: the symbology's quiet zone before
// its start and after its end, the narrower of the two along the bars,
// turned with the bars, as the room each side of their box takes.
struct Margins {
    long long left = 0, top = 0, right = 0, bottom = 0;
};
Margins rotatedQuietZone(const Rotated& rotated, const Box& bars, int width, int height, long long start,
                         long long end) {
    const long long side = std::min(start, end);
    const Box zone = rotatedBox(rotated, -start, -side, width - 1LL + end, height + side);
    return {static_cast<long long>(bars.minX) - zone.minX, static_cast<long long>(bars.minY) - zone.minY,
            static_cast<long long>(zone.maxX) - bars.maxX, static_cast<long long>(zone.maxY) - bars.maxY};
}

// The room after each text line in the main window's picture.
constexpr int kWindowLineGap = 5;

// A picture made for a resolution rather than the main window's.
bool madeForResolution(const PictureInputs& inputs) {
    return inputs.dpi > 0;
}

// Whether the bars keep the main window's 2.83 pixels a millimetre.
bool windowBars(const PictureInputs& inputs) {
    return inputs.dpi == 0 || (inputs.dpi == ScreenPixelsPerInch && !inputs.paperBars);
}

// Hb, refused when no picture could hold it; the angle and the resolution
// are checked here too, before anything is encoded.  The window's bars are
// heightMM x 2.83 truncated; on paper the bars' rows (0 to Hb, so Hb + 1 of
// them) are heightMM at the resolution, rounded.
int barsHeightOf(const PictureInputs& inputs) {
    if (inputs.dpi < 0)
        throw EBarcodeError("The resolution must be a positive number of pixels an inch, not " +
                            std::to_string(inputs.dpi) + ".");
    const double hbExact = windowBars(inputs) ? std::trunc(inputs.heightMM * kPixelsPerMillimetre)
                                              : std::nearbyint(inputs.barLengthMM.value_or(inputs.heightMM) *
                                                               (inputs.dpi / kMillimetresPerInch)) -
                                                    1;
    if (std::fabs(hbExact) > kMaxPictureSide)
        throw EBarcodeError("The bars would be " + std::to_string(static_cast<long long>(hbExact)) +
                            " pixels high; a picture is at most " + std::to_string(kMaxPictureSide) +
                            " pixels each way.");
    if (!windowBars(inputs) && hbExact < 0)
        throw EBarcodeError("The bars would be " + std::to_string(static_cast<long long>(hbExact) + 1) +
                            " pixels high at " + std::to_string(inputs.dpi) +
                            " pixels an inch; they need at least one.");
    if (!std::isfinite(inputs.angle))
        throw EBarcodeError("The angle must be a finite number of degrees.");
    return static_cast<int>(hbExact);
}

// The most rows a 2D symbol fitted to the height may take: the window's
// Hb, or on paper all the rows of the bars' height.
int fitRowsOf(const PictureInputs& inputs, int hb) {
    return windowBars(inputs) ? hb : hb + 1;
}

// The composition's own component, set up from the inputs in this one
// place: the main window's Ratio and text position, and everything else
// from the inputs.  Left and Top are where the bars go (see draw).
void setUp(TKelBarcode& barcode, const PictureInputs& inputs, int barsHeight) {
    barcode.SetRatio(2.0);
    barcode.SetShowTextPosition(stpBottomCenter);
    barcode.SetHeight(barsHeight);
    barcode.SetTyp(*inputs.symbology.engine());
    barcode.SetShowText(inputs.display ? bcoCode : bcoNone);
    barcode.SetText(encoderValue(inputs.symbology, inputs.value));
    barcode.SetAngle(inputs.angle);
    barcode.SetModul(inputs.modul);
    barcode.SetCheckSum(inputs.checksum);
    barcode.SetShowTextFont(inputs.valueFont);
}

// The quiet zone in pixels, in modules of `modulePixels`: before the
// start, after the end.
std::pair<long long, long long> quietZoneOf(const PictureInputs& inputs, int modulePixels) {
    if (!inputs.quietZone)
        return {0, 0};
    const TQuietZone zone = StandardQuietZone(inputs.symbology);
    return {static_cast<long long>(zone.Left) * modulePixels,
            static_cast<long long>(zone.Right) * modulePixels};
}

// The bars' box in the picture and the quiet zone around it.  At angle 0
// the box is W x Hb, the quiet zone around the whole picture: the start's
// at the left, the end's at the right, the narrower above and below.
// Rotated, the box is the rotated bars' pixel extent, and the quiet zone
// turns with the bars; the text goes below the zone.  Row Hb of the bars
// (the last row of a rotated box) shares the text's first row; with no
// text it is cut, unless a quiet zone or a rotation would take it from the
// symbol; a 2D symbol's box ends above row Hb (`rowHbDrawn` false).  Sets
// where the rotated bars are drawn from in `layout`.
struct BarsBox {
    long long width = 0;
    long long bottom = 0;   // the last row
    long long textTop = 0;  // the text's first row
    Margins margins;
};
BarsBox barsBoxOf(const PictureInputs& inputs, int hb, long long barsWidth, bool anyText, bool rowHbDrawn,
                  PictureLayout& layout) {
    const auto [start, end] = quietZoneOf(inputs, layout.modulePixels);
    const long long side = std::min(start, end);
    BarsBox bars{barsWidth, hb, hb, {start, side, end, side}};
    layout.rotated = inputs.angle != 0.0;
    if (!layout.rotated) {
        // Row Hb is the bars' own, not the quiet zone's; bars made to a
        // length on paper keep every row of it.
        if (!anyText && (inputs.quietZone || !windowBars(inputs)) && rowHbDrawn)
            bars.textTop = hb + 1;
        return bars;
    }
    if (barsWidth < 1 || barsWidth > kMaxPictureSide)
        failSize(barsWidth, hb);
    const Rotated rotated = rotationOf(static_cast<int>(barsWidth), hb, inputs.angle);
    const Box box = rotatedBox(rotated, 0, 0, barsWidth - 1, hb);
    bars.margins = rotatedQuietZone(rotated, box, static_cast<int>(barsWidth), hb, start, end);
    bars.width = static_cast<long long>(box.maxX) - box.minX + 1;
    bars.bottom = static_cast<long long>(box.maxY) - box.minY;
    bars.textTop = bars.bottom;
    if (!anyText) {
        bars.textTop = bars.bottom + 1;  // the box whole: its last row may be the symbol's start
    } else if (bars.margins.bottom > 0) {
        bars.textTop = bars.bottom + 1 + bars.margins.bottom;
        bars.margins.bottom = side;
    }
    layout.barsLeft = -box.minX;
    layout.barsTop = -box.minY;
    return bars;
}

// The rows and columns each text item takes: its room down the picture,
// and the width the picture widens to for it (0: it does not).
struct TextRoom {
    long long rows = 0;
    long long width = 0;
};
struct TextRooms {
    TextRoom value;
    TextRoom line1;
    TextRoom line2;
    long long lead = 0;  // rows between the bars' last row and the first text row
};

// The main window's rooms: a font's point size as rows, twice for the
// value, and 5 more after each line; only a 2D symbol's picture widens,
// for its value (`valueWidth`).
TextRooms windowRooms(const PictureInputs& inputs, long long valueWidth) {
    TextRooms rooms;
    rooms.value = {2 * pointPixels(inputs.valueFont), valueWidth};
    rooms.line1 = {pointPixels(inputs.line1Font) + kWindowLineGap, 0};
    rooms.line2 = {pointPixels(inputs.line2Font) + kWindowLineGap, 0};
    return rooms;
}

// The rows a line of `font` takes: its line spacing, and at least its
// ascent and descent, which its box covers.  The spacing also holds the
// unrounded extent that a PDF reader gives the font.
long long fontRows(TextPath& measurer, const TFont& font) {
    const TextMetrics metrics = measurer.metrics(font);
    return std::max(static_cast<long long>(metrics.ascent) + metrics.descent,
                    static_cast<long long>(metrics.lineSpacing));
}

// The rooms of a picture made for a resolution: the window's, or what the
// fonts need where that is more, so that no text overprints; the gap after
// a line is the window's 5 pixels at 96 an inch, scaled.  The value starts
// a row below the bars; so does line 1 without it.
TextRooms measuredRooms(const PictureInputs& inputs, const std::string& value, TextPath& measurer, bool line1,
                        bool line2) {
    TextRooms rooms;
    const auto gap = static_cast<long long>(
        std::nearbyint(kWindowLineGap * static_cast<double>(inputs.dpi) / ScreenPixelsPerInch));
    if (inputs.display)
        rooms.value = {std::max(2 * pointPixels(inputs.valueFont), 1 + fontRows(measurer, inputs.valueFont)),
                       measurer.advance(inputs.valueFont, value)};
    else if (line1 || line2)
        rooms.lead = 1;
    const auto lineRoom = [&](const TFont& font, const std::string& text) {
        return TextRoom{std::max(pointPixels(font) + gap, fontRows(measurer, font)),
                        1LL + measurer.advance(font, text)};
    };
    if (line1)
        rooms.line1 = lineRoom(inputs.line1Font, inputs.line1);
    if (line2)
        rooms.line2 = lineRoom(inputs.line2Font, inputs.line2);
    return rooms;
}

// The picture's size and where its parts go, for bars (or a symbol)
// `barsWidth` wide and `hb` high, modules of `modulePixels`, and text that
// takes `rooms`.
PictureLayout layOut(const PictureInputs& inputs, int hb, long long barsWidth, int modulePixels,
                     const TextRooms& rooms, bool rowHbDrawn = true) {
    PictureLayout layout;
    layout.barsHeight = hb;
    layout.modulePixels = modulePixels;
    layout.line1 = !isBlankLine(inputs.line1);
    layout.line2 = !isBlankLine(inputs.line2);
    const bool anyText = inputs.display || layout.line1 || layout.line2;

    {
        // The picture the bars alone would make.
        PictureLayout scratch;
        const BarsBox alone = barsBoxOf(inputs, hb, barsWidth, false, rowHbDrawn, scratch);
        layout.symbolWidth = toInt(alone.width + alone.margins.left + alone.margins.right);
        layout.symbolHeight = toInt(alone.textTop + alone.margins.top + alone.margins.bottom);
    }
    const BarsBox bars = barsBoxOf(inputs, hb, barsWidth, anyText, rowHbDrawn, layout);
    const long long barsBottom = bars.bottom;
    const long long textTop = bars.textTop;
    const Margins margins = bars.margins;
    barsWidth = bars.width;

    // Down the picture: the value's room counts from the bars' last row, the
    // lines follow one under the other.
    long long height = textTop + rooms.lead;
    if (inputs.display)
        height += rooms.value.rows;
    const long long line1Top = height;
    if (layout.line1)
        height += rooms.line1.rows;
    const long long line2Top = height;
    if (layout.line2)
        height += rooms.line2.rows;

    // Across: the value is centred under the bars, both in a column as wide
    // as the wider of them; the lines start at the left.
    long long column = barsWidth;
    if (inputs.display && rooms.value.width > column) {
        column = rooms.value.width;
        layout.barsLeft += toInt((column - barsWidth) / 2);
    }
    long long width = column;
    if (layout.line1)
        width = std::max(width, rooms.line1.width);
    if (layout.line2)
        width = std::max(width, rooms.line2.width);
    checkSize(width, height);
    checkSize(width + margins.left + margins.right, height + margins.top + margins.bottom);
    layout.valueWidth = static_cast<int>(column);

    layout.contentWidth = static_cast<int>(width);
    layout.contentHeight = static_cast<int>(height);
    layout.marginLeft = static_cast<int>(margins.left);
    layout.marginTop = static_cast<int>(margins.top);
    layout.width = static_cast<int>(width + margins.left + margins.right);
    layout.height = static_cast<int>(height + margins.top + margins.bottom);
    layout.barsBottom = static_cast<int>(barsBottom);
    layout.textTop = static_cast<int>(textTop);
    layout.line1Top = static_cast<int>(line1Top);
    layout.line2Top = static_cast<int>(line2Top);
    return layout;
}

// The rooms of the text of `inputs` with the value `value`; `valueWidth`
// the window's picture widens for (0: none).
TextRooms textRoomsOf(const PictureInputs& inputs, const std::string& value, long long valueWidth,
                      TextPath& measurer) {
    if (!madeForResolution(inputs))
        return windowRooms(inputs, valueWidth);
    return measuredRooms(inputs, value, measurer, !isBlankLine(inputs.line1), !isBlankLine(inputs.line2));
}

// A symbol of libzint's as the composition draws it: columns `column`
// pixels wide, each row its own height in pixels.  MaxiCode's hexagons sit
// in rows √3/2 of a module apart, every other row half a module further
// right (ISO/IEC 16023, 4.2).
struct ModuleGrid {
    const MatrixSymbol& symbol;
    int column = 1;
    std::vector<int> rowPixels;
    bool hexagons() const { return symbol.shape == ModuleShape::Hexagon; }
    double rowPitch() const { return hexagons() ? column * std::sqrt(3.0) / 2 : column; }
    long long width() const {
        const long long columns = static_cast<long long>(symbol.width) * column;
        return hexagons() ? columns + column / 2 : columns;
    }
    long long height() const {
        if (hexagons())
            return std::llround((symbol.rows - 1) * rowPitch() + 2 * column / std::sqrt(3.0));
        long long total = 0;
        for (int pixels : rowPixels)
            total += pixels;
        return total;
    }
};

// Draws polygons in the symbol's own pixels, turned and placed as the
// engine turns and places its bars (see TKelBarcode::DoLines), so that a
// symbol and a row of bars share the layout's box.
class ModulePen {
public:
    ModulePen(TCanvas& canvas, TPoint origin, double theta)
        : m_canvas(canvas), m_origin(origin), m_theta(theta) {}
    void colour(TColor colour) {
        m_canvas.Pen.Color = colour;
        m_canvas.Brush.SetColor(colour);
    }
    void quad(const std::array<TPoint, 4>& local) {
        std::array<TPoint, 4> points;
        for (std::size_t i = 0; i < local.size(); ++i)
            points[i] = TranslatePoint(RotatePoint(local[i], m_theta), m_origin);
        m_canvas.Polygon(points);
    }
    // A round or slanted shape as the pixels whose centres it covers: one
    // upright rectangle a run of rows of the same span (`span` gives the
    // shape's left and right at a height), so that no corner of it reaches
    // past the shape, as a slanted polygon's pen would.
    template <typename Span>
    void rows(double top, double bottom, Span span) {
        int first = static_cast<int>(std::ceil(top - 0.5));
        int runLeft = 0, runRight = -1;
        auto flush = [&](int last) {
            if (runRight >= runLeft && last >= first)
                quad({{{runLeft, first}, {runLeft, last}, {runRight, last}, {runRight, first}}});
        };
        for (int y = first; y + 0.5 < bottom; ++y) {
            const auto [left, right] = span(y + 0.5);
            const int l = static_cast<int>(std::ceil(left - 0.5));
            const int r = static_cast<int>(std::ceil(right - 0.5)) - 1;
            if (l != runLeft || r != runRight) {
                flush(y - 1);
                first = y;
                runLeft = l;
                runRight = r;
            }
        }
        flush(static_cast<int>(std::ceil(bottom - 0.5)) - 1);
    }
    void disc(double cx, double cy, double radius) { ring(cx, cy, radius, 0); }
    // The ring between two circles, as its left and right parts in the
    // rows the inner circle crosses: only dark is drawn, never light over
    // dark, which a vector picture would leave out as background.
    void ring(double cx, double cy, double outer, double inner) {
        auto half = [&](double radius, double y) {
            return std::sqrt(std::max(0.0, radius * radius - (y - cy) * (y - cy)));
        };
        auto crossesInner = [&](double y) { return std::fabs(y - cy) < inner; };
        rows(cy - outer, cy + outer, [&](double y) {
            return std::pair{cx - half(outer, y),
                             crossesInner(y) ? cx - half(inner, y) : cx + half(outer, y)};
        });
        rows(cy - inner, cy + inner, [&](double y) {
            return crossesInner(y) ? std::pair{cx + half(inner, y), cx + half(outer, y)}
                                   : std::pair{0.0, -1.0};
        });
    }

private:
    TCanvas& m_canvas;
    TPoint m_origin;
    double m_theta;
};

// Ultracode's colours; black and white follow the picture's own.
TColor moduleColour(std::uint8_t module) {
    static constexpr TColor kColours[] = {clWhite,  0x00FFFF, 0x0000FF, 0xFF00FF, 0xFF0000,
                                          0xFFFF00, 0x00FF00, clBlack,  clWhite};
    return module < std::size(kColours) ? kColours[module] : clBlack;
}

// MaxiCode: a pointed-top hexagon a dark module, then
// the bullseye's three dark rings round a light centre, radii in modules.
void drawHexagons(const ModuleGrid& grid, ModulePen& pen) {
    const double w = grid.column;
    const double r = w / std::sqrt(3.0);  // centre to corner
    for (int row = 0; row < grid.symbol.rows; ++row)
        for (int x = 0; x < grid.symbol.width; ++x) {
            if (!grid.symbol.dark(x, row))
                continue;
            const double cx = (x + 0.5 + (row % 2) * 0.5) * w;
            const double cy = r + row * grid.rowPitch();
            // Pointed top and bottom: full width within r/2 of the centre.
            pen.rows(cy - r, cy + r, [&](double y) {
                const double dy = std::fabs(y - cy);
                const double half = dy <= r / 2 ? w / 2 : w / 2 * (r - dy) / (r / 2);
                return std::pair{cx - half, cx + half};
            });
        }
    static constexpr double kRings[] = {4.5, 3.7155, 2.931, 2.1464, 1.362, 0.5773};
    const double cx = 14.5 * w, cy = r + 16 * grid.rowPitch();
    for (std::size_t i = 0; i < std::size(kRings); i += 2) {
        pen.ring(cx, cy, kRings[i] * w, kRings[i + 1] * w);
    }
}

// One quadrilateral a run of dark modules of one colour; DotCode's a round
// dot each, 0.8 of a module across (AIM DotCode, 5.2).
void drawModules(const ModuleGrid& grid, TPoint topLeft, int boxHeight, double angle, TCanvas& canvas) {
    const double theta = AngleRadians(angle);
    ModulePen pen(canvas, RotatedOrigin(topLeft, {toInt(grid.width()), boxHeight}, theta), theta);
    canvas.Pen.Width = 1;
    pen.colour(clBlack);
    if (grid.hexagons()) {
        drawHexagons(grid, pen);
        return;
    }
    const MatrixSymbol& symbol = grid.symbol;
    long long top = 0;
    for (int row = 0; row < symbol.rows; ++row) {
        const long long bottom = top + grid.rowPixels[static_cast<std::size_t>(row)] - 1;
        for (int x = 0; x < symbol.width;) {
            if (!symbol.dark(x, row)) {
                ++x;
                continue;
            }
            if (symbol.shape == ModuleShape::Dot) {
                pen.disc((x + 0.5) * grid.column, top + (bottom + 1 - top) / 2.0, 0.4 * grid.column);
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < symbol.width && symbol.module(end + 1, row) == symbol.module(x, row))
                ++end;
            if (symbol.coloured)
                pen.colour(moduleColour(symbol.module(x, row)));
            const int left = toInt(static_cast<long long>(x) * grid.column);
            const int right = toInt((end + 1LL) * grid.column - 1);
            pen.quad(
                {{{left, toInt(top)}, {left, toInt(bottom)}, {right, toInt(bottom)}, {right, toInt(top)}}});
            x = end + 1;
        }
        top = bottom + 1;
    }
}

// The bars (the engine's, `barsWidth` pixels wide, or a symbol's modules),
// the value and the lines, recorded in the picture's drawing.
void draw(TKelBarcode* barcode, int barsWidth, const ModuleGrid* grid, const PictureInputs& inputs,
          TextPath& measurer, ComposedPicture& picture) {
    const PictureLayout& layout = picture.layout;
    picture.drawing.width = layout.width;
    picture.drawing.height = layout.height;
    picture.drawing.background = inputs.background;
    // One item a module, the value and two lines.
    picture.drawing.items.reserve(picture.encoding.modules.size() + 3);
    RecordingCanvas canvas(picture.drawing, measurer, {layout.marginLeft, layout.marginTop},
                           inputs.foreground, inputs.background);
    if (barcode) {
        barcode->SetLeft(layout.barsLeft);
        barcode->SetTop(layout.barsTop);
        barcode->DoLines(picture.encoding.modules, canvas, barsWidth);
    } else {
        drawModules(*grid, {layout.barsLeft, layout.barsTop}, layout.barsHeight, inputs.angle, canvas);
    }
    if (inputs.display && barcode && !layout.rotated) {
        barcode->DrawText(canvas, barsWidth);
    } else if (inputs.display) {
        // The engine places text by the unrotated bars; here it goes
        // centred under the rotated bars' (or the symbol's) box instead.
        canvas.Font = inputs.valueFont;
        canvas.Brush.SetColor(clWhite);
        const long long tw = canvas.TextWidth(picture.encoding.text);
        canvas.TextOut(toInt((layout.valueWidth - tw) / 2), toInt(layout.textTop + 1LL),
                       picture.encoding.text);
    }
    canvas.Brush.SetColor(clWhite);
    // The lines start one pixel into the content; what passes the
    // picture's right edge is cut off there.
    const long long room = static_cast<long long>(layout.width) - layout.marginLeft - 1;
    if (layout.line1) {
        canvas.Font = inputs.line1Font;
        canvas.TextOut(1, layout.line1Top, inputs.line1);
        picture.layout.line1Cut = measurer.advance(inputs.line1Font, inputs.line1) > room;
    }
    if (layout.line2) {
        canvas.Font = inputs.line2Font;
        canvas.TextOut(1, layout.line2Top, inputs.line2);
        picture.layout.line2Cut = measurer.advance(inputs.line2Font, inputs.line2) > room;
    }
}

}  // namespace

TFont designTextFont() {
    TFont font;
    font.Name = "MS Sans Serif";
    font.Height = -16;
    return font;
}

bool isBlankLine(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > 0x20)
            return false;
    return true;
}

long long pointPixels(const TFont& font) {
    // In double, so that no Height can overflow; bounded before any sum.
    constexpr double bound = 1LL << 40;
    const double points = -static_cast<double>(font.Height) * 72.0 / ScreenPixelsPerInch;
    return static_cast<long long>(std::nearbyint(std::clamp(points, -bound, bound)));
}

ComposedPicture composePicture(const PictureInputs& inputs) {
    TextPath measurer;
    return composePicture(inputs, measurer);
}

namespace {

// What the scan check and the front ends read of a symbol of libzint's, in
// the engine's terms.
TEncoding encodingOf(const MatrixSymbol& symbol) {
    TEncoding encoding;
    // The engine's module string holds elements of up to 4 modules: Code
    // 128's and GS1-128's; the others are drawn from their grid alone.
    if (symbol.symbology == MatrixSymbology::Code128 || symbol.symbology == MatrixSymbology::GS1_128)
        encoding.modules = linearModules(symbol);
    encoding.text = symbol.humanReadable;
    encoding.carried = symbol.carried;
    encoding.intended = symbol.carried;
    return encoding;
}

// A row of bars is as high as the engine's bars (rows 0 to Hb); a 2D
// symbol's rows are as many pixels high as its modules are wide.
ModuleGrid gridOf(const MatrixSymbol& symbol, const PictureInputs& inputs, int hb) {
    ModuleGrid grid{symbol, inputs.modul, {}};
    if (symbol.linear) {
        // The bars stretch to the bar height; bearer bars keep their modules.
        for (int rowHeight : symbol.rowHeights)
            grid.rowPixels.push_back(rowHeight == 0 ? std::max(1, hb + 1) : rowHeight * grid.column);
        return grid;
    }
    if (inputs.fitToHeight) {
        // MaxiCode's rows of hexagons stand √3/2 of a module apart.
        const double modules = symbol.shape == ModuleShape::Hexagon
                                   ? (symbol.rows - 1) * std::sqrt(3.0) / 2 + 2 / std::sqrt(3.0)
                                   : std::max(1, symbol.height());
        grid.column = std::max(1, static_cast<int>(fitRowsOf(inputs, hb) / modules));
    }
    for (int rowHeight : symbol.rowHeights)
        grid.rowPixels.push_back(static_cast<int>(
            std::min<long long>(static_cast<long long>(rowHeight) * grid.column, kMaxPictureSide + 1LL)));
    return grid;
}

ComposedPicture composeMatrix(MatrixSymbology symbology, const PictureInputs& inputs, int hb,
                              TextPath& measurer) {
    ComposedPicture picture;
    picture.matrix =
        encodeMatrix(symbology, encoderValue(inputs.symbology, inputs.value), inputs.matrixOptions);
    const MatrixSymbol& symbol = *picture.matrix;
    picture.encoding = encodingOf(symbol);
    const ModuleGrid grid = gridOf(symbol, inputs, hb);
    const long long boxHeight = symbol.linear ? grid.height() - 1 : grid.height();
    if (boxHeight > kMaxPictureSide || grid.width() > kMaxPictureSide)
        failSize(grid.width(), boxHeight);
    const long long textWidth =
        inputs.display ? measurer.advance(inputs.valueFont, picture.encoding.text) : 0;
    picture.layout = layOut(inputs, static_cast<int>(boxHeight), grid.width(), grid.column,
                            textRoomsOf(inputs, picture.encoding.text, textWidth, measurer), symbol.linear);
    draw(nullptr, 0, &grid, inputs, measurer, picture);
    return picture;
}

}  // namespace

ComposedPicture composePicture(const PictureInputs& inputs, TextPath& measurer) {
    const int hb = barsHeightOf(inputs);
    if (const auto symbology = inputs.symbology.matrix())
        return composeMatrix(*symbology, inputs, hb, measurer);
    TKelBarcode barcode;
    setUp(barcode, inputs, hb);
    ComposedPicture picture;
    picture.encoding = encodingAsText(barcode.Encode());
    const int barsWidth = barcode.GetWidth(picture.encoding);
    picture.layout =
        layOut(inputs, hb, barsWidth, inputs.modul, textRoomsOf(inputs, picture.encoding.text, 0, measurer));
    draw(&barcode, barsWidth, nullptr, inputs, measurer, picture);
    return picture;
}

}  // namespace halvex
