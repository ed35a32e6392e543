// The client's start-up as a whole process: client.exe is started with no
// display to show on, so it loads, links and initialises everything a start
// does, reads its command line, and ends at the first thing that needs a
// window. This is the share of start-up that the dynamic loader, relocations
// and static initialisation take, measured from outside the process (the
// clock starts before the process is created and stops when it is reaped).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The environment less anything that names a display.
std::vector<char*> environmentWithoutDisplay() {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0 ||
            std::strncmp(*e, "QT_QPA_PLATFORM=", 16) == 0)
            continue;
        env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

void BM_ProcessStartToExit(benchmark::State& state) {
    // GC_CLIENT_EXE names another build of the client to compare with.
    const char* other = std::getenv("GC_CLIENT_EXE");
    const std::string program = other ? std::string(other) : std::string(GC_INSTALL_DIR) + "/client.exe";
    if (!std::filesystem::exists(program)) {
        state.SkipWithError("client.exe is not built");
        return;
    }
    std::vector<char*> env = environmentWithoutDisplay();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    double faults = 0;
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data()) != 0) {
            state.SkipWithError("client.exe did not start");
            break;
        }
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        faults = static_cast<double>(usage.ru_minflt);
    }
    posix_spawn_file_actions_destroy(&actions);
    state.counters["page_faults"] = faults;
}
BENCHMARK(BM_ProcessStartToExit)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
