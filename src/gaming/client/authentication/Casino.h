#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

namespace gaming::client {

// The room's settings from the client properties, read by most of the client
// in texts and decisions. There are no instances. The hub sets them once at
// start-up (init); the texts are read through their getters, which take a
// lock, because tests and a late property fetch may set them again while
// other threads read.
class Casino {
public:
    Casino() = delete;

    static constexpr const char* DEFAULT_ROOM_NAME = "Card Room";
    static constexpr const char* DEFAULT_SUPPORT_EMAIL = "support@example.com";

    // From "casino.name", "casino.email", "casino.realMoney" and
    // "casino.showAllGroupGames", in this order. A name or address is trimmed
    // of blanks and control characters; none, or nothing left, keeps the
    // current value. Real money becomes true only for "true" (any
    // case); showing all group games becomes false only for "false".
    static void init(const std::optional<std::string>& roomName, const std::optional<std::string>& email,
                     const std::optional<std::string>& realMoney, const std::optional<std::string>& showAll);

    static std::string getRoomName();
    static std::string getSupportEmail();
    static bool isRealMoney() { return CASINO_REAL_MONEY.load(); }
    static bool isShowAllGroupGames() { return CASINO_SHOW_ALLGROUP_GAMES.load(); }

    // Back to the defaults (tests).
    static void reset();

    static inline std::atomic<bool> CASINO_REAL_MONEY{false};
    static inline std::atomic<bool> CASINO_SHOW_ALLGROUP_GAMES{true};

private:
    static inline std::mutex lock;
    static inline std::string CASINO_ROOM_NAME = DEFAULT_ROOM_NAME;
    static inline std::string CASINO_SUPPORT_EMAIL = DEFAULT_SUPPORT_EMAIL;
};

}  // namespace gaming::client
