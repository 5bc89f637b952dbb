// The settings file: the 360-byte record and three 60-byte LOGFONTA
// records, read and written on real files in a temporary folder.  Expected
// bytes are laid out by hand from the record's field table and the Windows
// LOGFONTA layout, never produced by the code under test.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AsNobody.h"
#include "Desktop.h"
#include "FakeDesktop.h"
#include "FakeSettingsControls.h"
#include "Settings.h"
#include "TempDir.h"

using namespace halvex;

namespace {

using FakeControls = FakeSettingsControls;

// Little-endian helpers for building expected files by hand.
void putLE(std::string& b, std::size_t at, std::uint32_t v, int size) {
    // Writes the low `size` bytes of v least significant first, over bytes already there, so the
    // string must already reach at + size; e.g. a height of -16 cast to 32 bits gives F0 FF FF FF,
    // and 20 at size 4 gives 14 00 00 00.
    for (int i = 0; i < size; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
// Copies the text without a terminating NUL, so the rest of the field stays NUL only because the
// buffer was zero-filled first; callers pass texts no longer than the field they write.
void putText(std::string& b, std::size_t at, const std::string& t) {
    std::memcpy(b.data() + at, t.data(), t.size());
}

// The record fields the tests set, all zero or empty by default, so each case names only what it
// needs with designated initialisers.
struct Record {
    std::int16_t typeIndex = 0;
    std::int32_t heightMM = 0;
    std::string value{};
    std::uint8_t showValue = 0;
    std::string line1{}, line2{};
};

std::string recordBytes(const Record& r) {
    std::string b(360, '\0');
    // The cast keeps the two's-complement bits, so an index of -1 is stored as FF FF.
    putLE(b, 0, std::uint16_t(r.typeIndex), 2);
    putLE(b, 4, std::uint32_t(r.heightMM), 4);
    putText(b, 8, r.value);
    // The show-value byte sits directly after the value field's last byte, 87.
    b[88] = char(r.showValue);
    putText(b, 200, r.line1);
    putText(b, 280, r.line2);
    return b;
}

// Defaults give the design font record: height -16, normal weight 400, character set 1
// (DEFAULT_CHARSET in the LOGFONTA constants) and the design face.
struct Font {
    std::int32_t height = -16, weight = 400;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1, pitchAndFamily = 0;
    std::string face = "MS Sans Serif";
};

// LOGFONTA offsets: height 0, weight 16, italic, underline, strike-out and character set 20-23,
// pitch and family 27, face from 28; width, escapement, orientation and the precision and quality
// bytes 24-26 stay zero.
std::string fontBytes(const Font& f) {
    std::string b(60, '\0');
    putLE(b, 0, std::uint32_t(f.height), 4);
    putLE(b, 16, std::uint32_t(f.weight), 4);
    b[20] = char(f.italic);
    b[21] = char(f.underline);
    b[22] = char(f.strikeOut);
    b[23] = char(f.charSet);
    b[27] = char(f.pitchAndFamily);
    putText(b, 28, f.face);
    return b;
}

// Repeats text count times; times(40, "é") is 80 bytes, exactly one text field.
std::string times(int count, const std::string& text) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// 360 record bytes plus three 60-byte default font records, 540 bytes in all.
std::string designFile(const Record& r) {
    return recordBytes(r) + fontBytes({}) + fontBytes({}) + fontBytes({});
}

// Saves controls to path from a fresh store after a gather, as the close
// handler does.
bool saveTo(const std::filesystem::path& path, const FakeControls& controls) {
    // Gather before save: the store writes only what it has gathered, and any gather error goes to
    // a desktop that is thrown away.
    SettingsStore store(path);
    FakeDesktop desktop;
    store.GatherSettings(controls, desktop);
    return store.SaveSettings(controls);
}

// Each test gets its own temporary folder, so files from one test never reach another.
class SettingsFileTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir / SettingsFileName;

    // Saves from a fresh store after a gather, as the close handler does.
    std::string gatherAndSave(const FakeControls& controls) {
        // A fresh store on the fixture's file; a gather error or failed save fails the test, and
        // the raw bytes are returned for byte-exact checks.
        SettingsStore store(file);
        FakeDesktop desktop;
        store.GatherSettings(controls, desktop);
        EXPECT_TRUE(desktop.errors.empty());
        EXPECT_TRUE(store.SaveSettings(controls));
        return readFile(file);
    }

    // Starts a window: a fresh store and design controls, then a load.
    FakeControls restart(bool expectFound = true) {
        // The fake controls start in the design state, which tests of unread files compare
        // against.
        FakeControls controls;
        SettingsStore store(file);
        EXPECT_EQ(store.LoadSettings(controls), expectFound);
        return controls;
    }
};

}  // namespace

// A store made without a path uses the bare file name, so the test moves into its folder to find
// the file afterwards.
TEST_F(SettingsFileTest, FirstRunWritesTheDesignStateByteForByte) {
    // The file goes to the current folder under its bare name.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    FakeControls controls;
    SettingsStore store;
    EXPECT_FALSE(store.LoadSettings(controls));
    FakeDesktop desktop;
    store.GatherSettings(controls, desktop);
    bool saved = store.SaveSettings(controls);
    // Back to the old folder before any ASSERT, which would return from the test and leave later
    // tests in the removed temporary folder.
    std::filesystem::current_path(previous);

    ASSERT_TRUE(saved);
    std::string expected = designFile({.typeIndex = 0, .heightMM = 20, .value = "12345678", .showValue = 1});
    // 360 + 3 × 60 = 540.
    ASSERT_EQ(expected.size(), 540u);
    EXPECT_EQ(readFile(file), expected);
}

TEST_F(SettingsFileTest, AMissingFileChangesNothing) {
    FakeControls controls;
    controls.value = "untouched";
    SettingsStore store(file);
    // No file: load reports false and neither texts nor fonts are set (fontsSet stays 0).
    EXPECT_FALSE(store.LoadSettings(controls));
    EXPECT_EQ(controls.value, "untouched");
    EXPECT_EQ(controls.fontsSet, 0);

    // A folder in the file's place cannot be read either.
    std::filesystem::create_directory(file);
    // The same store, now facing a directory where its file should be, still reports false.
    EXPECT_FALSE(store.LoadSettings(controls));
    EXPECT_EQ(controls.value, "untouched");
}

TEST_F(SettingsFileTest, TheValueIsUpperCasedExceptForCode128BAndEAN128) {
    struct Case {
        int index;
        std::string typed, stored;
        const char* note;
    };
    // Index -1 is a list with no selection; upper-casing applies to every index but 0 and 1.
    const Case cases[] = {
        {0, "abc-xyz", "abc-xyz", "Code 128B keeps the case"},
        {1, "(01)abc", "(01)abc", "EAN128 keeps the case"},
        {2, "code39 abc", "CODE39 ABC", "Code 39"},
        {3, "hello", "HELLO", "Code 93"},
        {5, "12a", "12A", "EAN13"},
        {8, "x", "X", "Code 128C"},
        {-1, "none", "NONE", "no selection upper-cases too"},
        // The letters of Latin-1, which the linear symbologies take, in UTF-8: é (C3 A9) -> É (C3 89),
        // ø (C3 B8) -> Ø (C3 98); ÷ (C3 B7), ß (C3 9F) and ÿ (C3 BF) have no capital in Latin-1.
        {2, "café ø ÷ ß ÿ", "CAFÉ Ø ÷ ß ÿ", "Latin-1 letters, stored as UTF-8"},
        {2, "a€b", "A€B", "a character beyond Latin-1 is kept as typed (no row of bars takes it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        FakeControls controls;
        controls.index = c.index;
        controls.value = c.typed;
        std::string bytes = gatherAndSave(controls);
        // Compares one byte past the stored text, so the field must end in a NUL right there and
        // hold nothing longer.
        EXPECT_EQ(bytes.substr(8, c.stored.size() + 1), c.stored + '\0');
        FakeControls after = restart();
        EXPECT_EQ(after.value, c.stored);
        EXPECT_EQ(after.index, c.index);
    }
}

TEST_F(SettingsFileTest, ShortFilesFillWhatTheyHave) {
    // Full reference file; each case keeps only its first `length` bytes.
    const Record stored{
        .typeIndex = 3, .heightMM = 35, .value = "ABC", .showValue = 1, .line1 = "one", .line2 = "two"};
    const Font bold{.height = -21, .weight = 700, .charSet = 0, .face = "Arial"};
    const std::string full = recordBytes(stored) + fontBytes(bold) + fontBytes(bold) + fontBytes(bold);
    // What the bold font record reads back as: weight 700 is taken as Bold, character set 0 as
    // stored.
    const TFont boldFont{.Name = "Arial", .Height = -21, .Bold = true, .Charset = 0};

    struct Case {
        std::size_t length;
        int fontsTaken;  // fonts whose 60 bytes are all present
        const char* note;
    };
    // Font records start at 360, 420 and 480, so 420 bytes hold one whole font, 480 two and 540
    // all three.
    const Case cases[] = {
        {0, 0, "empty file: holds no height, so not taken at all (a first start)"},
        {4, 0, "ends right before the height: not taken either"},
        {5, 0, "the height's first byte: the rest of the record is zero"},
        {200, 0, "record cut inside the reserved bytes"},
        {360, 0, "whole record, no fonts"},
        {419, 0, "value font one byte short"},
        {420, 1, "value font only"},
        {479, 1, "line 1 font one byte short"},
        {539, 2, "line 2 font one byte short"},
        {540, 3, "whole file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        writeFile(file, full.substr(0, c.length));
        // Files of 4 bytes or fewer report nothing found; from 5 bytes on the load counts as
        // found.
        FakeControls controls = restart(c.length > 4);
        if (c.length <= 4) {
            // Nothing changed: the window starts as on a first run.
            EXPECT_EQ(controls.value, "12345678");
            EXPECT_EQ(controls.height, "20");
            EXPECT_TRUE(controls.display);
            EXPECT_EQ(controls.index, 0);
        } else if (c.length == 5) {
            EXPECT_EQ(controls.value, "");
            EXPECT_EQ(controls.height, "35");
            EXPECT_EQ(controls.heightPosition, 35);
            EXPECT_FALSE(controls.display);
            EXPECT_EQ(controls.index, 3);
            EXPECT_EQ(controls.line1, "");
        } else if (c.length == 200) {
            EXPECT_EQ(controls.value, "ABC");
            EXPECT_EQ(controls.height, "35");
            EXPECT_TRUE(controls.display);
            EXPECT_EQ(controls.index, 3);
            EXPECT_EQ(controls.line1, "");
            EXPECT_EQ(controls.line2, "");
        } else {
            EXPECT_EQ(controls.value, "ABC");
            EXPECT_EQ(controls.height, "35");
            EXPECT_EQ(controls.heightPosition, 35);
            EXPECT_TRUE(controls.display);
            EXPECT_EQ(controls.index, 3);
            EXPECT_EQ(controls.line1, "one");
            EXPECT_EQ(controls.line2, "two");
        }
        // Fonts not wholly present keep the design font rather than a half-read one.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(controls.fonts[i], i < c.fontsTaken ? boldFont : DesignFont) << i;
        // The shown value's font follows font 0: bold only when the value font was read.
        EXPECT_EQ(controls.showTextFont.Bold, c.fontsTaken >= 1);
    }
}

TEST_F(SettingsFileTest, LongTextsAreStoredAsTheirFirst80Bytes) {
    struct Case {
        std::size_t length;
        const char* note;
    };
    for (const Case& c :
         {Case{79, "one NUL left"}, Case{80, "fills the field, no NUL"}, Case{100, "cut to 80"}}) {
        SCOPED_TRACE(c.note);
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i)
            text += char('A' + i % 26);
        const std::string kept = text.substr(0, 80);
        FakeControls controls;
        controls.value = controls.line1 = controls.line2 = text;
        std::string bytes = gatherAndSave(controls);
        ASSERT_EQ(bytes.size(), 540u);
        for (std::size_t at : {8u, 200u, 280u}) {
            std::string field = bytes.substr(at, 80);
            EXPECT_EQ(field, kept + std::string(80 - kept.size(), '\0')) << at;
        }
        EXPECT_EQ(bytes[88], 1);  // the byte after a full value field is ShowValue
        FakeControls after = restart();
        // A full field without a NUL still reads back as 80 characters, not running on into the
        // show-value byte.
        EXPECT_EQ(after.value, kept);
        EXPECT_EQ(after.line1, kept);
        EXPECT_EQ(after.line2, kept);
    }
}

TEST_F(SettingsFileTest, TextFieldsHoldUtf8AndNeverHalfACharacter) {
    // The 80-byte fields hold UTF-8: a text that is longer keeps the most
    // whole characters that fit, and comes back as typed after a restart.
    const struct {
        std::string typed;
        std::string stored;  // the field's text, before its NULs
        const char* why;
    } cases[] = {
        {"Склад №4 — 120 €", "Склад №4 — 120 €", "Cyrillic, №, a dash and €: 29 bytes"},
        {"点茗", "点茗", "CJK: three bytes a character"},
        {times(40, "é"), times(40, "é"), "40 two-byte characters fill the 80 bytes exactly"},
        {std::string(79, 'x') + "é", std::string(79, 'x'), "é would be cut after its first byte: left out"},
        {std::string(78, 'x') + "€", std::string(78, 'x'), "€ would be cut after two of its bytes"},
        {std::string(77, 'x') + "€€", std::string(77, 'x') + "€", "the last whole character that fits"},
    };
    // Trace for the cut cases: 79 'x' plus two-byte é is 81 bytes, so é is dropped and one NUL
    // follows; 77 'x' plus € is 80 bytes, so only the second € goes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string& stored = c.stored;
        // Guards the table itself: an expected text over 80 bytes could never be stored.
        ASSERT_LE(stored.size(), 80u);
        FakeControls controls;
        controls.index = 0;  // Code 128B: as typed
        controls.value = controls.line1 = controls.line2 = c.typed;
        const std::string bytes = gatherAndSave(controls);
        ASSERT_EQ(bytes.size(), 540u);
        for (std::size_t at : {8u, 200u, 280u})
            EXPECT_EQ(bytes.substr(at, 80), stored + std::string(80 - stored.size(), '\0')) << at;
        const FakeControls after = restart();
        EXPECT_EQ(after.value, stored);
        EXPECT_EQ(after.line1, stored);
        EXPECT_EQ(after.line2, stored);
    }
}

TEST_F(SettingsFileTest, AFieldWrittenInLatin1IsReadAsLatin1AndSavedAsUtf8) {
    // A file written before the fields were UTF-8 holds Latin-1 bytes: they
    // show as the characters they were, and the next save keeps the file's
    // 540 bytes and layout with the same text in UTF-8.
    const Record old{.typeIndex = 0,
                     .heightMM = 20,
                     .value = "Caf\xE9",
                     .showValue = 1,
                     .line1 = "Gr\xFC\xDF"
                              "e",
                     .line2 = "plain"};
    // Raw Latin-1 bytes such as E9 are written straight into the fields.
    writeFile(file, designFile(old));
    FakeControls controls = restart();
    // The Latin-1 bytes come back as the characters they stood for.
    EXPECT_EQ(controls.value, "Café");
    EXPECT_EQ(controls.line1, "Grüße");
    EXPECT_EQ(controls.line2, "plain");
    const std::string bytes = gatherAndSave(controls);
    const Record now{
        .typeIndex = 0, .heightMM = 20, .value = "Café", .showValue = 1, .line1 = "Grüße", .line2 = "plain"};
    // The same 540-byte layout, now with the texts in UTF-8: "Café" takes 5 bytes of its field.
    EXPECT_EQ(bytes, designFile(now));
}

TEST_F(SettingsFileTest, AHeightThatIsNoIntegerKeepsTheLastHeightAndSymbology) {
    SettingsStore store(file);
    FakeDesktop desktop;
    FakeControls controls;
    controls.index = 3;
    controls.height = "30";
    store.GatherSettings(controls, desktop);
    ASSERT_TRUE(desktop.errors.empty());

    struct Case {
        std::string height;
        bool valid;
        const char* note;
    };
    // 2147483648 is one past the largest 32-bit signed value, so it does not fit.
    const Case cases[] = {
        {"2O", false, "letter O for zero"},
        {"", false, "empty"},
        {"12 ", false, "trailing blank"},
        {"1.5", false, "not whole"},
        {"2147483648", false, "beyond 32 bits"},
        {" 12", true, "leading blank"},
        {"-7", true, "negative"},
        {"+45", true, "plus sign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        desktop.errors.clear();
        store.record().HeightMM = 30;
        store.record().TypeIndex = 3;
        controls.height = c.height;
        // Index 5 is EAN13, which is why the value "new" is gathered as "NEW".
        controls.index = 5;
        controls.value = "new";
        controls.display = false;
        controls.line1 = "first";
        controls.line2 = "second";
        store.GatherSettings(controls, desktop);
        if (c.valid) {
            EXPECT_TRUE(desktop.errors.empty());
            // std::stoi skips leading blanks and takes a sign, giving 12, -7 and 45 for the valid
            // cases.
            EXPECT_EQ(store.record().HeightMM, std::stoi(c.height));
            EXPECT_EQ(store.record().TypeIndex, 5);
        } else {
            ASSERT_EQ(desktop.errors.size(), 1u);
            EXPECT_EQ(desktop.errors[0], "'" + c.height + "' is not a valid integer value");
            // A refused height keeps both the height and the type index from before the gather,
            // with exactly one error naming the text.
            EXPECT_EQ(store.record().HeightMM, 30);
            EXPECT_EQ(store.record().TypeIndex, 3);
        }
        // The other fields are gathered either way.
        EXPECT_EQ(settingsText(store.record().ValueText), "NEW");
        EXPECT_EQ(store.record().ShowValue, 0);
        EXPECT_EQ(settingsText(store.record().Line1Text), "first");
        EXPECT_EQ(settingsText(store.record().Line2Text), "second");
    }
}

TEST_F(SettingsFileTest, FontStylesSurviveARestartButColoursDoNot) {
    FakeControls controls;
    // Each font sets a colour, which LOGFONTA has no field for.
    controls.fonts[0] = {.Name = "Arial", .Height = -24, .Bold = true, .Italic = true, .Color = 0xFF0000};
    controls.fonts[1] = {.Name = "Courier New",
                         .Height = -13,
                         .Underline = true,
                         .StrikeOut = true,
                         .Charset = 0,
                         .Pitch = TFontPitch::fpFixed,
                         .Color = 0x00FF00};
    controls.fonts[2] = {.Name = "Times New Roman",
                         .Height = -19,
                         .Bold = true,
                         .StrikeOut = true,
                         .Charset = 238,
                         .Pitch = TFontPitch::fpVariable};
    gatherAndSave(controls);

    FakeControls after = restart();
    for (int i = 0; i < 3; ++i) {
        TFont expected = controls.fonts[i];
        // Colour is not stored, so after a load each font has the design colour and all else as
        // set.
        expected.Color = DesignFont.Color;  // the control's own colour stays
        EXPECT_EQ(after.fonts[i], expected) << i;
    }
    // The shown value's font is loaded equal to font 0.
    EXPECT_EQ(after.showTextFont, after.fonts[0]);
}

TEST_F(SettingsFileTest, ReservedBytesAndUnchangedFontRecordsComeBackUnchanged) {
    std::string written = designFile({.typeIndex = 2, .heightMM = 15, .value = "OLD", .showValue = 1});
    // Bytes 2-3 lie between the type index and the height; each gets a distinct value so any moved
    // byte shows.
    for (std::size_t i = 2; i < 4; ++i)
        written[i] = char(0xA0 + i);
    for (std::size_t i = 89; i < 200; ++i)
        written[i] = char(i);
    // A value font as another program might write it: semibold, a width,
    // FF_SWISS|VARIABLE_PITCH, proof quality, garbage after the face's NUL.
    std::string odd =
        fontBytes({.height = -15, .weight = 600, .charSet = 0, .pitchAndFamily = 0x22, .face = "Arial"});
    // Width 7 in lfWidth at offset 4.
    putLE(odd, 4, 7, 4);
    // Quality 2 (PROOF_QUALITY) at offset 26.
    odd[26] = 2;
    // After "Arial" and its NUL at 28-33, so the face still reads as Arial.
    putText(odd, 34, "junk");
    // Offsets 360-419 hold the value font.
    written.replace(360, 60, odd);
    writeFile(file, written);

    SettingsStore store(file);
    FakeControls controls;
    ASSERT_TRUE(store.LoadSettings(controls));
    controls.value = "NEW";
    controls.height = "44";
    controls.fonts[2].Italic = true;  // only line 2's font changes
    FakeDesktop desktop;
    store.GatherSettings(controls, desktop);
    ASSERT_TRUE(store.SaveSettings(controls));

    std::string expected = written;
    // Record fields are rewritten from the controls; the reserved bytes, restored next, must come
    // back as they were read.
    expected.replace(0, 360, recordBytes({.typeIndex = 2, .heightMM = 44, .value = "NEW", .showValue = 1}));
    for (std::size_t i = 2; i < 4; ++i)
        expected[i] = char(0xA0 + i);
    for (std::size_t i = 89; i < 200; ++i)
        expected[i] = char(i);
    expected.replace(480, 60, fontBytes({.italic = 1}));
    EXPECT_EQ(readFile(file), expected);
}

TEST_F(SettingsFileTest, ALongerFileLosesItsExcessAtTheNextSave) {
    const std::string good =
        designFile({.typeIndex = 1, .heightMM = 12, .value = "v", .showValue = 1, .line1 = "l"});
    // Three hundred extra bytes after a whole 540-byte file.
    writeFile(file, good + std::string(300, '\x5A'));
    SettingsStore store(file);
    FakeControls controls;
    ASSERT_TRUE(store.LoadSettings(controls));
    EXPECT_EQ(controls.value, "v");
    FakeDesktop desktop;
    store.GatherSettings(controls, desktop);
    ASSERT_TRUE(store.SaveSettings(controls));
    // Exactly the first 540 bytes remain: the save does not keep the excess.
    EXPECT_EQ(readFile(file), good);
}

TEST_F(SettingsFileTest, DamagedNumbersAreAppliedAsStored) {
    // An index outside the list and a height beyond the spinner's 16 bits.
    writeFile(file, recordBytes({.typeIndex = 42, .heightMM = 70000}));
    FakeControls controls = restart();
    EXPECT_EQ(controls.index, 42);
    EXPECT_EQ(controls.height, "70000");
    // The height spinner holds 16 signed bits, so 70000 shows as 70000 − 65536 = 4464.
    EXPECT_EQ(controls.heightPosition, std::int16_t(70000 - 65536));

    writeFile(file, recordBytes({.typeIndex = -1, .heightMM = -5}));
    controls = restart();
    EXPECT_EQ(controls.index, -1);
    // Negative values are applied as stored too.
    EXPECT_EQ(controls.height, "-5");
}

TEST_F(SettingsFileTest, AWritableFileInAReadOnlyFolderIsSavedAndAFailedSaveLosesNothing) {
    if (rerunAsNobody())
        return;
    const std::string old = designFile({.heightMM = 9, .value = "KEEP"});
    std::filesystem::create_directory(dir / "ro");
    writeFile(dir / "ro" / SettingsFileName, old);
    writeFile(dir / "ro" / "locked.cfg", old);
    // Mode 0444: the file itself cannot be written.
    std::filesystem::permissions(dir / "ro" / "locked.cfg", std::filesystem::perms(0444));
    // Mode 0555: the folder takes no new entries, so success below means the existing file was
    // written without a new entry beside it.
    std::filesystem::permissions(dir / "ro", std::filesystem::perms(0555));
    FakeControls controls;
    controls.value = "SAVED";

    // The folder takes no new file, but the file itself may be written.
    EXPECT_TRUE(saveTo(dir / "ro" / SettingsFileName, controls));
    FakeControls reread;
    EXPECT_TRUE(SettingsStore(dir / "ro" / SettingsFileName).LoadSettings(reread));
    EXPECT_EQ(reread.value, "SAVED");

    // Nothing may be written: a read-only file there, a file in place of the folder.
    EXPECT_FALSE(saveTo(dir / "ro" / "locked.cfg", controls));
    // A failed save leaves the old bytes in place.
    EXPECT_EQ(readFile(dir / "ro" / "locked.cfg"), old);
    // The folder in this path is a regular file, so nothing can be created there.
    EXPECT_FALSE(saveTo(dir / "ro" / SettingsFileName / "x", controls));
}

TEST_F(SettingsFileTest, AUsersOwnLinkedSettingsFileIsWrittenThrough) {
    // The settings file kept elsewhere, linked from a shared folder (sticky
    // and world-writable, as /tmp is) that the user made.
    std::filesystem::create_directory(dir / "shared");
    // Mode 01777: sticky and world-writable.
    std::filesystem::permissions(dir / "shared", std::filesystem::perms(01777));
    std::filesystem::create_directory(dir / "kept");
    const std::string old = designFile({.heightMM = 9, .value = "KEEP"});
    writeFile(dir / "kept" / SettingsFileName, old);
    // A relative link from the shared folder to the file in "kept".
    std::filesystem::create_symlink("../kept/" + std::string(SettingsFileName),
                                    dir / "shared" / SettingsFileName);
    FakeControls controls;
    controls.value = "THROUGH";
    EXPECT_TRUE(saveTo(dir / "shared" / SettingsFileName, controls));
    // The link is still a link afterwards, so the save went through it rather than replacing it.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "shared" / SettingsFileName));
    FakeControls reread;
    // Reading the target directly shows the new value reached it.
    EXPECT_TRUE(SettingsStore(dir / "kept" / SettingsFileName).LoadSettings(reread));
    EXPECT_EQ(reread.value, "THROUGH");
}

TEST_F(SettingsFileTest, RootClosingOverAUsersSettingsFileLeavesItTheUsers) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user's needs root to make";
    writeFile(file, designFile({.heightMM = 9, .value = "KEEP"}));
    // Folder and file are made nobody's, with the file at 0600, before root saves over them.
    ASSERT_EQ(::chown(dir.path().c_str(), NobodyId, NogroupId), 0);
    ASSERT_EQ(::chown(file.c_str(), NobodyId, NogroupId), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    FakeControls controls;
    controls.value = "ROOTS";
    EXPECT_TRUE(saveTo(file, controls));
    // After root's save the file keeps its owner, group and mode.
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, NobodyId);
    EXPECT_EQ(info.st_gid, NogroupId);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The user's own next save still works.
    controls.value = "USERS";
    // Runs as nobody; this works only if the file is still nobody's with owner write access.
    EXPECT_TRUE(asNobody([&] { return saveTo(file, controls); }));
    FakeControls reread;
    EXPECT_TRUE(SettingsStore(file).LoadSettings(reread));
    EXPECT_EQ(reread.value, "USERS");
}
