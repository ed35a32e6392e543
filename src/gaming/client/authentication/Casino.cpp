#include "gaming/client/authentication/Casino.h"

#include <algorithm>

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

// Blanks and control characters (code 32 and below) at either end go.
std::string trimmed(const std::string& s) {
    auto keep = [](char c) { return static_cast<unsigned char>(c) > 32; };
    auto first = std::find_if(s.begin(), s.end(), keep);
    auto last = std::find_if(s.rbegin(), s.rend(), keep).base();
    return first < last ? std::string(first, last) : std::string();
}

}  // namespace

void Casino::init(const std::optional<std::string>& roomName, const std::optional<std::string>& email,
                  const std::optional<std::string>& realMoney, const std::optional<std::string>& showAll) {
    {
        std::lock_guard<std::mutex> g(lock);
        // A value of blanks alone would leave texts without a room or an
        // address: it keeps the current one.
        if (roomName && !trimmed(*roomName).empty()) CASINO_ROOM_NAME = trimmed(*roomName);
        if (email && !trimmed(*email).empty()) CASINO_SUPPORT_EMAIL = trimmed(*email);
    }
    if (StringUtils::equalsIgnoreCase(realMoney, "true")) CASINO_REAL_MONEY = true;
    if (StringUtils::equalsIgnoreCase(showAll, "false")) CASINO_SHOW_ALLGROUP_GAMES = false;
}

std::string Casino::getRoomName() {
    std::lock_guard<std::mutex> g(lock);
    return CASINO_ROOM_NAME;
}

std::string Casino::getSupportEmail() {
    std::lock_guard<std::mutex> g(lock);
    return CASINO_SUPPORT_EMAIL;
}

void Casino::reset() {
    std::lock_guard<std::mutex> g(lock);
    CASINO_ROOM_NAME = DEFAULT_ROOM_NAME;
    CASINO_SUPPORT_EMAIL = DEFAULT_SUPPORT_EMAIL;
    CASINO_REAL_MONEY = false;
    CASINO_SHOW_ALLGROUP_GAMES = true;
}

}  // namespace gaming::client
