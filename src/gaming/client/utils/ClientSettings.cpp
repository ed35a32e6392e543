/*
 * Looks up text settings by key, first in the process environment and then in a map parsed from a
 * key=value file. The map lives in one process-wide state behind a mutex and is filled by the
 * first lookup that the environment does not answer. Choosing another file or reloading only marks
 * the map stale, so the next such lookup parses again.
 */
#include "gaming/client/utils/ClientSettings.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

#include "gaming/client/utils/FileIO.h"

namespace gaming::client {

namespace {

struct SettingsState {
    std::mutex lock;
    // Guarded by lock, like the two fields below.
    bool loaded = false;
    std::optional<std::filesystem::path> explicitFile;
    // The transparent comparator lets find search with a string_view without building a string.
    std::map<std::string, std::string, std::less<>> values;
};

SettingsState& state() {
    static SettingsState s;
    return s;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

// The caller holds the lock, since explicitFile is read here. An empty environment variable counts
// as unset.
std::filesystem::path currentFile(const SettingsState& s) {
    if (s.explicitFile) return *s.explicitFile;
    if (const char* env = std::getenv(std::string(ClientSettings::SETTINGS_FILE_VARIABLE).c_str());
        env && *env) {
        return env;
    }
    return ClientSettings::programDirectory() / std::string(ClientSettings::SETTINGS_FILE_NAME);
}

void loadLocked(SettingsState& s) {
    if (s.loaded) return;
    // Set before reading, so a missing file is remembered as an empty map and not tried again
    // until a reload.
    s.loaded = true;
    s.values.clear();
    // Only a plain file is read. A link under the name could hand the keys of
    // another file to the client, and a FIFO would hold the start forever;
    // either reads like a missing file, whose defaults the callers give.
    auto bytes = FileIO::readAll(currentFile(s).string());
    if (!bytes) return;
    std::istringstream in(std::move(*bytes), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == '!') continue;
        // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(std::string_view(t).substr(0, eq));
        if (key.empty()) continue;
        // A repeated key keeps its last value; "key=" stores an empty text, which still counts as
        // set.
        s.values[key] = trim(std::string_view(t).substr(eq + 1));
    }
}

}  // namespace

std::string ClientSettings::environmentName(std::string_view key) {
    std::string name = "GC_";
    for (char c : key) {
        unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte, so different keys can share a variable: "a.b" and "a_b" both give
        // GC_A_B.
        name += std::isalnum(u) && u < 0x80 ? static_cast<char>(std::toupper(u)) : '_';
    }
    return name;
}

std::optional<std::string> ClientSettings::find(std::string_view key) {
    // A variable that is set but empty still wins over the file, and its blanks are kept.
    if (const char* env = std::getenv(environmentName(key).c_str())) return std::string(env);
    auto& s = state();
    std::lock_guard lock(s.lock);
    loadLocked(s);
    if (auto it = s.values.find(key); it != s.values.end()) return it->second;
    return std::nullopt;
}

std::string ClientSettings::get(std::string_view key, std::string_view defaultValue) {
    if (auto v = find(key)) return *v;
    return std::string(defaultValue);
}

int64_t ClientSettings::getInt(std::string_view key, int64_t defaultValue) {
    auto v = find(key);
    if (!v) return defaultValue;
    int64_t result = 0;
    const char* b = v->data();
    const char* e = b + v->size();
    auto [p, ec] = std::from_chars(b, e, result);
    // The whole text must be a number in range: "30s", "+5" or an overflowing value gives the
    // default.
    if (ec != std::errc() || p != e) return defaultValue;
    return result;
}

std::filesystem::path ClientSettings::settingsFile() {
    auto& s = state();
    std::lock_guard lock(s.lock);
    return currentFile(s);
}

void ClientSettings::useSettingsFile(const std::filesystem::path& file) {
    auto& s = state();
    std::lock_guard lock(s.lock);
    s.explicitFile = file;
    s.loaded = false;
}

void ClientSettings::reload() {
    auto& s = state();
    std::lock_guard lock(s.lock);
    s.loaded = false;
}

std::filesystem::path ClientSettings::programDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link, the working directory stands in.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

// The built-in key texts live here and nowhere else.
std::string ClientSettings::aesKeyText() {
    return get(AES_KEY_SETTING, "Tq4iAg2aNl8tSl2I");
}
std::string ClientSettings::userKeyText() {
    return get(USER_KEY_SETTING, "Gb5nRt2yLw9cFs4kPd7hMx0j");
}
std::string ClientSettings::notesKeyText() {
    return get(NOTES_KEY_SETTING, "Zr6vJq1eNk8tBw3mHc5pXs2g");
}
std::string ClientSettings::checksumPassword() {
    // The built-in text applies only when neither source has the key; an empty override is
    // returned as it is.
    return get(CHECKSUM_PASSWORD_SETTING, "Vh4rQ8z");
}

}  // namespace gaming::client
