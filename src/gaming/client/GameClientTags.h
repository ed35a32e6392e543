#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace gaming::client {

// The tags of the player's contacts as the server last confirmed them (tag
// answers, contact events), each with whether the contact is online. Used
// from the message dispatcher and the UI thread.
class GameClientTags {
public:
    struct Contact {
        int32_t tagId = 0;
        bool online = false;
    };

    // None for a player the server has said nothing about this session; a
    // tag of 0 for one known to be untagged.
    std::optional<Contact> find(const std::string& nickname) const;
    void put(const std::string& nickname, Contact contact);
    // An unknown contact is added, offline.
    void setTag(const std::string& nickname, int32_t tagId);
    // Only a known contact changes.
    void setOnline(const std::string& nickname, bool online);

private:
    mutable std::mutex lock;
    std::map<std::string, Contact> contacts;
};

}  // namespace gaming::client
