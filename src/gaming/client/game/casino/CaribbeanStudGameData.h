/*
 * Stores what is known of one Caribbean stud table between server messages, so that texts for the
 * movie can be built at any time from the last values received. The setters store what they are
 * given without checking it, and an empty amount or text means that no usable value is known. The
 * getters return references into the record, so what they refer to changes with the next set.
 */
#pragma once

#include "gaming/client/game/casino/CasinoTableGameData.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

// A Caribbean stud table: its limits (chosen for a table to create, then as the server
// reports them), the hand in play against the dealer's, the ante and bet, and the jackpot
// with the player's side bet.
class CaribbeanStudGameData : public CasinoTableGameData {
public:
    CaribbeanStudGameData() = default;

    bool isDealerHandQualified() const { return dealerHandQualified; }
    void setDealerHandQualified(bool value) { dealerHandQualified = value; }
    bool isPlacedJackpotBet() const { return placedJackpotBet; }
    void setPlacedJackpotBet(bool value) { placedJackpotBet = value; }
    const Amount& getJackpotWinnings() const { return jackpotWinnings; }
    void setJackpotWinnings(Amount value) { jackpotWinnings = std::move(value); }
    const Text& getJackpotPaytable() const { return jackpotPaytable; }
    void setJackpotPaytable(Text value) { jackpotPaytable = std::move(value); }
    const Amount& getJackpotBet() const { return jackpotBet; }
    void setJackpotBet(Amount value) { jackpotBet = std::move(value); }
    const Amount& getJackpotBalance() const { return jackpotBalance; }
    void setJackpotBalance(Amount value) { jackpotBalance = std::move(value); }
    const Text& getPlayerHand() const { return playerHand; }
    void setPlayerHand(Text value) { playerHand = std::move(value); }
    const Text& getPlayerHandDescription() const { return playerHandDescription; }
    void setPlayerHandDescription(Text value) { playerHandDescription = std::move(value); }
    const Text& getDealerFaceCard() const { return dealerFaceCard; }
    void setDealerFaceCard(Text value) { dealerFaceCard = std::move(value); }
    const Text& getDealerHand() const { return dealerHand; }
    void setDealerHand(Text value) { dealerHand = std::move(value); }
    const Text& getDealerHandDescription() const { return dealerHandDescription; }
    void setDealerHandDescription(Text value) { dealerHandDescription = std::move(value); }
    const Amount& getBetAmount() const { return betAmount; }
    void setBetAmount(Amount value) { betAmount = std::move(value); }
    const Amount& getAnteAmount() const { return anteAmount; }
    void setAnteAmount(Amount value) { anteAmount = std::move(value); }

private:
    bool dealerHandQualified = false;
    // Cleared by the panel at the start of each message it reads, so it describes the latest
    // message and not the whole hand.
    bool placedJackpotBet = false;
    // Starts at zero while the other amounts start empty. The bet and fold texts are held back
    // when this is empty, so a hand can be settled even if the server has not mentioned jackpot
    // winnings.
    Amount jackpotWinnings = CurrencyUtils::ZERO;
    Text jackpotPaytable;
    Amount jackpotBet;
    Amount jackpotBalance;
    Text playerHand;
    Text playerHandDescription;
    // Filled either from the server's single face card or from the first card of the dealer's
    // whole hand.
    Text dealerFaceCard;
    Text dealerHand;
    Text dealerHandDescription;
    // Comes from the server, or is set to twice the ante when the panel rebuilds a hand in play.
    Amount betAmount;
    Amount anteAmount;
};

}  // namespace gaming::client
