#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gaming::client {

class GameCardType;

// The numbered results of a hand of poker or of a casino game, as the server
// sends them, with the text that names the hand ("a pair of kings"). The codes
// are compile-time constants; the texts are read from the language file once,
// when a text or a text lookup is first asked for.
class GameResultType {
public:
    static const GameResultType HIGH;
    static const GameResultType PAIR;
    static const GameResultType TWO_PAIR;
    static const GameResultType THREE_KIND;
    static const GameResultType STRAIGHT;
    static const GameResultType FLUSH;
    static const GameResultType FULL_HOUSE;
    static const GameResultType FOUR_KIND;
    static const GameResultType STRAIGHT_FLUSH;
    static const GameResultType FIVE_KIND;
    static const GameResultType ROYAL_FLUSH;
    static const GameResultType ROYAL_ROUTINE;
    static const GameResultType KINGS_OR_BETTER;
    static const GameResultType ROYAL_FLUSH_WITH_WILD;
    static const GameResultType FIVE_KIND_6_TO_K;
    static const GameResultType FIVE_KIND_3_4_OR_5;
    static const GameResultType FIVE_KIND_ACES;
    static const GameResultType FOUR_TWOS_AND_ACE;
    static const GameResultType FOUR_TWOS;
    static const GameResultType JACKS_OR_BETTER;
    static const GameResultType BLACKJACK;
    static const GameResultType SURRENDER;
    static const GameResultType WIN;
    static const GameResultType LOSS;
    static const GameResultType TIE;
    static const GameResultType BUST;
    static const GameResultType INSURANCE_WIN;
    static const GameResultType FIVE_CARD_CHARLIE;
    static const GameResultType RESIGN;
    static const GameResultType GAMMON;
    static const GameResultType BACKGAMMON;
    static const GameResultType FAILED_TO_QUALIFY;
    static const GameResultType BADUGI;
    static const GameResultType ONE_CARD;
    static const GameResultType TWO_CARDS;
    static const GameResultType THREE_CARDS;

    // The row of a result code; nullptr for none.
    static const GameResultType* fromKey(int32_t code);
    // The row of a text; nullptr for none. PAIR and KINGS_OR_BETTER share
    // their text, which gives KINGS_OR_BETTER, the later of the two.
    static const GameResultType* fromValue(std::string_view text);
    // All rows, in code order.
    static std::span<const GameResultType* const> values();

    int32_t getKey() const { return code; }
    // The text of the hand with the cards the server named after the code
    // put in: cards[0] in place of "%card1%", cards[1] in place of "%card2%",
    // as a singular or a plural rank as the result reads. Results that name no
    // card return their text as it is. A card that is missing (too short a
    // list, or nullptr for a rank word that was not understood) leaves its
    // place empty; cards beyond those the result names are ignored.
    std::string getText(std::span<const GameCardType* const> cards) const;
    const std::string& getText() const;

    GameResultType(const GameResultType&) = delete;
    GameResultType& operator=(const GameResultType&) = delete;

    // How a result names the rank of a card: not at all, "king" or "kings".
    enum class CardForm : uint8_t { NONE, SINGULAR, PLURAL };

private:
    constexpr GameResultType(int32_t code, const char* textKey, CardForm card1 = CardForm::NONE,
                             CardForm card2 = CardForm::NONE)
        : code(code), textKey(textKey), card1(card1), card2(card2) {}

    friend struct GameResultTypeTexts;

    const int32_t code;  // 1 to 36, also the row's position + 1
    const char* const textKey;
    const CardForm card1;
    const CardForm card2;
};

}  // namespace gaming::client
