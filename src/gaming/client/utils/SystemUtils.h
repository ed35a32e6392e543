#pragma once

#include <array>
#include <filesystem>
#include <string>

namespace gaming::client {

// The auxiliary programs beside the client: the machine-identity program
// ("poker.dat", prints MAC address ";" serial), the machine-description
// program ("machine.dat") and the movie-player detector, which does not exist
// on this platform. Programs are looked up in the installation folder (the
// working directory unless set), started with an argument vector, bounded by
// a time-out ("auxiliary.timeoutMs", default 10000) and an output bound
// (64 KiB).
class SystemUtils {
public:
    // MAC address and volume serial number; "00:00:00:00:00:00" and
    // "00000000" when the program cannot be run.
    static std::array<std::string, 2> getGUIDs(const std::string& argument);
    // The description program's output; what was read before a failure.
    static std::string getMachineSpecs();
    // Logged only: there is no movie-player detector here.
    static void detectFlash();

    static void setInstallDirectory(const std::filesystem::path& dir);
    static std::filesystem::path installDirectory();

    static constexpr size_t MAX_OUTPUT = 64 * 1024;
};

}  // namespace gaming::client
