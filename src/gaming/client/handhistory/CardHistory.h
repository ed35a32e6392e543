/*
 * Holds one set of cards as four optional strings and appends them to a text as a single
 * self-closing "cards" element. Nothing is checked on the way in; an unset value stays distinct
 * from an empty string until write() hands it to the HistoryText helpers.
 */
#pragma once

#include <optional>
#include <string>

#include "gaming/client/handhistory/HistoryText.h"

namespace gaming::client {

// One set of cards dealt, shown or mucked.
class CardHistory {
public:
    const std::optional<std::string>& getType() const { return type; }
    void setType(std::optional<std::string> v) { type = std::move(v); }
    const std::optional<std::string>& getCards() const { return cards; }
    void setCards(std::optional<std::string> v) { cards = std::move(v); }
    const std::optional<std::string>& getPlayer() const { return player; }
    void setPlayer(std::optional<std::string> v) { player = std::move(v); }
    const std::optional<std::string>& getHandDescription() const { return handDescription; }
    void setHandDescription(std::optional<std::string> v) { handDescription = std::move(v); }

    // Appends to out and leaves what is already there, so a caller can build one text from many
    // records; the element ends its own line.
    void write(std::string& out) const {
        out += "\t\t<cards";
        HistoryText::attributeOrNull(out, "type", type);
        HistoryText::attributeOrNull(out, "cards", cards);
        HistoryText::optionalAttribute(out, "player", player);
        HistoryText::optionalAttribute(out, "hand", handDescription);
        out += "/>";
        out += HistoryText::LINE_END;
    }

private:
    std::optional<std::string> type;
    std::optional<std::string> cards;
    std::optional<std::string> player;
    std::optional<std::string> handDescription;
};

}  // namespace gaming::client
