#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/game/casino/CasinoGameData.h"
#include "gaming/client/utils/CurrencyUtils.h"

namespace gaming::client {

// A video poker machine: how many hands are dealt at once (chosen for a machine to create),
// then the machine's state as the server reports it: coin values, the dealt and redealt
// hands with their results, the double-up cards and the current bet.
class VideoPokerGameData : public CasinoGameData {
public:
    VideoPokerGameData() = default;

    int32_t getNumberHands() const { return numberHands; }
    void setNumberHands(int32_t value) { numberHands = value; }

    const std::vector<Decimal>& getCoinValues() const { return coinValues; }
    void setCoinValues(std::vector<Decimal> values) { coinValues = std::move(values); }
    const Text& getDealtCards() const { return dealtCards; }
    void setDealtCards(Text value) { dealtCards = std::move(value); }
    const std::vector<std::string>& getRedealtHands() const { return redealtHands; }
    const std::vector<int32_t>& getWinningHandResultKeys() const { return winningHandResultKeys; }
    const Text& getDoubleUpDealerCard() const { return doubleUpDealerCard; }
    void setDoubleUpDealerCard(Text value) { doubleUpDealerCard = std::move(value); }
    const Text& getDoubleUpPlayerCard() const { return doubleUpPlayerCard; }
    void setDoubleUpPlayerCard(Text value) { doubleUpPlayerCard = std::move(value); }
    const Text& getDoubleUpRedealtHand() const { return doubleUpRedealtHand; }
    void setDoubleUpRedealtHand(Text value) { doubleUpRedealtHand = std::move(value); }
    int32_t getMaxCoins() const { return maxCoins; }
    void setMaxCoins(int32_t value) { maxCoins = value; }
    int32_t getCurrentBetNumCoins() const { return currentBetNumCoins; }
    void setCurrentBetNumCoins(int32_t value) { currentBetNumCoins = value; }
    const Amount& getCurrentBetCoinValue() const { return currentBetCoinValue; }
    void setCurrentBetCoinValue(Amount value) { currentBetCoinValue = std::move(value); }

    // Appends "<hand>,<description>,W" (winning) or ",L"; a winning hand's result key is kept.
    void addRedealtHand(const std::string& hand, const std::string& description, bool winning, int32_t key) {
        redealtHands.push_back(hand + "," + description + "," + (winning ? "W" : "L"));
        if (winning) winningHandResultKeys.push_back(key);
    }
    void clearRedealtHands() {
        redealtHands.clear();
        winningHandResultKeys.clear();
    }
    // The winning keys in decimal joined by ","; empty without any.
    std::string getWinningHandResultKeysAsCSV() const {
        std::string out;
        for (size_t i = 0; i < winningHandResultKeys.size(); ++i) {
            if (i > 0) out += ",";
            out += std::to_string(winningHandResultKeys[i]);
        }
        return out;
    }

private:
    int32_t numberHands = 1;
    std::vector<Decimal> coinValues;
    Text dealtCards;
    std::vector<std::string> redealtHands;
    std::vector<int32_t> winningHandResultKeys;
    Text doubleUpDealerCard;
    Text doubleUpPlayerCard;
    Text doubleUpRedealtHand;
    int32_t maxCoins = 0;
    int32_t currentBetNumCoins = 0;
    Amount currentBetCoinValue = CurrencyUtils::ZERO;
};

}  // namespace gaming::client
