/*
 * Checks the three stakes rows and the phrase translation built on them. The first test walks the
 * table in order and looks each row up by key and by letter; the second feeds longer game names to
 * textFromKey. The expected texts come from the records that the test main() adds to the language
 * file.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

TEST(GameStakesTypeTest, EveryRowIsFoundByItsKeyAndLetterAndCarriesItsTexts) {
    struct Case {
        const GameStakesType* row;
        const char* key;
        const char* letter;
        const char* text;
        const char* listText;
    };
    const Case cases[] = {
        {&GameStakesType::LIMIT, "Limit", "F", "Fixed", "Fixed"},
        {&GameStakesType::NO_LIMIT, "No Limit", "N", "NoLim", "nl"},
        {&GameStakesType::POT_LIMIT, "Pot Limit", "P", "PotLim", "pl"},
    };
    ASSERT_EQ(GameStakesType::values().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GameStakesType::values()[i], c.row);
        EXPECT_EQ(GameStakesType::fromKey(c.key), c.row);
        EXPECT_EQ(GameStakesType::fromLimitType(c.letter), c.row);
        EXPECT_EQ(c.row->toString(), c.key);
        EXPECT_EQ(c.row->getGameLimitType(), c.letter);
        EXPECT_EQ(c.row->getText(), c.text);
        EXPECT_EQ(c.row->getGameListText(), c.listText);
        EXPECT_EQ(GameStakesType::textFromKey(c.key), c.text);
    }
    // Each string is tried as a key and as a letter, and both lookups need an exact match: case,
    // spaces and length count, and the translated text "Fixed" is not a key.
    for (const char* nothing : {"", "limit", "NoLimit", "Fixed", "X", "f", "FN", " F"}) {
        EXPECT_EQ(GameStakesType::fromKey(nothing), nullptr) << nothing;
        EXPECT_EQ(GameStakesType::fromLimitType(nothing), nullptr) << nothing;
    }
}

TEST(GameStakesTypeTest, TextFromKeyTranslatesOnlyTheFirstPhraseFound) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Pot Limit Omaha", "PotLim Omaha"},
        {"No Limit Hold'em, No Limit", "NoLim Hold'em, NoLim"},
        {"Limit Razz", "Fixed Razz"},
        // "No Limit" comes before "Limit": the lone "Limit" stays.
        {"Limit or No Limit", "Limit or NoLim"},
        {"Omaha", std::nullopt},
        {"", std::nullopt},
        {"limit", std::nullopt},
    };
    // Each occurrence of the phrase found is replaced, but a name without a phrase gives nullopt,
    // not the name itself.
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(GameStakesType::textFromKey(key), expected) << key;
    }
}
