/*
 * Turns the result codes of a hand into rows and the rows into readable text. The rows are
 * constants built at compile time, and a table in code order leads from a code to its row. The
 * texts come from the language manager and are kept in a second table, filled on first use, which
 * serves both the text of a row and the search for a row by text. The language manager therefore
 * has to be ready before the first text is asked for, while looking up a code needs no texts at
 * all.
 */
#include "gaming/client/game/GameResultType.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "gaming/client/game/GameCardType.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

using F = GameResultType::CardForm;

// constinit guarantees that the rows exist before any code runs, so initialisers of other static
// objects may use them. The forms after the text key say how the first and second card are read; a
// form left out means that the text has no such card filled in.
constinit const GameResultType GameResultType::HIGH{1, "00644", F::SINGULAR};
constinit const GameResultType GameResultType::PAIR{2, "00645", F::PLURAL};
constinit const GameResultType GameResultType::TWO_PAIR{3, "00646", F::PLURAL, F::PLURAL};
constinit const GameResultType GameResultType::THREE_KIND{4, "00647", F::PLURAL};
constinit const GameResultType GameResultType::STRAIGHT{5, "00648", F::SINGULAR};
constinit const GameResultType GameResultType::FLUSH{6, "00649", F::SINGULAR};
constinit const GameResultType GameResultType::FULL_HOUSE{7, "00650", F::PLURAL, F::PLURAL};
constinit const GameResultType GameResultType::FOUR_KIND{8, "00651", F::PLURAL};
constinit const GameResultType GameResultType::STRAIGHT_FLUSH{9, "00652", F::SINGULAR};
constinit const GameResultType GameResultType::FIVE_KIND{10, "00653", F::PLURAL};
constinit const GameResultType GameResultType::ROYAL_FLUSH{11, "00654"};
constinit const GameResultType GameResultType::ROYAL_ROUTINE{12, "00655"};
// Uses the same text key as PAIR, so the two rows read alike and only their codes tell them apart.
constinit const GameResultType GameResultType::KINGS_OR_BETTER{13, "00645", F::PLURAL};
constinit const GameResultType GameResultType::ROYAL_FLUSH_WITH_WILD{14, "00667"};
constinit const GameResultType GameResultType::FIVE_KIND_6_TO_K{15, "00668"};
constinit const GameResultType GameResultType::FIVE_KIND_3_4_OR_5{16, "00669"};
constinit const GameResultType GameResultType::FIVE_KIND_ACES{17, "00670"};
constinit const GameResultType GameResultType::FOUR_TWOS_AND_ACE{18, "00671"};
constinit const GameResultType GameResultType::FOUR_TWOS{19, "00855"};
constinit const GameResultType GameResultType::JACKS_OR_BETTER{20, "00672"};
constinit const GameResultType GameResultType::BLACKJACK{21, "00571"};
constinit const GameResultType GameResultType::SURRENDER{22, "00673"};
constinit const GameResultType GameResultType::WIN{23, "00674"};
constinit const GameResultType GameResultType::LOSS{24, "00675"};
constinit const GameResultType GameResultType::TIE{25, "00676"};
constinit const GameResultType GameResultType::BUST{26, "00677"};
constinit const GameResultType GameResultType::INSURANCE_WIN{27, "00678"};
constinit const GameResultType GameResultType::FIVE_CARD_CHARLIE{28, "00679"};
constinit const GameResultType GameResultType::RESIGN{29, "00680"};
constinit const GameResultType GameResultType::GAMMON{30, "00681"};
constinit const GameResultType GameResultType::BACKGAMMON{31, "00241"};
constinit const GameResultType GameResultType::FAILED_TO_QUALIFY{32, "00682"};
constinit const GameResultType GameResultType::BADUGI{33, "00663"};
constinit const GameResultType GameResultType::ONE_CARD{34, "00664"};
constinit const GameResultType GameResultType::TWO_CARDS{35, "00665"};
constinit const GameResultType GameResultType::THREE_CARDS{36, "00666"};

namespace {

using R = GameResultType;

// The position in this list must be the code minus one, because fromKey and getText index by it. A
// new row needs an entry here and a larger size: with too few entries the rest would be null, and
// the loop that reads the texts would follow a null pointer.
constexpr std::array<const GameResultType*, 36> ALL = {&R::HIGH,
                                                       &R::PAIR,
                                                       &R::TWO_PAIR,
                                                       &R::THREE_KIND,
                                                       &R::STRAIGHT,
                                                       &R::FLUSH,
                                                       &R::FULL_HOUSE,
                                                       &R::FOUR_KIND,
                                                       &R::STRAIGHT_FLUSH,
                                                       &R::FIVE_KIND,
                                                       &R::ROYAL_FLUSH,
                                                       &R::ROYAL_ROUTINE,
                                                       &R::KINGS_OR_BETTER,
                                                       &R::ROYAL_FLUSH_WITH_WILD,
                                                       &R::FIVE_KIND_6_TO_K,
                                                       &R::FIVE_KIND_3_4_OR_5,
                                                       &R::FIVE_KIND_ACES,
                                                       &R::FOUR_TWOS_AND_ACE,
                                                       &R::FOUR_TWOS,
                                                       &R::JACKS_OR_BETTER,
                                                       &R::BLACKJACK,
                                                       &R::SURRENDER,
                                                       &R::WIN,
                                                       &R::LOSS,
                                                       &R::TIE,
                                                       &R::BUST,
                                                       &R::INSURANCE_WIN,
                                                       &R::FIVE_CARD_CHARLIE,
                                                       &R::RESIGN,
                                                       &R::GAMMON,
                                                       &R::BACKGAMMON,
                                                       &R::FAILED_TO_QUALIFY,
                                                       &R::BADUGI,
                                                       &R::ONE_CARD,
                                                       &R::TWO_CARDS,
                                                       &R::THREE_CARDS};

}  // namespace

// Holds the texts by position and the way back from a text to its row. It stands outside the
// unnamed namespace because GameResultType names it as a friend, which is what lets it read the
// private text keys.
struct GameResultTypeTexts {
    std::vector<std::string> texts;
    std::map<std::string, const GameResultType*, std::less<>> byText;

    // Read once, by the first thread that asks; any other waits for it.
    static const GameResultTypeTexts& get() {
        // After this initialisation the table is constant, so it can be read from several threads
        // without a lock. It also means that a later change of language does not reach these
        // texts.
        static const GameResultTypeTexts instance = [] {
            const LanguageMgr* language = LanguageMgr::getInstance();
            GameResultTypeTexts t;
            for (const GameResultType* row : ALL) {
                t.texts.push_back(language->getText(row->textKey));
                // insert_or_assign lets a later row replace an earlier one with the same text.
                // PAIR is entered first and KINGS_OR_BETTER then takes over its key; with insert
                // the earlier row would stay.
                t.byText.insert_or_assign(t.texts.back(), row);
            }
            return t;
        }();
        return instance;
    }

    // The text of the card in the form the result reads it; none for a card
    // that is missing.
    static std::optional<std::string_view> cardText(std::span<const GameCardType* const> cards, size_t index,
                                                    GameResultType::CardForm form) {
        // A list that is too short and a null entry are treated alike, and the bounds test has to
        // come first so that the entry is not read past the end.
        if (index >= cards.size() || !cards[index]) return std::nullopt;
        return form == GameResultType::CardForm::PLURAL ? cards[index]->getPluralText()
                                                        : cards[index]->getText();
    }
};

// Codes outside 1 to 36 are refused before the index is formed, so a bad number from the server
// cannot read outside the list. Code 7 gives position 6, which is FULL_HOUSE.
const GameResultType* GameResultType::fromKey(int32_t code) {
    if (code < 1 || code > static_cast<int32_t>(ALL.size())) return nullptr;
    return ALL[static_cast<size_t>(code - 1)];
}

// The text must match exactly, as the language manager returned it, with any card placeholders
// still in it; a text already filled with cards is not found. The map's transparent comparison
// allows the search without building a string.
const GameResultType* GameResultType::fromValue(std::string_view text) {
    const auto& map = GameResultTypeTexts::get().byText;
    auto it = map.find(text);
    return it == map.end() ? nullptr : it->second;
}

// The span points to a constant with static storage, so it stays valid for the whole run of the
// program.
std::span<const GameResultType* const> GameResultType::values() {
    return ALL;
}

// Fills in the cards one after the other. For TWO_PAIR with a king and a null entry, the first
// placeholder becomes the plural of king and the second is replaced by nothing. For ROYAL_FLUSH
// both forms are NONE, so the cards are never looked at.
std::string GameResultType::getText(std::span<const GameCardType* const> cards) const {
    // This is a copy, because the other getText returns a reference into the shared table, which
    // must keep its placeholders for the next call.
    std::string text = getText();
    if (card1 != CardForm::NONE) {
        text = StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_CARD1),
                                       GameResultTypeTexts::cardText(cards, 0, card1));
    }
    if (card2 != CardForm::NONE) {
        text = StringUtils::replaceAll(text, std::string_view(LanguageConstants::PARAM_CARD2),
                                       GameResultTypeTexts::cardText(cards, 1, card2));
    }
    return text;
}

// Reads the stored text by position, placeholders included. The table is not changed once it is
// filled, so the reference remains good after the call.
const std::string& GameResultType::getText() const {
    return GameResultTypeTexts::get().texts[static_cast<size_t>(code - 1)];
}

}  // namespace gaming::client
