/*
 * Runs the helper programs in the installation folder and returns what they print as UTF-8. Both
 * readers go through runAuxiliary, which resolves the folder and applies the time-out and output
 * bound, then convert the bytes with latin1ToUtf8. Standard exceptions are logged rather than
 * passed on, so callers get default values or an empty string. The folder override is shared state
 * behind one mutex.
 */
#include "gaming/client/utils/SystemUtils.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "gaming/client/GameClientConstants.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/ProcessRunner.h"

namespace gaming::client {

namespace {

std::mutex& dirLock() {
    static std::mutex m;
    return m;
}

std::optional<std::filesystem::path>& dirOverride() {
    static std::optional<std::filesystem::path> d;
    return d;
}

// Each byte of the output is one character of the same value (ISO-8859-1).
std::string latin1ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and pass the
    // test below.
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // 0xE9 becomes 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

ProcessRunner::Result runAuxiliary(std::string_view name, const std::vector<std::string>& args, bool read) {
    auto timeout = std::chrono::milliseconds(ClientSettings::getInt("auxiliary.timeoutMs", 10000));
    return ProcessRunner::run(SystemUtils::installDirectory() / std::string(name), args, timeout,
                              SystemUtils::MAX_OUTPUT, read);
}

}  // namespace

void SystemUtils::setInstallDirectory(const std::filesystem::path& dir) {
    std::lock_guard l(dirLock());
    dirOverride() = dir;
}

std::filesystem::path SystemUtils::installDirectory() {
    {
        std::lock_guard l(dirLock());
        if (dirOverride()) return *dirOverride();
    }
    // The error_code overload does not throw; on failure the path is empty.
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

std::array<std::string, 2> SystemUtils::getGUIDs(const std::string& argument) {
    std::array<std::string, 2> result = {"00:00:00:00:00:00", "00000000"};
    try {
        auto r = runAuxiliary(GameClientConstants::GUID_EXE, {argument}, true);
        if (r.timedOut) throw std::runtime_error("Machine-identity program did not finish in time");
        std::string out = latin1ToUtf8(r.output);
        size_t semi = out.find(';');
        // "A1;B2" gives "A1" and "B2". Without a semicolon the whole output goes first and the
        // second entry becomes empty, not its default.
        result[0] = out.substr(0, semi);
        result[1] = semi == std::string::npos ? std::string() : out.substr(semi + 1);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error retrieving guid", e);
    }
    return result;
}

std::string SystemUtils::getMachineSpecs() {
    try {
        auto r = runAuxiliary(GameClientConstants::MACHINE_SPECS_EXE, {installDirectory().string()}, true);
        // Unlike getGUIDs, a time-out is only logged here, and the output read so far is still
        // returned.
        if (r.timedOut) {
            LogMgr::writeToLog("Error retrieving machine specs",
                               std::runtime_error("Machine-description program did not finish in time"));
        }
        return latin1ToUtf8(r.output);
    } catch (const std::exception& e) {
        LogMgr::writeToLog("Error retrieving machine specs", e);
    }
    return {};
}

void SystemUtils::detectFlash() {
    LogMgr::writeToLog("Flash detect skipped: no movie-player detector on this platform");
}

}  // namespace gaming::client
