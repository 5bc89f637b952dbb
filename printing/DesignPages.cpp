#include "DesignPages.h"

#include <cmath>

#include <exception>

#include "DesignSheet.h"
#include "FieldText.h"
#include "Length.h"
#include "RasterView.h"
#include "SheetError.h"
#include "SheetLayout.h"
#include "SheetPlan.h"

namespace halvex {

std::vector<DesignLabelSlot> designLabelSlots(const DesignedLabels& labels, int copies) {
    if (copies < 1 || copies > kMaxLabels)
        throw SheetError("the copies must be from 1 to " + std::to_string(kMaxLabels));
    std::vector<DesignLabelSlot> places;
    const auto add = [&](std::optional<std::size_t> record, long long times) {
        if (static_cast<long long>(places.size()) + times > kMaxLabels)
            throw SheetError("a run holds at most " + std::to_string(kMaxLabels) + " labels");
        for (long long i = 0; i < times; ++i)
            places.push_back({record, static_cast<long long>(places.size())});
    };
    if (!labels.data) {
        add(std::nullopt, copies);
    } else {
        for (std::size_t record = 0; record < labels.data->records.size(); ++record)
            add(record, static_cast<long long>(labels.data->records[record].copies) * copies);
    }
    if (places.empty())
        throw SheetError("the data holds no record to print");
    return places;
}

FieldFill designFields(const DesignedLabels& labels, const DesignLabelSlot& slot) {
    // The fill keeps what its pointers point to alive.
    auto data = labels.data;
    auto counters = std::make_shared<const std::vector<DesignCounter>>(labels.design.counters);
    return [data, counters, slot](std::string_view text) {
        FieldValues values;
        values.labelIndex = slot.labelIndex;
        values.counters = counters.get();
        if (data && slot.record) {
            const MergeRecord& record = data->records.at(*slot.record);
            values.columns = &data->columns;
            values.values = &record.values;
            values.recordNumber = record.number;
        }
        return fillFields(text, values);
    };
}

std::string designLabelName(const DesignedLabels& labels, const DesignLabelSlot& slot) {
    if (labels.data && slot.record)
        return "record " + std::to_string(labels.data->records.at(*slot.record).number);
    return "label " + std::to_string(slot.labelIndex + 1);
}

void fillDesignPages(TGmDocument& pages, const DesignedLabels& labels, const DesignPrinting& printing) {
    const std::vector<DesignLabelSlot> places = designLabelSlots(labels, printing.copies);
    // The core's own check of the design against the template.
    DesignRun run{labels.design,  labels.folder,        printing.labelTemplate,
                  printing.start, printing.calibration, printing.printerDpi};
    const int pageCount = designPageCount(run, places.size());
    const SheetPlan plan(printing.labelTemplate, printing.start, labels.design.labelWidth,
                         labels.design.labelHeight, printing.calibration, printing.printerDpi);
    auto painter =
        std::make_shared<DesignPainter>(labels.design, DesignDrawing{printing.printerDpi, labels.folder});

    TGmDocument made = pages;
    made.Clear();
    made.Footer().Visible = false;
    made.SetPrintPaperMm(QSizeF(printing.labelTemplate.paperWidth, printing.labelTemplate.paperHeight));
    while (made.PageCount() < pageCount)
        made.AddPage();
    const int dpi = printing.printerDpi;
    // One picture pixel a printer dot, whatever the rounding of the label's
    // size makes of it.
    const double width =
        std::llround(labels.design.labelWidth * dpi / kMillimetresPerInch) * kMillimetresPerInch / dpi;
    const double height =
        std::llround(labels.design.labelHeight * dpi / kMillimetresPerInch) * kMillimetresPerInch / dpi;
    for (const DesignLabelSlot& slot : places) {
        const FieldFill fill = designFields(labels, slot);
        // Checked without drawing: its barcodes composed, its fields filled.
        try {
            painter->check(fill);
        } catch (const std::exception& error) {
            throw SheetError(designLabelName(labels, slot) + ": " + error.what());
        }
        const PicturePlace place = plan.place(static_cast<int>(slot.labelIndex));
        TGmLabelItem item{place.x, place.y, width, height, [painter, fill, dpi] {
                              return imageView(
                                  std::make_shared<const RasterImage>(painter->picture(dpi, fill)));
                          }};
        made.Page(place.page + 1).items.push_back(std::move(item));
    }
    // To a PDF file, the very file the command line writes for the run.
    made.setCorePdf([labels, run, places](const std::function<void(std::string_view)>& sink) {
        writeDesignSheetPdf(
            run, places.size(), [&](std::size_t label) { return designFields(labels, places[label]); }, sink);
    });
    pages = std::move(made);
}

}  // namespace halvex
