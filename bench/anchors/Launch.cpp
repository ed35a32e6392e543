// The small launcher both sides of an anchor comparison start from:
//   bench_launch OUTPUT PROGRAM [ARGUMENT...]
// runs the program with its standard output written to OUTPUT, waits for it and prints one line,
// "<user+system CPU seconds> <peak resident KiB> <exit status>", of the program alone. A child
// forked from a large process (a benchmark's) would count what that process held at the fork in
// its peak; forked from this one it counts what the program itself touched.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_launch OUTPUT PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const int out = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        std::perror(argv[1]);
        return 2;
    }
    const pid_t pid = ::fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::execv(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    ::close(out);
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return 2;
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.6f %ld %d\n", cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128);
    return 0;
}
