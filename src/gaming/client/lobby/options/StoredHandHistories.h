#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// The player's stored hand histories as the options dialog sees them: the
// folder "history" of the installation holds one folder per nickname, which
// holds one folder per session day named "yyyyMMdd". Only those day folders
// are counted or deleted; anything else in the player's folder is left alone,
// and links are never followed out of it.
class StoredHandHistories {
public:
    static constexpr std::string_view BASE_DIRECTORY = "history";
    static constexpr int64_t KILOBYTE = 1024;
    static constexpr int64_t MEGABYTE = 1048576;

    StoredHandHistories(std::filesystem::path installationDirectory, std::optional<std::string> nickname);

    // The player's folder; none without a nickname that names one folder.
    std::optional<std::filesystem::path> playerDirectory() const;
    // The bytes of the files in the player's day folders.
    int64_t totalSize() const;
    // Deletes every day folder of the player; false when one could not be
    // deleted (the others are deleted all the same).
    bool deleteAll() const;

    // "1.50 <MB>", "12 <KB>" or "100 <bytes>", with the unit texts "00807",
    // "00808" and "00809"; megabytes keep two fraction digits cut toward zero.
    static std::string sizeText(int64_t bytes);
    static bool isSessionName(std::string_view name);

private:
    std::filesystem::path base;
    std::optional<std::string> nickname;
};

}  // namespace gaming::client
