#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/FunctionNameEnum.h"

namespace gaming::client {

class ClientOptionsData;

// One request to the game server, before its header is filled in.
struct BackgammonRequest {
    FunctionNameEnum function;
    std::vector<Argument> arguments;
};

// What the backgammon movie may send and what each of its actions asks of
// the server. A parameter the movie leaves short or unreadable sends nothing
// (logged); the movie's next text is handled as usual.
//
// Stateless; any thread.
class BackgammonMovieCommands {
public:
    BackgammonMovieCommands() = delete;

    // What a text from the movie is, tested in this order.
    enum class TextKind {
        ACTION,       // "system action ...": an action of the table below
        ACKNOWLEDGE,  // "... complete": the text in flight has been shown
        ERROR,        // "system error ..."
        UPDATE_CONFIG,
        ATTENTION,
        OTHER,
    };
    // A movie command ("system ...") is never an acknowledgement, so that a
    // chat line of an action may end in "complete".
    static TextKind classify(std::string_view text);

    enum class ActionKind { REQUEST, REPEAT_LAST_SEND, HELP, UNKNOWN, REFUSED };
    struct Action {
        ActionKind kind = ActionKind::UNKNOWN;
        std::optional<BackgammonRequest> request;
    };
    // The action named by `title` (any case) with its parameter (the rest of
    // the text after the title). `password` goes with a join.
    static Action decodeAction(std::string_view title, const std::optional<std::string>& parameter,
                               const std::optional<std::string>& password);

    // The requests of the panel.
    static BackgammonRequest joinGame(int seat, const std::optional<std::string>& password);
    static BackgammonRequest resign(int kind);
    static BackgammonRequest acceptDouble(bool beaver);
    static BackgammonRequest changeStakes(const std::string& min, const std::string& max);
    static BackgammonRequest chat(const std::string& line);
    static BackgammonRequest plain(FunctionNameEnum function);

    // "system state updateconfig a,b,c": the player's backgammon options from
    // the movie, set on `options`. True when they are to be stored; false
    // when the text has too few words or the table skin does not read (the
    // options read before it stay set, as the movie showed them).
    static bool applyUpdateConfig(std::string_view text, ClientOptionsData& options);
};

}  // namespace gaming::client
