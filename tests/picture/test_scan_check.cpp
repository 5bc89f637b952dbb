// The scan check on pictures composed as the program composes them.  What a
// scanner should read comes from the symbologies' standards (character
// sets, digit pairs, check digits, worked examples); what it does read comes
// from zxing-cpp inside the check, so each row also pins down a decoder
// behaviour we rely on.

#include <gtest/gtest.h>

#include "Composition.h"
#include "Rendering.h"
#include "ScanCheck.h"

using namespace halvex;

namespace {

// Keeps the rendered picture with its result, so a test can scan it again with other subjects or
// compare its pixels afterwards.
struct Checked {
    ScanResult result;
    RasterImage picture;
};

// Composes a picture from the inputs and renders its drawing. It then checks that picture against
// a subject with the same symbology, checksum, modul and angle, and the encoding the composition
// reports, so the check sees what the composed symbol carries.
Checked check(TBarcodeType type, const std::string& value, bool checksum = false, int modul = 1,
              double angle = 0.0) {
    PictureInputs inputs;
    inputs.symbology = type;
    inputs.value = value;
    inputs.checksum = checksum;
    inputs.modul = modul;
    inputs.angle = angle;
    // Only `drawing` and `encoding` of the composition are used here.
    const ComposedPicture composed = composePicture(inputs);
    Checked out;
    out.picture = renderImage(composed.drawing);
    ScanSubject subject;
    subject.symbology = type;
    subject.encoding = composed.encoding;
    subject.checksum = checksum;
    subject.modul = modul;
    subject.angle = angle;
    // The picture stored in `out` is the one scanned, so a caller gets exactly what was checked.
    out.result = checkScan(out.picture, subject);
    return out;
}

}  // namespace

// Each row fixes both the outcome and the exact sentence describeScan gives. A change to either
// wording or decoding fails the row named in the trace.
TEST(ScanCheck, OutcomesAndReasons) {
    using O = ScanOutcome;
    struct Case {
        TBarcodeType type;
        const char* value;
        bool checksum;
        O outcome;
        const char* line;
        const char* comment;
    };
    // Rows with checksum true pass it both to the composition and to the subject. The expected
    // readings then include the added check digit, as in EAN-128C 12345 read as 123457.
    const Case cases[] = {
        {bcCode128B, "Hello", false, O::Scans, "Scans: a scanner reads Hello.",
         "Code 128 set B: all printable ASCII"},
        {bcCode128A, "Ab", false, O::ScansDifferently,
         "Scans as A , not as Ab: b is not in the code set and is drawn as a space.",
         "set A has no lower case (ISO/IEC 15417 table 1)"},
        {bcCode128C, "12345", false, O::Scans,
         "Scans: a scanner reads 012345 (a 0 is put in front to make digit pairs).",
         "set C: digit pairs only"},
        {bcCodeEAN128C, "12345", true, O::Scans, "Scans: a scanner reads 123457 (check digit 7 added).",
         "modulo 10 of 12345: (5+3+1) x 3 + 4 + 2 = 33, 10 - 3 = 7; six digits need no leading 0"},
        {bcCode39, "A_B", false, O::ScansDifferently,
         "Scans as AB, not as A_B: _ cannot be encoded and is left out.",
         "'_' is not a Code 39 character (ISO/IEC 16388)"},
        {bcCode39, "CODE-39", true, O::Scans, "Scans: a scanner reads CODE-39.",
         "the modulo-43 check character is read and taken off"},
        {bcCode39Extended, "Hié", false, O::ScansDifferently,
         "Scans as Hi, not as Hié: é cannot be encoded and is left out.",
         "full ASCII covers bytes 0 to 127 only"},
        {bcCode128B, "Café", false, O::ScansDifferently,
         "Scans as Caf , not as Café: é is not in the code set and is drawn as a space.",
         "set B ends at '~': é, one Latin-1 byte, is one space (its UTF-8 would be two)"},
        {bcCode93Extended, "a+b", false, O::Scans, "Scans: a scanner reads a+b.", "Code 93 full ASCII"},
        {bcCode_2_5_interleaved, "12345", false, O::DoesNotScan,
         "Does not scan: the last digit 5 has no partner and is not drawn; readers take Interleaved 2 of 5 "
         "from 6 "
         "digits.",
         "ISO/IEC 16390 pairs; zxing-cpp, like most scanners, wants 6 digits or more"},
        {bcCode_2_5_interleaved, "12345678", false, O::Scans, "Scans: a scanner reads 12345678.",
         "even count"},
        {bcCodeEAN13, "123", false, O::Scans, "Scans: a scanner reads 0000000000123 (padded with zeros).",
         "3 happens to be the check digit of 000000000012"},
        {bcCodeEAN13, "124", false, O::DoesNotScan,
         "Does not scan: padded with zeros; the last digit 4 is not the check digit 3.",
         "GS1 modulo 10 of 000000000012 is 3"},
        {bcCodeEAN13, "400638133393", true, O::Scans,
         "Scans: a scanner reads 4006381333931 (check digit 1 added).", "GS1 standard worked example"},
        {bcCodeEAN8, "9638507", true, O::Scans, "Scans: a scanner reads 96385074 (check digit 4 added).",
         "GS1 EAN-8 example 9638 5074"},
        {bcCodeUPC_E0, "123456", true, O::Scans, "Scans: a scanner reads 01234565.",
         "UPC-E 0 123456 expands to 012345000006, check digit 5"},
        {bcCodeUPC_E0, "1234567", false, O::ScansDifferently,
         "Scans as 01234565, not as 01234567: the last digit 7 is not the check digit 5.",
         "the parity pattern carries the right check digit, 5"},
        {bcCodeCodabar, "40156", false, O::Scans, "Scans: a scanner reads 40156.",
         "start A and stop B not returned"},
        {bcCodeMSI, "1234", false, O::CannotBeChecked, "Cannot be checked: no decoder reads MSI.",
         "neither zxing-cpp nor zbar reads MSI"},
        {bcCodePostNet, "12345", false, O::CannotBeChecked, "Cannot be checked: no decoder reads PostNet.",
         "a height-modulated postal code"},
        {bcCode_2_5_industrial, "1234", false, O::CannotBeChecked,
         "Cannot be checked: no decoder reads Industrial 2 of 5.", ""},
        {bcCode_2_5_matrix, "1234", false, O::CannotBeChecked,
         "Cannot be checked: no decoder reads Matrix 2 of 5.", ""},
        {bcCodeUPC_Supp5, "12345", false, O::CannotBeChecked,
         "Cannot be checked: no decoder reads a 5-digit add-on alone.",
         "readers take add-ons after a main symbol"},
    };
    // An index loop puts the row number beside the comment in the trace, and some comments are
    // empty.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.comment);
        // Module 1 and angle 0, the defaults, hold for every row.
        const Checked checked = check(c.type, c.value, c.checksum);
        EXPECT_EQ(checked.result.outcome, c.outcome);
        EXPECT_EQ(describeScan(checked.result), c.line);
    }
}

// Twelve pictures in all, three modules by four right angles, all checked against one reading.
TEST(ScanCheck, WiderModulesRightAnglesAndOtherAngles) {
    // Code 128B "12345678" (the window's first picture) at modules of 1 to 3
    // pixels and turned by right angles reads the same.
    for (int modul : {1, 2, 3})
        for (double angle : {0.0, 90.0, 180.0, 270.0}) {
            SCOPED_TRACE("modul " + std::to_string(modul) + ", angle " + std::to_string(angle));
            // Both the outcome and the exact text read must match at every turn.
            const ScanResult result = check(bcCode128B, "12345678", false, modul, angle).result;
            EXPECT_EQ(result.outcome, ScanOutcome::Scans);
            EXPECT_EQ(result.read, "12345678");
        }
    // At any other angle the line decoders find nothing to follow: no guess.
    const ScanResult turned = check(bcCode128B, "12345678", false, 1, 33.0).result;
    EXPECT_EQ(turned.outcome, ScanOutcome::CannotBeChecked);
    EXPECT_EQ(describeScan(turned), "Cannot be checked: no decoder reads bars turned by 33 degrees.");
}

// Calls checkScan on a non-const picture and compares its pixels afterwards. The quiet zone must
// be added only to a copy.
TEST(ScanCheck, NeedsItsQuietZoneOnlyInMemory) {
    // The bars start at the picture's left edge: without the quiet zone the
    // check adds, Code 128's start character has no margin at all.
    Checked checked = check(bcCode128B, "12345678");
    // The pixel comparison below means something only if this picture really was scanned.
    ASSERT_EQ(checked.result.outcome, ScanOutcome::Scans);
    // A full copy of the pixels, taken before the second check.
    const RasterImage before = checked.picture;
    // The encoding here comes straight from the engine, not from composePicture. The subject keeps
    // its default checksum, modul and angle.
    TKelBarcode barcode;
    barcode.SetTyp(bcCode128B);
    barcode.SetText("12345678");
    ScanSubject subject;
    subject.symbology = bcCode128B;
    subject.encoding = barcode.Encode();
    // The result is discarded; only what happens to the picture's pixels is tested.
    checkScan(checked.picture, subject);
    EXPECT_EQ(checked.picture.pixels, before.pixels);

    // Nothing to read: an empty or blank picture.
    EXPECT_EQ(checkScan(RasterImage(), subject).outcome, ScanOutcome::DoesNotScan);
    // A white 120 × 80 picture has no bars, so the sentence carries no reading and no reason.
    const RasterImage blank = filledImage(120, 80, clWhite);
    EXPECT_EQ(describeScan(checkScan(blank, subject)), "Does not scan.");
}

// The check holds no rules of the encoders: it compares the reading with
// what the engine reports the symbol carries and lists the notes it is
// given, the completion's before the engine's.  One picture, Code 128B
// "12345678", with reports that agree with its bars or not.
TEST(ScanCheck, ReadsTheEnginesReportNotItsOwnRules) {
    using O = ScanOutcome;
    using N = TEncodingNote;
    // One picture serves every row; only the subject's report of what the symbol carries changes.
    const Checked checked = check(bcCode128B, "12345678");
    struct Case {
        const char* carried;
        const char* intended;
        std::vector<TEncodingNote> completion;
        std::vector<TEncodingNote> notes;
        O outcome;
        const char* line;
        const char* comment;
    };
    const Case cases[] = {
        {"12345678",
         "12345678",
         {},
         {},
         O::Scans,
         "Scans: a scanner reads 12345678.",
         "the report of the bars drawn"},
        {"12345679",
         "12345679",
         {},
         {},
         O::ScansDifferently,
         "Scans as 12345678, not as 12345679.",
         "a report the bars do not bear out"},
        {"12345678",
         "1234567x",
         {},
         {{N::Skipped, "x", ""}},
         O::ScansDifferently,
         "Scans as 12345678, not as 1234567x: x cannot be encoded and is left out.",
         "the symbol carries less than the value asked for"},
        {"12345678",
         "12345678",
         {{N::Padded, "", ""}, {N::CheckDigitReplaced, "9", "8"}},
         {{N::LeadingZero, "", ""}},
         O::Scans,
         "Scans: a scanner reads 12345678 (padded with zeros; the check digit 9 you typed was replaced by 8; "
         "a 0 is put in front to make digit pairs).",
         "completion notes first; a replaced check digit said as such"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + c.comment);
        // The subject is rebuilt for each row, so no row's notes or completion carry into the
        // next.
        ScanSubject subject;
        subject.symbology = bcCode128B;
        subject.encoding.carried = c.carried;
        subject.encoding.intended = c.intended;
        // Engine notes go in the encoding and completion notes in the subject. The fourth row's
        // sentence shows the completion's notes are said first.
        subject.encoding.notes = c.notes;
        subject.completion = c.completion;
        // The same pixels are read each time, so any change in outcome comes from the report
        // alone.
        const ScanResult result = checkScan(checked.picture, subject);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(describeScan(result), c.line);
    }
}

// Uses a lookup that replaces two texts. The values fed in contain braces, to show that filled-in
// text is not scanned again for placeholders.
TEST(ScanCheck, WordingComesFromTheLookupWithPlaceholdersFilledOnce) {
    ScanResult result;
    result.outcome = ScanOutcome::ScansDifferently;
    // "A{B" holds an unmatched brace, and the note's text "{" is a lone brace, so neither may be
    // taken for the start of a placeholder.
    result.read = "{why}";  // a value holding a placeholder's name stays as it is
    result.expected = "A{B";
    result.notes.push_back({ScanNote::Skipped, "{", {}});
    // Two keys get other wording; every other key falls back to the built-in text.
    const auto german = [](std::string_view key) -> std::string {
        if (key == "ScanDiffersWhy")
            return "Liest {read} statt {expected}: {why}";
        if (key == "ScanWhySkipped")
            return "{text} fehlt";
        return builtInScanText(key);
    };
    // {read} becomes "{why}" and stays as it is, while the template's own {why} becomes "{ fehlt"
    // from the skipped note's text "{".
    EXPECT_EQ(describeScan(result, german), "Liest {why} statt A{B: { fehlt");
    // Every key the window writes has a built-in wording.
    for (const ScanText& text : ScanTexts)
        EXPECT_FALSE(builtInScanText(text.key).empty()) << text.key;
}
