// halvex-barcode render: the main window's picture, written as PNG, BMP,
// JPEG, SVG or PDF by the output name's extension.

#include <iostream>
#include <memory>
#include <string>

#include "AtomicFile.h"
#include "Barcode.h"
#include "Commands.h"
#include "PictureExport.h"
#include "PictureOptions.h"

namespace halvex {

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kDoesNotScan = 3;

struct RenderOptions {
    PictureOptions picture;
    std::string value;
    std::string output;
    bool verify = false;
};

int runRender(const RenderOptions& options) {
    const auto format = outputFormatOf(options.output);
    if (!format)
        throw CLI::ValidationError("--output", "the output name must end in " +
                                                   std::string(kAcceptedExtensions) + ": '" + options.output +
                                                   "'");
    std::string warning;
    PicturePlan plan = planPicture(options.picture, warning);
    plan.inputs.value = options.value;
    if (!warning.empty())
        std::cerr << "halvex-barcode render: warning: " << warning << '\n';

    try {
        TextPath text;
        const PlannedPicture made = makePicture(plan, *format, text);
        if (const WriteNotice notice = replaceFile(options.output, made.bytes); !notice.text.empty())
            std::cerr << "halvex-barcode render: note: " << notice.text << '\n';
        if (options.verify) {
            const ScanResult scan = verifyPicture(made, *format, text);
            if (scan.outcome != ScanOutcome::Scans) {
                std::cerr << "halvex-barcode render: " << options.output << ": " << describeScan(scan)
                          << '\n';
                return kDoesNotScan;
            }
        }
    } catch (const EBarcodeError& e) {
        std::cerr << "halvex-barcode render: " << e.what() << '\n';
        return kRefused;
    } catch (const FileWriteError& e) {
        std::cerr << "halvex-barcode render: " << e.what() << ": " << e.reason() << '\n';
        return kRefused;
    }
    return kDone;
}

}  // namespace

void addRenderCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<RenderOptions>();
    CLI::App* render = app.add_subcommand("render", "Draw one barcode picture and write it to a file");
    render->description(
        "Draw one barcode picture, the main window's: the bars, the value under them and up to two text\n"
        "lines.  The output name's extension picks the format: .png, .bmp (1-bit for a two-colour picture,\n"
        "24-bit with --bmp-24 or more colours), .jpg (baseline, quality 90), .svg or .pdf (vector: bars as\n"
        "rectangles, text as text, 1 pixel = 1/dpi inch).\n"
        "The symbol carries exactly the value given, or nothing is written: a character the symbology\n"
        "cannot encode, an odd count of digits where digits go in pairs, or an EAN-8, EAN-13, UPC-A or\n"
        "UPC-E value whose last digit is not its check digit is refused with the reason.  An EAN/UPC\n"
        "value one digit short of its symbol (or shorter: zeros go in front) gets its check digit, as\n"
        "with --checksum.  Values and lines are UTF-8 text, drawn as typed: a row of bars takes the\n"
        "characters of Latin-1 only, a 2D symbol any text (beyond Latin-1 as UTF-8 under ECI 26).\n"
        "The 2D symbols\n"
        "(QRCode, DataMatrix, PDF417, Aztec, GS1-DataMatrix, GS1-QRCode) are --height-mm high in whole\n"
        "pixels a module unless --modul or --x-dim sets the module, and show their value only with\n"
        "--text; GS1 values are element strings such as (01)09501101530003(10)ABC123, every AI checked.\n"
        "With --verify the written picture is read back with a barcode\n"
        "decoder (a quiet zone added in memory) and must scan as the value shown under the bars.\n"
        "Exit status: 0 written (and, with --verify, scans as its value), 1 the value or the file was\n"
        "refused (nothing written, an old file kept), 2 usage error, 3 written but it does not scan as\n"
        "its value, or its symbology cannot be checked (the reason on standard error).");
    render->footer(
        "\nExamples:\n"
        "  halvex-barcode render -t EAN13 -v 400638133393 -o can.png\n"
        "  halvex-barcode render -t Code128B -v ABC-123 --x-dim 0.33 --dpi 300 --quiet-zone -o label.pdf\n"
        "  halvex-barcode render -t Code39 -v HELLO --fg navy --bg '#FFFFCC' --line1 'Shelf 4' -o tag.svg\n"
        "  halvex-barcode render -t QRCode -v https://example.com/ --ecc Q --modul 4 --quiet-zone -o "
        "web.png\n"
        "  halvex-barcode render -t GS1-128 -v '(01)09501101530003(17)250101(10)ABC123' -o g.png");
    render->add_option("-v,--value", options->value, "Value to encode")->required();
    render->add_option("-o,--output", options->output, "Output file: .png, .bmp, .jpg, .svg or .pdf")
        ->required()
        ->type_name("FILE");
    render->add_flag("--verify", options->verify,
                     "Read the written picture back with a decoder; exit 3 unless it scans as its value");
    addPictureOptions(*render, options->picture);
    render->callback([options, &exitCode] { exitCode = runRender(*options); });
}

}  // namespace halvex
