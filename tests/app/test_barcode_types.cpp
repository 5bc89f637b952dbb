// The main window's list table and the completion beside it: EAN and UPC
// values padded or cut to their length and given the check digit, with a
// note for each thing done.  Check digits are those of the GS1 examples
// the numbers come from.

#include <gtest/gtest.h>

#include "BarcodeTypes.h"

using namespace halvex;

namespace {

const BarcodeTypeRow& rowOf(TBarcodeType type) {
    for (const BarcodeTypeRow& row : BarcodeTypeOfIndex)
        if (row.Type == type)
            return row;
    throw std::logic_error("no such row");
}

}  // namespace

TEST(BarcodeTypes, CompletionPadsOrCutsAndAddsTheCheckDigit) {
    using N = TEncodingNote;
    struct Case {
        TBarcodeType type;
        const char* typed;
        const char* completed;
        std::vector<N> notes;
        const char* why;
    };
    const Case cases[] = {
        {bcCodeEAN13,
         "123",
         "0000000001236",
         {{N::Padded, "", ""}, {N::CheckDigit, "6", ""}},
         "nine zeros in front, then the mod-10 check digit"},
        {bcCodeEAN13,
         "40063813339312",
         "4006381333931",
         {{N::Cut, "12", ""}, {N::CheckDigit, "1", ""}},
         "cut to twelve digits: the GS1 EAN-13 example"},
        {bcCodeEAN13,
         "400638133393",
         "4006381333931",
         {{N::CheckDigit, "1", ""}},
         "exactly twelve digits: only the check digit"},
        {bcCodeEAN13,
         "4006381333931",
         "4006381333931",
         {},
         "typed complete with its right check digit: nothing changed"},
        {bcCodeEAN13,
         "4006381333932",
         "4006381333931",
         {{N::CheckDigitReplaced, "2", "1"}},
         "typed complete with a wrong check digit: replaced, and said so"},
        {bcCodeEAN8,
         "96385075",
         "96385074",
         {{N::CheckDigitReplaced, "5", "4"}},
         "EAN-8's check digit replaced"},
        {bcCodeUPC_A,
         "036000291450",
         "036000291452",
         {{N::CheckDigitReplaced, "0", "2"}},
         "UPC-A's check digit replaced"},
        {bcCodeEAN8,
         "",
         "00000000",
         {{N::Padded, "", ""}, {N::CheckDigit, "0", ""}},
         "nothing typed: seven zeros and their check digit"},
        {bcCodeEAN8, "9638507", "96385074", {{N::CheckDigit, "4", ""}}, "the GS1 EAN-8 example"},
        {bcCodeUPC_A, "03600029145", "036000291452", {{N::CheckDigit, "2", ""}}, "the GS1 UPC-A example"},
        {bcCodeUPC_A,
         "3600029145",
         "036000291452",
         {{N::Padded, "", ""}, {N::CheckDigit, "2", ""}},
         "one zero in front"},
        {bcCode128C, "12345", "12345", {}, "Code 128C has digits only but no completion"},
        {bcCode_2_5_interleaved, "1", "1", {}, "nor has 2 of 5"},
        {bcCode128B, "abc", "abc", {}, "a free-text symbology"},
    };
    TKelBarcode barcode;  // its check-digit method is modulo 10, as the window's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const CompletedValue got = completeValue(rowOf(c.type), c.typed, barcode);
        EXPECT_EQ(got.value, c.completed);
        EXPECT_EQ(got.notes, c.notes);
    }
}

// The nine described items keep their text, symbology and rules, and every
// row after the first seventeen keeps the value as typed: the encoder, not
// the list, refuses what does not fit.
TEST(BarcodeTypes, TheDescribedRowsStayAndTheNewRowsTakeTheValueAsTyped) {
    struct Case {
        const char* text;
        TBarcodeType type;
        bool upperCase;
        bool digitsOnly;
        int completedTo;
        int points;
    };
    const Case described[] = {
        {"Code 128B", bcCode128B, false, false, 0, 12},
        {"EAN128", bcCodeEAN128B, false, false, 0, 12},
        {"Code 39", bcCode39, true, false, 0, 12},
        {"Code 93", bcCode93, true, false, 0, 12},
        {"Code 25", bcCode_2_5_interleaved, true, true, 0, 8},
        {"EAN13", bcCodeEAN13, true, true, 12, 8},
        {"EAN8", bcCodeEAN8, true, true, 7, 10},
        {"UPC_A", bcCodeUPC_A, true, true, 11, 10},
        {"Code 128C", bcCode128C, true, true, 0, 0},
    };
    for (std::size_t i = 0; i < std::size(described); ++i) {
        const Case& c = described[i];
        const BarcodeTypeRow& row = BarcodeTypeOfIndex[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(itemText(row), c.text);
        EXPECT_EQ(row.Type, Symbology(c.type));
        EXPECT_EQ(row.UpperCase, c.upperCase);
        EXPECT_EQ(row.DigitsOnly, c.digitsOnly);
        EXPECT_EQ(row.CompletedTo, c.completedTo);
        EXPECT_EQ(row.ValueFontSize, c.points);
        EXPECT_EQ(listPositionOfRow(int(i)), int(i)) << "in its place in the list";
    }
    for (std::size_t i = FirstRowsCount; i < BarcodeTypeOfIndex.size(); ++i) {
        const BarcodeTypeRow& row = BarcodeTypeOfIndex[i];
        SCOPED_TRACE(itemText(row));
        EXPECT_FALSE(row.UpperCase);
        EXPECT_FALSE(row.DigitsOnly);
        EXPECT_EQ(row.CompletedTo, 0);
        EXPECT_FALSE(upperCasesValue(int(i)));
    }
}
