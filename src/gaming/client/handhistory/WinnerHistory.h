/*
 * Holds the details of one pot award, filled in through setters, and appends them to a string as a
 * single winner element. Everything is optional except the uncalled flag, which starts false.
 */
#pragma once

#include <optional>
#include <string>

#include "gaming/client/handhistory/HistoryText.h"

namespace gaming::client {

// One pot award.
class WinnerHistory {
public:
    const std::optional<std::string>& getPlayer() const { return player; }
    void setPlayer(std::optional<std::string> v) { player = std::move(v); }
    const std::optional<std::string>& getAmount() const { return amount; }
    void setAmount(std::optional<std::string> v) { amount = std::move(v); }
    const std::optional<std::string>& getHandDescription() const { return handDescription; }
    void setHandDescription(std::optional<std::string> v) { handDescription = std::move(v); }
    const std::optional<std::string>& getPotType() const { return potType; }
    void setPotType(std::optional<std::string> v) { potType = std::move(v); }
    const std::optional<std::string>& getPotNumber() const { return potNumber; }
    void setPotNumber(std::optional<std::string> v) { potNumber = std::move(v); }
    bool isUnCalledPot() const { return unCalledPot; }
    void setUnCalledPot(bool v) { unCalledPot = v; }

    void write(std::string& out) const {
        // Two tabs place the element one level inside the round element, which RoundHistory
        // indents by one.
        out += "\t\t<winner";
        // The amount is passed on as it stands; no dollar sign is put in front, unlike the balance
        // in PokerPlayerHistory.
        HistoryText::attributeOrNull(out, "amount", amount);
        HistoryText::attribute(out, "uncalled", unCalledPot ? "true" : "false");
        // The order of these calls fixes the order of the attributes in the output, which differs
        // from the order of the fields below.
        HistoryText::optionalAttribute(out, "potnumber", potNumber);
        HistoryText::optionalAttribute(out, "player", player);
        HistoryText::optionalAttribute(out, "hand", handDescription);
        HistoryText::optionalAttribute(out, "pottype", potType);
        out += "/>";
        out += HistoryText::LINE_END;
    }

private:
    std::optional<std::string> player;
    std::optional<std::string> amount;
    std::optional<std::string> handDescription;
    std::optional<std::string> potType;
    std::optional<std::string> potNumber;
    bool unCalledPot = false;
};

}  // namespace gaming::client
