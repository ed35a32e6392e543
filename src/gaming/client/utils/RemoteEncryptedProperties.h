#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gaming/client/utils/EncryptedProperties.h"

namespace gaming::client {

// The client properties, fetched enciphered from the properties server: one
// POST of "rq=1|casino|environment" to the primary address, then, when that
// fails, one to the backup address. Only status 200 is accepted.
//
// The transfer runs with connect and total time-outs (settings
// "properties.connectTimeoutMs", default 10000, and "properties.timeoutMs",
// default 30000), never follows a redirect from https to http, and reads at
// most "properties.maxBytes" (default 8 MiB). The table lock is taken only to
// add the fetched entries, so readers never wait on the network.
class RemoteEncryptedProperties : public EncryptedProperties {
public:
    RemoteEncryptedProperties(std::string_view transformation, std::string_view keyAlgorithm,
                              std::string_view key);

    // Fails with std::runtime_error "Unable to load primary client properties"
    // (primary failed, no backup) or "Unable to load client properties" (both
    // failed), the last attempt's failure nested in it. Each attempt's failure
    // is logged first.
    void load(int32_t casinoId, int32_t environmentId, const std::optional<std::string>& primaryAddress,
              const std::optional<std::string>& backupAddress);
    // One attempt against one address.
    void loadProperties(int32_t casinoId, int32_t environmentId, const std::optional<std::string>& address);

    // "rq=1|12|3" for casino 12 and environment 3.
    static std::string requestBody(int32_t casinoId, int32_t environmentId);

    static constexpr int CORE_COMPONENT_ID = 1;
    static constexpr std::string_view PROPERTIES_REQUEST_ARG = "rq";
    static constexpr std::string_view PROPERTIES_REQUEST_DELIMITER = "|";

    using EncryptedProperties::load;

private:
    std::mutex fetchLock_;
};

}  // namespace gaming::client
