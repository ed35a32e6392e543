#pragma once
// The sandbox site's backgammon game, answered on the router. A backgammon game can be created
// (GET_SERVER_ID, then CREATE_GAME) and is joined in seat 1, as is a game the lobby lists; the opponent
// "Gammoner" then takes seat 2 and a short game runs on a board that keeps both sides' checkers,
// with a fixed sequence of dice: the player opens with 3-1, the opponent rolls 6-4 and runs, the
// player may double, which the opponent takes, and rolls 5-2; the opponent's 4-2 hits a blot left
// on the player's 11 (two checkers down from the midpoint leave one); the player rolls 6-3, and
// a checker on the bar comes in only with the 3. Each roll offers the moves the rules allow.
// Later rolls are small ones. The player may resign at any turn, which the opponent accepts. Chat lines
// come back as the table's chat; a leave is
// confirmed. A second game, WATCHED_GAME, is already played by two others: joining it makes the player a
// watcher, who sees the board and a move and plays nothing. The lobby's game in progress,
// GAME_IN_PROGRESS, is watched too: a race in which black bears off and white hits, takes the hit back,
// plays another move and bears off.
//
// The player's play-money balance in the cashier pays the stake: 1.00 when the game starts and as
// much again when the cube is taken; the game's balance is the stake it holds, lost with a
// resignation and given back when the player leaves a game before its end.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Message.h"
#include "support/TestRouter.h"

namespace sandbox {

class SandboxCashier;

class SandboxBackgammon {
public:
    static constexpr int64_t GAME_ID = 8001;
    static constexpr int64_t WATCHED_GAME = 8002;
    static constexpr int32_t SERVER_ID = 12;
    // The games the sandbox lobby lists: joining one from the lobby plays the same short game,
    // except the one it lists as in progress, which the player watches near its end.
    static constexpr int64_t LISTED_GAMES[] = {4001, 4002};
    static constexpr int64_t GAME_IN_PROGRESS = 4001;
    static constexpr const char* OPPONENT = "Gammoner";
    // The starting position in the server's notation: each point as colour and count.
    static constexpr const char* START_BOARD = "w2|||||b5||b3||||w5|b5||||w3||w5|||||b2";
    // The race of the game in progress, points 24 to 1 as white sees them.
    static constexpr const char* RACE_BOARD = "w1|b1|b1||b2|b3|||||||||||||w4|w3||w2||";

    explicit SandboxBackgammon(std::shared_ptr<SandboxCashier> cashier = nullptr);

    static testsupport::TestRouter::Responder responder(std::shared_ptr<SandboxBackgammon> game);
    std::optional<std::vector<std::string>> answer(const gaming::client::Message& request);

    // A TOURNAMENT_START notice that seats the player at the backgammon game: the game
    // processor's join entry opens it, as it opens a table the site puts the player at.
    static std::string seatNotice();
    // The same notice for the watched game.
    static std::string watchNotice();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace sandbox
