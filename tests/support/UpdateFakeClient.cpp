// A stand-in for the client program in the updater's tests. Copied into a
// test installation as "client.exe".
//   --linger-ms=N   stay alive N milliseconds, then leave "lingered.txt".
//   anything else   write "client-args.txt" into the working folder: first
//                   "previous-ended=<0|1>" (whether a lingering copy had
//                   ended), then one line per argument; and "client-fds.txt":
//                   every descriptor above standard error it was given, one a
//                   line; and "client-started-by-updater.txt" with the value of
//                   GC_STARTED_BY_UPDATER, when that is set.
#include <fcntl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    constexpr const char* LINGER = "--linger-ms=";
    if (argc > 1 && std::strncmp(argv[1], LINGER, std::strlen(LINGER)) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(argv[1] + std::strlen(LINGER))));
        std::ofstream("lingered.txt") << "done\n";
        return 0;
    }
    // Before anything of its own is opened.
    std::string fds;
    for (int fd = 3; fd < 1024; ++fd)
        if (::fcntl(fd, F_GETFD) != -1) fds += std::to_string(fd) + "\n";
    std::ofstream("client-fds.txt") << fds;
    if (const char* told = std::getenv("GC_STARTED_BY_UPDATER"))
        std::ofstream("client-started-by-updater.txt") << told << "\n";
    std::ofstream out("client-args.txt.part");
    out << "previous-ended=" << (std::filesystem::exists("lingered.txt") ? 1 : 0) << "\n";
    for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    out.close();
    std::filesystem::rename("client-args.txt.part", "client-args.txt");
    return 0;
}
