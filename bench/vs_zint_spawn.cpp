// Times single calls of programs fairly: RUNS rounds, each starting every
// command once in turn (so a busy moment of the machine falls on all of
// them alike), standard output and error to /dev/null.  Prints, a line a
// command, the median wall time and the median CPU time (user + system) in
// seconds.  A command that fails ends the run with its exit status.
// Used by bench/vs_zint.sh.
//
// Usage: vs_zint_spawn RUNS COMMAND... [--- COMMAND...]...

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double seconds(const timeval& t) {
    return t.tv_sec + t.tv_usec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: vs_zint_spawn RUNS COMMAND... [--- COMMAND...]...\n");
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<std::vector<char*>> commands(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "---") == 0) {
            commands.emplace_back();
            continue;
        }
        commands.back().push_back(argv[i]);
    }
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::vector<double>> wall(commands.size()), cpu(commands.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t c = 0; c < commands.size(); ++c) {
            std::vector<char*> args = commands[c];
            args.push_back(nullptr);
            const auto start = std::chrono::steady_clock::now();
            pid_t pid = 0;
            if (posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ) != 0) {
                std::perror(args[0]);
                return 1;
            }
            int status = 0;
            rusage usage{};
            ::wait4(pid, &status, 0, &usage);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                std::fprintf(stderr, "vs_zint_spawn: %s failed\n", args[0]);
                return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
            }
            wall[c].push_back(took.count());
            cpu[c].push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        }
    }
    for (std::size_t c = 0; c < commands.size(); ++c)
        std::printf("%.6f %.6f\n", median(wall[c]), median(cpu[c]));
    return 0;
}
