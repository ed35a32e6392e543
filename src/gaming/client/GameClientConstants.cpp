/*
 * Maps seven key names onto three texts from ClientSettings: three names share the AES text, three
 * the user text, and the notes have their own. Changing one of those settings therefore changes
 * the key under every name that shares it.
 */
#include "gaming/client/GameClientConstants.h"

#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

std::string GameClientConstants::STARTUP_PROPS_KEY() {
    return ClientSettings::aesKeyText();
}
std::string GameClientConstants::CLIENT_PROPS_KEY() {
    return ClientSettings::aesKeyText();
}
std::string GameClientConstants::CREATE_USER_KEY() {
    return ClientSettings::aesKeyText();
}
std::string GameClientConstants::USER_PROPS_KEY() {
    return ClientSettings::userKeyText();
}
std::string GameClientConstants::DEBUG_FILE_KEY() {
    return ClientSettings::userKeyText();
}
std::string GameClientConstants::BUG_REPORT_KEY() {
    return ClientSettings::userKeyText();
}
std::string GameClientConstants::NOTES_KEY() {
    return ClientSettings::notesKeyText();
}

}  // namespace gaming::client
