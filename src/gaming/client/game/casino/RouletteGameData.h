#pragma once

#include <string>
#include <vector>

#include "gaming/client/game/casino/CasinoTableGameData.h"

namespace gaming::client {

// A roulette table: its limits (chosen for a table to create, then as the server reports
// them) and the latest spin: its result, the winning bet types, the bets that won and lost,
// and the table's spin history.
class RouletteGameData : public CasinoTableGameData {
public:
    RouletteGameData() = default;

    const Amount& getBetAmount() const { return betAmount; }
    void setBetAmount(Amount value) { betAmount = std::move(value); }
    const Text& getSpinResult() const { return spinResult; }
    void setSpinResult(Text value) { spinResult = std::move(value); }
    const Text& getWinningBetTypes() const { return winningBetTypes; }
    void setWinningBetTypes(Text value) { winningBetTypes = std::move(value); }
    const std::vector<std::string>& getWinningBets() const { return winningBets; }
    const std::vector<std::string>& getLosingBets() const { return losingBets; }
    void addWinningBet(const std::string& bet) { winningBets.push_back(bet); }
    void addLosingBet(const std::string& bet) { losingBets.push_back(bet); }
    void clearWinningBets() { winningBets.clear(); }
    void clearLosingBets() { losingBets.clear(); }
    const Text& getSpinHistory() const { return spinHistory; }
    void setSpinHistory(Text value) { spinHistory = std::move(value); }

private:
    Amount betAmount;
    Text spinResult;
    Text winningBetTypes;
    std::vector<std::string> winningBets;
    std::vector<std::string> losingBets;
    Text spinHistory;
};

}  // namespace gaming::client
