#pragma once
// Where the Help button finds its page: in the current folder, where `make
// run` and a user's own copy put it, or else where `cmake --install` put
// it, found from the program's own folder so that a program started from
// the desktop menu finds it too.

#include <filesystem>
#include <optional>

namespace halvex {

inline constexpr const char* HelpPageName = "HalvexRarovuvUvizo.htm";

// <programFolder>/../share/doc/<project>/, as installed beside the program.
std::filesystem::path installedHelpFolder(const std::filesystem::path& programFolder);

// The bare name when the page is in the current folder, else the installed
// copy's path when it exists, else nullopt.
std::optional<std::filesystem::path> findHelpPage(const std::filesystem::path& programFolder);

}  // namespace halvex
