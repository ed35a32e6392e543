#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// The client's command line: every option parsed once, before anything else,
// into the values the hub is built from. The arguments themselves stay
// unchanged (they are the hub's start arguments and the updater's).
//
// Prefixes are tested case-sensitively in the order "-a=", "-gr=", "-gl=",
// "-d=", "-m=", "-c=", "-e=", "-p=", "-bp=", "-r="; "-u" in any case selects
// update mode; anything else (including "-su") is ignored. A later option
// replaces an earlier one. Each option is parsed under its own guard: a value
// that does not parse leaves the option as it was; the failure of an
// enciphered option ("-c=", "-e=", "-p=", "-bp=", "-r=") is logged.
class ClientCommandLine {
public:
    // "-d=" sizes are held to 1..MAX_DIMENSION; a size below 1 counts as not given (-1).
    static constexpr int32_t MAX_DIMENSION = 16384;
    std::optional<std::string> affiliateId;
    std::optional<std::string> routerHost;
    std::optional<std::string> gameListHost;
    int32_t width = -1;
    int32_t height = -1;
    std::optional<std::string> macAddress;  // "" when not exactly 17 characters
    int32_t casinoId = -1;
    int32_t environmentId = -1;
    std::optional<std::string> propertiesUrl;
    std::optional<std::string> backupPropertiesUrl;
    bool useLocalResources = false;
    bool updateMode = false;

    static ClientCommandLine parse(const std::vector<std::string>& args);
    static ClientCommandLine parse(int argc, char** argv);

    // The plain text of an enciphered option value: Base64, then AES/ECB
    // without padding under the AES key text, cut at the first zero byte.
    // Throws on a value that is not Base64 or whose length is not a multiple
    // of 16 bytes.
    static std::string decrypt(std::string_view value);

    // The arguments passed on to the updater: all but "-u" and "-su" (any case).
    static std::vector<std::string> updaterArguments(const std::vector<std::string>& args);
};

}  // namespace gaming::client
