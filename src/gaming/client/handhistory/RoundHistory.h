/*
 * Collects what happens in one round in three separate lists and appends them to a caller's string
 * as a round element. The add methods keep the order of arrival within a list, but the order
 * between, say, a card and an action is not kept.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/handhistory/CardHistory.h"
#include "gaming/client/handhistory/PlayerActionHistory.h"
#include "gaming/client/handhistory/WinnerHistory.h"

namespace gaming::client {

// One round (street) of a hand: its actions, then its cards, then its awards.
class RoundHistory {
public:
    RoundHistory(std::string roundId, int32_t sequence) : roundId(std::move(roundId)), sequence(sequence) {}

    void addAction(PlayerActionHistory action) { actions.push_back(std::move(action)); }
    void addCards(CardHistory c) { cards.push_back(std::move(c)); }
    void addWinner(WinnerHistory w) { winners.push_back(std::move(w)); }
    // Returned by reference, so a later add can move the elements and leave a caller's iterators
    // or element references dangling.
    const std::vector<PlayerActionHistory>& getActions() const { return actions; }
    const std::vector<CardHistory>& getCards() const { return cards; }
    const std::vector<WinnerHistory>& getWinners() const { return winners; }
    const std::string& getRoundId() const { return roundId; }
    void setRoundId(std::string v) { roundId = std::move(v); }
    int32_t getSequence() const { return sequence; }

    void write(std::string& out) const {
        out += "\t<round";
        HistoryText::attribute(out, "id", roundId);
        HistoryText::attribute(out, "sequence", std::to_string(sequence));
        out += ">";
        out += HistoryText::LINE_END;
        // Each entry appends its own text to the same string; a round with empty lists still gets
        // its opening and closing tags.
        for (const auto& a : actions) a.write(out);
        for (const auto& c : cards) c.write(out);
        for (const auto& w : winners) w.write(out);
        out += "\t</round>";
        out += HistoryText::LINE_END;
    }

private:
    std::string roundId;
    std::vector<CardHistory> cards;
    std::vector<PlayerActionHistory> actions;
    std::vector<WinnerHistory> winners;
    int32_t sequence;
};

}  // namespace gaming::client
