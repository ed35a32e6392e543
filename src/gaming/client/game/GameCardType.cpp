/*
 * Holds the thirteen card ranks as constant objects and finds them by key or by their text in the
 * client's language. The texts are fetched on first need into lists, which the getters index by
 * ordinal, and into maps, which the searches by text use. Every lookup gives a pointer to one of
 * the same static rows, or null.
 */
#include "gaming/client/game/GameCardType.h"

#include <array>
#include <map>
#include <vector>

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

// Ordinals run from 0 for TWO to 12 for ACE and must match the row's place in ALL. constinit has
// the rows ready before any dynamic initialization, so other static objects can use them.
constinit const GameCardType GameCardType::TWO{0, "TWO", "00618", "00619"};
constinit const GameCardType GameCardType::THREE{1, "THREE", "00620", "00621"};
constinit const GameCardType GameCardType::FOUR{2, "FOUR", "00622", "00623"};
constinit const GameCardType GameCardType::FIVE{3, "FIVE", "00624", "00625"};
constinit const GameCardType GameCardType::SIX{4, "SIX", "00626", "00627"};
constinit const GameCardType GameCardType::SEVEN{5, "SEVEN", "00628", "00629"};
constinit const GameCardType GameCardType::EIGHT{6, "EIGHT", "00630", "00631"};
constinit const GameCardType GameCardType::NINE{7, "NINE", "00632", "00633"};
constinit const GameCardType GameCardType::TEN{8, "TEN", "00634", "00635"};
constinit const GameCardType GameCardType::JACK{9, "JACK", "00636", "00637"};
constinit const GameCardType GameCardType::QUEEN{10, "QUEEN", "00638", "00639"};
constinit const GameCardType GameCardType::KING{11, "KING", "00640", "00641"};
constinit const GameCardType GameCardType::ACE{12, "ACE", "00642", "00643"};

namespace {

using C = GameCardType;

// The order counts: the text lists are filled by walking this array and read by ordinal. ACE, with
// ordinal 12, reads the thirteenth text.
constexpr std::array<const GameCardType*, 13> ALL = {&C::TWO,   &C::THREE, &C::FOUR, &C::FIVE, &C::SIX,
                                                     &C::SEVEN, &C::EIGHT, &C::NINE, &C::TEN,  &C::JACK,
                                                     &C::QUEEN, &C::KING,  &C::ACE};

using TextMap = std::map<std::string, const GameCardType*, std::less<>>;

// The map's transparent comparison lets a string_view be looked up without building a string.
const GameCardType* find(const TextMap& map, std::string_view text) {
    auto it = map.find(text);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

struct GameCardTypeTexts {
    std::vector<std::string> texts;
    std::vector<std::string> pluralTexts;
    TextMap byText;
    TextMap byPluralText;

    // Read once, by the first thread that asks; any other waits for it.
    static const GameCardTypeTexts& get() {
        // The texts stay as LanguageMgr gave them on the first call. Nothing changes the tables
        // afterwards, so threads read them without a lock and the getters can return references
        // into them.
        static const GameCardTypeTexts instance = [] {
            const LanguageMgr* language = LanguageMgr::getInstance();
            GameCardTypeTexts t;
            for (const GameCardType* row : ALL) {
                t.texts.push_back(language->getText(row->textKey));
                t.pluralTexts.push_back(language->getText(row->pluralTextKey));
                // Should two rows have the same text, the later one in ALL wins.
                t.byText.insert_or_assign(t.texts.back(), row);
                t.byPluralText.insert_or_assign(t.pluralTexts.back(), row);
            }
            return t;
        }();
        return instance;
    }
};

// Compares the fixed keys exactly, case included, and needs no language texts.
const GameCardType* GameCardType::fromKey(std::string_view key) {
    for (const GameCardType* row : ALL) {
        if (key == row->key) return row;
    }
    return nullptr;
}

const GameCardType* GameCardType::fromValue(std::string_view text) {
    return find(GameCardTypeTexts::get().byText, text);
}

const GameCardType* GameCardType::fromPluralValue(std::string_view text) {
    return find(GameCardTypeTexts::get().byPluralText, text);
}

std::span<const GameCardType* const> GameCardType::values() {
    return ALL;
}

const std::string& GameCardType::getPluralText() const {
    return GameCardTypeTexts::get().pluralTexts[static_cast<size_t>(ordinal)];
}

const std::string& GameCardType::getText() const {
    return GameCardTypeTexts::get().texts[static_cast<size_t>(ordinal)];
}

}  // namespace gaming::client
