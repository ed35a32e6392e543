#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gaming::client {

class FlashPanel;
class Message;

// What a poker table does when the server refuses one of its requests (an answer or notice whose
// result is not a success): the box that tells the player why, the commands for the movie, and
// the repair the refusal calls for. The panel carries it out; deciding needs nothing but the
// message, so the whole table of refusals is one pure function.
struct PokerRefusal {
    // The text of the error box; none: no box.
    std::optional<std::string> box;
    // The movie's commands, in order.
    std::vector<std::string> commands;
    // The table is closed: the half-made or dead panel must not stay filed and counted.
    bool dispose = false;
    // The lobby stops showing the join as under way.
    bool clearJoining = false;
    // A fresh snapshot of the table is asked for (the server says the player is there already).
    bool snapshot = false;
    // The player is joined again as a watcher (the server forgot the player).
    bool rejoinAsWatcher = false;
    // A deposit that waits for the table is looked at again.
    bool pendingDeposit = false;
    // The player is moved to the table the server names.
    bool transfer = false;
    std::optional<std::string> newInstanceId;
    std::optional<std::string> newServerId;
};

class PokerGameResponses {
public:
    PokerGameResponses() = delete;

    // None when the message is no refusal (no result, or a success) or is neither an answer nor a
    // notice. `bettingFunction`: the message's function is one of the table's bets.
    // `tableStarted`: the table's movie has started.
    static std::optional<PokerRefusal> decide(const Message& message, bool bettingFunction,
                                              bool tableStarted);

    // Redraws the title of the panel's window when it is a game window (a mixed table's title
    // names the game in play).
    static std::function<void()> titleRedraw(const FlashPanel& panel);
};

}  // namespace gaming::client
