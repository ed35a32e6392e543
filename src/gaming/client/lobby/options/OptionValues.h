#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

class EncryptedProperties;

// How the option records keep their values in the user data: per-user keys
// (user name, "_", key) with the bare key as the fallback for older files,
// booleans as "true"/"false" and numbers in decimal.
class OptionValues {
public:
    OptionValues() = delete;

    // user + "_" + key.
    static std::string userKey(std::string_view user, std::string_view key);

    // The value under the user's key; when the user has none (or no user name
    // is known) the value under the bare key.
    static std::optional<std::string> read(const EncryptedProperties& props, std::string_view user,
                                           std::string_view key);
    // The value under the user's key only; none without a user name.
    static std::optional<std::string> readUserOnly(const EncryptedProperties& props, std::string_view user,
                                                   std::string_view key);

    // True exactly for "true" in any mix of cases.
    static bool isTrue(std::string_view text);
    static bool isTrue(const std::string& text) { return isTrue(std::string_view(text)); }
    static bool isTrue(const std::optional<std::string>& text) { return text && isTrue(*text); }
    static const char* boolText(bool value) { return value ? "true" : "false"; }
};

}  // namespace gaming::client
