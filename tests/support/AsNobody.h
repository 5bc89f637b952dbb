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

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "TempDir.h"

namespace halvex {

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

// The user and group id of `nobody` and `nogroup`.
inline constexpr uid_t NobodyId = 65534;
inline constexpr gid_t NogroupId = 65534;

// Runs `part` in a child process as `nobody` and tells whether it returned
// true: another user's part in a test, such as a link planted in a shared
// folder.  Only root can become another user; as anyone else this is false.
inline bool asNobody(const std::function<bool()>& part) {
    if (::geteuid() != 0)
        return false;
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = ::fork();
    if (child == 0) {
        const bool done =
            ::setgroups(0, nullptr) == 0 && ::setgid(NogroupId) == 0 && ::setuid(NobodyId) == 0 && part();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace halvex
