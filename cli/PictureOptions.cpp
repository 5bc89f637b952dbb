#include "PictureOptions.h"

#include <QColor>
#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "AsciiCase.h"
#include "Barcode.h"
#include "ExactSymbol.h"
#include "JpegWriter.h"
#include "MatrixSymbol.h"
#include "PdfWriter.h"
#include "PngWriter.h"
#include "Rendering.h"
#include "SvgWriter.h"
#include "Symbology.h"
#include "TwoColourPainting.h"

namespace {

// A font may be at most this many pixels high on the command line; larger
// ones could only make pictures beyond the composition's limits.
constexpr int kMaxFontPixels = 10000;
constexpr int kMaxModul = 49;
constexpr int kMinHeightMM = 1;
constexpr double kMillimetresPerInch = 25.4;

// PNG files are written with zlib level 1: barcode pictures are long runs of
// two colours, which the fastest level packs nearly as tightly as level 9.
constexpr int kPngCompression = 1;

[[noreturn]] void usage(const std::string& option, const std::string& message) {
    throw CLI::ValidationError(option, message);
}

// "FACE:PIXELS", e.g. "Arial:16", as a font of that face and character
// height; nullopt when the text is not of that form.
std::optional<TFont> parseFont(const std::string& text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return std::nullopt;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    int pixels = 0;
    const auto [end, error] = std::from_chars(first, last, pixels);
    if (error != std::errc() || end != last || first == last || pixels < 1 || pixels > kMaxFontPixels)
        return std::nullopt;
    TFont font = designTextFont();
    font.Name = text.substr(0, colon);
    font.Height = -pixels;
    return font;
}

// "#RRGGBB", "#RGB" or a colour name of SVG ("navy"), as 0xRRGGBB.
std::optional<TColor> parseColour(const std::string& text) {
    const QColor colour(QString::fromStdString(text));
    if (text.empty() || !colour.isValid())
        return std::nullopt;
    return static_cast<TColor>(colour.rgb() & 0xFFFFFFu);
}

// --ecc and --size by name, for the symbologies that have them.
MatrixOptions matrixOptionsOf(const PictureOptions& o, const Symbology& symbology) {
    MatrixOptions options;
    const auto matrix = symbology.matrix();
    if (!matrix) {
        if (!o.errorCorrection.empty())
            usage("--ecc",
                  std::string("--ecc is for the 2D symbols; ") + symbology.name() + " has no levels");
        if (!o.size.empty())
            usage("--size",
                  std::string("--size is for the 2D symbols; ") + symbology.name() + " has no sizes");
        return options;
    }
    if (o.checksum)
        usage("--checksum", std::string("--checksum is for the engine's bars; ") + symbology.name() +
                                " has its own check characters");
    try {
        if (!o.errorCorrection.empty())
            options.errorCorrection = errorCorrectionByName(*matrix, o.errorCorrection);
    } catch (const EBarcodeError& error) {
        usage("--ecc", error.what());
    }
    try {
        if (!o.size.empty())
            options.size = symbolSizeByName(*matrix, o.size);
    } catch (const EBarcodeError& error) {
        usage("--size", error.what());
    }
    return options;
}

std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

std::optional<OutputFormat> outputFormatOf(const std::string& path) {
    // A name that is only the extension names no file.
    const auto endsWith = [&](std::string_view ext) {
        return path.size() > ext.size() && endsWithIgnoringAsciiCase(path, ext);
    };
    if (endsWith(".png"))
        return OutputFormat::Png;
    if (endsWith(".bmp"))
        return OutputFormat::Bmp;
    if (endsWith(".jpg"))
        return OutputFormat::Jpeg;
    if (endsWith(".svg"))
        return OutputFormat::Svg;
    if (endsWith(".pdf"))
        return OutputFormat::Pdf;
    return std::nullopt;
}

namespace {

// The symbology and what it draws: its height, its value's text, a 2D
// symbol's levels and sizes.
void addSymbolOptions(CLI::App& command, PictureOptions& o) {
    command
        .add_option(
            "-t,--type", o.type,
            "Symbology, e.g. Code128B, EAN13, bcCode39, QRCode or GS1-128 (see: halvex-barcode types)")
        ->required()
        ->type_name("NAME");
    command
        .add_option("--height-mm", o.heightMM,
                    "Bar height in millimetres, on paper at --dpi (a PNG, BMP or JPEG at 96 takes 2.83 "
                    "pixels each, as the main window); a 2D symbol's height unless --modul or --x-dim sets "
                    "its module")
        ->type_name("MM")
        ->capture_default_str();
    CLI::Option* noText =
        command.add_flag("--no-text", o.noText, "Leave out the human-readable value under the bars");
    command
        .add_flag("--text", o.text,
                  "Show the value under a 2D symbol (QR Code, Data Matrix, PDF417, Aztec), which leaves it "
                  "out unless asked; bars show it anyway")
        ->excludes(noText);
    command
        .add_option("--ecc", o.errorCorrection,
                    "A 2D symbol's error correction: QR Code L, M, Q or H; PDF417 0 to 8; Aztec 10%, 23%, "
                    "36% or 50% (default: the encoder's choice)")
        ->type_name("LEVEL");
    command
        .add_option("--size", o.size,
                    "A 2D symbol's size: QR Code version 1 to 40; Data Matrix 10x10 to 144x144 or 8x18 to "
                    "16x48; PDF417 columns 1 to 30; Aztec compact-1 to compact-4 or 1 to 32 layers "
                    "(default: the smallest that holds the value)")
        ->type_name("SIZE");
}

void addTextOptions(CLI::App& command, PictureOptions& o) {
    command.add_option("--line1", o.line1, "First free text line under the barcode");
    command.add_option("--line2", o.line2, "Second free text line under the barcode");
    command.add_option("--value-font", o.valueFont,
                       "Font of the value as FACE:PIXELS (default MS Sans Serif:16)");
    command.add_option("--line1-font", o.line1Font, "Font of line 1 as FACE:PIXELS");
    command.add_option("--line2-font", o.line2Font, "Font of line 2 as FACE:PIXELS");
}

// Check characters, angle, module width and the clear space around.
void addGeometryOptions(CLI::App& command, PictureOptions& o) {
    command.add_flag("--checksum", o.checksum, "Add the symbology's optional check characters");
    command
        .add_option("--angle", o.angle,
                    "Rotate by DEGREES counter-clockwise; the picture fits the rotated bars")
        ->type_name("DEGREES")
        ->capture_default_str()
        ->check(CLI::Range(-1e6, 1e6));
    CLI::Option* modul =
        command
            .add_option("--modul", o.modul,
                        "Narrow module width in pixels, 1 to 49 (default 1); a 2D symbol's module (default: "
                        "the most that fit --height-mm)")
            ->type_name("PIXELS")
            ->check(CLI::Range(1, kMaxModul));
    CLI::Option* dpi =
        command
            .add_option("--dpi", o.dpi, "Pixels per inch: recorded in the file, and the scale of SVG and PDF")
            ->type_name("N")
            ->capture_default_str()
            ->check(CLI::Range(1, 65535));
    command
        .add_option("--x-dim", o.xDimMM,
                    "Narrow module width in millimetres at --dpi, rounded to whole pixels (a warning when "
                    "that changes it by more than 10 %)")
        ->type_name("MM")
        ->needs(dpi)
        ->excludes(modul)
        ->check(CLI::Range(1e-6, 1e6));
    command.add_flag("-q,--quiet-zone", o.quietZone,
                     "Add the symbology's standard quiet zone around the picture");
}

void addColourOptions(CLI::App& command, PictureOptions& o) {
    command.add_option("--fg", o.foreground, "Colour of bars and text: #RRGGBB or a name such as navy")
        ->capture_default_str();
    command.add_option("--bg", o.background, "Colour of the background and quiet zone")
        ->capture_default_str();
    command.add_flag("--bmp-24", o.bmp24,
                     "Write .bmp files with 24 bits a pixel even when 1 bit holds the picture's two colours");
}

}  // namespace

void addPictureOptions(CLI::App& command, PictureOptions& o) {
    addSymbolOptions(command, o);
    addTextOptions(command, o);
    addGeometryOptions(command, o);
    addColourOptions(command, o);
}

namespace {

// The symbology, refused by name when unknown; and the numbers that pass
// CLI11's own checks but draw nothing sensible.
Symbology checkedSymbology(const PictureOptions& o) {
    const auto symbology = symbologyByName(o.type);
    if (!symbology)
        usage("--type", "unknown barcode type '" + o.type + "' (see: halvex-barcode types)");
    // As the main window: bars of no height or less draw no symbol at all.
    if (o.heightMM < kMinHeightMM)
        usage("--height-mm", "--height-mm must be at least " + std::to_string(kMinHeightMM) + ", not " +
                                 std::to_string(o.heightMM));
    // NaN passes every range check; refused here by name.
    if (std::isnan(o.angle))
        usage("--angle", "--angle wants a number of degrees, not nan");
    if (std::isnan(o.xDimMM))
        usage("--x-dim", "--x-dim wants a number of millimetres, not nan");
    return *symbology;
}

void takeFonts(const PictureOptions& o, PictureInputs& inputs) {
    struct FontOption {
        const std::string& text;
        TFont& font;
        const char* name;
    } fonts[] = {
        {o.valueFont, inputs.valueFont, "--value-font"},
        {o.line1Font, inputs.line1Font, "--line1-font"},
        {o.line2Font, inputs.line2Font, "--line2-font"},
    };
    for (FontOption& f : fonts) {
        if (f.text.empty())
            continue;
        const auto font = parseFont(f.text);
        if (!font)
            usage(f.name, std::string(f.name) + " wants FACE:PIXELS with 1 to " +
                              std::to_string(kMaxFontPixels) + " pixels, not '" + f.text + "'");
        f.font = *font;
    }
}

void takeColours(const PictureOptions& o, PictureInputs& inputs) {
    const auto fg = parseColour(o.foreground);
    if (!fg)
        usage("--fg", "--fg wants #RRGGBB or a colour name, not '" + o.foreground + "'");
    const auto bg = parseColour(o.background);
    if (!bg)
        usage("--bg", "--bg wants #RRGGBB or a colour name, not '" + o.background + "'");
    if (*fg == *bg)
        usage("--fg", "--fg and --bg are the same colour: the bars would not show");
    inputs.foreground = *fg;
    inputs.background = *bg;
}

// --x-dim at --dpi as whole pixels a module; a warning when that rounds the
// module by more than 10 %.
void takeXDimension(const PictureOptions& o, PictureInputs& inputs, std::string& warning) {
    if (o.xDimMM <= 0)
        return;
    const double exact = o.xDimMM * o.dpi / kMillimetresPerInch;
    const double rounded = std::nearbyint(exact);
    if (rounded > kMaxModul)
        usage("--x-dim", "--x-dim " + fixed(o.xDimMM, 3) + " mm at " + std::to_string(o.dpi) + " dpi is " +
                             fixed(exact, 2) + " pixels; a module is at most " + std::to_string(kMaxModul) +
                             " pixels");
    inputs.modul = std::max(1, static_cast<int>(rounded));
    const double change = (inputs.modul - exact) / exact;
    if (std::fabs(change) > 0.10)
        warning = "--x-dim " + fixed(o.xDimMM, 3) + " mm at " + std::to_string(o.dpi) + " dpi is " +
                  fixed(exact, 2) + " pixels; drawn with " + std::to_string(inputs.modul) + " (" +
                  fixed(inputs.modul * kMillimetresPerInch / o.dpi, 3) + " mm, " + (change > 0 ? "+" : "") +
                  fixed(change * 100, 1) + " %)";
}

}  // namespace

PicturePlan planPicture(const PictureOptions& o, std::string& warning) {
    PicturePlan plan;
    PictureInputs& inputs = plan.inputs;
    const Symbology symbology = checkedSymbology(o);
    inputs.symbology = symbology;
    inputs.heightMM = o.heightMM;
    // Bars show their value unless told not to; a 2D symbol only when asked.
    inputs.display = symbology.linear() ? !o.noText : o.text;
    inputs.line1 = o.line1;
    inputs.line2 = o.line2;
    inputs.checksum = o.checksum;
    inputs.angle = o.angle;
    inputs.modul = o.modul.value_or(1);
    inputs.fitToHeight = !symbology.linear() && !o.modul && o.xDimMM <= 0;
    inputs.quietZone = o.quietZone;
    // Made for --dpi: the bars heightMM long there (at 96, the window's
    // 2.83 pixels a millimetre), the text in the rows its fonts need.
    inputs.dpi = o.dpi;
    plan.dpi = o.dpi;
    inputs.matrixOptions = matrixOptionsOf(o, symbology);
    plan.bmpDepth = o.bmp24 ? BmpDepth::TrueColour : BmpDepth::Smallest;
    takeFonts(o, inputs);
    takeColours(o, inputs);
    takeXDimension(o, inputs, warning);
    return plan;
}

ComposedPicture composeChecked(const PicturePlan& plan, FontMeasurer& measurer) {
    return composeExact(plan.inputs, measurer);
}

namespace {

// A vector file's pixel is only a length: its bars are --height-mm long on
// paper at every resolution, 96 included.
PicturePlan planFor(PicturePlan plan, OutputFormat format) {
    plan.inputs.paperBars = format == OutputFormat::Svg || format == OutputFormat::Pdf;
    return plan;
}

}  // namespace

std::string encodePicture(const PicturePlan& given, OutputFormat format, FontMeasurer* measurer,
                          const BeforePainting& beforePainting) {
    const PicturePlan plan = planFor(given, format);
    FontMeasurer own;
    FontMeasurer& fonts = measurer ? *measurer : own;
    const ComposedPicture composed = composeChecked(plan, fonts);
    if (beforePainting)
        beforePainting(static_cast<long long>(composed.layout.width) * composed.layout.height);
    switch (format) {
    case OutputFormat::Svg: return encodeSvg(composed.drawing, plan.dpi, &fonts);
    case OutputFormat::Pdf: return encodePdf(composed.drawing, plan.dpi);
    default: break;
    }
    const int dotsPerMetre = static_cast<int>(std::nearbyint(plan.dpi / 0.0254));
    // A 1-bit file's bits painted straight from the drawing, when they can be.
    const bool png = format == OutputFormat::Png;
    if (png || (format == OutputFormat::Bmp && plan.bmpDepth == BmpDepth::Smallest)) {
        const int width = composed.drawing.width;
        if (auto pixels =
                paintTwoColours(composed.drawing, png ? pngRowLayout(width) : bmpRowLayout(width), fonts)) {
            const PackedPicture packed{width, composed.drawing.height, dotsPerMetre, dotsPerMetre,
                                       std::move(*pixels)};
            return png ? encodeTwoColourPng(packed, kPngCompression) : encodeTwoColourBmp(packed);
        }
    }
    QImage picture = renderImage(composed.drawing, &fonts);
    picture.setDotsPerMeterX(dotsPerMetre);
    picture.setDotsPerMeterY(dotsPerMetre);
    switch (format) {
    case OutputFormat::Bmp: return encodeBmp(picture, plan.bmpDepth);
    case OutputFormat::Jpeg: return encodeJpeg(picture, 90);
    default: return encodePng(picture, kPngCompression);
    }
}

ScanResult verifyPicture(const PicturePlan& given, OutputFormat format, const std::string& path,
                         FontMeasurer* measurer) {
    const PicturePlan plan = planFor(given, format);
    FontMeasurer own;
    FontMeasurer& fonts = measurer ? *measurer : own;
    const ComposedPicture composed = composeChecked(plan, fonts);
    QImage picture;
    if (format == OutputFormat::Svg || format == OutputFormat::Pdf) {
        picture = renderImage(composed.drawing, &fonts);
    } else {
        // A file that does not read back does not scan either.
        QImage written;
        if (written.load(QString::fromStdString(path)))
            picture = written;
    }
    return checkScan(picture, scanSubjectOf(plan.inputs, composed));
}

bool drawsText(const PictureInputs& inputs) {
    return inputs.display || !isBlankLine(inputs.line1) || !isBlankLine(inputs.line2);
}

void ensureGuiApplication() {
    if (QGuiApplication::instance())
        return;
    // Qt's notes about the session (no runtime folder, no D-Bus) mean
    // nothing to a command-line user; only its errors are passed on.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "halvex-barcode: %s\n", message.toLocal8Bit().constData());
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "halvex-barcode";
    static char* argv[] = {name, nullptr};
    // Kept until the process ends: taking it down frees nothing the exit
    // does not, and its font database would read fontconfig's whole
    // configuration again only to release it (a third of a short render).
    new QGuiApplication(argc, argv);
}
