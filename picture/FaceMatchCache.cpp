/*
 * Keeps on disk which font file and face index fontconfig chose for each face query, so a later
 * run can skip asking fontconfig. The file is line-based text: a header, fontconfig's version, the
 * environment variables it reads, a stamp (existence, inode, size, change time) of each
 * configuration or font path, then one line per answer. load reads the file once and keeps it only
 * when a fresh stamp of the listed paths equals the stored one. find answers from the kept file.
 * remember adds an answer under a new stamp and writes the whole file again; serialize and
 * parseFaceMatches are each other's inverse.
 */
#include "FaceMatchCache.h"

#include "AtomicFile.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <set>

namespace halvex {

namespace {

// parseFaceMatches refuses any file whose first line is not exactly this.
constexpr std::string_view kHeader = "halvex-face-matches 1";
// 1 MiB; a file read only in part is ignored at load.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 20;

// What fontconfig reads from the environment: where its configuration is,
// the user's folders it names, and the languages it prefers.
constexpr const char* kEnvironment[] = {"FONTCONFIG_FILE",
                                        "FONTCONFIG_PATH",
                                        "FONTCONFIG_SYSROOT",
                                        "FC_LANG",
                                        "LC_ALL",
                                        "LC_CTYPE",
                                        "LANG",
                                        "HOME",
                                        "XDG_CONFIG_HOME",
                                        "XDG_DATA_HOME",
                                        "XDG_CACHE_HOME"};

// An unset variable and an empty one both give "".
std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : std::string();
}

// Paths and family names may hold any byte but a line may not: bytes that
// would end a field or a line are written %XX.
std::string escaped(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Every control byte and the space are escaped, so fieldsOf can split on single spaces;
        // bytes from 0x80 up pass as they are. For example, "a b%" becomes "a%20b%25" and a
        // newline becomes "%0A".
        if (byte <= ' ' || byte == '%' || byte == 0x7F) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

// Only upper-case hex, as escaped writes it; "%0a" makes unescaped fail.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // The '%' at i needs two characters after it: a field ending in "%4" is refused.
        if (i + 2 >= field.size())
            return std::nullopt;
        const int high = hexValue(field[i + 1]);
        const int low = hexValue(field[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// Splits at every single space, so "a  b" gives "a", "", "b", and an empty line gives one empty
// field; fields is never empty.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = std::min(line.find(' ', start), line.size());
        fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

template <typename Number>
bool numberOf(std::string_view field, Number& value) {
    // The whole field must be a number: "12x", "" and a value overflowing `Number` are refused.
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size() && !field.empty();
}

// Frees the list after reading it; a null list adds nothing.
void addAll(FcStrList* list, std::vector<std::string>& to) {
    if (!list)
        return;
    while (const FcChar8* item = FcStrListNext(list))
        to.emplace_back(reinterpret_cast<const char*>(item));
    FcStrListDone(list);
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "/etc/fonts/fonts.conf" gives "/etc/fonts"; "/fonts.conf" and a name without a slash give
    // "/".
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

FaceMatchStamp stampOf(const std::vector<std::string>& paths) {
    FaceMatchStamp stamp;
    stamp.fontconfigVersion = std::to_string(FcGetVersion());
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // An unset variable is kept as its bare name and a set one as NAME=value, so unset and
        // set-to-empty ("HOME" against "HOME=") stamp differently.
        stamp.environment.push_back(value ? std::string(name) + "=" + value : std::string(name));
    }
    for (const std::string& path : paths) {
        StampedPath stamped{path};
        struct stat info {};
        // A path that cannot be stat'd keeps exists false and zero figures, so its later
        // appearance changes the stamp.
        if (::stat(path.c_str(), &info) == 0) {
            stamped.exists = true;
            stamped.inode = info.st_ino;
            stamped.size = info.st_size;
            // The change time in nanoseconds; a folder's changes when an entry is added or
            // removed.
            stamped.changedNs =
                static_cast<long long>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
        }
        stamp.paths.push_back(std::move(stamped));
    }
    return stamp;
}

std::vector<std::string> pathsOf(_FcConfig* config) {
    std::vector<std::string> paths;
    addAll(FcConfigGetConfigFiles(config), paths);
    const std::size_t files = paths.size();
    // Only the configuration files, counted before the loop, get their folder added.
    for (std::size_t i = 0; i < files; ++i)
        paths.push_back(parentOf(paths[i]));  // a file added beside them changes its folder
    addAll(FcConfigGetConfigDirs(config), paths);
    addAll(FcConfigGetFontDirs(config), paths);
    // The user's own places, which fontconfig reads once they exist.
    const std::string home = fromEnvironment("HOME");
    std::string configHome = fromEnvironment("XDG_CONFIG_HOME");
    std::string dataHome = fromEnvironment("XDG_DATA_HOME");
    // The XDG defaults, used when the variable is unset or empty.
    if (configHome.empty() && !home.empty())
        configHome = home + "/.config";
    if (dataHome.empty() && !home.empty())
        dataHome = home + "/.local/share";
    if (!configHome.empty()) {
        for (const char* place : {"/fontconfig", "/fontconfig/fonts.conf", "/fontconfig/conf.d"})
            paths.push_back(configHome + place);
    }
    if (!dataHome.empty())
        paths.push_back(dataHome + "/fonts");
    if (!home.empty()) {
        for (const char* place : {"/.fonts.conf", "/.fonts.conf.d", "/.fonts"})
            paths.push_back(home + place);
    }
    // Sorted and without duplicates, so the same places give an equal stamp whatever order
    // fontconfig lists them in.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::string serialize(const FaceMatchFile& file) {
    std::string out(kHeader);
    out += "\nversion " + escaped(file.stamp.fontconfigVersion) + '\n';
    for (const std::string& variable : file.stamp.environment)
        out += "env " + escaped(variable) + '\n';
    for (const StampedPath& path : file.stamp.paths) {
        // Six fields, e.g. "path 1 1234 560 1700000000000000000 /etc/fonts", which
        // parseFaceMatches reads back; exists is written as 1 or 0.
        out += "path " + std::to_string(path.exists) + ' ' + std::to_string(path.inode) + ' ' +
               std::to_string(path.size) + ' ' + std::to_string(path.changedNs) + ' ' + escaped(path.path) +
               '\n';
    }
    for (const auto& [query, answer] : file.answers) {
        out += "face ";
        // Three flag characters: bold and italic but not fixed give "bi-".
        out += query.bold ? 'b' : '-';
        out += query.italic ? 'i' : '-';
        out += query.fixed ? 'f' : '-';
        // E.g. "face b-- 2 Some%20Family /fonts/a.ttf": flags, face index, family, file.
        out += ' ' + std::to_string(answer.index) + ' ' + escaped(query.family) + ' ' + escaped(answer.path) +
               '\n';
    }
    return out;
}

std::optional<FaceMatchFile> parseFaceMatches(std::string_view bytes) {
    // The last line must end in a newline, so a file cut short is refused rather than read in
    // part; it also means find below always finds one.
    if (bytes.empty() || bytes.back() != '\n')
        return std::nullopt;  // cut short
    FaceMatchFile file;
    bool header = false;
    bool version = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!header) {
            if (line != kHeader)
                return std::nullopt;
            header = true;
            continue;
        }
        const std::vector<std::string_view> fields = fieldsOf(line);
        const std::string_view kind = fields[0];
        // A second version line, like any line not matched below, refuses the whole file.
        if (kind == "version" && fields.size() == 2 && !version) {
            const auto value = unescaped(fields[1]);
            if (!value)
                return std::nullopt;
            file.stamp.fontconfigVersion = *value;
            version = true;
        } else if (kind == "env" && fields.size() == 2) {
            const auto value = unescaped(fields[1]);
            if (!value)
                return std::nullopt;
            file.stamp.environment.push_back(*value);
        } else if (kind == "path" && fields.size() == 6) {
            StampedPath path;
            int exists = 0;
            const auto name = unescaped(fields[5]);
            // exists must be exactly 0 or 1.
            if (!numberOf(fields[1], exists) || exists < 0 || exists > 1 ||
                !numberOf(fields[2], path.inode) || !numberOf(fields[3], path.size) ||
                !numberOf(fields[4], path.changedNs) || !name)
                return std::nullopt;
            path.exists = exists == 1;
            path.path = *name;
            file.stamp.paths.push_back(std::move(path));
        } else if (kind == "face" && fields.size() == 5 && fields[1].size() == 3) {
            FaceQuery query;
            FaceAnswer answer;
            const std::string_view flags = fields[1];
            query.bold = flags[0] == 'b';
            query.italic = flags[1] == 'i';
            query.fixed = flags[2] == 'f';
            const auto family = unescaped(fields[3]);
            const auto path = unescaped(fields[4]);
            // The answer needs a face index of 0 or more and an absolute font path.
            if (!numberOf(fields[2], answer.index) || answer.index < 0 || !family || !path || path->empty() ||
                (*path)[0] != '/')
                return std::nullopt;
            query.family = *family;
            answer.path = *path;
            file.answers.emplace_back(std::move(query), std::move(answer));
        } else {
            return std::nullopt;
        }
    }
    // A file of only the header has no version and is refused.
    if (!header || !version)
        return std::nullopt;
    return file;
}

// An empty path falls back to usualPath, which may itself be empty; then load reads nothing and
// remember writes nothing.
FaceMatchCache::FaceMatchCache(std::string path) : m_path(path.empty() ? usualPath() : std::move(path)) {}

std::string FaceMatchCache::usualPath() {
    std::string folder = fromEnvironment("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is not used; HOME must then be absolute, or no cache path is
    // given.
    if (folder.empty() || folder[0] != '/') {
        const std::string home = fromEnvironment("HOME");
        if (home.empty() || home[0] != '/')
            return {};
        folder = home + "/.cache";
    }
    return folder + "/halvex-barcode/face-matches";
}

void FaceMatchCache::load() {
    if (m_loaded)
        return;
    // Set before reading, so a missing or refused file is not read again by this object.
    m_loaded = true;
    if (m_path.empty())
        return;
    const FileReadResult read = readFileBounded(m_path, kMaxFileBytes);
    if (read.status != FileReadResult::Status::Ok || read.truncated)
        return;
    std::optional<FaceMatchFile> file = parseFaceMatches(read.bytes);
    if (!file)
        return;
    std::vector<std::string> paths;
    for (const StampedPath& path : file->stamp.paths)
        paths.push_back(path.path);
    // Re-stamps exactly the paths the file lists: any difference in version, environment,
    // existence, inode, size or change time drops the whole file.
    if (stampOf(paths) == file->stamp)
        m_file = std::move(file);
}

std::optional<FaceAnswer> FaceMatchCache::find(const FaceQuery& query) {
    load();
    if (!m_file)
        return std::nullopt;
    for (const auto& [asked, answer] : m_file->answers) {
        // An answer whose font file can no longer be read is passed over, and nothing is returned
        // for the query.
        if (asked == query && ::access(answer.path.c_str(), R_OK) == 0)
            return answer;
    }
    return std::nullopt;
}

void FaceMatchCache::remember(const FaceQuery& query, const FaceAnswer& answer,
                              const std::vector<std::string>& dependsOn) {
    if (m_path.empty())
        return;
    load();
    FaceMatchStamp stamp = stampOf(dependsOn);
    // A stamp that differs from the kept one starts an empty file, so answers made under other
    // settings are not kept beside the new one.
    if (!m_file || !(m_file->stamp == stamp))
        m_file = FaceMatchFile{std::move(stamp), {}};
    auto& answers = m_file->answers;
    // Drops an earlier answer for the same query, so each query has at most one line.
    answers.erase(std::remove_if(answers.begin(), answers.end(),
                                 [&](const auto& known) { return known.first == query; }),
                  answers.end());
    answers.emplace_back(query, answer);
    // The cache's folders are the user's own: made private, and a failure
    // to make them or the file only means fontconfig is asked next time.
    const std::string folder = parentOf(m_path);
    ::mkdir(parentOf(folder).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    // The kept file holds the new answer even when writing fails, so find still gives it to this
    // object.
    try {
        replaceFile(m_path, serialize(*m_file), Durability::Unflushed);
    } catch (const FileWriteError&) {}
}

}  // namespace halvex
