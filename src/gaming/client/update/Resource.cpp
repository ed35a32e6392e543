/*
 * Turns a manifest entry into text for messages, showing unset text fields as "null", and the
 * manifest's type text into a number.
 */
#include "gaming/client/update/Resource.h"

namespace gaming::client {

namespace {

std::string orNull(const std::optional<std::string>& v) {
    return v ? *v : "null";
}

}  // namespace

// Exactly one digit counts: "3" gives 3, while "03", "4" and an empty text give NO_TYPE.
int32_t Resource::typeFromText(const std::string& text) {
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') return text[0] - '0';
    return NO_TYPE;
}

std::string Resource::toString() const {
    return "Resource (Identifier: " + orNull(identifier) +
           ", RequiredForStartup: " + (requiredForStartup ? "true" : "false") +
           ", DownloadLocation: " + orNull(downloadLocation) + ", TargetLocation: " + orNull(targetLocation) +
           ", Checksum: " + orNull(checksum) + ", Size: " + std::to_string(fileSize) + ")";
}

std::string Resource::description() const {
    return orNull(identifier) + " and file src: " + orNull(downloadLocation) +
           "/target: " + orNull(targetLocation);
}

}  // namespace gaming::client
