#include "PictureOptions.h"

#include "MatrixSymbol.h"
#include "PictureLimits.h"

namespace halvex {

namespace {

// The symbology and what it draws: its height, its value's text, a 2D
// symbol's levels and sizes.
void addSymbolOptions(CLI::App& command, PictureOptions& o) {
    command
        .add_option("-t,--type", o.type,
                    "Symbology, e.g. Code128B, EAN-13, ITF-14, QRCode, DataBar or GS1-128 (see: "
                    "halvex-barcode types)")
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
    command
        .add_option("--mask", o.mask,
                    "Mask pattern: QR Code 0 to 7, Micro QR Code and Han Xin Code 0 to 3, DotCode 0 to 8 "
                    "(default: the best by the standard's penalty)")
        ->type_name("N");
    command
        .add_option("--eci", o.eci,
                    "Carry a 2D symbol's text under this ECI, e.g. 4 for ISO 8859-2, 20 for Shift JIS "
                    "(default: Latin-1, or UTF-8 under ECI 26)")
        ->type_name("N");
    command
        .add_option("--mode", o.mode, "MaxiCode's mode, 2 to 6 (2 and 3: VALUE is 'carrier message|message')")
        ->type_name("N");
    command.add_option("--bearer", o.bearer, "ITF-14's bearer bars: frame (default), bars or none")
        ->type_name("KIND");
    command
        .add_option("--dl-domain", o.domain,
                    "The web address a GS1 Digital Link made from an element string starts with "
                    "(default https://id.gs1.org)")
        ->type_name("URL");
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
            ->check(CLI::Range(1, kMaxModulePixels));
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

}  // namespace halvex
