#pragma once
// What the sandbox's game servers send the client: a message of a game server for one game (its
// table's own number in the header when the game numbers its messages), the argument that carries
// a code, and the tournament-start notice that seats the player at a game.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

// The name the player logged in with, which the site's answers give him everywhere: the site takes
// any user name with its password, so the name typed at login is the player's. "sandbox" until a
// login (a test that drives a part of the site without one). One site at a time per process.
class PlayerName {
public:
    static constexpr const char* BEFORE_LOGIN = "sandbox";
    static std::string get() {
        std::lock_guard g(lock());
        return name();
    }
    // A login's user name; an empty one changes nothing.
    static void set(const std::string& typed) {
        if (typed.empty()) return;
        std::lock_guard g(lock());
        name() = typed;
    }
    static void reset() {
        std::lock_guard g(lock());
        name() = BEFORE_LOGIN;
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::string& name() {
        static std::string n = BEFORE_LOGIN;
        return n;
    }
};

// The number of a new hand. A site numbers its hands once over all its tables and all time, and the
// player's day of hand histories is read by these numbers: a number given again would hide a hand
// in the viewer. The numbers follow the clock in milliseconds (a hand takes far longer to deal than
// a millisecond), so a sandbox started again later goes on above every number it gave before.
// They count from 2026 rather than 1970: the client's traces hide every run of 13 to 19 digits that
// could be a card number, which the clock's thirteen digits were one time in ten, and a hand whose
// number is hidden cannot be told from another there.
class HandIds {
public:
    static std::string next() {
        static std::mutex m;
        static int64_t last = 0;
        constexpr int64_t FROM_2026 = 1767225600000;  // 2026-01-01 00:00 UTC, in milliseconds
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count() -
                            FROM_2026;
        std::lock_guard g(m);
        last = std::max(last + 1, now);
        return std::to_string(last);
    }
};

// A message of a game server as the client reads it: the game servers number a table's messages
// in the header's request time, which the client's own writer never sends.
inline std::string numberedText(const gaming::client::Message& m, int64_t sequence) {
    std::string t = gaming::client::XMLParser::marshal(m);
    const std::string at = "<message ";
    if (t.rfind(at, 0) == 0) t.insert(at.size(), "requestTime=\"" + std::to_string(sequence) + "\" ");
    return t;
}

// An argument whose first code is given, with a first value if one is.
inline gaming::client::Argument flag(gaming::client::ArgumentNameEnum name,
                                     gaming::client::ArgumentCodeEnum code,
                                     std::optional<std::string> value1 = std::nullopt) {
    gaming::client::Argument a(name);
    a.setCode1(code);
    if (value1) a.setValue1(*value1);
    return a;
}

// An argument whose values are given by position; each value travels beside a DATA code unless
// a code is given for that position.
inline gaming::client::Argument values(
    gaming::client::ArgumentNameEnum name, std::initializer_list<std::pair<int, std::string>> items,
    std::initializer_list<std::pair<int, gaming::client::ArgumentCodeEnum>> codes = {}) {
    gaming::client::Argument a(name);
    for (const auto& [k, value] : items) {
        a.setCode(k, gaming::client::ArgumentCodeEnum::DATA);
        a.setValue(k, value);
    }
    for (const auto& [k, code] : codes) a.setCode(k, code);
    return a;
}

// One message of a game's server to the player's session.
class GameServerMessage {
public:
    GameServerMessage(gaming::client::MessageTypeEnum type, gaming::client::FunctionNameEnum function,
                      int64_t instance, int32_t server, int32_t id = 0)
        : m(gaming::client::Message::create(type, gaming::client::ServiceEnum::CLIENT, function)) {
        m->setInstanceId(instance);
        m->setServerId(server);
        m->setSessionId(testsupport::TestRouter::SESSION_ID);
        m->setId(id);
    }
    // The game's number for the message, which its text then carries.
    GameServerMessage& numbered(int64_t sequence) {
        m->setRequestTime(sequence);
        sequenced = true;
        return *this;
    }
    GameServerMessage& add(gaming::client::Argument a) {
        m->getFunction()->getArgument().push_back(std::move(a));
        return *this;
    }
    GameServerMessage& code(gaming::client::ArgumentNameEnum name, gaming::client::ArgumentCodeEnum c) {
        return add(flag(name, c));
    }
    GameServerMessage& data(gaming::client::ArgumentNameEnum name, const std::string& v) {
        return add(gaming::client::Argument::data(name, v));
    }
    GameServerMessage& success() {
        return code(gaming::client::ArgumentNameEnum::RESULT, gaming::client::ArgumentCodeEnum::SUCCESS);
    }
    gaming::client::Message& message() { return *m; }
    std::string text() const {
        return sequenced ? numberedText(*m, m->getRequestTime()) : gaming::client::XMLParser::marshal(*m);
    }

private:
    std::shared_ptr<gaming::client::Message> m;
    bool sequenced = false;
};

// The server's notice that a tournament's game has started for the player: the client opens it
// through the game processor's join, as it would any seat the site gives the player.
inline std::string seatNotice(int64_t instance, int32_t server, int32_t gameTypeId, const std::string& name) {
    using gaming::client::ArgumentNameEnum;
    return GameServerMessage(gaming::client::MessageTypeEnum::NOTIFY,
                             gaming::client::FunctionNameEnum::TOURNAMENT_START, instance, server)
        .data(ArgumentNameEnum::GAME_TYPE_ID, std::to_string(gameTypeId))
        .data(ArgumentNameEnum::GAME_NAME, name)
        .text();
}

}  // namespace sandbox
