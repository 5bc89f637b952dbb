#include "HelpPage.h"

#include <system_error>

namespace halvex {

// HALVEX_DOC_FROM_BIN: the documentation folder relative to the folder of
// installed programs, from the build's install layout.
#ifndef HALVEX_DOC_FROM_BIN
#define HALVEX_DOC_FROM_BIN "../share/doc/HalvexBarcode"
#endif

namespace {

bool isFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::filesystem::path installedHelpFolder(const std::filesystem::path& programFolder) {
    return (programFolder / HALVEX_DOC_FROM_BIN).lexically_normal();
}

std::optional<std::filesystem::path> findHelpPage(const std::filesystem::path& programFolder) {
    if (isFile(HelpPageName))
        return std::filesystem::path(HelpPageName);
    const std::filesystem::path installed = installedHelpFolder(programFolder) / HelpPageName;
    if (isFile(installed))
        return installed;
    return std::nullopt;
}

}  // namespace halvex
