/*
 * Turns a key or a one-letter code into one of three constant rows, and a row into its display
 * texts. Key and letter lookups walk a small pointer table and compare strings, so they work
 * before the language file is read. The first request for a display text loads the texts of all
 * rows into two vectors, which then stay unchanged and are indexed by each row's ordinal.
 */
#include "gaming/client/game/GameStakesType.h"

#include <array>
#include <vector>

#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

constinit const GameStakesType GameStakesType::LIMIT{0, "Limit", "F", "00450", "00450"};
constinit const GameStakesType GameStakesType::NO_LIMIT{1, "No Limit", "N", "00533", "00738"};
constinit const GameStakesType GameStakesType::POT_LIMIT{2, "Pot Limit", "P", "00534", "00739"};

namespace {

// Positions must match the ordinals, because the text vectors are filled in this order and read by
// ordinal.
constexpr std::array<const GameStakesType*, 3> ALL = {&GameStakesType::LIMIT, &GameStakesType::NO_LIMIT,
                                                      &GameStakesType::POT_LIMIT};

}  // namespace

struct GameStakesTypeTexts {
    std::vector<std::string> texts;
    std::vector<std::string> listTexts;

    // Read once, by the first thread that asks; any other waits for it.
    static const GameStakesTypeTexts& get() {
        static const GameStakesTypeTexts instance = [] {
            const LanguageMgr* language = LanguageMgr::getInstance();
            GameStakesTypeTexts t;
            for (const GameStakesType* row : ALL) {
                t.texts.push_back(language->getText(row->textKey));
                t.listTexts.push_back(language->getText(row->listTextKey));
            }
            return t;
        }();
        return instance;
    }
};

const GameStakesType* GameStakesType::fromKey(std::string_view key) {
    for (const GameStakesType* row : ALL) {
        if (key == row->key) return row;
    }
    return nullptr;
}

const GameStakesType* GameStakesType::fromLimitType(std::string_view letter) {
    for (const GameStakesType* row : ALL) {
        if (letter == row->gameLimitType) return row;
    }
    return nullptr;
}

std::optional<std::string> GameStakesType::textFromKey(std::string_view key) {
    if (const GameStakesType* row = fromKey(key)) return row->getText();
    // "Limit" is tested last: it also occurs inside the other two keys.
    for (const GameStakesType* row : {&POT_LIMIT, &NO_LIMIT, &LIMIT}) {
        // For "No Limit 5/10" the first pass finds no "Pot Limit", the second swaps "No Limit" for
        // its display text and returns, so the "Limit" pass is not reached. The search is
        // case-sensitive.
        if (key.find(row->key) != std::string_view::npos) {
            return StringUtils::replaceAll(key, std::string_view(row->key), std::string_view(row->getText()));
        }
    }
    return std::nullopt;
}

std::span<const GameStakesType* const> GameStakesType::values() {
    return ALL;
}

const std::string& GameStakesType::getGameListText() const {
    return GameStakesTypeTexts::get().listTexts[static_cast<size_t>(ordinal)];
}

const std::string& GameStakesType::getText() const {
    return GameStakesTypeTexts::get().texts[static_cast<size_t>(ordinal)];
}

}  // namespace gaming::client
