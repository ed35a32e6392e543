#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// Carried by the event NOTES_UPDATE: the note about a player, none once removed.
struct UpdatePlayerNoteData {
    UpdatePlayerNoteData(std::string nickname, std::optional<std::string> note)
        : nickname(std::move(nickname)), note(std::move(note)) {}
    std::string nickname;
    std::optional<std::string> note;
};

}  // namespace gaming::client
