#pragma once
// The picture options that `render` and `batch` share, their checks, and
// the writing of one picture in the format its file name asks for.

#include <QGuiApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "BmpWriter.h"
#include "Composition.h"
#include "FontMeasurer.h"
#include "ScanCheck.h"

enum class OutputFormat { Png, Bmp, Jpeg, Svg, Pdf };

inline constexpr const char* kAcceptedExtensions = ".png, .bmp, .jpg, .svg or .pdf";

// The format for a file name by its extension, in any case.
std::optional<OutputFormat> outputFormatOf(const std::string& path);

struct PictureOptions {
    std::string type;
    int heightMM = 20;
    bool noText = false;
    bool text = false;  // the value under a 2D symbol, which leaves it out by default
    std::string line1;
    std::string line2;
    std::string valueFont;
    std::string line1Font;
    std::string line2Font;
    bool checksum = false;
    double angle = 0.0;
    std::optional<int> modul;  // 1 unless given; a 2D symbol then fits --height-mm
    double xDimMM = 0.0;
    int dpi = 96;
    bool quietZone = false;
    std::string foreground = "black";
    std::string background = "white";
    std::string errorCorrection;  // a 2D symbol's level, by name; empty: the encoder's choice
    std::string size;             // a 2D symbol's size, by name; empty: the smallest that holds the value
    bool bmp24 = false;
};

// Adds the shared options to a subcommand.
void addPictureOptions(CLI::App& command, PictureOptions& options);

// A picture ready to be written: the composition's inputs and the
// resolution the files record.
struct PicturePlan {
    PictureInputs inputs;
    int dpi = 96;
    BmpDepth bmpDepth = BmpDepth::Smallest;
};

// Checks the options and turns them into a plan; a usage error is thrown as
// CLI::ValidationError with a message that names the option.  A warning
// (the module width rounded by more than 10 %) goes to `warning`.
PicturePlan planPicture(const PictureOptions& options, std::string& warning);

// The picture of the plan, composed through composeExact (ExactSymbol.h):
// throws EBarcodeError when the value cannot be drawn or the symbol would
// carry something other than the value ("the check digit of 4006381333932
// should be 1", "Code39 cannot encode 'a' (character 1); ...").
ComposedPicture composeChecked(const PicturePlan& plan, FontMeasurer& measurer);

// Called with the picture's size in pixels once it is laid out, before
// anything of its size is made.
using BeforePainting = std::function<void(long long pixels)>;

// The file's bytes for `inputs` in `format`; throws EBarcodeError as
// composeChecked.  A thread that writes many pictures passes a
// measurer of its own, which keeps the fonts from one picture to the next.
std::string encodePicture(const PicturePlan& plan, OutputFormat format, FontMeasurer* measurer = nullptr,
                          const BeforePainting& beforePainting = {});

// Whether the picture written to `path` scans as its value: a raster file
// is read back and decoded as written, a vector one decoded from the very
// same picture drawn as an image.  Throws EBarcodeError as encodePicture.
ScanResult verifyPicture(const PicturePlan& plan, OutputFormat format, const std::string& path,
                         FontMeasurer* measurer = nullptr);

// Whether the picture has text on it (the value or a free line), which
// needs fonts and so the GUI application; bars alone need neither.
bool drawsText(const PictureInputs& inputs);

// Fonts and their metrics need a GUI application; the offscreen platform
// needs no display.  Made on the main thread before any worker starts and
// kept while the process lives; nothing is done when one exists already.
void ensureGuiApplication();
