// halvex-barcode sheet: labels on sheets and rolls, as one PDF with a page
// a sheet (or a roll's label).  The labels hold copies of one value, a
// numbered series, or the rows of a list or CSV file; each holds the
// composed picture centred in it, its narrow module a whole number of the
// printer's dots and its corner on a dot edge.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AtomicFile.h"
#include "Barcode.h"
#include "CalibrationFile.h"
#include "Commands.h"
#include "CsvReader.h"
#include "DesignCommands.h"
#include "DesignError.h"
#include "DesignOptions.h"
#include "DotGrid.h"
#include "ExactSymbol.h"
#include "FigureRange.h"
#include "GlabelsTemplates.h"
#include "LabelRun.h"
#include "LabelSeries.h"
#include "LabelTemplate.h"
#include "PdfWriter.h"
#include "PictureOptions.h"
#include "PicturePlan.h"
#include "Rendering.h"
#include "ScanCheck.h"
#include "SheetError.h"
#include "SheetLayout.h"
#include "SheetPdf.h"
#include "TextPath.h"

namespace halvex {

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kDoesNotScan = 3;

struct SheetOptions {
    PictureOptions picture;
    std::string input;
    std::string column;
    std::string series;
    std::optional<std::string> value;
    std::optional<int> copies;
    std::string templateName;
    std::string templatesFile;
    std::string search;
    int start = 0;
    std::optional<double> xDimension;
    std::optional<int> printerDpi;
    std::string printer;
    std::string output;
    bool listTemplates = false;
    bool verify = false;
    std::string design;
    std::string quantityColumn;
    std::string delimiter;
};

[[noreturn]] void usage(const std::string& option, const std::string& message) {
    throw CLI::ValidationError(option, message);
}

void checkUsage(const SheetOptions& o) {
    const int sources = int(!o.input.empty()) + int(!o.series.empty()) + int(o.value.has_value());
    if (sources != 1)
        usage("--input", "give the labels' values with exactly one of -i FILE, --series FIRST:COUNT[:STEP] "
                         "or -v VALUE");
    if (o.copies && !o.value)
        usage("--copies", "--copies counts the labels of one -v VALUE");
    if (!o.column.empty() && o.input.empty())
        usage("--column", "--column names a column of the -i FILE");
    if (o.picture.type.empty())
        usage("--type", "--type is required");
    if (o.templateName.empty())
        usage("--template", "--template is required (see: halvex-barcode sheet --list-templates)");
    if (o.output.empty())
        usage("--output", "--output is required");
    if (outputFormatOf(o.output) != OutputFormat::Pdf)
        usage("--output", "the output name must end in .pdf: '" + o.output + "'");
}

TemplateCatalogue catalogueOf(const SheetOptions& o) {
    TemplateCatalogue catalogue;
    if (!o.templatesFile.empty())
        catalogue.addFile(o.templatesFile);
    return catalogue;
}

// The rows of -i FILE as `batch` reads them: a plain list, one value a
// line, or with --column a CSV file whose header names the value's column
// and, when present, the columns line1 and line2 of each label's text.
std::vector<LabelText> labelsOfInput(const SheetOptions& o) {
    const bool fromStdin = o.input == "-";
    std::ifstream file;
    if (!fromStdin) {
        std::error_code ec;
        if (std::filesystem::is_directory(o.input, ec))
            usage("--input", o.input + " is a folder");
        file.open(o.input, std::ios::binary);
        if (!file)
            usage("--input", "cannot read " + o.input);
    }
    std::istream& in = fromStdin ? std::cin : file;
    RowReader reader(in, !o.column.empty());
    int valueColumn = 0, line1Column = -1, line2Column = -1;
    if (!o.column.empty()) {
        const auto header = reader.next();
        if (!header)
            usage("--input", o.input + " has no header line");
        valueColumn = columnIndex(*header, o.column);
        if (valueColumn < 0)
            usage("--column", "no column '" + o.column + "' in the header of " + o.input);
        line1Column = columnIndex(*header, "line1");
        line2Column = columnIndex(*header, "line2");
    }
    const auto field = [](const std::vector<std::string>& fields, int column) {
        return column >= 0 && std::size_t(column) < fields.size() ? std::optional<std::string>(fields[column])
                                                                  : std::nullopt;
    };
    std::vector<LabelText> labels;
    long long row = 0;
    while (const auto fields = reader.next()) {
        ++row;
        if (labels.size() == std::size_t(kMaxLabels))
            throw SheetError(o.input + " holds more than " + std::to_string(kMaxLabels) +
                             " values; a run has at most that many labels");
        const auto value = field(*fields, valueColumn);
        if (!value)
            throw SheetError(o.input + ", row " + std::to_string(row) + ": no field for column '" + o.column +
                             "'");
        labels.push_back({*value, field(*fields, line1Column), field(*fields, line2Column)});
    }
    if (reader.failure() != RowReader::Failure::None)
        throw SheetError(o.input + ", row " + std::to_string(row + 1) + ": " + reader.failureText());
    return labels;
}

std::vector<LabelText> labelsOf(const SheetOptions& o) {
    if (!o.input.empty())
        return labelsOfInput(o);
    const std::vector<std::string> values =
        o.series.empty() ? copiesOf(*o.value, o.copies.value_or(1)) : parseSeries(o.series).values();
    std::vector<LabelText> labels;
    labels.reserve(values.size());
    for (const std::string& value : values)
        labels.push_back({value, std::nullopt, std::nullopt});
    return labels;
}

// Reads each label's picture back with a decoder, as render --verify does
// with its file: the very pictures the file gets, as they are composed for
// it; a label of the same value and lines as one read before is the same
// picture and is not read again.  Keeps the first that does not scan as
// its value, to be told on standard error.
class LabelReader {
public:
    void operator()(std::size_t index, const PictureInputs& inputs, const ComposedPicture& composed) {
        if (m_failure || !m_read.emplace(inputs.value, inputs.line1, inputs.line2).second)
            return;
        const ScanResult scan =
            checkScan(renderImage(composed.drawing, &m_text), scanSubjectOf(inputs, composed));
        if (scan.outcome != ScanOutcome::Scans)
            m_failure =
                "label " + std::to_string(index + 1) + " (" + inputs.value + "): " + describeScan(scan);
    }
    const std::optional<std::string>& failure() const { return m_failure; }

private:
    TextPath m_text;
    std::set<std::tuple<std::string, std::string, std::string>> m_read;
    std::optional<std::string> m_failure;
};

// Labels of a design: the data's records in place of values, the
// design's own template unless --template names another.
int runDesignSheetOf(const SheetOptions& o) {
    if (!o.series.empty() || o.value || !o.column.empty() || !o.picture.type.empty())
        usage("--design", "a design's labels take their values from its data (-i FILE), not from "
                          "--series, -v, --column or --type");
    if (o.output.empty())
        usage("--output", "--output is required");
    if (outputFormatOf(o.output) != OutputFormat::Pdf)
        usage("--output", "the output name must end in .pdf: '" + o.output + "'");
    DesignSheetOptions design;
    design.data = designDataOf(o.design, o.input, o.quantityColumn, o.delimiter);
    design.templateName = o.templateName;
    design.templatesFile = o.templatesFile;
    design.start = o.start;
    design.printerDpi = o.printerDpi;
    design.printer = o.printer;
    design.output = o.output;
    design.verify = o.verify;
    return runDesignSheet(design);
}

// --list-templates: every template, or those --search finds, one a line;
// what of glabels' database was left out goes to standard error.
int listTemplates(const SheetOptions& o) {
    const TemplateCatalogue catalogue = catalogueOf(o);
    for (const std::string& note : catalogue.glabelsNotes())
        std::cerr << "halvex-barcode sheet: note: " << note << '\n';
    if (o.search.empty()) {
        for (const std::string& line : catalogue.listing())
            std::cout << line << '\n';
        return kDone;
    }
    const std::vector<const LabelTemplate*> found = catalogue.search(o.search);
    for (const LabelTemplate* labelTemplate : found)
        std::cout << describeTemplate(*labelTemplate) << '\n';
    if (found.empty())
        throw SheetError("no label template matches '" + o.search + "'" +
                         (catalogue.glabelsFound() ? "" : std::string("; ") + kGlabelsPackageHint));
    return kDone;
}

int runSheet(const SheetOptions& o) {
    if (!o.search.empty() && !o.listTemplates)
        usage("--search", "--search goes with --list-templates");
    if (o.listTemplates)
        return listTemplates(o);
    if (!o.design.empty())
        return runDesignSheetOf(o);
    checkUsage(o);
    std::string unused;
    const PicturePlan design = planPicture(o.picture, unused);

    const TemplateCatalogue catalogue = catalogueOf(o);
    const LabelTemplate& labelTemplate = catalogue.find(o.templateName);
    try {
        static_cast<void>(SheetLayout(labelTemplate, o.start));  // --start within its labels
    } catch (const SheetError& e) {
        usage("--start", e.what());
    }
    const Calibration calibration =
        o.printer.empty() ? Calibration{} : readCalibrationFile(kCalibrationFileName).of(o.printer);
    const std::optional<int> printerDpi = printerResolution(o.printerDpi, calibration);
    const LabelPicture picture = labelPictureFor(design.inputs, {o.xDimension, printerDpi});
    if (!picture.module.warning.empty())
        std::cerr << "halvex-barcode sheet: warning: " << picture.module.warning << '\n';
    const LabelRun run = planLabelRun(picture, labelsOf(o), labelTemplate, o.start, calibration);
    LabelReader reader;
    ComposedLabel check;
    if (o.verify)
        check = std::ref(reader);
    // Written as it is made: the pages are never all held at once.
    const WriteNotice notice =
        replaceFileStreamed(o.output, [&](const ByteSink& sink) { writeSheetPdf(run, sink, check); });
    if (!notice.text.empty())
        std::cerr << "halvex-barcode sheet: note: " << notice.text << '\n';
    std::cout << run.labels.size() << (run.labels.size() == 1 ? " label" : " labels") << " on "
              << run.pageCount << (run.pageCount == 1 ? " page" : " pages") << " of " << labelTemplate.name
              << ", narrow module " << formatFigure(picture.module.width, 4) << " mm: " << o.output << '\n';
    if (reader.failure()) {
        std::cerr << "halvex-barcode sheet: " << *reader.failure() << '\n';
        return kDoesNotScan;
    }
    return kDone;
}

int runSheetReporting(const SheetOptions& o) {
    try {
        return runSheet(o);
    } catch (const SheetError& e) {
        std::cerr << "halvex-barcode sheet: " << e.what() << '\n';
    } catch (const EBarcodeError& e) {
        std::cerr << "halvex-barcode sheet: " << e.what() << '\n';
    } catch (const FileWriteError& e) {
        std::cerr << "halvex-barcode sheet: " << e.what() << ": " << e.reason() << '\n';
    } catch (const DesignError& e) {
        std::cerr << "halvex-barcode sheet: " << e.what() << '\n';
    }
    return kRefused;
}

void describeSheet(CLI::App* sheet) {
    sheet->description(
        "Put one barcode picture on every label of a sheet or roll template and write the pages as one\n"
        "PDF: a page a sheet, or a page a label of a roll.  Labels fill each row left to right, then the\n"
        "rows top to bottom.  The values come from exactly one of: -i FILE (one a line, or CSV with\n"
        "--column NAME, read as batch reads it; columns line1 and line2 give each label its own text\n"
        "lines), --series FIRST:COUNT[:STEP] (0001:100 counts 0001, 0002, ... keeping the width; a series\n"
        "that runs out of digits is refused), or -v VALUE with --copies N.\n"
        "Each picture (bars, value, text lines) is centred in its label: the bars --height-mm high, the\n"
        "text at the size the main window's print puts it on paper, each line in the room its font takes;\n"
        "a picture that with its text is larger than its label is refused, never clipped.\n"
        "Templates are the built-in ones, glabels' (Debian glabels-data: --template 'Avery 5160', or the\n"
        "part alone where no other template has it) and those of --templates FILE.  On a round or\n"
        "elliptical label the picture must fit within its outline; on a CD it goes above the hole.\n"
        "The narrow module is --x-dim made a whole number of the printer's dots (--printer-dpi; without\n"
        "it, of 1/1200 inch), with a warning when that changes it by more than 10 %, and each picture's\n"
        "corner is put on a dot edge, so every bar edge falls on a dot edge.  Bars are drawn as shapes.\n"
        "Each label's symbol carries exactly its value, or nothing is written: a character the\n"
        "symbology cannot encode, or an EAN/UPC value whose last digit is not its check digit, is refused;\n"
        "an EAN/UPC value one digit short of its symbol (or shorter: zeros go in front) gets its check\n"
        "digit.  With --verify every label's picture is read back with a barcode decoder.\n"
        "Exit status: 0 written (and, with --verify, every label scans as its value), 1 a value,\n"
        "template, fit or file was refused (nothing written, an old file kept), 2 usage error, 3 written\n"
        "but a label does not scan as its value (the reason on standard error).");
    sheet->footer(
        "\nExamples:\n"
        "  halvex-barcode sheet --list-templates\n"
        "  halvex-barcode sheet --list-templates --search '63.5 x 38.1'\n"
        "  seq 1001 1025 > v.txt\n"
        "  halvex-barcode sheet -t Code128B -i v.txt --template L7160 --x-dim 0.33 --printer-dpi 300 "
        "-o s.pdf\n"
        "  halvex-barcode sheet -t Code39 --series A0001:40 --template 5160 --start 3 --height-mm 15 -o "
        "shelf.pdf\n"
        "  halvex-barcode sheet -t EAN13 -v 400638133393 --copies 10 --template 62x29 "
        "--printer-dpi 300 -o roll.pdf");
}

// Where the labels' values come from.
void addValueOptions(CLI::App* sheet, SheetOptions& o) {
    sheet->add_flag("--list-templates", o.listTemplates,
                    "Print every template (the built-in ones, glabels' from glabels-data, then those of "
                    "--templates) with its figures");
    sheet
        ->add_option("--search", o.search,
                     "With --list-templates, only the templates whose name, maker, part or description holds "
                     "every word, or whose label measures a size such as '63.5 x 38.1' (mm, or 'in')")
        ->type_name("WORDS");
    sheet
        ->add_option("-t,--type", o.picture.type,
                     "Symbology, e.g. Code128B, EAN13 or bcCode39 (see: halvex-barcode types)")
        ->type_name("NAME");
    sheet
        ->add_option("-i,--input", o.input,
                     "FILE of values, one a line, or CSV with --column; - reads standard input")
        ->type_name("FILE");
    sheet->add_option("-c,--column", o.column, "Read FILE as CSV and take the values from column NAME")
        ->type_name("NAME");
    sheet->add_option("--series", o.series, "A numbered series, e.g. 0001:100 or A10:5:10")
        ->type_name("FIRST:COUNT[:STEP]");
    sheet->add_option("-v,--value", o.value, "One value for every label")->type_name("VALUE");
    sheet->add_option("--copies", o.copies, "How many labels get -v VALUE (default 1)")->type_name("N");
}

// The sheet or roll, the printer and the file.
void addTemplateOptions(CLI::App* sheet, SheetOptions& o) {
    sheet
        ->add_option("--template", o.templateName,
                     "The sheet or roll, e.g. L7160, 5160, 62x29 or Avery L7163")
        ->type_name("NAME");
    sheet->add_option("--templates", o.templatesFile, "A file of templates of your own, one a section")
        ->type_name("FILE");
    sheet->add_option("--start", o.start, "Skip the first N labels of the first sheet (a sheet used in part)")
        ->type_name("N")
        ->capture_default_str();
    sheet
        ->add_option("--x-dim", o.xDimension,
                     "Narrow module width in millimetres (default: the picture's own, 1/96 inch)")
        ->type_name("MM")
        ->check(figureWithin(kMinXDimension, kMaxXDimension, "the X-dimension", "mm"));
    sheet->add_option("--printer-dpi", o.printerDpi, "The printer's resolution, e.g. 203, 300 or 600")
        ->type_name("N")
        ->check(figureWithin(kMinPrinterDpi, kMaxPrinterDpi, "the printer resolution", "dpi"));
    sheet
        ->add_option("--printer", o.printer,
                     std::string("Apply the calibration kept for printer NAME in ") + kCalibrationFileName)
        ->type_name("NAME");
    sheet->add_option("-o,--output", o.output, "The PDF file to write")->type_name("FILE");
    sheet->add_flag("--verify", o.verify,
                    "Read every label's picture back with a decoder; exit 3 unless each scans as its value");
}

// The picture options of render and batch that make sense on a label.
void addLabelPictureOptions(CLI::App* sheet, PictureOptions& picture) {
    sheet->add_option("--height-mm", picture.heightMM, "Bar height in millimetres on paper")
        ->type_name("MM")
        ->capture_default_str();
    sheet->add_flag("--no-text", picture.noText, "Leave out the human-readable value under the bars");
    sheet->add_option("--line1", picture.line1, "First free text line under the barcode");
    sheet->add_option("--line2", picture.line2, "Second free text line under the barcode");
    sheet->add_option("--value-font", picture.valueFont,
                      "Font of the value as FACE:PIXELS (default MS Sans Serif:16)");
    sheet->add_option("--line1-font", picture.line1Font, "Font of line 1 as FACE:PIXELS");
    sheet->add_option("--line2-font", picture.line2Font, "Font of line 2 as FACE:PIXELS");
    sheet->add_flag("--checksum", picture.checksum, "Add the symbology's optional check characters");
    sheet->add_flag("-q,--quiet-zone", picture.quietZone,
                    "Add the symbology's standard quiet zone around each picture");
    sheet->add_option("--fg", picture.foreground, "Colour of bars and text")->capture_default_str();
    sheet->add_option("--bg", picture.background, "Colour of the background and quiet zone")
        ->capture_default_str();
}

}  // namespace

void addSheetCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SheetOptions>();
    CLI::App* sheet = app.add_subcommand("sheet", "Fill label sheets or rolls and write them as one PDF");
    describeSheet(sheet);
    addValueOptions(sheet, *options);
    addTemplateOptions(sheet, *options);
    addLabelPictureOptions(sheet, options->picture);
    addDesignDataOptions(*sheet, options->design, options->quantityColumn, options->delimiter);
    sheet->callback([options, &exitCode] { exitCode = runSheetReporting(*options); });
}

}  // namespace halvex
