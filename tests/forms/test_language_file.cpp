// The language file on its own: damaged or unusual text is read sensibly
// and never written back changed.

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/TempDir.h"
#include "LanguageFile.h"

using namespace halvex;

namespace {

namespace fs = std::filesystem;
using Contents = LanguageFile::Contents;

// Loads the text into a fresh LanguageFile and returns its parsed sections, so a test can check
// that what text() writes reads back to the same contents.
Contents contentsOf(const std::string& text) {
    LanguageFile file;
    file.loadText(text);
    return file.contents();
}

}  // namespace

// Readable failures; found by argument-dependent lookup, so beside the type.
namespace halvex {
// Prints a section as its bracketed name followed by each key=value pair ending in ';', so a
// failed EXPECT_EQ on Contents shows sections rather than raw bytes. It must live in namespace
// halvex for gtest to find it by argument-dependent lookup on LanguageFile::Section.
void PrintTo(const LanguageFile::Section& s, std::ostream* os) {
    *os << "[" << s.name << "]";
    for (auto& [key, value] : s.keys)
        *os << " " << key << "=" << value << ";";
}
}  // namespace halvex

// Each case is checked twice: once as parsed, then after writing it with text() and parsing it
// again through contentsOf. A variant that parses but does not survive the round trip fails. For
// example, "[Glossary" with no closing bracket still opens Glossary, and "[]" leaves no section at
// all in the expected contents.
TEST(LanguageFile, ReadsHandWrittenVariants) {
    struct Case {
        const char* note;
        std::string text;
        Contents expected;
    };
    const Case cases[] = {
        {"a section line left open keeps the keys under it",
         "[Glossary\nFirst=Erste\n[PrintPreviewForm]\nuFirst=Erst\n",
         {{"Glossary", {{"First", "Erste"}}}, {"PrintPreviewForm", {{"uFirst", "Erst"}}}}},
        {"the same with CR line ends",
         "[Glossary\rFirst=Erste\r[PrintPreviewForm]\ruFirst=Erst\r",
         {{"Glossary", {{"First", "Erste"}}}, {"PrintPreviewForm", {{"uFirst", "Erst"}}}}},
        {"an empty section name with nothing under it",
         "[]\n[PrintPreviewForm]\nuFirst=Erst\n",
         {{"PrintPreviewForm", {{"uFirst", "Erst"}}}}},
        {"CR LF line ends",
         "[PrintPreviewForm]\r\nuFirst=Erst\r\nuLast=Letzte\r\n",
         {{"PrintPreviewForm", {{"uFirst", "Erst"}, {"uLast", "Letzte"}}}}},
        {"a UTF-8 signature from an editor",
         "\xEF\xBB\xBF[PrintPreviewForm]\nuFirst=Erst\n",
         {{"PrintPreviewForm", {{"uFirst", "Erst"}}}}},
        {"blanks around names and values, comments, lines without '='",
         "; comment\n[ PrintPreviewForm ]\n  uFirst =  Erst  \nnonsense\n# more\n",
         {{"PrintPreviewForm", {{"uFirst", "Erst"}}}}},
        {"a multi-line value",
         "[A]\nk=<<<END\none\n two\nEND\nz=1\n",
         {{"A", {{"k", "one\n two"}, {"z", "1"}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        LanguageFile file;
        file.loadText(c.text);
        EXPECT_EQ(file.contents(), c.expected);
        // Written and read again, nothing has moved.
        EXPECT_EQ(contentsOf(file.text()), c.expected);
    }
}

// "printpreviewform"/"UFIRST" as stored answers a lookup of "PrintPreviewForm"/"uFirst". A missing
// key and a missing section both give std::nullopt, not an empty string.
TEST(LanguageFile, LooksUpSectionsAndKeysWithoutRegardToCase) {
    LanguageFile file;
    file.loadText("[printpreviewform]\nUFIRST=Erst\n");
    EXPECT_EQ(file.value("PrintPreviewForm", "uFirst"), "Erst");
    EXPECT_EQ(file.value("PrintPreviewForm", "uLast"), std::nullopt);
    EXPECT_EQ(file.value("AboutForm", "uFirst"), std::nullopt);
}

// The text loads, but one of its values holds the line that ends written multi-line values. A key
// is added with setValue, then save() must return false and the bytes on disk must still equal the
// original text.
TEST(LanguageFile, AFileThatWouldNotReadBackIsNotWritten) {
    // A multi-line value holding the line that ends multi-line values when
    // they are written: it cannot be written back as it is.
    const std::string text = "[A]\nk=<<<TAG\nline\nEND_OF_TEXT\nmore\nTAG\n";
    TempDir dir;
    writeFile(dir / "x.INI", text);
    LanguageFile file;
    ASSERT_EQ(file.load(dir / "x.INI"), LanguageFile::LoadStatus::Loaded);
    // Only the TAG line closes this value, so "END_OF_TEXT" is plain content. The lines are joined
    // by '\n', with no newline after the last one.
    EXPECT_EQ(file.value("A", "k"), "line\nEND_OF_TEXT\nmore");
    file.setValue("PrintPreviewForm", "uFirst", "&First");
    EXPECT_FALSE(file.save(dir / "x.INI"));
    EXPECT_EQ(readFile(dir / "x.INI"), text);
}

// For each case, the test checks encoding() and hasSignature(). The value's bytes must equal the
// text after "k=", so bytes are kept as read and not converted. text() must start with the
// signature exactly when one was read. Any invalid form anywhere makes the whole file Latin-1,
// even after valid UTF-8.
TEST(LanguageFile, TellsUtf8FromLatin1AndKeepsTheSignature) {
    using Encoding = LanguageFile::Encoding;
    const struct {
        std::string text;
        Encoding encoding;
        bool signature;
        const char* why;  // UTF-8 forms from RFC 3629 section 3 and 4
    } cases[] = {
        {"[A]\nk=plain\n", Encoding::Utf8, false,
         "ASCII is UTF-8: a caption added later is written in UTF-8"},
        {"[A]\nk=Aper\xE7u\n", Encoding::Latin1, false, "a Latin-1 letter alone is no UTF-8"},
        {"[A]\nk=Aper\xC3\xA7u\n", Encoding::Utf8, false, "two-byte form"},
        {"[A]\nk=\xE2\x82\xAC\n", Encoding::Utf8, false, "three-byte form (euro sign)"},
        {"[A]\nk=\xF0\x9F\x98\x80\n", Encoding::Utf8, false, "four-byte form"},
        {"\xEF\xBB\xBF[A]\nk=plain\n", Encoding::Utf8, true, "the signature alone says UTF-8"},
        {"\xEF\xBB\xBF[A]\nk=\xE7\n", Encoding::Latin1, true, "a signature before bytes that are no UTF-8"},
        {"[A]\nk=\xC0\xAF\n", Encoding::Latin1, false, "overlong two-byte form"},
        {"[A]\nk=\xE0\x80\xAF\n", Encoding::Latin1, false, "overlong three-byte form"},
        {"[A]\nk=\xF0\x80\x80\xAF\n", Encoding::Latin1, false, "overlong four-byte form"},
        {"[A]\nk=\xED\xA0\x80\n", Encoding::Latin1, false, "a surrogate"},
        {"[A]\nk=\xF4\x90\x80\x80\n", Encoding::Latin1, false, "above U+10FFFF"},
        {"[A]\nk=\xA7\n", Encoding::Latin1, false, "a continuation byte without a lead"},
        {"[A]\nk=\xE2\x82", Encoding::Latin1, false, "a form cut off at the end of the file"},
        {"[A]\nk=\xC3\xA7\xE7\n", Encoding::Latin1, false, "valid at first, Latin-1 later"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LanguageFile file;
        file.loadText(c.text);
        EXPECT_EQ(file.encoding(), c.encoding);
        EXPECT_EQ(file.hasSignature(), c.signature);
        // Written as read: the bytes of the value and the signature in front.
        const std::string value = file.value("A", "k").value_or("(none)");
        // expected is everything after the first "k=". For "[A]\nk=plain\n" it is "plain\n", so
        // the value "plain" plus "\n" matches. In the cut-off case there is no final newline, so
        // nothing is appended.
        const std::string expected = c.text.substr(c.text.find("k=") + 2);
        EXPECT_EQ(value + (expected.ends_with('\n') ? "\n" : ""), expected);
        EXPECT_EQ(file.text().starts_with("\xEF\xBB\xBF"), c.signature);
    }

    // save() writes the signature too.
    TempDir dir;
    // After setValue, save() must keep the signature and the old value's bytes and append "n=new"
    // after the existing key.
    writeFile(dir / "x.INI", "\xEF\xBB\xBF[A]\nk=\xC3\xA7\n");
    LanguageFile file;
    ASSERT_EQ(file.load(dir / "x.INI"), LanguageFile::LoadStatus::Loaded);
    file.setValue("A", "n", "new");
    ASSERT_TRUE(file.save(dir / "x.INI"));
    EXPECT_EQ(readFile(dir / "x.INI"), "\xEF\xBB\xBF[A]\nk=\xC3\xA7\nn=new\n");
}

TEST(LanguageFile, NeverWritesAFileItWouldRefuseToRead) {
    // A translation whose saved text is three bytes under the read limit.
    LanguageFile grown;
    grown.loadText("[BarCodeForm]\nexitButton=Quit\n[Notes]\npad=\n");
    // The pad length is LanguageFileMaxSize - 3 minus the text size with an empty pad. The assert
    // below confirms that each 'x' adds exactly one byte to text().
    grown.setValue("Notes", "pad", std::string(LanguageFileMaxSize - 3 - grown.text().size(), 'x'));
    const std::string under = grown.text();
    ASSERT_EQ(under.size(), LanguageFileMaxSize - 3);
    TempDir dir;
    writeFile(dir / "x.INI", under);
    LanguageFile file;
    ASSERT_EQ(file.load(dir / "x.INI"), LanguageFile::LoadStatus::Loaded);

    // Three bytes more reach the limit exactly: still a file it reads.
    file.setValue("BarCodeForm", "exitButton", "Quit!!!");
    // "Quit" grows to "Quit!!!", three more bytes, so the saved file is exactly
    // LanguageFileMaxSize. load() must still accept it: the limit itself is allowed.
    ASSERT_TRUE(file.save(dir / "x.INI"));
    ASSERT_EQ(fs::file_size(dir / "x.INI"), LanguageFileMaxSize);
    LanguageFile reread;
    ASSERT_EQ(reread.load(dir / "x.INI"), LanguageFile::LoadStatus::Loaded);
    EXPECT_EQ(reread.value("BarCodeForm", "exitButton"), "Quit!!!");

    // One byte past it would be a file it refuses: not written, the old one whole.
    const std::string atLimit = readFile(dir / "x.INI");
    // One more '!' brings the text to LanguageFileMaxSize + 1. save() must return false and leave
    // the file exactly as it was at the limit.
    file.setValue("BarCodeForm", "exitButton", "Quit!!!!");
    EXPECT_FALSE(file.save(dir / "x.INI"));
    // The file is compared with EXPECT_TRUE rather than EXPECT_EQ, so a mismatch does not print
    // two strings of this size.
    EXPECT_TRUE(readFile(dir / "x.INI") == atLimit) << "the old file changed";
}
