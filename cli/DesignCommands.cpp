/*
 * Runs the two design commands over a design's merged data. mergedDesign reads the design and its
 * data once and expands each record into its copies; fillOf then gives one label's field filler,
 * and whereOf names that label in messages. runDesignSheet streams every label into one PDF
 * through replaceFileStreamed. runDesignBatch paints and writes each label's picture on its own
 * and carries on past a refused one. With verify on, a DesignReader scans each barcode as it is
 * drawn, and a failed scan turns the exit code into kDoesNotScan once all the writing is done.
 */
#include "DesignCommands.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "BarcodeError.h"
#include "CalibrationFile.h"
#include "DesignError.h"
#include "DesignSheet.h"
#include "FieldText.h"
#include "LabelDesignFile.h"
#include "MergeData.h"
#include "NamePattern.h"
#include "PictureOutput.h"
#include "Rendering.h"
#include "ScanCheck.h"
#include "SheetError.h"
#include "SheetLayout.h"
#include "TextPath.h"

namespace halvex {

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
// The labels were written, but a barcode read back from its drawing did not scan.
constexpr int kDoesNotScan = 3;

// The design, its folder and the labels of its merged data: a label a
// copy of each record, in the data's order.
struct MergedDesign {
    LabelDesign design;
    std::filesystem::path folder;
    MergeData data;
    std::vector<std::size_t> labels;  // each label's record, an index into data.records
};

// The design's folder, or "." for a bare file name such as label.xml. Data named inside the design
// are found relative to this folder.
std::filesystem::path folderOf(const std::string& file) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

// An -i from the command line wins over the data path the design names, and a relative path from
// the design is taken against the design's folder, not the working folder. A --quantity column
// likewise wins over the design's own. Fields are checked against the data's columns before any
// label is made.
MergedDesign mergedDesign(const DesignDataOptions& o) {
    MergedDesign merged;
    merged.design = readDesign(o.design);
    merged.folder = folderOf(o.design);
    std::filesystem::path input = o.input;
    if (input.empty() && !merged.design.merge.dataPath.empty()) {
        input = merged.design.merge.dataPath;
        if (input.is_relative())
            input = merged.folder / input;
    }
    MergeOptions options;
    options.delimiter = o.delimiter;
    options.plainList = o.plainList;
    options.quantityColumn = o.quantityColumn.empty() ? merged.design.merge.quantityColumn : o.quantityColumn;
    if (input.empty()) {
        // No data: one label, its fields the counters and the number alone.
        merged.data.records.push_back(MergeRecord{1, {}, 1});
    } else {
        merged.data = readMergeData(input, options);
    }
    checkFields(merged.design, merged.data.columns);
    for (std::size_t record = 0; record < merged.data.records.size(); ++record) {
        const int copies = merged.data.records[record].copies;
        // The check comes before each insert, so the label count never passes kMaxLabels. A zero
        // or negative quantity gives the record no labels. With 5 labels made so far and copies 3,
        // labels 5, 6 and 7 all point to this record.
        if (merged.labels.size() + std::size_t(std::max(copies, 0)) > std::size_t(kMaxLabels))
            throw SheetError("the data make more than " + std::to_string(kMaxLabels) +
                             " labels; a run has at most that many");
        merged.labels.insert(merged.labels.end(), std::size_t(std::max(copies, 0)), record);
    }
    return merged;
}

// The filler holds pointers into merged, so it must not outlive it. labelIndex is the zero-based
// label, and recordNumber is the record's own number from the data.
FieldFill fillOf(const MergedDesign& merged, std::size_t label) {
    const MergeRecord& record = merged.data.records[merged.labels[label]];
    FieldValues values;
    values.columns = &merged.data.columns;
    values.values = &record.values;
    values.recordNumber = record.number;
    values.labelIndex = static_cast<long long>(label);
    values.counters = &merged.design.counters;
    return [values](std::string_view text) { return fillFields(text, values); };
}

// "record 4 (label 7)": where a refusal comes from, for the message.
std::string whereOf(const MergedDesign& merged, std::size_t label) {
    // Record numbers come from the data, while labels are counted from 1, so label index 6 prints
    // as "label 7".
    return "record " + std::to_string(merged.data.records[merged.labels[label]].number) + " (label " +
           std::to_string(label + 1) + ")";
}

// Reads each barcode back as it is drawn, once for each object and value;
// keeps the first that does not scan as its value.
class DesignReader {
public:
    explicit DesignReader(const MergedDesign& merged) : m_merged(merged) {}
    void operator()(std::size_t label, std::size_t object, const PictureInputs& inputs,
                    const ComposedPicture& composed) {
        // Each object and value pair is scanned only once, so a later label with the same value in
        // the same object is skipped. After the first failure, nothing more is scanned.
        if (m_failure || !m_read.emplace(object, inputs.value).second)
            return;
        // The composed drawing is rendered to an image, with m_text for its text, and is checked
        // against what the inputs say it should carry.
        const ScanResult scan =
            checkScan(renderImage(composed.drawing, &m_text), scanSubjectOf(inputs, composed));
        if (scan.outcome != ScanOutcome::Scans)
            m_failure = whereOf(m_merged, label) + ", object " + std::to_string(object + 1) + " (" +
                        inputs.value + "): " + describeScan(scan);
    }
    const std::optional<std::string>& failure() const { return m_failure; }

private:
    const MergedDesign& m_merged;
    TextPath m_text;
    std::set<std::pair<std::size_t, std::string>> m_read;
    std::optional<std::string> m_failure;
};

// Runs `work`; a refusal while label `current` is drawn names its record.
template <typename Work>
void namingTheRecord(const MergedDesign& merged, const std::size_t& current, Work&& work) {
    // current is captured by reference, so the label named is the one being drawn when the error
    // is thrown. While current still equals labels.size(), no label has begun and no place is
    // named.
    const auto where = [&] {
        return current < merged.labels.size() ? whereOf(merged, current) + ": " : std::string();
    };
    // All three error kinds leave as SheetError with the place put in front of the message; other
    // exception types pass through unchanged.
    try {
        work();
    } catch (const EBarcodeError& e) {
        throw SheetError(where() + e.what());
    } catch (const DesignError& e) {
        throw SheetError(where() + e.what());
    } catch (const SheetError& e) {
        throw SheetError(where() + e.what());
    }
}

}  // namespace

// The template comes from --template, or else from the design. With --printer, that printer's
// calibration is read from the calibration file, and the resolution is worked out from
// --printer-dpi together with the calibration.
int runDesignSheet(const DesignSheetOptions& o) {
    const MergedDesign merged = mergedDesign(o.data);
    TemplateCatalogue catalogue;
    if (!o.templatesFile.empty())
        catalogue.addFile(o.templatesFile);
    const std::string templateName = o.templateName.empty() ? merged.design.templateName : o.templateName;
    if (templateName.empty())
        throw SheetError("the design names no template: give one with --template");
    DesignRun run;
    run.design = merged.design;
    run.folder = merged.folder;
    run.labelTemplate = catalogue.find(templateName);
    run.start = o.start;
    run.calibration =
        o.printer.empty() ? Calibration{} : readCalibrationFile(kCalibrationFileName).of(o.printer);
    run.printerDpi = printerResolution(o.printerDpi, run.calibration);

    DesignReader reader(merged);
    std::size_t current = merged.labels.size();  // no label yet: a refusal is the design's
    // Written as it is made: the pages are never all held at once, and a
    // record refused halfway leaves the old file as it was.
    WriteNotice notice;
    // The label getter sets current before each label is filled, so a refusal raised while drawing
    // it names that label. The whole streamed write runs inside namingTheRecord.
    namingTheRecord(merged, current, [&] {
        notice = replaceFileStreamed(o.output, [&](const ByteSink& sink) {
            writeDesignSheetPdf(
                run, merged.labels.size(),
                [&](std::size_t label) {
                    current = label;
                    return fillOf(merged, label);
                },
                sink, o.verify ? DesignLabelSeen(std::ref(reader)) : DesignLabelSeen());
        });
    });
    if (!notice.text.empty())
        std::cerr << "halvex-barcode sheet: note: " << notice.text << '\n';
    // The counts are printed even when a barcode did not scan, because the file has still been
    // written.
    const int pages = designPageCount(run, merged.labels.size());
    std::cout << merged.labels.size() << (merged.labels.size() == 1 ? " label" : " labels") << " of "
              << merged.data.records.size() << (merged.data.records.size() == 1 ? " record" : " records")
              << " on " << pages << (pages == 1 ? " page" : " pages") << " of " << run.labelTemplate.name
              << ": " << o.output << '\n';
    if (reader.failure()) {
        std::cerr << "halvex-barcode sheet: " << *reader.failure() << '\n';
        return kDoesNotScan;
    }
    return kDone;
}

// Each label goes to its own file named from the pattern with {n}, counted from 1. Only PNG, BMP
// and JPEG are taken, and a name with no known extension counts as SVG and is refused as well.
int runDesignBatch(const DesignBatchOptions& o) {
    const MergedDesign merged = mergedDesign(o.data);
    const NamePattern pattern = parseNamePattern(o.output);
    // Without {n}, every label would expand to the same name; a single label may use a fixed name.
    if (!pattern.hasRow && merged.labels.size() > 1)
        throw SheetError("the output name needs {n} for the label's number: " +
                         std::to_string(merged.labels.size()) + " labels would have one name");
    const std::optional<OutputFormat> named = outputFormatOf(o.output);
    const OutputFormat format = named.value_or(OutputFormat::Svg);
    if (format != OutputFormat::Png && format != OutputFormat::Bmp && format != OutputFormat::Jpeg)
        throw SheetError("a designed label is written as .png, .bmp or .jpg: '" + o.output + "'");
    OutputOptions output;
    output.dpi = o.dpi;
    DesignPainter painter(merged.design, {o.dpi, merged.folder});
    DesignReader reader(merged);
    NameClaims claims;
    FolderCache folders;
    // A refused record is told and left out; the other labels are written.
    std::size_t refused = 0;
    for (std::size_t label = 0; label < merged.labels.size(); ++label) {
        const long long number = static_cast<long long>(label) + 1;
        const std::string path = expandNamePattern(pattern, number, "");
        try {
            // A name already claimed by an earlier label refuses this one, and the earlier file
            // stays.
            if (const auto taken = claims.claim(path, number))
                throw SheetError(*taken);
            DesignBarcodeSeen seen;
            // seen stays empty without --verify, so nothing is scanned.
            if (o.verify)
                seen = [&](std::size_t object, const PictureInputs& inputs, const ComposedPicture& composed) {
                    reader(label, object, inputs, composed);
                };
            const RasterImage picture = painter.picture(o.dpi, fillOf(merged, label), seen);
            replaceFile(path, encodeRaster(picture, format, output), folders);
        } catch (const std::runtime_error& e) {
            const auto* file = dynamic_cast<const FileWriteError*>(&e);
            std::cerr << "halvex-barcode batch: " << whereOf(merged, label) << ": " << e.what()
                      << (file ? ": " + file->reason() : std::string()) << '\n';
            ++refused;
        }
    }
    std::cout << merged.labels.size() - refused << " written, " << refused << " refused: " << o.output
              << '\n';
    // A refusal outranks a scan failure: when both happen, 1 is returned and the scan failure is
    // not printed.
    if (refused > 0)
        return kRefused;
    if (reader.failure()) {
        std::cerr << "halvex-barcode batch: " << *reader.failure() << '\n';
        return kDoesNotScan;
    }
    return kDone;
}

}  // namespace halvex
