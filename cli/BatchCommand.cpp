// halvex-barcode batch: one picture per row of a list or CSV file, drawn on
// several threads.  Each row's file depends on that row alone, and failures
// are reported in row order, so the output is the same for any --jobs.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "BatchRunner.h"
#include "Commands.h"
#include "DesignCommands.h"
#include "DesignOptions.h"

namespace halvex {

namespace {

namespace fs = std::filesystem;

// Exit codes summarize returns: failed rows outrank pictures that do not scan, and a clean run is
// zero.
constexpr int kAllWritten = 0;
constexpr int kSomeFailed = 1;
constexpr int kSomeDoNotScan = 3;
// Cap on drawing threads, both the upper end of --jobs's range check and the clamp on the core
// count used when --jobs is not given.
constexpr int kMaxJobs = 256;

// The input file, or standard input for "-"; a usage error when it cannot
// be read.
std::istream& openInput(const BatchOptions& options, std::ifstream& file) {
    // The returned reference may be `file`, which the caller owns, so that ifstream must outlive
    // every read from the stream.
    if (options.input == "-")
        return std::cin;
    std::error_code ec;
    // A folder is named as such rather than reported as unreadable; with the error_code overload a
    // failed check returns false instead of throwing, and the open below then reports it.
    if (fs::is_directory(options.input, ec))
        throw CLI::ValidationError("--input", options.input + " is a folder");
    // Binary mode hands the bytes over unchanged, so no line-ending translation can alter the
    // values.
    file.open(options.input, std::ios::binary);
    if (!file)
        throw CLI::ValidationError("--input", "cannot read " + options.input);
    return file;
}

// The one folder of every file, made before any row when no placeholder
// varies it.
void makeOutputFolder(const BatchOptions& options, const NamePattern& pattern) {
    // A pattern whose folder holds a placeholder gets each row's folder made in Batch::draw
    // instead.
    if (pattern.folderVaries)
        return;
    // For out/{n:05}.png the folder is out; for a bare {n}.png the parent is empty and nothing is
    // made.
    const fs::path folder = fs::path(options.output).parent_path();
    std::error_code ec;
    // An existing folder is left alone; failing to create it is a usage error raised before any
    // row is read or drawn.
    if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))
        throw CLI::ValidationError("--output",
                                   "cannot make the folder " + folder.string() + ": " + ec.message());
}

// The summary line on standard output, and the exit code it stands for.
int summarize(const BatchOptions& options, const Reporter& reporter, double seconds) {
    // The verified count is derived because a row that does not scan is counted in both written
    // and notVerified: 100 written with 3 not verified prints 97 verified. The rate is 0 when no
    // time was measured, avoiding a division by zero.
    char summary[200];
    if (options.verify)
        std::snprintf(summary, sizeof summary,
                      "%lld written, %lld failed, %lld verified, %lld not verified, %.2f s, %.0f symbols/s\n",
                      reporter.written, reporter.failed, reporter.written - reporter.notVerified,
                      reporter.notVerified, seconds, seconds > 0 ? reporter.written / seconds : 0.0);
    else
        std::snprintf(summary, sizeof summary, "%lld written, %lld failed, %.2f s, %.0f symbols/s\n",
                      reporter.written, reporter.failed, seconds,
                      seconds > 0 ? reporter.written / seconds : 0.0);
    std::cout << summary << std::flush;
    // A run with both failed rows and unscannable ones exits with kSomeFailed.
    if (reporter.failed > 0)
        return kSomeFailed;
    return reporter.notVerified > 0 ? kSomeDoNotScan : kAllWritten;
}

int runBatch(const BatchOptions& options) {
    const NamePattern pattern = parseNamePattern(options.output);
    // The extension is checked before the input is opened or any folder made, so a bad pattern
    // writes nothing.
    const auto format = outputFormatOf(options.output);
    if (!format)
        throw CLI::ValidationError("--output", "the output pattern must end in " +
                                                   std::string(kAcceptedExtensions) + ": '" + options.output +
                                                   "'");
    std::string warning;
    // The picture is planned once for the whole run, so its warning prints once; each row later
    // copies this plan and sets its own value.
    const PicturePlan plan = planPicture(options.picture, warning);
    if (!warning.empty())
        std::cerr << "halvex-barcode batch: warning: " << warning << '\n';

    std::ifstream file;
    // The input is opened and the shared folder made before any thread starts, so these usage
    // errors end the run with nothing drawn.
    std::istream& in = openInput(options, file);
    makeOutputFolder(options, pattern);

    // The bar appears only when standard error is a terminal, so redirected output carries only
    // the messages.
    const bool progress = ::isatty(STDERR_FILENO) == 1;
    long long inputBytes = 0;
    std::error_code ec;
    // Only a regular named file has a size to measure progress against; for standard input or a
    // pipe inputBytes stays 0.
    if (progress && options.input != "-" && fs::is_regular_file(options.input, ec)) {
        const std::uintmax_t size = fs::file_size(options.input, ec);
        // A failing size query leaves 0 rather than a bogus size.
        inputBytes = ec ? 0 : static_cast<long long>(size);
    }

    // Every row allocates and frees a picture of the same size; keep the
    // freed memory for the next one instead of handing it back to the
    // system and faulting it in again each time.  Pictures of more than
    // 8 MB are the exception: faulting them in is little beside painting
    // them, and kept, each thread would keep one of its own.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 8 << 20);

    // Batch keeps references to options, plan, pattern, in and reporter, all locals of this
    // function that outlive it.
    Reporter reporter(inputBytes, progress);
    Batch batch(options, plan, pattern, *format, in, reporter);
    // The CSV header is consumed, and a missing column rejected, before timing starts and before
    // any thread reads rows.
    batch.readHeader();

    const auto start = std::chrono::steady_clock::now();
    // Zero means --jobs was not given, since its range check rejects 0; hardware_concurrency may
    // itself report 0, hence the floor of one.
    unsigned jobs = options.jobs;
    if (jobs == 0)
        jobs = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread is one of the workers: for 4 jobs, three more threads are started.
    runBatchThreads(batch, std::min<unsigned>(jobs, kMaxJobs));
    // The bar is erased before the summary so the two do not share a terminal line.
    reporter.end();
    return summarize(options, reporter,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

void addBatchCommand(CLI::App& app, int& exitCode) {
    // Shared ownership keeps the options alive after this function returns, since CLI11 writes
    // parsed values into them and the callback reads them later.
    auto options = std::make_shared<BatchOptions>();
    CLI::App* batch =
        app.add_subcommand("batch", "Draw one barcode picture for every row of a list or CSV file");
    batch->description(
        "Draw one barcode picture for every row of FILE: a plain list (one value a line) or, with\n"
        "--column, a CSV file with a header line whose column NAME holds the values; columns named\n"
        "line1 and line2, when present, give each row its own text lines.  Blank lines are skipped\n"
        "and not numbered.  PATTERN names the files: {n} is the row number (1 for the first value),\n"
        "{n:05} the same padded with zeros to 5 digits, {value} the value with every character other\n"
        "than letters, digits, '.', '-' and '_' made '_'.  Its extension picks the format, as for render.\n"
        "\n"
        "A row that fails (a value the symbology cannot take, a file that cannot be written) is\n"
        "reported on standard error with its row number and skipped; the rest go on.  A progress bar\n"
        "shows on standard error when it is a terminal; a one-line summary ends the run on standard\n"
        "output.  The files are the same for any number of --jobs.\n"
        "With --verify every written picture is read back with a barcode decoder, as render --verify\n"
        "does; a row that does not scan as its value is reported (its file stays) and the summary\n"
        "counts the verified and the not verified pictures.\n"
        "Exit status: 0 every row written (and verified), 1 one or more rows failed, 2 usage error\n"
        "(nothing written), 3 every row written but one or more not verified.");
    batch->footer(
        "\nExamples:\n"
        "  seq 10000000 10009999 > values.txt\n"
        "  halvex-barcode batch -t Code128B -i values.txt -o out/{n:05}.png --modul 2\n"
        "  printf 'ean,line1\\n4006381333931,Cheese\\n9501101530003,Milk\\n' > stock.csv\n"
        "  halvex-barcode batch -t EAN13 -i stock.csv --column ean -o labels/{value}.pdf --quiet-zone");
    batch
        ->add_option("-i,--input", options->input,
                     "FILE of values, one a line, or CSV with --column; - reads standard input")
        ->required()
        ->type_name("FILE");
    batch->add_option("-o,--output", options->output, "PATTERN of the file names, e.g. out/{n:05}.png")
        ->required()
        ->type_name("PATTERN");
    batch->add_option("-c,--column", options->column, "Read FILE as CSV and take the values from column NAME")
        ->type_name("NAME");
    batch->add_option("-j,--jobs", options->jobs, "Threads to draw with (default: one per processor core)")
        ->type_name("N")
        ->check(CLI::Range(1, kMaxJobs));
    batch->add_flag(
        "--verify", options->verify,
        "Read every written picture back with a decoder; count those that do not scan as their value");
    addPictureOptions(*batch, options->picture);
    // With a design, the design says what each label shows.
    CLI::Option* type = batch->get_option("--type");
    // --type is made optional at parse time so --design can stand without it; the callback demands
    // it when no design is given.
    type->required(false);
    CLI::Option* design =
        addDesignDataOptions(*batch, options->design, options->quantityColumn, options->delimiter);
    // CLI11 turns --design together with --type or --column into a parse error.
    design->excludes(type)->excludes("--column");
    // Runs after parsing succeeds; exitCode is captured by reference, so it must outlive the
    // parse.
    batch->callback([options, batch, &exitCode] {
        if (!options->design.empty()) {
            DesignBatchOptions o;
            o.data =
                designDataOf(options->design, options->input, options->quantityColumn, options->delimiter);
            o.output = options->output;
            // An explicitly given --dpi wins; otherwise a design uses kDesignPictureDpi rather
            // than the picture options' default.
            o.dpi = batch->get_option("--dpi")->count() > 0 ? options->picture.dpi : kDesignPictureDpi;
            o.verify = options->verify;
            exitCode = runDesignCommand("batch", [&] { return runDesignBatch(o); });
            return;
        }
        // A plain batch without a design still needs a symbology.
        if (options->picture.type.empty())
            throw CLI::ValidationError("--type", "--type is required (or --design FILE)");
        // Usage errors leave the callback as exceptions; only a completed run sets exitCode here.
        exitCode = runBatch(*options);
    });
}

}  // namespace halvex
