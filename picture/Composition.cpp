#include "Composition.h"

#include <climits>
#include <cmath>
#include <string>

#include <algorithm>

#include "Canvas.h"
#include "FontMeasurer.h"
#include "QuietZone.h"
#include "RecordingCanvas.h"
#include "Rotation.h"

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

// Pixel extent of the rotated bars drawn at Left = Top = 0: every bar lies
// inside the rectangle with corners (0, 0) and (W - 1, Hb), and rounding is
// monotone, so the rounded corners of that rectangle bound every bar.
Box rotatedExtent(int width, int height, double angle) {
    const double theta = AngleRadians(angle);
    const TPoint origin = RotatedOrigin({0, 0}, {width, height}, theta);
    Box box;
    for (TPoint corner : {TPoint{0, 0}, TPoint{0, height}, TPoint{width - 1, height}, TPoint{width - 1, 0}}) {
        const TPoint p = TranslatePoint(RotatePoint(corner, theta), origin);
        box.minX = std::min(box.minX, p.X);
        box.minY = std::min(box.minY, p.Y);
        box.maxX = std::max(box.maxX, p.X);
        box.maxY = std::max(box.maxY, p.Y);
    }
    return box;
}

// Hb, refused when no picture could hold it; the angle is checked here too,
// before anything is encoded.
int barsHeightOf(const PictureInputs& inputs) {
    const double hbExact = std::trunc(inputs.heightMM * kPixelsPerMillimetre);
    if (std::fabs(hbExact) > kMaxPictureSide)
        throw EBarcodeError("The bars would be " + std::to_string(static_cast<long long>(hbExact)) +
                            " pixels high; a picture is at most " + std::to_string(kMaxPictureSide) +
                            " pixels each way.");
    if (!std::isfinite(inputs.angle))
        throw EBarcodeError("The angle must be a finite number of degrees.");
    return static_cast<int>(hbExact);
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
    barcode.SetText(inputs.value);
    barcode.SetAngle(inputs.angle);
    barcode.SetModul(inputs.modul);
    barcode.SetCheckSum(inputs.checksum);
    barcode.SetShowTextFont(inputs.valueFont);
}

// The picture's size and where its parts go, for bars (or a symbol)
// `barsWidth` wide and `hb` high, modules of `modulePixels` and a value
// `textWidth` wide that the picture widens for (0: it does not).
PictureLayout layOut(const PictureInputs& inputs, int hb, long long barsWidth, int modulePixels,
                     long long textWidth) {
    PictureLayout layout;
    layout.barsHeight = hb;
    layout.modulePixels = modulePixels;
    layout.line1 = !isBlankLine(inputs.line1);
    layout.line2 = !isBlankLine(inputs.line2);
    const long long sv = pointPixels(inputs.valueFont);
    const long long s1 = pointPixels(inputs.line1Font);
    const long long s2 = pointPixels(inputs.line2Font);

    // The bars' box: W x Hb at angle 0; otherwise the rotated bars' pixel
    // extent, whose last row takes the place of row Hb.
    long long barsBottom = hb;
    layout.rotated = inputs.angle != 0.0;
    if (layout.rotated) {
        if (barsWidth < 1 || barsWidth > kMaxPictureSide)
            failSize(barsWidth, hb);
        const Box box = rotatedExtent(static_cast<int>(barsWidth), hb, inputs.angle);
        barsWidth = static_cast<long long>(box.maxX) - box.minX + 1;
        barsBottom = static_cast<long long>(box.maxY) - box.minY;
        layout.barsLeft = -box.minX;
        layout.barsTop = -box.minY;
    }

    long long height = barsBottom;
    if (inputs.display)
        height += 2 * sv;
    if (layout.line1)
        height += s1 + 5;
    if (layout.line2)
        height += s2 + 5;
    long long width = barsWidth;
    if (inputs.display && textWidth > width) {
        width = textWidth;
        layout.barsLeft += toInt((width - barsWidth) / 2);
    }
    checkSize(width, height);

    long long left = 0, right = 0, top = 0;
    if (inputs.quietZone) {
        const TQuietZone zone = StandardQuietZone(inputs.symbology);
        left = static_cast<long long>(zone.Left) * modulePixels;
        right = static_cast<long long>(zone.Right) * modulePixels;
        top = std::min(left, right);
    }
    checkSize(width + left + right, height + 2 * top);

    layout.contentWidth = static_cast<int>(width);
    layout.contentHeight = static_cast<int>(height);
    layout.marginLeft = static_cast<int>(left);
    layout.marginTop = static_cast<int>(top);
    layout.width = static_cast<int>(width + left + right);
    layout.height = static_cast<int>(height + 2 * top);
    layout.barsBottom = static_cast<int>(barsBottom);
    layout.line1Top = toInt(layout.line2 ? height - s1 - s2 - 10 : height - s1 - 5);
    layout.line2Top = toInt(height - s2 - 5);
    return layout;
}

// A symbol of libzint's as the composition draws it: columns `column`
// pixels wide, each row its own height in pixels.
struct ModuleGrid {
    const MatrixSymbol& symbol;
    int column = 1;
    std::vector<int> rowPixels;
    long long width() const { return static_cast<long long>(symbol.width) * column; }
    long long height() const {
        long long total = 0;
        for (int pixels : rowPixels)
            total += pixels;
        return total;
    }
};

// One quadrilateral a run of dark modules, turned and placed as the engine
// turns and places its bars (see TKelBarcode::DoLines), so that a symbol
// and a row of bars share the layout's box.
void drawModules(const ModuleGrid& grid, TPoint topLeft, int boxHeight, double angle, TCanvas& canvas) {
    const double theta = AngleRadians(angle);
    const TPoint origin = RotatedOrigin(topLeft, {toInt(grid.width()), boxHeight}, theta);
    canvas.Pen.Width = 1;
    canvas.Pen.Color = clBlack;
    canvas.Brush.SetColor(clBlack);
    long long top = 0;
    for (int row = 0; row < grid.symbol.rows; ++row) {
        const long long bottom = top + grid.rowPixels[static_cast<std::size_t>(row)] - 1;
        for (int x = 0; x < grid.symbol.width;) {
            if (!grid.symbol.dark(x, row)) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < grid.symbol.width && grid.symbol.dark(end + 1, row))
                ++end;
            const int left = toInt(static_cast<long long>(x) * grid.column);
            const int right = toInt((end + 1LL) * grid.column - 1);
            const std::array<TPoint, 4> local = {
                {{left, toInt(top)}, {left, toInt(bottom)}, {right, toInt(bottom)}, {right, toInt(top)}}};
            std::array<TPoint, 4> points;
            for (std::size_t i = 0; i < local.size(); ++i)
                points[i] = TranslatePoint(RotatePoint(local[i], theta), origin);
            canvas.Polygon(points);
            x = end + 1;
        }
        top = bottom + 1;
    }
}

// The bars (the engine's, or a symbol's modules), the value and the lines,
// recorded in the picture's drawing.
void draw(TKelBarcode* barcode, const ModuleGrid* grid, const PictureInputs& inputs, FontMeasurer& measurer,
          ComposedPicture& picture) {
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
        barcode->DoLines(picture.encoding.modules, canvas);
    } else {
        drawModules(*grid, {layout.barsLeft, layout.barsTop}, layout.barsHeight, inputs.angle, canvas);
    }
    if (inputs.display && barcode && !layout.rotated) {
        barcode->DrawText(canvas);
    } else if (inputs.display) {
        // The engine places text by the unrotated bars; here it goes
        // centred under the rotated bars' (or the symbol's) box instead.
        canvas.Font = inputs.valueFont;
        canvas.Brush.SetColor(clWhite);
        const long long tw = canvas.TextWidth(picture.encoding.text);
        canvas.TextOut(toInt((layout.contentWidth - tw) / 2), toInt(layout.barsBottom + 1LL),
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
    FontMeasurer measurer;
    return composePicture(inputs, measurer);
}

namespace {

// What the scan check and the front ends read of a symbol of libzint's, in
// the engine's terms.
TEncoding encodingOf(const MatrixSymbol& symbol) {
    TEncoding encoding;
    if (symbol.linear)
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
        grid.rowPixels.assign(static_cast<std::size_t>(symbol.rows), std::max(1, hb + 1));
        return grid;
    }
    if (inputs.fitToHeight) {
        const int modules = std::max(1, symbol.height());
        grid.column = std::max(1, hb / modules);
    }
    for (int rowHeight : symbol.rowHeights)
        grid.rowPixels.push_back(static_cast<int>(
            std::min<long long>(static_cast<long long>(rowHeight) * grid.column, kMaxPictureSide + 1LL)));
    return grid;
}

ComposedPicture composeMatrix(MatrixSymbology symbology, const PictureInputs& inputs, int hb,
                              FontMeasurer& measurer) {
    ComposedPicture picture;
    picture.matrix = encodeMatrix(symbology, inputs.value, inputs.matrixOptions);
    const MatrixSymbol& symbol = *picture.matrix;
    picture.encoding = encodingOf(symbol);
    const ModuleGrid grid = gridOf(symbol, inputs, hb);
    const long long boxHeight = symbol.linear ? hb : grid.height();
    if (boxHeight > kMaxPictureSide || grid.width() > kMaxPictureSide)
        failSize(grid.width(), boxHeight);
    const long long textWidth =
        inputs.display ? measurer.advance(inputs.valueFont, picture.encoding.text) : 0;
    picture.layout = layOut(inputs, static_cast<int>(boxHeight), grid.width(), grid.column, textWidth);
    draw(nullptr, &grid, inputs, measurer, picture);
    return picture;
}

}  // namespace

ComposedPicture composePicture(const PictureInputs& inputs, FontMeasurer& measurer) {
    const int hb = barsHeightOf(inputs);
    if (const auto symbology = inputs.symbology.matrix())
        return composeMatrix(*symbology, inputs, hb, measurer);
    TKelBarcode barcode;
    setUp(barcode, inputs, hb);
    ComposedPicture picture;
    picture.encoding = barcode.Encode();
    picture.layout = layOut(inputs, hb, barcode.GetWidth(), inputs.modul, 0);
    draw(&barcode, nullptr, inputs, measurer, picture);
    return picture;
}
