/*
 * Checks the tables of game statuses, card ranks and hand results against the language file. Each
 * table test walks its rows in a fixed order, compares their texts with LanguageMgr::text, and
 * looks the same rows up again by key and by text. The other two tests cover texts that are built:
 * level descriptions translated word by word, and hand results whose placeholders are filled with
 * card names. Some of the expected built texts rest on the records that the test main() adds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gaming/client/game/GameCardType.h"
#include "gaming/client/game/GameResultType.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

TEST(GameStatusTypeTest, EveryRowIsFoundByItsWordAndItsText) {
    using S = GameStatusType;
    // The order is part of the check, since values()[i] is compared with row i; a new status has
    // to be entered here at the same position as in the table.
    const std::pair<const S*, std::pair<const char*, const char*>> rows[] = {
        {&S::CREATED, {"Created", "00657"}},
        {&S::ANNOUNCED, {"Announced", "00605"}},
        {&S::CANCELLED, {"Cancelled", "00606"}},
        {&S::DEREGISTERING, {"Deregistering", "00607"}},
        {&S::FINISHED, {"Finished", "00608"}},
        {&S::GAME_OVER, {"Game Over", "00617"}},
        {&S::IN_PROGRESS, {"In Progress", "00609"}},
        {&S::NEGOTIATING, {"Negotiating", "00616"}},
        {&S::ON_BREAK, {"On Break", "00610"}},
        {&S::PLAYING, {"Playing", "00150"}},
        {&S::REGISTERED, {"Registered", "00611"}},
        {&S::REGISTERING, {"Registering", "00529"}},
        {&S::SHUTDOWN, {"Shutdown", "00612"}},
        {&S::SHUTDOWN_REFUNDED, {"Shutdown (Refunded)", "00613"}},
        {&S::WAITING, {"Waiting", "00149"}},
        {&S::WAITING_FOR_PLAYERS, {"Waiting for Players", "00615"}},
        {&S::SEATING, {"Seating", "00614"}},
    };
    ASSERT_EQ(S::values().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& [row, fields] = rows[i];
        const auto& [word, textKey] = fields;
        SCOPED_TRACE(word);
        EXPECT_EQ(S::values()[i], row);
        EXPECT_EQ(row->toString(), word);
        EXPECT_EQ(row->getText(), LanguageMgr::text(textKey));
        // If a lookup gave back the key itself, the comparison above would still pass with the
        // same key on both sides; this one would fail.
        EXPECT_NE(row->getText(), textKey) << "language file lacks the text";
        EXPECT_EQ(S::fromKey(word), row);
        // Holds only while no two statuses share a translated text, because a lookup by text can
        // give just one row.
        EXPECT_EQ(S::fromValue(row->getText()), row);
        EXPECT_EQ(S::textFromKey(word), row->getText());
    }
    for (const char* nothing : {"", "playing", "Shutdown ", "Game over (Refunded)"}) {
        EXPECT_EQ(S::fromKey(nothing), nullptr) << nothing;
    }
    EXPECT_EQ(S::fromValue("Playing?"), nullptr);
}

TEST(GameStatusTypeTest, TextFromKeyTranslatesTheWordsOfALevelDescription) {
    // Several different words are replaced in one text, and a repeated word at each place: "Stakes
    // 1/2, Bring In 0.50, Min Bet 1" has three of them changed. A text without a known word gives
    // nullopt.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        // "Blinds" goes first: the "Ante" in its translation is translated too.
        {"Level 3: Blinds 10/20 Ante 5", "Lv 3: An-bl 10/20 An 5"},
        {"Stakes 1/2, Bring In 0.50, Min Bet 1", "Stk 1/2, BrIn 0.50, MinB 1"},
        {"Ante 1 Ante", "An 1 An"},
        {"Level", "Lv"},
        {"level 3", std::nullopt},
        {"Break", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(GameStatusType::textFromKey(key), expected) << key;
    }
}

TEST(GameCardTypeTest, EveryRankIsFoundByItsWordAndBothTexts) {
    const char* words[] = {"TWO",  "THREE", "FOUR", "FIVE",  "SIX",  "SEVEN", "EIGHT",
                           "NINE", "TEN",   "JACK", "QUEEN", "KING", "ACE"};
    ASSERT_EQ(GameCardType::values().size(), std::size(words));
    for (size_t i = 0; i < std::size(words); ++i) {
        const GameCardType* row = GameCardType::values()[i];
        SCOPED_TRACE(words[i]);
        // Each rank takes two keys in a row, singular then plural: TWO (i = 0) has 00618 and
        // 00619, ACE (i = 12) has 00642 and 00643. The fixed "00" gives five digits because the
        // numbers stay at three.
        const std::string singularKey = "00" + std::to_string(618 + 2 * i);
        const std::string pluralKey = "00" + std::to_string(619 + 2 * i);
        EXPECT_EQ(row->getKey(), words[i]);
        EXPECT_EQ(row->getText(), LanguageMgr::text(singularKey));
        EXPECT_EQ(row->getPluralText(), LanguageMgr::text(pluralKey));
        // Must hold for the two crossed lookups below to give nullptr.
        EXPECT_NE(row->getText(), row->getPluralText());
        EXPECT_EQ(GameCardType::fromKey(words[i]), row);
        EXPECT_EQ(GameCardType::fromValue(row->getText()), row);
        EXPECT_EQ(GameCardType::fromPluralValue(row->getPluralText()), row);
        // The two texts are not interchangeable.
        EXPECT_EQ(GameCardType::fromValue(row->getPluralText()), nullptr);
        EXPECT_EQ(GameCardType::fromPluralValue(row->getText()), nullptr);
    }
    EXPECT_EQ(&GameCardType::KING, GameCardType::fromKey("KING"));
    for (const char* nothing : {"", "king", "1", "JOKER"}) {
        EXPECT_EQ(GameCardType::fromKey(nothing), nullptr) << nothing;
    }
}

TEST(GameResultTypeTest, EveryCodeIsFoundAndSharedTextsGiveTheLaterRow) {
    // Indexed by code - 1. "00645" stands at codes 2 and 13, so those two rows have the same text.
    const char* keys[] = {"00644", "00645", "00646", "00647", "00648", "00649", "00650", "00651", "00652",
                          "00653", "00654", "00655", "00645", "00667", "00668", "00669", "00670", "00671",
                          "00855", "00672", "00571", "00673", "00674", "00675", "00676", "00677", "00678",
                          "00679", "00680", "00681", "00241", "00682", "00663", "00664", "00665", "00666"};
    ASSERT_EQ(GameResultType::values().size(), std::size(keys));
    for (int32_t code = 1; code <= 36; ++code) {
        const GameResultType* row = GameResultType::fromKey(code);
        SCOPED_TRACE(code);
        // Ends the test here on a missing row, since the lines below dereference it.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getKey(), code);
        EXPECT_EQ(row->getText(), LanguageMgr::text(keys[code - 1]));
        EXPECT_NE(row->getText(), keys[code - 1]) << "language file lacks the text";
        // PAIR shares its text with KINGS_OR_BETTER, and the lookup gives the latter, so the way
        // back from text to row can't hold for PAIR.
        if (row != &GameResultType::PAIR) {
            EXPECT_EQ(GameResultType::fromValue(row->getText()), row);
        }
    }
    EXPECT_EQ(GameResultType::fromValue(GameResultType::PAIR.getText()), &GameResultType::KINGS_OR_BETTER);
    // 0 and 37 lie just outside the valid codes 1 to 36.
    for (int32_t code : {0, -1, 37, 100}) EXPECT_EQ(GameResultType::fromKey(code), nullptr) << code;
    EXPECT_EQ(GameResultType::fromValue(""), nullptr);
}

TEST(GameResultTypeTest, HandTextsNameTheirCards) {
    using R = GameResultType;
    using C = GameCardType;
    const std::string king = C::KING.getText(), kings = C::KING.getPluralText();
    const std::string twos = C::TWO.getPluralText();
    auto with = [](const std::string& text, const std::string& card1) {
        std::string out = text;
        // "%card1%" is 7 characters long, and only its first occurrence is replaced. If the text
        // lacks it, find gives npos and replace throws std::out_of_range, which fails the test.
        return out.replace(out.find("%card1%"), 7, card1);
    };
    struct Case {
        const R* result;
        std::vector<const C*> cards;
        std::string expected;
    };
    // The cards fill %card1% and %card2% in the order given. High card, straights and flush name
    // the first card in the singular, pairs and the other kinds in the plural. A flush ignores its
    // second card and two pair its third. KINGS_OR_BETTER has to read exactly like a PAIR of the
    // same card.
    const Case cases[] = {
        {&R::HIGH, {&C::KING}, with(R::HIGH.getText(), king)},
        {&R::PAIR, {&C::KING}, with(R::PAIR.getText(), kings)},
        {&R::KINGS_OR_BETTER, {&C::KING}, R::PAIR.getText(std::vector<const C*>{&C::KING})},
        {&R::THREE_KIND, {&C::KING}, with(R::THREE_KIND.getText(), kings)},
        {&R::STRAIGHT, {&C::KING}, with(R::STRAIGHT.getText(), king)},
        {&R::FLUSH, {&C::KING, &C::TWO}, with(R::FLUSH.getText(), king)},
        {&R::FOUR_KIND, {&C::KING}, with(R::FOUR_KIND.getText(), kings)},
        {&R::STRAIGHT_FLUSH, {&C::KING}, with(R::STRAIGHT_FLUSH.getText(), king)},
        {&R::FIVE_KIND, {&C::KING}, with(R::FIVE_KIND.getText(), kings)},
        // Both placeholders, each wherever it occurs, in the test texts'
        // own order.
        {&R::FULL_HOUSE, {&C::KING, &C::TWO}, "FH " + kings + " full of " + twos},
        {&R::TWO_PAIR, {&C::KING, &C::TWO}, "TP " + twos + " over " + kings + ", " + twos},
        {&R::TWO_PAIR, {&C::KING, &C::TWO, &C::ACE}, "TP " + twos + " over " + kings + ", " + twos},
        // Results that name no card ignore the cards.
        {&R::ROYAL_FLUSH, {&C::KING}, R::ROYAL_FLUSH.getText()},
        {&R::FOUR_TWOS, {}, R::FOUR_TWOS.getText()},
        {&R::BLACKJACK, {&C::ACE}, R::BLACKJACK.getText()},
        // A card that is missing leaves its place empty.
        {&R::FULL_HOUSE, {&C::KING}, "FH " + kings + " full of "},
        {&R::PAIR, {nullptr}, with(R::PAIR.getText(), "")},
        {&R::HIGH, {}, with(R::HIGH.getText(), "")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result->getText(c.cards), c.expected) << c.result->getKey();
    }
}
