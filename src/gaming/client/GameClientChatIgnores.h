#pragma once

#include <mutex>
#include <set>
#include <string>

namespace gaming::client {

// The players whose chat is hidden for this session; the notes' ignore flag
// is kept apart, in the notes file. Used from any thread.
class GameClientChatIgnores {
public:
    void add(const std::string& nickname);
    void remove(const std::string& nickname);
    bool contains(const std::string& nickname) const;

private:
    mutable std::mutex lock;
    std::set<std::string> ignored;
};

}  // namespace gaming::client
