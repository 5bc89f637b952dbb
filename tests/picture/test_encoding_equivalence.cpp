// The engine's report of what it encoded against the scan check's own model
// of the encoders (expectedScan), over every symbology: what a scanner
// should read and the notes on the value must agree before the scan check
// may read the engine's report instead.  Rows where the engine now tells
// more than the model knew say so in `deviation`.

#include <gtest/gtest.h>

#include "Bcchksum.h"
#include "ScanCheck.h"

namespace {

// Maps each engine note kind to the scan check's kind one for one, except that NotCheckDigit and
// CheckDigitReplaced both become NotCheckDigit. A value the switch does not list ends as
// NoDecoder.
ScanNote::Kind scanKind(TEncodingNote::Kind kind) {
    switch (kind) {
    case TEncodingNote::Skipped: return ScanNote::Skipped;
    case TEncodingNote::AsSpaces: return ScanNote::AsSpaces;
    case TEncodingNote::LastDigitDropped: return ScanNote::LastDigitDropped;
    case TEncodingNote::LeadingZero: return ScanNote::LeadingZero;
    case TEncodingNote::Padded: return ScanNote::Padded;
    case TEncodingNote::Cut: return ScanNote::Cut;
    case TEncodingNote::CheckDigit: return ScanNote::CheckDigit;
    case TEncodingNote::NotCheckDigit:
    case TEncodingNote::CheckDigitReplaced: return ScanNote::NotCheckDigit;
    }
    return ScanNote::NoDecoder;
}

// The main window's completion of EAN-13, EAN-8 and UPC-A: cut or padded
// with zeros to the core digits, then the GS1 modulo-10 check digit.
std::string windowCompletion(TBarcodeType type, const std::string& typed) {
    // Worked example: EAN-13 keeps 12 core digits, EAN-8 keeps 7, and UPC-A keeps 11. So "123" for
    // EAN-8 becomes "0000123", and "40063813339312" for EAN-13 is cut to "400638133393".
    const std::size_t core = type == bcCodeEAN13 ? 12 : type == bcCodeEAN8 ? 7 : 11;
    std::string digits =
        typed.size() > core ? typed.substr(0, core) : std::string(core - typed.size(), '0') + typed;
    return CheckSumModulo10(digits);
}

// These are the six symbologies for which the model can only answer NoDecoder; their rows check
// just that answer.
bool undecodable(TBarcodeType type) {
    switch (type) {
    case bcCode_2_5_industrial:
    case bcCode_2_5_matrix:
    case bcCodeMSI:
    case bcCodePostNet:
    case bcCodeUPC_Supp2:
    case bcCodeUPC_Supp5: return true;
    default: return false;
    }
}

// Writes each note as "kind(text,other) ", with the kind as its number, for failure messages.
std::string describe(const std::vector<ScanNote>& notes) {
    std::string out;
    for (const ScanNote& note : notes)
        out += std::to_string(int(note.kind)) + "(" + note.text + "," + note.other + ") ";
    return out;
}

}  // namespace

// For each row, the value is drawn with MakeData to learn the shown text the model needs, and is
// encoded separately to get the engine's report. The two sides must then agree on what a scanner
// should read and on the notes.
TEST(EncodingEquivalence, EngineReportAgreesWithTheScanChecksModel) {
    struct Case {
        TBarcodeType type;
        const char* typed;
        bool checksum;
        bool completedByWindow;  // EAN/UPC value completed as the main window does
        const char* deviation;   // why the engine's notes differ from the model's; nullptr when they agree
    };
    const Case cases[] = {
        {bcCode128A, "Ab", false, false, nullptr},
        {bcCode128A, "HELLO", false, false, nullptr},
        {bcCode128A,
         "a\x01"
         "b",
         false, false, nullptr},
        {bcCode128A, "", false, false, nullptr},
        {bcCode128B, "Hello", false, false, nullptr},
        {bcCode128B, "\xE9x\xE9", false, false, nullptr},
        {bcCode128B, "~", true, false, nullptr},
        {bcCode128C, "12345", false, false, nullptr},
        {bcCode128C, "1234", false, false, nullptr},
        {bcCode128C, "7", true, false, nullptr},
        {bcCode128C, "", false, false, nullptr},
        {bcCodeEAN128A, "123", true, false, nullptr},
        {bcCodeEAN128A, "Ab", false, false, nullptr},
        {bcCodeEAN128B, "12345", true, false, nullptr},
        {bcCodeEAN128B, "Hello", false, false, nullptr},
        {bcCodeEAN128C, "12345", true, false, nullptr},
        {bcCodeEAN128C, "1234", true, false, nullptr},
        {bcCodeEAN128C, "123", false, false, nullptr},
        {bcCode39, "A_B", false, false, nullptr},
        {bcCode39, "CODE-39", true, false, nullptr},
        {bcCode39, "abca", false, false, nullptr},
        {bcCode39, "A*B", false, false, nullptr},
        {bcCode39, "", true, false, nullptr},
        {bcCode39Extended, "Hi\xE9", false, false, nullptr},
        {bcCode39Extended, "a+b", true, false, nullptr},
        {bcCode39Extended, "\x01\x7F\xFF\x80\xFF", false, false, nullptr},
        {bcCode93, "CODE93", false, false, nullptr},
        {bcCode93, "A B", true, false, nullptr},
        {bcCode93Extended, "a+b", false, false, nullptr},
        {bcCode93Extended, "x\xFFy\xFF", false, false, nullptr},
        {bcCode_2_5_interleaved, "12345", false, false, nullptr},
        {bcCode_2_5_interleaved, "12345678", false, false, nullptr},
        {bcCode_2_5_interleaved, "1234", false, false, nullptr},
        {bcCode_2_5_interleaved, "7", false, false, nullptr},
        {bcCode_2_5_interleaved, "", true, false, nullptr},
        {bcCode_2_5_industrial, "1234", false, false, nullptr},
        {bcCode_2_5_matrix, "123", true, false, nullptr},
        {bcCodeMSI, "1234", false, false, nullptr},
        {bcCodePostNet, "12345", false, false, nullptr},
        {bcCodeCodabar, "40156", false, false, nullptr},
        {bcCodeCodabar, "A-1$", true, false, nullptr},
        {bcCodeEAN8, "9638507", true, false, nullptr},
        {bcCodeEAN8, "123", true, false, nullptr},
        {bcCodeEAN8, "123456789", true, false,
         "the model missed the leading digits EAN-8 drops with its check digit"},
        {bcCodeEAN8, "96385074", false, false, nullptr},
        {bcCodeEAN8, "96385075", false, false, nullptr},
        {bcCodeEAN8, "123", false, false, nullptr},
        {bcCodeEAN8, "123", false, true, nullptr},
        {bcCodeEAN8, "123456789", false, true, nullptr},
        {bcCodeEAN13, "123", false, false, nullptr},
        {bcCodeEAN13, "124", false, false, nullptr},
        {bcCodeEAN13, "400638133393", true, false, nullptr},
        {bcCodeEAN13, "123", true, false, nullptr},
        {bcCodeEAN13, "", true, false,
         "the model took the all-zero value for padding alone, missing its check digit"},
        {bcCodeEAN13, "4006381333931", false, false, nullptr},
        {bcCodeEAN13, "123", false, true, nullptr},
        {bcCodeEAN13, "4006381333931", false, true, nullptr},
        {bcCodeEAN13, "4006381333932", false, true, nullptr},
        {bcCodeEAN13, "40063813339312", false, true, nullptr},
        {bcCodeUPC_A, "03600029145", true, false, nullptr},
        {bcCodeUPC_A, "03600029145", false, false, nullptr},
        {bcCodeUPC_A, "1234567890123", true, false, nullptr},
        {bcCodeUPC_A, "036000291452", false, false, nullptr},
        {bcCodeUPC_A, "123", true, false, nullptr},
        {bcCodeUPC_A, "03600029145", false, true, nullptr},
        {bcCodeUPC_A, "123", false, true, nullptr},
        {bcCodeUPC_A, "1234567890123", false, false,
         "the model expected the thirteenth digit, which is not drawn"},
        {bcCodeUPC_E0, "123456", true, false, nullptr},
        {bcCodeUPC_E0, "1234567", false, false, nullptr},
        {bcCodeUPC_E0, "1234565", false, false, nullptr},
        {bcCodeUPC_E0, "425261", true, false, nullptr},
        {bcCodeUPC_E0, "42526", true, false, "the model did not note UPC-E's padding"},
        {bcCodeUPC_E0, "12345678", true, false, "the model did not note the digits beyond six"},
        {bcCodeUPC_E0, "123456", false, false, "the model did not note the padding to seven"},
        {bcCodeUPC_E1, "425261", true, false, nullptr},
        {bcCodeUPC_E1, "4252611", false, false, nullptr},
        {bcCodeUPC_E1, "4252612", false, false, nullptr},
        {bcCodeUPC_Supp2, "12", true, false, nullptr},
        {bcCodeUPC_Supp5, "52495", false, false, nullptr},
    };
    // Holds one flag per symbology. After the loop, every symbology must have at least one row.
    bool seen[BarcodeTypeCount] = {};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + SymbologyInfo[c.type].Name + " \"" + c.typed + "\"" +
                     (c.checksum ? " checksum" : ""));
        seen[c.type] = true;
        // For window rows, the engine gets the completed value while the model still gets what was
        // typed. completionNotes then tells what completion changed.
        const std::string given = c.completedByWindow ? windowCompletion(c.type, c.typed) : c.typed;

        // This barcode is drawn only to learn Text(), the value as shown, which the model reads
        // alongside the typed value.
        TKelBarcode drawn;
        drawn.SetTyp(c.type);
        drawn.SetCheckSum(c.checksum);
        drawn.SetText(given);
        drawn.MakeData();
        ScanSubject subject;
        subject.symbology = c.type;
        subject.typed = c.typed;
        subject.shown = drawn.Text();
        subject.checksum = c.checksum;
        const ScanResult model = expectedScan(subject);

        // A second barcode with the same settings, never given MakeData, supplies Encode()'s
        // report.
        TKelBarcode encoded;
        encoded.SetTyp(c.type);
        encoded.SetCheckSum(c.checksum);
        encoded.SetText(given);
        const TEncoding encoding = encoded.Encode();

        if (undecodable(c.type)) {
            // The model stops at "no decoder": there is nothing to compare.
            ASSERT_EQ(model.notes.size(), 1u);
            EXPECT_EQ(model.notes[0].kind, ScanNote::NoDecoder);
            continue;
        }
        std::vector<ScanNote> modelNotes = model.notes;
        // The model's TooShort notes are dropped before comparing; the engine's side is not asked
        // to carry them.
        std::erase_if(modelNotes, [](const ScanNote& note) { return note.kind == ScanNote::TooShort; });
        std::vector<ScanNote> notes;
        // The engine's side is the completion notes followed by the encoding notes, converted to
        // scan kinds. Order matters, because the vectors are compared element by element.
        for (const TEncodingNote& note : completionNotes(c.typed, given))
            notes.push_back({scanKind(note.kind), note.text, note.other});
        for (const TEncodingNote& note : encoding.notes)
            notes.push_back({scanKind(note.kind), note.text, note.other});

        // A deviation row passes only while the two sides still differ, in notes or in the
        // intended text. Once they agree, the row fails with its stated reason.
        if (c.deviation) {
            EXPECT_TRUE(notes != modelNotes || encoding.intended != model.expected)
                << "no longer differs: " << c.deviation;
            continue;
        }
        EXPECT_EQ(encoding.intended, model.expected);
        EXPECT_EQ(notes, modelNotes) << "engine: " << describe(notes) << "\nmodel:  " << describe(modelNotes);
    }
    // This is the check that no symbology lacks a row; SymbologyInfo names any missing one.
    for (int type = 0; type < BarcodeTypeCount; ++type)
        EXPECT_TRUE(seen[type]) << SymbologyInfo[type].Name << " has no row";
}
