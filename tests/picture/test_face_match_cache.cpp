// fontconfig's answers kept between runs: the file reads back what was
// written, anything else in it is ignored, and an answer is only taken
// while nothing it depends on has changed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FaceMatchCache.h"
#include "TempDir.h"

using namespace halvex;

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// An environment variable set for one test and put back after it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

const FaceQuery kSans{"Liberation Sans", false, false, false};

}  // namespace

TEST(FaceMatchCache, FileReadsBackAsWritten) {
    FaceMatchFile file;
    file.stamp = stampOf({"/etc/fonts/fonts.conf", "/no such/folder %20\nhere"});
    file.answers = {{kSans, {"/usr/share/fonts/a b/Sans%.ttf", 0}},
                    {{"Name\twith tab", true, true, true}, {"/x/Mono.ttc", 3}}};
    const std::optional<FaceMatchFile> read = parseFaceMatches(serialize(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->stamp, file.stamp);
    EXPECT_EQ(read->answers, file.answers);
}

TEST(FaceMatchCache, AnyOtherFileIsIgnored) {
    FaceMatchFile file;
    file.stamp = stampOf({"/etc/fonts/fonts.conf"});
    file.answers = {{kSans, {"/f/Sans.ttf", 0}}};
    const std::string good = serialize(file);
    ASSERT_TRUE(parseFaceMatches(good));
    const auto without = [&](std::string_view part, std::string_view by) {
        std::string text = good;
        const std::size_t at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return text.replace(at, part.size(), by);
    };
    struct Case {
        const char* why;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut short in its last line", good.substr(0, good.size() - 3)},
        {"another version of the file", without("matches 1", "matches 2")},
        {"no fontconfig version", without("version ", "versio ")},
        {"a line of an unknown kind", good + "font x\n"},
        {"a broken escape", without("/f/Sans.ttf", "/f/Sans%2.ttf")},
        {"an escape of lower-case digits", without("/f/Sans.ttf", "/f/Sans%2a.ttf")},
        {"a face path that is not absolute", without("/f/Sans.ttf", "Sans.ttf")},
        {"a negative face index", without(" 0 Liberation", " -1 Liberation")},
        {"a path stamp with a word for a number", without("path 1 ", "path yes ")},
        {"a path stamp missing a field", without("path 1 ", "path ")},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(parseFaceMatches(c.bytes)) << c.why;
}

TEST(FaceMatchCache, AnswerHoldsUntilWhatItDependsOnChanges) {
    const TempDir dir;
    const std::string cachePath = (dir / "cache/halvex-barcode/face-matches").string();
    const std::filesystem::path config = dir / "fonts.conf";
    const std::filesystem::path fonts = dir / "fonts";
    const std::filesystem::path userConfig = dir / "user.conf";  // not there yet
    const std::filesystem::path face = dir / "Sans.ttf";
    writeText(config, "<fontconfig/>");
    std::filesystem::create_directory(fonts);
    writeText(face, "face");
    const std::vector<std::string> dependsOn{config.string(), fonts.string(), userConfig.string()};
    const FaceAnswer answer{face.string(), 0};

    FaceMatchCache(cachePath).remember(kSans, answer, dependsOn);
    EXPECT_EQ(FaceMatchCache(cachePath).find(kSans), answer) << "a later run takes it";
    EXPECT_FALSE(FaceMatchCache(cachePath).find({"Liberation Sans", true, false, false}))
        << "bold was not asked";

    struct Change {
        const char* why;
        void (*make)(const std::filesystem::path& dir);
    };
    const Change changes[] = {
        {"a configuration file edited",
         [](const std::filesystem::path& d) { writeText(d / "fonts.conf", "<fontconfig></fontconfig>"); }},
        {"a font added to a font folder",
         [](const std::filesystem::path& d) { writeText(d / "fonts/New.ttf", "x"); }},
        {"the user's configuration made",
         [](const std::filesystem::path& d) { writeText(d / "user.conf", "x"); }},
        {"the answer's face removed",
         [](const std::filesystem::path& d) { std::filesystem::remove(d / "Sans.ttf"); }},
    };
    for (const Change& change : changes) {
        writeText(face, "face");
        FaceMatchCache(cachePath).remember(kSans, answer, dependsOn);
        ASSERT_EQ(FaceMatchCache(cachePath).find(kSans), answer) << change.why;
        change.make(dir.path());
        EXPECT_FALSE(FaceMatchCache(cachePath).find(kSans)) << change.why;
        std::filesystem::remove(userConfig);
    }

    writeText(face, "face");
    FaceMatchCache(cachePath).remember(kSans, answer, dependsOn);
    {
        const ScopedVariable language("FC_LANG", "zh-cn");
        EXPECT_FALSE(FaceMatchCache(cachePath).find(kSans)) << "fontconfig's environment changed";
    }
    EXPECT_EQ(FaceMatchCache(cachePath).find(kSans), answer) << "and back";
}

TEST(FaceMatchCache, NoPlaceForItIsNoCache) {
    const ScopedVariable cache("XDG_CACHE_HOME", "relative/cache");
    const ScopedVariable home("HOME", "");
    EXPECT_EQ(FaceMatchCache::usualPath(), "");
    FaceMatchCache nowhere;
    nowhere.remember(kSans, {"/f/Sans.ttf", 0}, {});
    EXPECT_FALSE(nowhere.find(kSans));
}
