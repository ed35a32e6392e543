/*
 * Measures and deletes the day folders under one player's history folder. Both totalSize and
 * deleteAll ask playerDirectory for the folder, then walk the list that sessionFolders returns.
 * Nothing is cached, so a size taken after a deletion reflects what is on disk then.
 */
#include "gaming/client/lobby/options/StoredHandHistories.h"

#include <cstdio>
#include <system_error>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/lang/LanguageMgr.h"

namespace fs = std::filesystem;

namespace gaming::client {

namespace {

// The day folders of the player, never through a link.
std::vector<fs::path> sessionFolders(const fs::path& player) {
    // Collected in full before returning, so deleteAll does not remove folders from a directory
    // that is still being iterated.
    std::vector<fs::path> folders;
    std::error_code ec;
    // symlink_status looks at the entry itself, so a player folder that is a link, or is missing,
    // gives an empty list.
    if (!fs::is_directory(fs::symlink_status(player, ec))) return folders;
    for (const auto& entry : fs::directory_iterator(player, ec)) {
        std::error_code statusError;
        if (StoredHandHistories::isSessionName(entry.path().filename().string()) &&
            fs::is_directory(entry.symlink_status(statusError)))
            folders.push_back(entry.path());
    }
    return folders;
}

}  // namespace

StoredHandHistories::StoredHandHistories(fs::path installationDirectory, std::optional<std::string> nickname)
    : base(std::move(installationDirectory) / std::string(BASE_DIRECTORY)), nickname(std::move(nickname)) {}

bool StoredHandHistories::isSessionName(std::string_view name) {
    // Checks the form, not the calendar: "20240131" and "99999999" pass, "2024-01-31" does not.
    return name.size() == 8 && name.find_first_not_of("0123456789") == std::string_view::npos;
}

std::optional<fs::path> StoredHandHistories::playerDirectory() const {
    // These names would lead away from a folder directly under base; ".." would give the
    // installation directory itself.
    if (!nickname || nickname->empty() || *nickname == "." || *nickname == ".." ||
        nickname->find_first_of("/\\") != std::string::npos || nickname->find('\0') != std::string::npos)
        return std::nullopt;
    return base / *nickname;
}

int64_t StoredHandHistories::totalSize() const {
    auto player = playerDirectory();
    if (!player) return 0;
    int64_t total = 0;
    for (const fs::path& folder : sessionFolders(*player)) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            std::error_code fileError;
            if (fs::is_regular_file(entry.symlink_status(fileError))) {
                const auto size = entry.file_size(fileError);
                // On failure file_size returns the largest unsigned value, which would count as -1
                // here, so a file that vanished meanwhile is skipped.
                if (!fileError) total += static_cast<int64_t>(size);
            }
        }
    }
    return total;
}

bool StoredHandHistories::deleteAll() const {
    auto player = playerDirectory();
    // No usable nickname means there is nothing to delete, which counts as success.
    if (!player) return true;
    bool all = true;
    for (const fs::path& folder : sessionFolders(*player)) {
        std::error_code ec;
        fs::remove_all(folder, ec);
        if (ec) {
            LogMgr::writeToLog("Unable to delete hand history folder " + folder.string() + ": " +
                               ec.message());
            all = false;
        }
    }
    return all;
}

std::string StoredHandHistories::sizeText(int64_t bytes) {
    return PlayerHistoryMgr::sizeText(bytes);
}

}  // namespace gaming::client
