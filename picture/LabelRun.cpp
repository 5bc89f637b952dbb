#include "LabelRun.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ExactSymbol.h"
#include "SheetError.h"
#include "SheetPlan.h"

namespace halvex {

namespace {

// Sizes beyond this many dots are absurd; the composition refuses them, and
// nothing here may overflow on the way.
constexpr double kMaxScaledPixels = 1.0e7;

double scaledPixels(double designPixels, double factor) {
    return std::clamp(std::nearbyint(designPixels * factor), -kMaxScaledPixels, kMaxScaledPixels);
}

TFont scaledFont(TFont font, double factor) {
    font.Height = static_cast<int>(scaledPixels(font.Height, factor));
    return font;
}

std::string labelName(int index, const std::string& value) {
    return "label " + std::to_string(index + 1) + " (" + value + ")";
}

}  // namespace

LabelPicture labelPictureFor(const PictureInputs& design, const LabelPictureOptions& options) {
    LabelPicture picture;
    picture.printerDpi = options.printerDpi;
    const int dots = options.printerDpi.value_or(kFineGridDpi);
    checkPrinterDpi(dots);
    const double wanted =
        options.xDimension.value_or(design.modul * kMillimetresPerInch / kDesignPixelsPerInch);
    // A picture pixel of `part` dots, for a module wider than the engine
    // draws; every edge stays on a dot edge.
    for (int part = 1;; ++part) {
        if (dots % part != 0)
            continue;
        if (dots / part < kMinPrinterDpi)
            throw SheetError("the X-dimension " + formatFigure(wanted, 4) +
                             " mm is wider than a module can be at " + std::to_string(dots) + " dpi");
        picture.dpi = dots / part;
        picture.module = narrowModuleOnGrid(wanted, picture.dpi);
        if (picture.module.dots <= kMaxModulePixels)
            break;
    }
    const double factor = picture.dpi / kDesignPixelsPerInch;

    PictureInputs& inputs = picture.inputs;
    inputs = design;
    // Upright: a rotated bar has no edge on the dot grid.
    inputs.angle = 0.0;
    inputs.modul = picture.module.dots;
    // Composed in dots: the bars heightMM long, the text laid out in the
    // rows its fonts take at this resolution.
    inputs.dpi = picture.dpi;
    inputs.paperBars = true;  // labels are paper, at a 96-dot printer too
    inputs.valueFont = scaledFont(design.valueFont, factor);
    inputs.line1Font = scaledFont(design.line1Font, factor);
    inputs.line2Font = scaledFont(design.line2Font, factor);
    return picture;
}

double LabelRun::paperWidth() const {
    return labelTemplate.paperWidth;
}

double LabelRun::paperHeight() const {
    return labelTemplate.paperHeight;
}

LabelRun planLabelRun(const LabelPicture& picture, const std::vector<std::string>& values,
                      const LabelTemplate& labelTemplate, int start, const Calibration& calibration) {
    std::vector<LabelText> labels;
    labels.reserve(values.size());
    for (const std::string& value : values)
        labels.push_back({value, std::nullopt, std::nullopt});
    return planLabelRun(picture, labels, labelTemplate, start, calibration);
}

LabelRun planLabelRun(const LabelPicture& picture, const std::vector<LabelText>& values,
                      const LabelTemplate& labelTemplate, int start, const Calibration& calibration) {
    if (values.empty())
        throw SheetError("there are no values to put on labels");
    if (values.size() > std::size_t(kMaxLabels))
        throw SheetError("a run has at most " + std::to_string(kMaxLabels) + " labels, not " +
                         std::to_string(values.size()));
    LabelRun run;
    run.labelTemplate = labelTemplate;
    run.picture = picture;
    const SheetLayout layout(labelTemplate, start);
    if (auto problem = findCalibrationProblem(calibration))
        throw SheetError(*problem);
    run.pageCount = layout.pageCount(static_cast<int>(values.size()));
    const double mmPerPixel = kMillimetresPerInch / picture.dpi;

    run.labels.reserve(values.size());
    PictureInputs inputs = picture.inputs;
    PictureLayout size;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i);
        const LabelText& text = values[i];
        inputs.value = text.value;
        // What the window did to its own value says nothing about another.
        inputs.valueNotes =
            text.value == picture.inputs.value ? picture.inputs.valueNotes : std::vector<TEncodingNote>{};
        inputs.line1 = text.line1.value_or(picture.inputs.line1);
        inputs.line2 = text.line2.value_or(picture.inputs.line2);
        try {
            // Copies of one label are one picture, composed once.
            const bool repeated = i > 0 && text.value == values[i - 1].value &&
                                  text.line1 == values[i - 1].line1 && text.line2 == values[i - 1].line2;
            if (!repeated)
                size = composeExact(inputs).layout;
            const double width = size.width * mmPerPixel;
            const double height = size.height * mmPerPixel;
            // The symbol's own size first, then what its text adds.
            const double symbolWidth = size.symbolWidth * mmPerPixel;
            const double symbolHeight = size.symbolHeight * mmPerPixel;
            layout.checkFits(symbolWidth, symbolHeight);
            layout.checkTextFits(width, height, symbolWidth, symbolHeight);
            const PicturePlace place =
                SheetPlan(labelTemplate, start, width, height, calibration, picture.printerDpi).place(index);
            run.labels.push_back({place.page, place.position, text.value, text.line1, text.line2, place.x,
                                  place.y, width, height});
        } catch (const EBarcodeError& error) {
            throw SheetError(labelName(index, text.value) + ": " + error.what());
        } catch (const SheetError& error) {
            throw SheetError(labelName(index, text.value) + ": " + error.what());
        }
    }
    return run;
}

PictureInputs labelInputs(const LabelRun& run, const PlacedLabel& label) {
    PictureInputs inputs = run.picture.inputs;
    inputs.value = label.value;
    completeCheckDigit(inputs);
    if (label.line1)
        inputs.line1 = *label.line1;
    if (label.line2)
        inputs.line2 = *label.line2;
    return inputs;
}

}  // namespace halvex
