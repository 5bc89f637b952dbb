#pragma once
// Tests of permission rules need the write bits to bind, and root ignores
// them.  Run as root (as CI does), such a test starts its own program again
// as the unprivileged user `nobody`, with only this one test selected, and
// passes or fails with that run; as any other user it runs in place.
//
//     TEST(AtomicFile, LeavesTheOldFileInAReadOnlyFolder) {
//         if (rerunAsNobody()) return;
//         ...
//     }

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempDir.h"

// True when the test ran as `nobody` in a child process and the caller has
// nothing more to do; false when the caller is to run the test itself.
inline bool rerunAsNobody() {
    if (::geteuid() != 0 || std::getenv("HALVEX_AS_NOBODY"))
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();

    // A copy of the program that `nobody` may run, wherever the build lies
    // (a build under /root is closed to other users).
    TempDir place;
    std::filesystem::permissions(place.path(), std::filesystem::perms(0755));
    const std::filesystem::path self = place / "test-program";
    std::filesystem::copy_file("/proc/self/exe", self);
    std::filesystem::permissions(self, std::filesystem::perms(0755));

    // From a folder that `nobody` may enter.
    const std::string command =
        "cd / && HALVEX_AS_NOBODY=1 setpriv --reuid=65534 --regid=65534 --clear-groups '" + self.string() +
        "' '--gtest_filter=" + filter + "' 2>&1";
    std::string output;
    int status = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        status = ::pclose(pipe);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "as nobody: " << command << "\n" << output;
    // A filter that selects nothing passes too: make sure the test ran.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    return true;
}
