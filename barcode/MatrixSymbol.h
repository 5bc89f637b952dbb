#pragma once
// The symbologies beyond the engine's own linear ones: QR Code, Data Matrix
// (ECC 200), PDF417, Aztec Code, the GS1 kinds (GS1-128, GS1 Data Matrix,
// GS1 QR Code) and Code 128 of any byte string (code set switching, shift,
// FNC4 for bytes 128 to 255, control characters; libzint picks the code
// sets), encoded by libzint into a grid of modules.  Plain
// C++, no I/O; every failure is thrown as EBarcodeError with the message the
// user sees.
//
// Values are text, UTF-8 as typed.  A value whose every character has a
// Latin-1 byte is carried as those bytes without an ECI: QR Code, Data
// Matrix, Aztec Code and PDF417 read bytes as Latin-1 when no ECI says
// otherwise, so every reader shows the text as typed and the symbol stays
// as small as it can be.  Any other value is carried as its UTF-8 bytes
// under the UTF-8 ECI (26), as those standards provide.  A row of bars
// takes Latin-1 only.  GS1 values are element strings, checked by parseGs1
// (Gs1.h).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BarcodeError.h"

namespace halvex {

enum class MatrixSymbology : std::uint8_t {
    QRCode,
    DataMatrix,
    PDF417,
    Aztec,
    GS1_128,
    GS1DataMatrix,
    GS1QRCode,
    Code128,  // any byte string, in the code sets and with the shifts of the full standard
    // Rows of bars
    Code11,
    Iata2of5,
    DataLogic2of5,
    Itf14,
    DpLeitcode,
    DpIdentcode,
    Ean,  // EAN-13, EAN-8, EAN-5 or EAN-2, with an add-on in the same symbol
    UpcA,
    UpcE,
    Isbn,
    Issn,
    Ismn,
    Telepen,
    TelepenNumeric,
    UkPlessey,
    Logmars,
    Code32,
    Pzn,
    Pharmacode,
    PharmacodeTwoTrack,
    ChannelCode,
    Bc412,
    Vin,
    Dpd,
    Hibc128,
    Hibc39,
    KoreaPost,
    Flattermarken,
    // GS1
    DataBar,
    DataBarLimited,
    DataBarExpanded,
    Ean14,
    Nve18,
    EanComposite,
    Gs1_128Composite,
    DataBarComposite,
    DataBarLimitedComposite,
    DataBarExpandedComposite,
    UpcAComposite,
    UpcEComposite,
    DataBarStackedComposite,
    DataBarStackedOmniComposite,
    DataBarExpandedStackedComposite,
    Gs1DigitalLinkQR,
    Gs1DigitalLinkDataMatrix,
    // Stacked
    DataBarStacked,
    DataBarStackedOmni,
    DataBarExpandedStacked,
    Code16K,
    Code49,
    CodablockF,
    CompactPdf417,
    MicroPdf417,
    HibcCodablockF,
    HibcMicroPdf417,
    HibcPdf417,
    // 2D
    MicroQR,
    RMQR,
    MaxiCode,
    DotCode,
    HanXin,
    GridMatrix,
    CodeOne,
    UpnQR,
    Ultracode,
    AztecRunes,
    HibcDataMatrix,
    HibcQR,
    HibcAztec,
    // Postal
    IntelligentMail,
    Planet,
    CepNet,
    RoyalMail,
    Mailmark,
    Kix,
    AusPost,
    AusReplyPaid,
    AusRouting,
    AusRedirect,
    JapanPost,
    Daft,
    Fim,
};
inline constexpr int MatrixSymbologyCount = static_cast<int>(MatrixSymbology::Fim) + 1;

// How the window's list and `types` group the symbologies.
enum class SymbologyGroup : std::uint8_t { Linear, TwoD, Gs1, Postal, Stacked };

// The options that a symbology's choices belong to (errorCorrectionLevels,
// symbolSizes, masks); Plain has none.
enum class MatrixFamily : std::uint8_t {
    QR,
    DataMatrix,
    PDF417,
    Aztec,
    Plain,
    MicroQR,
    RMQR,
    HanXin,
    GridMatrix,
    CodeOne,
    MicroPDF417,
    DotCode,
    Ultracode,
    MaxiCode,
    DataBarExpandedStacked,
    CodablockF,
    Code16K,
    Code49,
};

// The value a symbology takes, before libzint sees it.
enum class MatrixValue : std::uint8_t {
    Text,         // any text: Latin-1 bytes, or UTF-8 under the UTF-8 ECI where the symbology has ECIs
    Capitals,     // text whose letters must be capitals: libzint would make small ones capitals unseen
    Gs1,          // a GS1 element string
    Composite,    // "linear part|GS1 element string of the 2D component"
    Gs1Key,       // a GTIN (DataBar, EAN-14) or SSCC, with or without its check digit and AI
    Issn,         // ISSN, made an EAN-13 with 977
    Ismn,         // ISMN, made an EAN-13 with 979-0
    DigitalLink,  // a GS1 Digital Link URI, or an element string made one
};

// How a scanner's reading of the symbol follows from the value.
enum class MatrixCarried : std::uint8_t {
    Value,       // the value as typed
    Gs1,         // the GS1 data as transmitted
    ZintText,    // the number with its check digits, as the symbol's own text shows it
    Hibc,        // '+', the value and its check character
    DigitalLink  // the GS1 Digital Link URI
};

// The symbologies a reader of ours (zxing-cpp) can read back; None: no reader does.
enum class ReaderFormat : std::uint8_t {
    None,
    QRCode,
    MicroQRCode,
    DataMatrix,
    Aztec,
    PDF417,
    MaxiCode,
    Code128,
    Code39,
    Code93,
    Codabar,
    ITF,
    EAN13,
    EAN8,
    UPCA,
    UPCE,
    DataBar,
    DataBarExpanded,
};

struct MatrixSymbologyInfo {
    const char* name;         // command-line name, e.g. "GS1-DataMatrix"
    const char* displayName;  // e.g. "GS1 Data Matrix"
    bool gs1;                 // takes GS1 element strings
    bool linear;              // one row of bars, drawn to the bar height
    int quietZone;            // modules of clear space each side its standard asks for
    const char* identifier;   // what a scanner reports for GS1 data ("]C1"), or ""
    int zint;                 // libzint's number for it
    SymbologyGroup group;
    MatrixFamily family;
    MatrixValue value;
    MatrixCarried carried;
    ReaderFormat reader;
    const char* aliases;  // other names users know it by, '|' between them
};
extern const std::array<MatrixSymbologyInfo, MatrixSymbologyCount> MatrixSymbologies;

// ITF-14's bearer bars: a bar above and below,
// or a frame all round that keeps a slanting scan line off the symbol's ends.
enum class Bearer : std::uint8_t { None, Bars, Frame };

inline const MatrixSymbologyInfo& matrixInfo(MatrixSymbology symbology) {
    return MatrixSymbologies[static_cast<std::size_t>(symbology)];
}

// The symbology whose name ("QRCode") or display name ("QR Code") equals
// `name`, ignoring ASCII case; nullopt when none does.
std::optional<MatrixSymbology> matrixSymbologyByName(std::string_view name);

// `name` as names are compared: ASCII case, spaces, '-', '_', '.' and '/'
// left out ("EAN-13" and "ean13" are one name).
std::string symbologyNameKey(std::string_view name);

// The error-correction levels a user can choose, by name: QR Code "L", "M",
// "Q", "H"; PDF417 security levels "0" to "8"; Aztec Code "10%", "23%",
// "36%", "50%" (each plus 3 code words); Micro QR Code "L", "M", "Q"; rMQR
// "M", "H"; Han Xin Code "L1" to "L4"; Grid Matrix "1" to "5"; Ultracode
// "EC0" to "EC5".  Empty for Data Matrix, whose level follows from its
// size, and the others.
std::vector<std::string> errorCorrectionLevels(MatrixSymbology symbology);

// The symbol sizes a user can choose, by name, smallest first: QR Code
// versions "1" to "40"; Data Matrix "10x10" to "144x144" and "8x18" to
// "16x48" (rows x columns); PDF417 data columns "1" to "30"; Aztec Code
// "compact-1" to "compact-4" and "1" to "32" (layers); Micro QR Code "M1"
// to "M4"; rMQR "R7x43" to "R17x139"; Han Xin Code versions "1" to "84";
// Grid Matrix "1" to "13"; Code One "A" to "H", "S", "T"; MicroPDF417
// columns "1" to "4"; DataBar Expanded Stacked segments a row "2" to "22";
// Codablock-F columns "9" to "67"; Code 16K rows "2" to "16"; Code 49 rows
// "2" to "8"; DotCode columns "5" to "200".  Empty for the others.
std::vector<std::string> symbolSizes(MatrixSymbology symbology);

// The mask patterns a user can choose, by name: QR Code "0" to "7", Micro
// QR Code and Han Xin Code "0" to "3", DotCode "0" to "8"; empty for the others.
std::vector<std::string> maskPatterns(MatrixSymbology symbology);

// Whether the symbology has a check digit to add or leave out: LOGMARS and
// the 2 of 5 kinds.
bool hasOptionalCheckDigit(MatrixSymbology symbology);

// Whether the symbology carries an ECI, and so any text (in UTF-8 under
// ECI 26) and the character sets of the other ECIs.
bool hasEci(MatrixSymbology symbology);

// The index of a level or size given by name (ASCII case ignored; for Aztec
// Code the % may be left out); throws EBarcodeError naming the choices.
int errorCorrectionByName(MatrixSymbology symbology, std::string_view name);
int symbolSizeByName(MatrixSymbology symbology, std::string_view name);
int maskByName(MatrixSymbology symbology, std::string_view name);
// "none", "bars" or "frame", ASCII case ignored.
Bearer bearerByName(std::string_view name);

struct MatrixOptions {
    // Index into errorCorrectionLevels; nullopt lets libzint choose (QR
    // Code: the highest level that fits the smallest version at level L;
    // PDF417: the level recommended for the amount of data; Aztec: 23%).
    std::optional<int> errorCorrection = std::nullopt;
    // Index into symbolSizes; nullopt takes the smallest size that holds the value.
    std::optional<int> size = std::nullopt;
    // QR Code's mask pattern 0 to 7, Micro QR Code's and Han Xin Code's 0
    // to 3, DotCode's 0 to 8; nullopt: the best by the standard's penalty.
    std::optional<int> mask = std::nullopt;
    // The ECI the value's bytes are read under (e.g. 4 for ISO 8859-2), for
    // a 2D symbol that has ECIs; nullopt: Latin-1, or UTF-8 under ECI 26.
    std::optional<int> eci = std::nullopt;
    // MaxiCode's mode, 2 to 6; nullopt: 4, or 2 or 3 with a carrier message.
    std::optional<int> mode = std::nullopt;
    // ITF-14's bearer bars; nullopt: its standard's frame.
    std::optional<Bearer> bearer = std::nullopt;
    // The optional check digit of LOGMARS and the 2 of 5 kinds.
    bool checkDigit = false;
    // The web address a GS1 Digital Link made from an element string
    // starts with; empty: GS1's own, https://id.gs1.org.
    std::string domain = {};
    bool operator==(const MatrixOptions&) const = default;
};

// Throws EBarcodeError when an option's index is not among the
// symbology's choices, or the symbology has no such option.
void checkMatrixOptions(MatrixSymbology symbology, const MatrixOptions& options);

// Options written as words, "ecc=H size=5 mask=2 eci=4 mode=2 bearer=bars
// check=yes domain=https://id.example.com", space apart, in any order, each
// by the names errorCorrectionLevels, symbolSizes and maskPatterns give;
// as a label design keeps them.  Throws EBarcodeError naming the word at
// fault, and for an option the symbology does not have.
MatrixOptions matrixOptionsFromText(MatrixSymbology symbology, std::string_view text);

// The same words for `options`; "" for none.
std::string matrixOptionsText(MatrixSymbology symbology, const MatrixOptions& options);

// What the encoder chose, for the line under the picture.
struct MatrixNote {
    enum Kind {
        Size,             // {text}: the size's name, as in symbolSizes
        ErrorCorrection,  // {text}: the level's name, as in errorCorrectionLevels
        Separator,        // {text}: the AI after whose field a separator (FNC1) was put
    };
    Kind kind;
    std::string text;
    bool operator==(const MatrixNote&) const = default;
};

// How a dark module is drawn: a square, a round dot (DotCode), or a
// hexagon in rows offset by half a module round a bullseye (MaxiCode).
enum class ModuleShape : std::uint8_t { Square, Dot, Hexagon };

// Ultracode's module colours, as `modules` holds them (0 is light).
enum class ModuleColour : std::uint8_t { Light, Cyan, Blue, Magenta, Red, Yellow, Green, Black, White };

struct MatrixSymbol {
    MatrixSymbology symbology = MatrixSymbology::QRCode;
    int width = 0;  // modules across
    int rows = 0;   // rows of modules
    std::vector<std::uint8_t>
        modules;  // width x rows, 1 dark, 0 light (Ultracode: a ModuleColour); top row first
    // Each row's height in modules (PDF417: 3); in a row of bars, 0 for the
    // rows that stretch to the bar height (the bars between bearer bars).
    std::vector<int> rowHeights;
    bool linear = false;  // a row of bars, stretched to the bar height
    ModuleShape shape = ModuleShape::Square;
    bool coloured = false;      // modules hold ModuleColours
    std::string carried;        // what a scanner reads, as text (see below)
    std::string humanReadable;  // the text to print under the symbol, UTF-8
    int eci = 0;                // the ECI the symbol carries: 26 (UTF-8), or 0 for none (Latin-1)
    int errorCorrection = -1;   // index of the level in the symbol; -1 when libzint chose it unseen
    int size = -1;              // index of the size; -1 for GS1-128
    std::vector<MatrixNote> notes;

    std::uint8_t module(int x, int row) const { return modules[static_cast<std::size_t>(row) * width + x]; }
    bool dark(int x, int row) const {
        const std::uint8_t m = module(x, row);
        return m != 0 && !(coloured && m == static_cast<std::uint8_t>(ModuleColour::White));
    }
    int height() const;  // in modules: the sum of rowHeights
};

// Encodes `value` (UTF-8) as `symbology`.  `carried` is the value; for the
// GS1 kinds it is what a scanner sends after the symbology identifier of
// MatrixSymbologyInfo: AIs and fields without parentheses, a group
// separator (0x1D) where a variable-length field ends, as zxing-cpp reports
// it.  `humanReadable` is the value, or for GS1 the element string with the
// AIs in parentheses.
//
// Throws EBarcodeError for an empty value, a value that is not UTF-8, a
// character beyond Latin-1 in a row of bars, an option the symbology does
// not have, GS1 data that fails its checks, and a value that does not fit,
// e.g.
// "The value is too long for QR Code at error correction level H: 1274 bytes
// do not fit in the largest symbol (version 40)".  A value longer than any
// symbol of the kind holds is refused before libzint sees it.
MatrixSymbol encodeMatrix(MatrixSymbology symbology, std::string_view value,
                          const MatrixOptions& options = {});

// A linear symbol (GS1-128) as the engine's module string: one character a
// bar or space, '5' to '8' a bar, '0' to '3' a space, of 1 to 4 modules;
// TKelBarcode draws it true at ratio 2, whose width classes are 1 to 4
// times Modul.
// Throws EBarcodeError for a symbol that is not linear.
std::string linearModules(const MatrixSymbol& symbol);

}  // namespace halvex
