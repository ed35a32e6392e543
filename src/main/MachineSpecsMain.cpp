// The machine-description program run by the client as "machine.dat <folder>":
// prints a short description of the machine for bug reports: system, processor,
// memory and the installation folder's free space.
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string field(const char* file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size(), name) == 0) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string v = line.substr(colon + 1);
            v.erase(0, v.find_first_not_of(" \t"));
            return v;
        }
    }
    return "unknown";
}

}  // namespace

int main(int argc, char** argv) {
    utsname u{};
    uname(&u);
    std::printf("OS: %s %s %s\r\n", u.sysname, u.release, u.machine);
    std::printf("CPU: %s\r\n", field("/proc/cpuinfo", "model name").c_str());
    std::printf("Processors: %ld\r\n", sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("Memory: %s\r\n", field("/proc/meminfo", "MemTotal").c_str());
    std::printf("Free memory: %s\r\n", field("/proc/meminfo", "MemAvailable").c_str());
    if (argc > 1) {
        struct statvfs s {};
        if (statvfs(argv[1], &s) == 0) {
            unsigned long long freeMb =
                static_cast<unsigned long long>(s.f_bavail) * s.f_frsize / (1024 * 1024);
            std::printf("Free disk space: %llu MB\r\n", freeMb);
        }
    }
    return 0;
}
