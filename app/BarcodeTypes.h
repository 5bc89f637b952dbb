#pragma once
// The main window's symbology list: what each item of `type` stands for,
// and the rules that go with it: the value's case, the digit check, the
// completion of EAN and UPC values and the value font's size.  The 2D and
// GS1 items come after the first nine, and every other symbology libzint
// draws after those, so that a settings file's item index keeps its
// meaning: a row, once there, keeps its place for good.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Barcode.h"
#include "Encoding.h"
#include "Symbology.h"

namespace halvex {

struct BarcodeTypeRow {
    const char* ItemText;  // the item as the list shows it; nullptr: the symbology's display name
    Symbology Type;
    bool UpperCase;     // the value is upper-cased when gathered
    bool DigitsOnly;    // the value must be all decimal digits
    int CompletedTo;    // digits before the check digit; 0 = not completed
    int ValueFontSize;  // points set by a change of symbology; 0 = unchanged
};

// The rows after the first seventeen: the value as typed (the encoder
// refuses what does not fit, with a message that says why), the display
// name as the item, and the value font of the 2D items, or of the GS1 ones
// for their long element strings.
constexpr BarcodeTypeRow anyTextRow(MatrixSymbology symbology) {
    return {nullptr, symbology, false, false, 0, 10};
}
constexpr BarcodeTypeRow gs1Row(MatrixSymbology symbology) {
    return {nullptr, symbology, false, false, 0, 8};
}

// The first seventeen rows, those of before the rest of libzint's.
inline constexpr int FirstRowsCount = 17;

inline constexpr std::array<BarcodeTypeRow, FirstRowsCount + MatrixSymbologyCount - 8> BarcodeTypeOfIndex{{
    {"Code 128B", bcCode128B, false, false, 0, 12},
    {"EAN128", bcCodeEAN128B, false, false, 0, 12},
    {"Code 39", bcCode39, true, false, 0, 12},
    {"Code 93", bcCode93, true, false, 0, 12},
    {"Code 25", bcCode_2_5_interleaved, true, true, 0, 8},
    {"EAN13", bcCodeEAN13, true, true, 12, 8},
    {"EAN8", bcCodeEAN8, true, true, 7, 10},
    {"UPC_A", bcCodeUPC_A, true, true, 11, 10},
    {"Code 128C", bcCode128C, true, true, 0, 0},
    // Web addresses and GS1 data are case-sensitive: kept as typed.
    {"QR Code", MatrixSymbology::QRCode, false, false, 0, 10},
    {"Data Matrix", MatrixSymbology::DataMatrix, false, false, 0, 10},
    {"PDF417", MatrixSymbology::PDF417, false, false, 0, 10},
    {"Aztec", MatrixSymbology::Aztec, false, false, 0, 10},
    {"GS1-128", MatrixSymbology::GS1_128, false, false, 0, 8},
    {"GS1 Data Matrix", MatrixSymbology::GS1DataMatrix, false, false, 0, 8},
    {"GS1 QR Code", MatrixSymbology::GS1QRCode, false, false, 0, 8},
    // Any byte, in the same place in the list for every settings file.
    {"Code128", MatrixSymbology::Code128, false, false, 0, 12},
    anyTextRow(MatrixSymbology::Code11),
    anyTextRow(MatrixSymbology::Iata2of5),
    anyTextRow(MatrixSymbology::DataLogic2of5),
    anyTextRow(MatrixSymbology::Itf14),
    anyTextRow(MatrixSymbology::DpLeitcode),
    anyTextRow(MatrixSymbology::DpIdentcode),
    anyTextRow(MatrixSymbology::Ean),
    anyTextRow(MatrixSymbology::UpcA),
    anyTextRow(MatrixSymbology::UpcE),
    anyTextRow(MatrixSymbology::Isbn),
    anyTextRow(MatrixSymbology::Issn),
    anyTextRow(MatrixSymbology::Ismn),
    anyTextRow(MatrixSymbology::Telepen),
    anyTextRow(MatrixSymbology::TelepenNumeric),
    anyTextRow(MatrixSymbology::UkPlessey),
    anyTextRow(MatrixSymbology::Logmars),
    anyTextRow(MatrixSymbology::Code32),
    anyTextRow(MatrixSymbology::Pzn),
    anyTextRow(MatrixSymbology::Pharmacode),
    anyTextRow(MatrixSymbology::PharmacodeTwoTrack),
    anyTextRow(MatrixSymbology::ChannelCode),
    anyTextRow(MatrixSymbology::Bc412),
    anyTextRow(MatrixSymbology::Vin),
    anyTextRow(MatrixSymbology::Dpd),
    anyTextRow(MatrixSymbology::Hibc128),
    anyTextRow(MatrixSymbology::Hibc39),
    anyTextRow(MatrixSymbology::KoreaPost),
    anyTextRow(MatrixSymbology::Flattermarken),
    gs1Row(MatrixSymbology::DataBar),
    gs1Row(MatrixSymbology::DataBarLimited),
    gs1Row(MatrixSymbology::DataBarExpanded),
    gs1Row(MatrixSymbology::Ean14),
    gs1Row(MatrixSymbology::Nve18),
    gs1Row(MatrixSymbology::EanComposite),
    gs1Row(MatrixSymbology::Gs1_128Composite),
    gs1Row(MatrixSymbology::DataBarComposite),
    gs1Row(MatrixSymbology::DataBarLimitedComposite),
    gs1Row(MatrixSymbology::DataBarExpandedComposite),
    gs1Row(MatrixSymbology::UpcAComposite),
    gs1Row(MatrixSymbology::UpcEComposite),
    gs1Row(MatrixSymbology::DataBarStackedComposite),
    gs1Row(MatrixSymbology::DataBarStackedOmniComposite),
    gs1Row(MatrixSymbology::DataBarExpandedStackedComposite),
    gs1Row(MatrixSymbology::Gs1DigitalLinkQR),
    gs1Row(MatrixSymbology::Gs1DigitalLinkDataMatrix),
    anyTextRow(MatrixSymbology::DataBarStacked),
    anyTextRow(MatrixSymbology::DataBarStackedOmni),
    anyTextRow(MatrixSymbology::DataBarExpandedStacked),
    anyTextRow(MatrixSymbology::Code16K),
    anyTextRow(MatrixSymbology::Code49),
    anyTextRow(MatrixSymbology::CodablockF),
    anyTextRow(MatrixSymbology::CompactPdf417),
    anyTextRow(MatrixSymbology::MicroPdf417),
    anyTextRow(MatrixSymbology::HibcCodablockF),
    anyTextRow(MatrixSymbology::HibcMicroPdf417),
    anyTextRow(MatrixSymbology::HibcPdf417),
    anyTextRow(MatrixSymbology::MicroQR),
    anyTextRow(MatrixSymbology::RMQR),
    anyTextRow(MatrixSymbology::MaxiCode),
    anyTextRow(MatrixSymbology::DotCode),
    anyTextRow(MatrixSymbology::HanXin),
    anyTextRow(MatrixSymbology::GridMatrix),
    anyTextRow(MatrixSymbology::CodeOne),
    anyTextRow(MatrixSymbology::UpnQR),
    anyTextRow(MatrixSymbology::Ultracode),
    anyTextRow(MatrixSymbology::AztecRunes),
    anyTextRow(MatrixSymbology::HibcDataMatrix),
    anyTextRow(MatrixSymbology::HibcQR),
    anyTextRow(MatrixSymbology::HibcAztec),
    anyTextRow(MatrixSymbology::IntelligentMail),
    anyTextRow(MatrixSymbology::Planet),
    anyTextRow(MatrixSymbology::CepNet),
    anyTextRow(MatrixSymbology::RoyalMail),
    anyTextRow(MatrixSymbology::Mailmark),
    anyTextRow(MatrixSymbology::Kix),
    anyTextRow(MatrixSymbology::AusPost),
    anyTextRow(MatrixSymbology::AusReplyPaid),
    anyTextRow(MatrixSymbology::AusRouting),
    anyTextRow(MatrixSymbology::AusRedirect),
    anyTextRow(MatrixSymbology::JapanPost),
    anyTextRow(MatrixSymbology::Daft),
    anyTextRow(MatrixSymbology::Fim),
}};

// The row of an item index, or nullptr when nothing (or no valid item) is
// selected.
inline const BarcodeTypeRow* barcodeTypeRow(int index) {
    if (index < 0 || index >= int(BarcodeTypeOfIndex.size()))
        return nullptr;
    return &BarcodeTypeOfIndex[std::size_t(index)];
}

// The text of a row's item in the list.
std::string itemText(const BarcodeTypeRow& row);

// How the list shows the rows: the first seventeen in their places, then
// the others under a header for their group (SymbologyGroupOrder), in row
// order within it.  A header is no row and cannot be chosen.  The settings
// keep the row index; these two are the one place where a place in the
// list and a row are told apart.
inline constexpr std::array<SymbologyGroup, 5> SymbologyGroupOrder{
    SymbologyGroup::Linear, SymbologyGroup::TwoD, SymbologyGroup::Gs1, SymbologyGroup::Postal,
    SymbologyGroup::Stacked};
struct TypeListEntry {
    int row;               // index into BarcodeTypeOfIndex, or -1 for a group's header
    SymbologyGroup group;  // the header's group (for a row: its symbology's)
};
const std::vector<TypeListEntry>& typeListEntries();
// The row at a place in the list; -1 for a header, no place (-1) or one
// past the end.
int rowOfListPosition(int position);
// The place of a row in the list; -1 for no row or one past the table.
int listPositionOfRow(int row);

// Whether a row is one that `filter` (a part of a name, in any case)
// finds: a part of the item's text, of one of the names the command line
// takes for its symbology (symbologyByName), or of the other names users
// know it by.  Spaces, '-', '_', '.' and '/' do not count, as there; an
// empty filter finds every row.
bool rowMatchesFilter(const BarcodeTypeRow& row, std::string_view filter);
// The row that Enter in the filter box picks: the first in the list whose
// item begins with `filter` ("itf": ITF-14, not Code 25, which "ITF" also
// names), else the first that `filter` finds; -1 when it finds none.
int firstFoundRow(std::string_view filter);

// The two free-text symbologies and the 2D and GS1 ones keep the value's
// case; with no selection the value is upper-cased.
inline bool upperCasesValue(int index) {
    const BarcodeTypeRow* row = barcodeTypeRow(index);
    return row == nullptr || row->UpperCase;
}

// A gathered value as the row's symbology takes it, and what was done to it.
struct CompletedValue {
    std::string value;
    std::vector<TEncodingNote> notes;  // Cut, Padded, CheckDigit (or CheckDigitReplaced), in that order
};

// For a row with a completion length (EAN-13, EAN-8, UPC-A): the value cut
// to its first CompletedTo characters when longer, else given '0'
// characters in front up to that length, and then completed by `barcode`'s
// DoCheckSumming (its modulo-10 check digit).  A value one digit longer
// than that was typed with its check digit: a wrong one is noted as
// replaced (CheckDigitReplaced), not as cut.  Any other row's value stays
// as it is.  The value must have passed the digit check; a non-digit throws
// EBarcodeError from the check digit.
CompletedValue completeValue(const BarcodeTypeRow& row, std::string_view value, const TKelBarcode& barcode);

}  // namespace halvex
