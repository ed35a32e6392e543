#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Argument.h"

namespace gaming::client {

class ClientOptionsData;
class Message;

// What the backgammon panel keeps between server messages; the game's own
// state is the server's and lives in the movie.
struct BackgammonTableState {
    bool initDone = false;
    bool realMoney = false;
    // The rules and options texts go to the movie once per panel.
    bool currentConstraintsSent = false;
    // The player's seat: "1", "2", or "0" while watching.
    std::optional<std::string> position;
    // The seat the board is seen from: the own seat, or "1" for a watcher.
    std::optional<std::string> viewingPosition;
    // The last board kept, queued again when a player leaves.
    std::optional<Argument> tableStatus;

    // The player holds a seat (not watching).
    bool holdsSeat() const { return position && *position != "0"; }
};

// One thing a server message asks of the panel, in the order it is to be
// done: a movie text, or a call on the client around the panel.
struct BackgammonStep {
    enum class Kind {
        TEXT,             // queue `text` for the movie
        HOLD,             // keep the message until the movie runs
        START_MOVIE,      // start the movie with this message
        UPDATE_PLAYER,    // ask the server for the game's whole state
        REJOIN,           // join again without a seat
        DISPOSE,          // close the panel (FLASHPANEL_DISPOSE)
        ERROR_BOX,        // error box with `text`, the hub as listener
        PANEL_ERROR_BOX,  // error box with `text`, the panel as listener
        MESSAGE_BOX,      // message box with the text of key `text`
        CLEAR_JOINING,    // hide the lobby's joining indication
        GAME_SHUTDOWN,    // the game has ended on the server
        UPDATE_CASHIER,   // the cashier lists the game's balance `text`
        REMOVE_CASHIER,   // the cashier drops the game's balance
        REFRESH_USER,     // ask for the user's details again (the wallet)
        PLAY_GAME,        // the lobby lists the game among the player's own
        INACTIVITY_BOX,   // the server removed the player
        LEAVE_CONFIRMED,  // the server confirmed the player's leave
        UNHANDLED,        // nothing to do; `text` describes the message
    };
    Kind kind;
    std::string text;

    bool operator==(const BackgammonStep&) const = default;
};

// The handlers of the backgammon server's messages: each reads the arguments
// it needs and gives the movie texts and calls in order. A message that lacks
// an argument a handler cannot do without, or whose board or move does not
// read, is refused with a line in the log; the steps before it stand.
//
// Stateless apart from the table state handed in; any thread.
class BackgammonServerMessages {
public:
    using Steps = std::vector<BackgammonStep>;

    BackgammonServerMessages() = delete;

    // The whole server-message task but for the shut-down test: holds what
    // arrives before the movie runs, else dispatches by function.
    static Steps handle(const Message& message, BackgammonTableState& state,
                        const ClientOptionsData* options);

    // Handlers by function.
    static Steps processJoinGame(const Message& m, BackgammonTableState& state,
                                 const ClientOptionsData* options);
    static Steps processLeaveGame(const Message& m, const BackgammonTableState& state);
    static Steps processStartGame(const Message& m, BackgammonTableState& state);
    static Steps processRoll(const Message& m, const BackgammonTableState& state);
    static Steps processMove(const Message& m, const BackgammonTableState& state, bool undo);
    static Steps processComplete(const Message& m, const BackgammonTableState& state);
    static Steps processDouble(const Message& m, const BackgammonTableState& state);
    static Steps processAcceptDoubleStakes(const Message& m, const BackgammonTableState& state);
    static Steps processRejectDouble(const Message& m, const BackgammonTableState& state);
    static Steps processResign(const Message& m, const BackgammonTableState& state);
    static Steps processAcceptResign(const Message& m, const BackgammonTableState& state);
    static Steps processRejectResign(const Message& m, const BackgammonTableState& state);
    static Steps processRematch(const Message& m, const BackgammonTableState& state);
    static Steps processChangeStakes(const Message& m, const BackgammonTableState& state);
    static Steps processAcceptStakes(const Message& m, BackgammonTableState& state);
    static Steps processGlobalTimer(const Message& m);
    static Steps processTimeout(const Message& m, const BackgammonTableState& state);
    static Steps processPlayerDisconnected(const Message& m);
    static Steps processPlayerReconnected(const Message& m);
    static Steps processChat(const Message& m);
    // A refused game action.
    static Steps handleGameActionFailure(const Message& m);

    // "game state updateConfig " with the player's backgammon options, "0,0,0" without options.
    static std::string getUpdateConfigMsg(const ClientOptionsData* options);
    // "game state acceptResign " and the kind's digit.
    static std::string getAcceptResignMsg(const std::optional<ArgumentCodeEnum>& kind);
};

}  // namespace gaming::client
