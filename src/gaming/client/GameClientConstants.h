#pragma once

#include <string>
#include <string_view>

namespace gaming::client {

// The client's fixed names: command-line prefixes, its own files and helper
// programs, the single-instance marker, and the key texts of the enciphered
// files. The key texts are deployment settings (ClientSettings) with
// built-in defaults, so they are functions rather than constants.
class GameClientConstants {
public:
    // Command-line options.
    static constexpr std::string_view AFFILIATE_ID_ARG = "-a=";
    static constexpr std::string_view ROUTER_ID_ARG = "-gr=";
    static constexpr std::string_view GAMELIST_ID_ARG = "-gl=";
    static constexpr std::string_view DIMENSION_ARG = "-d=";
    static constexpr std::string_view MAC_ADDRESS_ARG = "-m=";
    static constexpr std::string_view CASINO_ID_ARG = "-c=";
    static constexpr std::string_view ENVIRONMENT_ID_ARG = "-e=";
    static constexpr std::string_view PROPERTIES_URL_ARG = "-p=";
    static constexpr std::string_view PROPERTIES_BACKUP_URL_ARG = "-bp=";
    static constexpr std::string_view USE_LOCAL_RESOURCE_ARG = "-r=";
    static constexpr std::string_view UPDATE_MODE_ARG = "-u";
    static constexpr std::string_view CORE_UPDATE_ARG = "-su";

    // Programs and files beside the client.
    static constexpr std::string_view CLIENT_EXECUTABLE = "client.exe";
    static constexpr std::string_view UPDATE_EXECUTABLE = "refitter.exe";
    static constexpr std::string_view UPDATE_TEMP_PREFIX = "_tmp_";
    static constexpr std::string_view STARTUP_PROPS = "startup.dat";
    static constexpr std::string_view USER_PROPS = "user.dat";
    static constexpr std::string_view NOTES = "notes.dat";
    static constexpr std::string_view CREATE_USER_PROPS = "cu.dat";
    static constexpr std::string_view IGNORE_PLAYER = "IGNORED";
    static constexpr std::string_view POKER_EXCEPTIONS_FILE = "poker.jex";
    static constexpr std::string_view POKER_WARNINGS_FILE = "warn.jex";
    static constexpr std::string_view SETUP_PROGRAM = "setup.dat";
    static constexpr std::string_view GUID_EXE = "poker.dat";
    static constexpr std::string_view MACHINE_SPECS_EXE = "machine.dat";
    static constexpr std::string_view FLASH_DETECT_EXE = "FlashDetect.exe";
    static constexpr std::string_view UNIQUE_SHELL_ID = "{457E02F3-AD33-420c-A0CC-D55BC3AD018B}";

    // Key texts (AES: start-up file, client properties, created account,
    // enciphered command-line values; triple DES: user data, crash and
    // warning files, bug report; triple DES: player notes).
    static std::string STARTUP_PROPS_KEY();
    static std::string CLIENT_PROPS_KEY();
    static std::string CREATE_USER_KEY();
    static std::string USER_PROPS_KEY();
    static std::string DEBUG_FILE_KEY();
    static std::string BUG_REPORT_KEY();
    static std::string NOTES_KEY();
};

}  // namespace gaming::client
