#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// The desktop's secret store (a secret service on the session bus), used for
// the remembered password so that it is not kept on disk. Every call blocks
// for at most a few seconds; where no secret service runs, the store is
// unavailable and every call reports failure.
class SecretStore {
public:
    static constexpr const char* SERVICE = "gameclient";

    // Whether a secret service answers; asked once per process.
    static bool isAvailable();
    // None when the entry is missing or the store cannot be reached.
    static std::optional<std::string> read(const std::string& key);
    static bool write(const std::string& key, const std::string& secret);
    static bool remove(const std::string& key);

    // Tests: force the answer of isAvailable (none: ask the desktop).
    static void setAvailableForTests(std::optional<bool> available);
};

}  // namespace gaming::client
