/*
 * Holds one event of a hand and appends it to the record's text as a single line with an empty
 * element. The sequence number and the type are written for each event, while player, amount and
 * text appear only when they are set.
 */
#pragma once

#include <optional>
#include <string>

#include "gaming/client/handhistory/HistoryText.h"

namespace gaming::client {

// One action or event of a hand, numbered across the hand.
class PlayerActionHistory {
public:
    PlayerActionHistory(int32_t sequence, std::string actionType, std::optional<std::string> amount,
                        std::optional<std::string> player, std::optional<std::string> text)
        : sequence(sequence),
          actionType(std::move(actionType)),
          amount(std::move(amount)),
          player(std::move(player)),
          text(std::move(text)) {}

    int32_t getSequence() const { return sequence; }
    const std::string& getActionType() const { return actionType; }
    const std::optional<std::string>& getAmount() const { return amount; }
    const std::optional<std::string>& getPlayer() const { return player; }
    const std::optional<std::string>& getText() const { return text; }

    // Appends to the caller's text and leaves what is there untouched. Event 3, a BET of "5" by
    // "P1" without text, gets sequence="3" type="BET" player="P1" amount="5" in that order and no
    // text attribute.
    void write(std::string& out) const {
        out += "\t\t<event";
        HistoryText::attribute(out, "sequence", std::to_string(sequence));
        HistoryText::attribute(out, "type", actionType);
        HistoryText::optionalAttribute(out, "player", player);
        HistoryText::optionalAttribute(out, "amount", amount);
        HistoryText::optionalAttribute(out, "text", text);
        out += "/>";
        out += HistoryText::LINE_END;
    }

private:
    int32_t sequence;
    std::string actionType;
    std::optional<std::string> amount;
    std::optional<std::string> player;
    std::optional<std::string> text;
};

}  // namespace gaming::client
