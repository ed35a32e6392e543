/*
 * Builds per-user keys, looks values up under them and turns option text into booleans. A lookup
 * in read goes through readUserOnly and userKey before it tries the bare key, and no state is kept
 * between calls.
 */
#include "gaming/client/lobby/options/OptionValues.h"

#include "gaming/client/utils/EncryptedProperties.h"

namespace gaming::client {

std::string OptionValues::userKey(std::string_view user, std::string_view key) {
    std::string k;
    k.reserve(user.size() + 1 + key.size());
    k += user;
    k += '_';
    k += key;
    return k;
}

std::optional<std::string> OptionValues::read(const EncryptedProperties& props, std::string_view user,
                                              std::string_view key) {
    // An empty stored string still counts as found; the bare key is tried just when the user's key
    // has no entry.
    if (std::optional<std::string> v = readUserOnly(props, user, key)) return v;
    return props.getProperty(key);
}

std::optional<std::string> OptionValues::readUserOnly(const EncryptedProperties& props, std::string_view user,
                                                      std::string_view key) {
    // Without this test an empty user would look up "_" plus the key.
    if (user.empty()) return std::nullopt;
    return props.getProperty(userKey(user, key));
}

bool OptionValues::isTrue(std::string_view text) {
    static constexpr std::string_view TRUE_TEXT = "true";
    if (text.size() != TRUE_TEXT.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Folds ASCII capitals by hand, so the locale has no influence: "TRUE" passes, "true "
        // fails on its length.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != TRUE_TEXT[i]) return false;
    }
    return true;
}

}  // namespace gaming::client
