/*
 * Turns the events of a poker hand into calls on the inherited recording functions, each event
 * with its own fixed action name. Arguments arrive by value and are moved on, so a caller can hand
 * over its texts without a copy. Beyond the inherited record the class holds just the dealer's
 * seat, and it marks players as dealt in by finding them by seat in the inherited player table.
 */
#pragma once

#include "gaming/client/handhistory/GameHistory.h"

namespace gaming::client {

// A poker hand: the poker actions and the dealer's seat.
class PokerGameHistory : public GameHistory {
public:
    using GameHistory::GameHistory;
    using Text = std::optional<std::string>;

    std::optional<std::string> toXMLString() const override;

    void addWinner(Text player, Text amount, Text potNumber, Text potType, Text handDescription,
                   bool unCalled) {
        // The texts all have the same type, so the compiler cannot catch a swap: the amount goes
        // before the player here, the reverse of this method's own order.
        winner(std::move(amount), std::move(player), std::move(potNumber), std::move(potType),
               std::move(handDescription), unCalled);
    }
    void allIn(Text player, Text amount) { playerAction("ALL_IN", std::move(amount), std::move(player)); }
    void ante(Text player, Text amount) { playerAction("ANTE", std::move(amount), std::move(player)); }
    void bet(Text player, Text amount) { playerAction("BET", std::move(amount), std::move(player)); }
    void bigBlind(Text player, Text amount) {
        playerAction("BIG_BLIND", std::move(amount), std::move(player));
    }
    void bringIn(Text player, Text amount) { playerAction("BRING_IN", std::move(amount), std::move(player)); }
    void call(Text player, Text amount) { playerAction("CALL", std::move(amount), std::move(player)); }
    void complete(Text player, Text amount) {
        playerAction("COMPLETE", std::move(amount), std::move(player));
    }
    void initialBlind(Text player, Text amount) {
        playerAction("INITIAL_BLIND", std::move(amount), std::move(player));
    }
    void raise(Text player, Text amount) { playerAction("RAISE", std::move(amount), std::move(player)); }
    void returnBlind(Text player, Text amount) {
        playerAction("RETURN_BLIND", std::move(amount), std::move(player));
    }
    void smallBlind(Text player, Text amount) {
        playerAction("SMALL_BLIND", std::move(amount), std::move(player));
    }
    void draw(Text player, Text text) {
        // The nullopt fills the amount's place, so that player and text keep their positions; fold
        // and rabbitHunt do the same.
        playerAction("DRAW", std::nullopt, std::move(player), std::move(text));
    }
    void fold(Text player, Text text) {
        playerAction("FOLD", std::nullopt, std::move(player), std::move(text));
    }
    void rabbitHunt(Text player, Text text) {
        playerAction("RABBIT", std::nullopt, std::move(player), std::move(text));
    }
    void check(Text player) { playerAction("CHECK", std::move(player)); }
    void muck(Text player) { playerAction("MUCK", std::move(player)); }
    void playerLeft(Text player) { playerAction("LEAVE", std::move(player)); }
    void playerOut(Text player) { playerAction("PLAYER_OUT", std::move(player)); }
    void show(Text player) { playerAction("SHOW", std::move(player)); }
    void sitIn(Text player) { playerAction("SIT_IN", std::move(player)); }
    void sitOut(Text player) { playerAction("SIT_OUT", std::move(player)); }
    void gameCancelled() { playerAction("GAME_CANCELLED"); }
    void chat(Text player, Text text) {
        // Goes to sequencePlayerAction with an explicit -1, unlike the other actions, which use
        // playerAction.
        sequencePlayerAction(-1, "CHAT", std::nullopt, std::move(player), std::move(text));
    }
    // Records the seat alone; no player's own dealer flag is changed here.
    void setDealer(Text seat) { dealerSeat = std::move(seat); }
    const Text& getDealerSeat() const { return dealerSeat; }
    void setPlayerDealtIn(const std::string& seat, bool dealtIn) {
        auto it = players.find(seat);
        // An unknown seat or a null entry is ignored, so the player must be in the table before
        // this call or the flag is lost.
        if (it != players.end() && it->second) it->second->setDealtIn(dealtIn);
    }

private:
    Text dealerSeat;
};

}  // namespace gaming::client
