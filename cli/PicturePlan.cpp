#include "PicturePlan.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "AsciiCase.h"
#include "Barcode.h"
#include "ColourName.h"
#include "Length.h"
#include "MatrixSymbol.h"
#include "Symbology.h"

namespace halvex {

namespace {

// A font may be at most this many pixels high on the command line; larger
// ones could only make pictures beyond the composition's limits.
constexpr int kMaxFontPixels = 10000;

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

// An option's text made what it stands for, or a usage error naming it.
template <typename Convert>
auto optionValue(const char* option, Convert convert) {
    try {
        return convert();
    } catch (const EBarcodeError& error) {
        usage(option, error.what());
    }
}

// --ecc, --size and the other symbol options by name, for the symbologies
// that have them; checkMatrixOptions names a symbology that has not.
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
        const std::pair<bool, const char*> matrixOnly[] = {{!o.mask.empty(), "--mask"},
                                                           {o.eci.has_value(), "--eci"},
                                                           {o.mode.has_value(), "--mode"},
                                                           {!o.bearer.empty(), "--bearer"},
                                                           {!o.domain.empty(), "--dl-domain"}};
        for (const auto& [given, option] : matrixOnly)
            if (given)
                usage(option, std::string(option) + " is not for " + symbology.name() +
                                  ", one of the engine's own rows of bars");
        return options;
    }
    if (o.checksum && !hasOptionalCheckDigit(*matrix))
        usage("--checksum",
              std::string("--checksum is for the engine's bars and the 2 of 5 kinds and LOGMARS; ") +
                  symbology.name() + " has its own check characters");
    if (!o.errorCorrection.empty())
        options.errorCorrection =
            optionValue("--ecc", [&] { return errorCorrectionByName(*matrix, o.errorCorrection); });
    if (!o.size.empty())
        options.size = optionValue("--size", [&] { return symbolSizeByName(*matrix, o.size); });
    if (!o.mask.empty())
        options.mask = optionValue("--mask", [&] { return maskByName(*matrix, o.mask); });
    options.eci = o.eci;
    options.mode = o.mode;
    if (!o.bearer.empty())
        options.bearer = optionValue("--bearer", [&] { return bearerByName(o.bearer); });
    options.domain = o.domain;
    options.checkDigit = o.checksum;
    optionValue(o.checksum ? "--checksum" : "--type", [&] {
        checkMatrixOptions(*matrix, options);
        return 0;
    });
    return options;
}

std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

}  // namespace

namespace {

// The symbology, refused by name when unknown; and the numbers that pass
// CLI11's own checks but draw nothing sensible.
Symbology checkedSymbology(const PictureOptions& o) {
    const auto symbology = symbologyByName(o.type);
    if (!symbology) {
        const auto closest = closestSymbologyName(o.type);
        usage("--type", "unknown barcode type '" + o.type + "'" +
                            (closest ? "; did you mean " + *closest + "?" : std::string()) +
                            " (see: halvex-barcode types)");
    }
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
    if (rounded > kMaxModulePixels)
        usage("--x-dim", "--x-dim " + fixed(o.xDimMM, 3) + " mm at " + std::to_string(o.dpi) + " dpi is " +
                             fixed(exact, 2) + " pixels; a module is at most " +
                             std::to_string(kMaxModulePixels) + " pixels");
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

OutputOptions PicturePlan::outputOptions() const {
    OutputOptions options;
    options.dpi = dpi;
    options.bmpDepth = bmpDepth;
    return options;
}

}  // namespace halvex
