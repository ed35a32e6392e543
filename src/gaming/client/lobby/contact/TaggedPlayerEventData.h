#pragma once

#include <string>

namespace gaming::client {

// Carried by the events CHANGE_TAGGED_PLAYER and REMOVE_TAGGED_PLAYER: the
// contact and his tag number as text (empty once removed).
struct TaggedPlayerEventData {
    TaggedPlayerEventData(std::string nickname, std::string tagId)
        : nickname(std::move(nickname)), tagId(std::move(tagId)) {}
    std::string nickname;
    std::string tagId;
};

}  // namespace gaming::client
