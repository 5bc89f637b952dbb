#pragma once
// fontconfig's answers kept between runs.  Setting fontconfig up reads
// some fifty XML files and takes longer than the rest of a one-picture
// `render`; the face it then matches for a family hardly ever changes.  So
// each face matched is written down with a stamp of everything that could
// change the answer: fontconfig's version, the environment it reads, and
// every configuration file, configuration folder and font folder it used
// (the user's own included, whether they exist yet or not), each with its
// inode, size and change time.  A later run whose stamp is the same takes
// the face from the file and never sets fontconfig up; any difference, or
// a file that does not read back whole, and fontconfig is asked again.
//
// The file lives in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache) as halvex-barcode/face-matches.  It is only ever a shortcut:
// failing to read or write it changes no picture.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _FcConfig;  // fontconfig's FcConfig

namespace halvex {

// What a family was asked for and the file fontconfig answered with.
struct FaceQuery {
    std::string family;
    bool bold = false;
    bool italic = false;
    bool fixed = false;
    auto operator<=>(const FaceQuery&) const = default;
};
struct FaceAnswer {
    std::string path;
    int index = 0;
    auto operator<=>(const FaceAnswer&) const = default;
};

// One path the answers depend on, as it stood: `exists` false for a user's
// file that is not there (yet).
struct StampedPath {
    std::string path;
    bool exists = false;
    unsigned long long inode = 0;
    long long size = 0;
    long long changedNs = 0;
    auto operator<=>(const StampedPath&) const = default;
};
struct FaceMatchStamp {
    std::string fontconfigVersion;
    std::vector<std::string> environment;  // NAME=value of the variables fontconfig reads
    std::vector<StampedPath> paths;
    bool operator==(const FaceMatchStamp&) const = default;
};

// The stamp of the current process's environment and the given paths.
FaceMatchStamp stampOf(const std::vector<std::string>& paths);
// The paths an initialised configuration depends on (its files, its
// folders, its font folders and the user's own places for either).
std::vector<std::string> pathsOf(_FcConfig* config);

// The file's bytes for a stamp and its answers, and back.  Reading gives
// nothing for a file in any other form.
struct FaceMatchFile {
    FaceMatchStamp stamp;
    std::vector<std::pair<FaceQuery, FaceAnswer>> answers;
};
std::string serialize(const FaceMatchFile& file);
std::optional<FaceMatchFile> parseFaceMatches(std::string_view bytes);

// The answers of the cache file at `path` (empty: the usual place) that
// still hold, or nothing.
class FaceMatchCache {
public:
    explicit FaceMatchCache(std::string path = {});

    // The face remembered for `query`, when the file's stamp still holds.
    std::optional<FaceAnswer> find(const FaceQuery& query);
    // Writes down what fontconfig answered, stamped with the paths the
    // answer depends on (pathsOf the configuration that gave it).
    void remember(const FaceQuery& query, const FaceAnswer& answer,
                  const std::vector<std::string>& dependsOn);

    static std::string usualPath();

private:
    void load();

    std::string m_path;
    bool m_loaded = false;
    std::optional<FaceMatchFile> m_file;  // only while its stamp holds
};

}  // namespace halvex
