/*
 * Adds a seat and two flags to the inherited nickname and balance and writes a player as one line
 * of XML text. Both flags start false and change only through their setters.
 */
#pragma once

#include "gaming/client/handhistory/HistoryText.h"
#include "gaming/client/handhistory/PlayerHistory.h"

namespace gaming::client {

// A poker player: the seat, and whether the player holds the button and was
// dealt into the hand.
class PokerPlayerHistory : public PlayerHistory {
public:
    PokerPlayerHistory(std::optional<std::string> seat, std::optional<std::string> nickname,
                       std::optional<std::string> balance)
        : PlayerHistory(std::move(nickname), std::move(balance)), seat(std::move(seat)) {}

    const std::optional<std::string>& getSeat() const { return seat; }
    void setSeat(std::optional<std::string> v) { seat = std::move(v); }
    bool isDealer() const { return dealer; }
    void setDealer(bool v) { dealer = v; }
    bool isDealtIn() const { return dealtIn; }
    void setDealtIn(bool v) { dealtIn = v; }

    std::optional<std::string> toXMLString() const override {
        std::string out = "\t\t<player";
        HistoryText::attributeOrNull(out, "seat", seat);
        HistoryText::attributeOrNull(out, "nickname", nickname);
        // The dollar sign goes in front of whatever is there: a balance of 25 gives $25 and a
        // missing one gives $null. The dealer flag is not among the attributes written.
        HistoryText::attribute(out, "balance", "$" + balance.value_or("null"));
        HistoryText::attribute(out, "dealtin", dealtIn ? "true" : "false");
        out += " />";
        out += HistoryText::LINE_END;
        return out;
    }

private:
    std::optional<std::string> seat;
    bool dealer = false;
    bool dealtIn = false;
};

}  // namespace gaming::client
