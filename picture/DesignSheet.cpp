/*
 * Writes a run of designed labels as a PDF. planOf checks that the design's label matches the
 * template's and builds the sheet plan, which gives each label's page and place.
 * writeDesignSheetPdf checks the run's length, reads the design through the painter and opens the
 * PDF, in that order. It then paints the labels in run order, turning pages forward as each
 * label's place asks. designPageCount counts pages from the same plan.
 */
#include "DesignSheet.h"

#include <cairo.h>

#include <cmath>

#include "Length.h"
#include "SheetError.h"
#include "SheetPlan.h"

namespace halvex {

namespace {

// Figures of a template and of a design may differ by their decimals.
constexpr double kSameSize = 0.05;  // mm

SheetPlan planOf(const DesignRun& run) {
    const LabelTemplate& labels = run.labelTemplate;
    const LabelDesign& design = run.design;
    // Figures within 0.05 mm count as the same: a 50.00 mm template label and a 50.03 mm design
    // (0.03 apart) pass, while 50.10 mm is refused.
    if (std::fabs(labels.labelWidth - design.labelWidth) > kSameSize ||
        std::fabs(labels.labelHeight - design.labelHeight) > kSameSize)
        throw SheetError("the design is for labels of " + formatFigure(design.labelWidth, 2) + " x " +
                         formatFigure(design.labelHeight, 2) + " mm; the labels of " + labels.name + " are " +
                         formatFigure(labels.labelWidth, 2) + " x " + formatFigure(labels.labelHeight, 2) +
                         " mm");
    // The plan is laid out with the template's label size rather than the design's, so places
    // follow the sheet's own figures.
    return SheetPlan(labels, run.start, labels.labelWidth, labels.labelHeight, run.calibration,
                     run.printerDpi);
}

}  // namespace

int designPageCount(const DesignRun& run, std::size_t labelCount) {
    return planOf(run).pageCount(static_cast<int>(labelCount));
}

void writeDesignSheetPdf(const DesignRun& run, std::size_t labelCount, const LabelFields& fields,
                         const PdfSink& sink, const DesignLabelSeen& seen) {
    const SheetPlan plan = planOf(run);
    plan.pageCount(static_cast<int>(labelCount));  // refuses a run too long for a sheet file
    // Made before the PDF file, so an object that cannot be drawn throws before the first page is
    // begun.
    DesignPainter painter(run.design, {run.printerDpi, run.folder});
    PdfFile pdf(sink, run.labelTemplate.paperWidth * kPointsPerMillimetre,
                run.labelTemplate.paperHeight * kPointsPerMillimetre, run.labelTemplate.name);
    int page = 0;
    for (std::size_t label = 0; label < labelCount; ++label) {
        const PicturePlace place = plan.place(static_cast<int>(label));
        // Pages only move forward: a label on the current page adds none, and a label placed two
        // pages on calls nextPage twice, leaving a page without labels between.
        for (; page < place.page; ++page)
            pdf.nextPage();
        DesignBarcodeSeen barcodeSeen;
        // Adds this label's index to each barcode report. Without `seen`, the wrapper stays empty
        // and paint gets no callback. The lambda captures `label` by reference, and paint calls it
        // only while this label is drawn.
        if (seen)
            barcodeSeen = [&](std::size_t object, const PictureInputs& inputs,
                              const ComposedPicture& composed) { seen(label, object, inputs, composed); };
        // fields is asked once per label, for that label's own fill.
        painter.paint(pdf.context(), place.x, place.y, fields(label), barcodeSeen);
    }
    // Reached only when every label painted; an exception from paint leaves the file unfinished.
    pdf.finish();
}

}  // namespace halvex
