// Where Help finds its page: the current folder first, then the copy that
// `cmake --install` puts under <prefix>/share/doc/HalvexBarcode/, found from
// the program's folder <prefix>/bin.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "HelpPage.h"
#include "TempDir.h"

using namespace halvex;

namespace fs = std::filesystem;

TEST(HelpPage, TheCurrentFolderComesFirstThenTheInstalledCopy) {
    TempDir prefix;
    TempDir current;
    const fs::path previous = fs::current_path();
    fs::current_path(current.path());
    const fs::path bin = prefix / "bin";
    const fs::path docs = prefix / "share" / "doc" / "HalvexBarcode";
    fs::create_directories(bin);
    // GNUInstallDirs' layout, which data/Install.cmake installs into.
    EXPECT_EQ(installedHelpFolder(bin), docs);

    const struct {
        bool inCurrent;
        bool installed;
        bool folderInCurrent;  // a folder bearing the page's name
        std::optional<fs::path> found;
        const char* why;
    } cases[] = {
        {true, true, false, fs::path(HelpPageName), "the bare name, opened from the current folder"},
        {false, true, false, docs / HelpPageName, "started from the desktop menu after an install"},
        {false, true, true, docs / HelpPageName, "a folder of that name is no page"},
        {false, false, false, std::nullopt, "neither: the window says so"},
        {false, false, true, std::nullopt, "only a folder of that name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fs::remove_all(current / HelpPageName);
        fs::remove_all(docs);
        if (c.inCurrent)
            writeFile(current / HelpPageName, "<html>here</html>");
        if (c.folderInCurrent)
            fs::create_directory(current / HelpPageName);
        if (c.installed) {
            fs::create_directories(docs);
            writeFile(docs / HelpPageName, "<html>installed</html>");
        }
        EXPECT_EQ(findHelpPage(bin), c.found);
    }
    fs::current_path(previous);
}
