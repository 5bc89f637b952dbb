#pragma once
// A test of a window that works in a folder of its own, which is also the
// current folder, where the language file, the calibration file, the
// user's templates and the recent designs are looked for.

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/TempDir.h"
#include "TLForm.h"

namespace halvex {

class OwnFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.path());
        TLForm::setLanguageFilePath(folder / "HalvexBarcode.INI");
    }
    void TearDown() override {
        TLForm::setLanguageFilePath({});
        std::filesystem::current_path(m_previousFolder);
    }

    TempDir folder;

private:
    std::filesystem::path m_previousFolder;
};

}  // namespace halvex
