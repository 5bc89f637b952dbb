// The file system's floor for a batch: COUNT files of BYTES bytes each made
// in FOLDER the way the batch makes them (an anonymous file, written, then
// linked under its name), on JOBS threads, and nothing else.  Prints the
// wall time in seconds.  Used by bench/vs_zint.sh.
//
// Usage: vs_zint_floor FOLDER COUNT BYTES JOBS

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vs_zint_floor FOLDER COUNT BYTES JOBS\n");
        return 2;
    }
    const int folder = ::open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int count = std::atoi(argv[2]);
    const std::string bytes(static_cast<std::size_t>(std::atol(argv[3])), 'x');
    const int jobs = std::max(1, std::atoi(argv[4]));
    if (folder < 0 || count < 1) {
        std::fprintf(stderr, "vs_zint_floor: no folder %s or no count\n", argv[1]);
        return 2;
    }
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            const int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            char name[32];
            std::snprintf(name, sizeof name, "%05d.dat", i + 1);
            const std::string self = "/proc/self/fd/" + std::to_string(fd);
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
                ::linkat(AT_FDCWD, self.c_str(), folder, name, AT_SYMLINK_FOLLOW) != 0)
                failed = true;
            if (fd >= 0)
                ::close(fd);
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int j = 1; j < jobs; ++j)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (failed) {
        std::perror("vs_zint_floor");
        return 1;
    }
    std::printf("%.4f\n", took.count());
    return 0;
}
