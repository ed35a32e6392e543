#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Deployment values (key texts, server addresses, time-outs, helper programs)
// that must not be fixed in the code. Every such value has a default that the
// caller passes; a deployment overrides it without a rebuild.
//
// Where a value comes from, first match wins:
//  1. The environment variable named after the key: "GC_" followed by the key
//     in upper case, with every character that is not a letter or a digit
//     turned into "_". "cipher.key.aes" is read from GC_CIPHER_KEY_AES.
//  2. The settings file: "client.settings" in the folder of the running
//     program, or the file that the environment variable GC_SETTINGS_FILE
//     names. One "key=value" a line; blanks around key and value are dropped;
//     empty lines and lines starting with "#" or "!" are comments. The file is
//     optional and read once, on first use; only a plain file is read (a
//     symbolic link or a FIFO under the name counts as no file).
//  3. The default value given by the caller.
//
// Values are returned, never logged: several of them are secrets.
class ClientSettings {
public:
    static std::string get(std::string_view key, std::string_view defaultValue);
    // The value when set in the environment or the file; none otherwise.
    static std::optional<std::string> find(std::string_view key);
    // A decimal setting; a missing or malformed value gives the default.
    static int64_t getInt(std::string_view key, int64_t defaultValue);

    // The environment variable that overrides a key.
    static std::string environmentName(std::string_view key);

    // The settings file in use (it need not exist).
    static std::filesystem::path settingsFile();
    // Reads another settings file from now on (tools and tests).
    static void useSettingsFile(const std::filesystem::path& file);
    // Forgets the cached file so that the next lookup reads it again.
    static void reload();

    // The folder that holds the running program.
    static std::filesystem::path programDirectory();

    // Key texts of the enciphered files and values, with their built-in defaults.
    static constexpr std::string_view AES_KEY_SETTING = "cipher.key.aes";
    static constexpr std::string_view USER_KEY_SETTING = "cipher.key.user";
    static constexpr std::string_view NOTES_KEY_SETTING = "cipher.key.notes";
    static constexpr std::string_view CHECKSUM_PASSWORD_SETTING = "checksum.password";
    static std::string aesKeyText();
    static std::string userKeyText();
    static std::string notesKeyText();
    static std::string checksumPassword();

    static constexpr std::string_view SETTINGS_FILE_NAME = "client.settings";
    static constexpr std::string_view SETTINGS_FILE_VARIABLE = "GC_SETTINGS_FILE";
};

}  // namespace gaming::client
