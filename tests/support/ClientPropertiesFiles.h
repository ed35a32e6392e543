#pragma once
// Start-up files of a client installation for tests: the enciphered start-up
// file and the enciphered client properties a properties server hands out,
// with a complete valid set to vary from.

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "gaming/client/GameClientConstants.h"
#include "gaming/client/utils/EncryptedProperties.h"

namespace testsupport {

using PropertyMap = std::map<std::string, std::optional<std::string>>;

// Entries whose value is none are left out.
inline std::string encipheredProperties(const PropertyMap& entries) {
    gaming::client::EncryptedProperties p("AES/ECB/NoPadding", "AES",
                                          gaming::client::GameClientConstants::CLIENT_PROPS_KEY());
    for (const auto& [k, v] : entries)
        if (v) p.setProperty(k, *v);
    std::ostringstream out;
    p.store(out);
    return out.str();
}

inline void writeStartupFile(const std::filesystem::path& dir, const PropertyMap& entries) {
    gaming::client::EncryptedProperties p("AES/ECB/NoPadding", "AES",
                                          gaming::client::GameClientConstants::STARTUP_PROPS_KEY());
    for (const auto& [k, v] : entries)
        if (v) p.setProperty(k, *v);
    p.store(dir / "startup.dat");
}

// Every setting construction needs, pointing at nothing that answers.
inline PropertyMap validClientProperties() {
    return {{"router.hostname", "127.0.0.1"},
            {"router.port", "1"},
            {"router.compressdata", "true"},
            {"gamelist.hostname", "127.0.0.1"},
            {"gamelist.port", "1"},
            {"gamelist.backup.hostname", "127.0.0.1"},
            {"gamelist.backup.port", "1"},
            {"fileserver.url", "http://127.0.0.1:1/files"},
            {"update.manifest.location", "http://127.0.0.1:1/manifest"}};
}

}  // namespace testsupport
