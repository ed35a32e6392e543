// Server values that carry the movie texts' separators, through every table command builder: a
// value may be refused, but it never adds a field, an entry, a blank-separated argument or a "%"
// to the text the movie gets, wherever its text (its row of the table of movie texts) uses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PokerTestSupport.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerCardMessages.h"
#include "gaming/client/game/poker/PokerSetupMessages.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"
#include "gaming/client/messaging/Argument.h"

// A namespace of its own: the test files of this program are compiled together.
namespace pokerhostile {

using namespace gaming::client;
using T = PokerTableMessages;
using C = PokerCardMessages;
using S = PokerSetupMessages;
using P = PokerTournamentMessages;
using Text = std::optional<std::string_view>;

namespace {

// What a text is made of, as the movie splits it. Free text between two "%" is one field whatever
// it holds, so it is left out of the counts (a record that ends at "%" pairs up the same way in
// both texts compared, whose "%" counts are compared first).
struct Shape {
    size_t percents = 0;
    size_t fields = 0;   // ","
    size_t entries = 0;  // "|" and "#"
    size_t blanks = 0;
    size_t controls = 0;
};

// The counts of the separators that the text's row of the table of movie texts names; free text
// between two "%" is skipped only where "%" separates something in that text.
Shape shapeOf(std::string_view text, const MovieTextShape& row) {
    auto uses = [&row](char c) { return row.separators.find(c) != std::string_view::npos; };
    Shape s;
    bool inside = false;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) ++s.controls;
        if (!uses(c)) continue;
        if (c == '%') {
            ++s.percents;
            inside = !inside;
            continue;
        }
        if (inside) continue;
        if (c == ',') ++s.fields;
        if (c == '|' || c == '#') ++s.entries;
        if (c == ' ') ++s.blanks;
    }
    return s;
}

// Entries are held to no more than a plain value gives where every value stands in a list of the
// client's own making; lists the server gives whole keep their entries.
enum Check : unsigned { FIELDS_ONLY = 0, ENTRIES = 1 };

struct Case {
    const char* name;
    // Every server value of the text is the given one; none when the text is not sent at all.
    std::function<std::optional<std::string>(Text)> build;
    // The text's row of the table of movie texts: only its own separators count.
    const MovieTextShape* text;
    unsigned checks = FIELDS_ONLY;
};

Argument details(Text v) {
    Argument a;
    const std::optional<std::string> value = v ? std::optional<std::string>(*v) : std::nullopt;
    a.setValue1(value);
    a.setValue2(value);
    a.setValue3(value);
    a.setValue4(value);
    a.setValue6(value);
    return a;
}

const S::PlayerMarks NO_MARKS{};

std::vector<Case> cases() {
    using pokertest::tableOf;
    constexpr const MovieTextShape& FIELDS_ROW = MovieTexts::TABLE_FIELDS;
    constexpr const MovieTextShape& FREE_TEXT = MovieTexts::TABLE_FREE_TEXT;
    constexpr const MovieTextShape& WORDS = MovieTexts::TABLE_WORDS;
    return {
        {"sitting out", [](Text v) { return T::getGamePlayerSittingOutMsg(v, true); }, &FIELDS_ROW},
        {"returns", [](Text v) { return T::getGamePlayerReturnsMsg(v, v); }, &FIELDS_ROW},
        {"seat reserved", [](Text v) { return T::getGameSeatReservedMsg(v); }, &FIELDS_ROW},
        {"buy-in update", [](Text v) { return T::getBuyInUpdateMsg(v, v); }, &FIELDS_ROW},
        {"more players", [](Text v) { return T::getMorePlayersNeededMsg(v); }, &FIELDS_ROW},
        {"big blind", [](Text v) { return T::getGameBigBlindMsg(v, v, v, v); }, &FIELDS_ROW},
        {"ante", [](Text v) { return T::getGamePlayerAnteMsg(v, v, v, v); }, &FIELDS_ROW},
        {"bets", [](Text v) { return T::getGamePlayerBetsMsg(v, v, v, v); }, &FIELDS_ROW},
        {"all in", [](Text v) { return T::getGamePlayerAllInMsg(v, v, v, v, true); }, &FIELDS_ROW},
        {"folds", [](Text v) { return T::getGamePlayerFoldsMsg(v, v); }, &FIELDS_ROW},
        {"current player",
         [](Text v) { return T::getGameCurrentPlayerMsg(v, v, v, v, v, v, v, true, false); }, &FIELDS_ROW},
        {"update actions", [](Text v) { return T::getGameUpdateActionsMsg(v, v, v, v, v, true); },
         &FIELDS_ROW},
        {"pots",
         [](Text v) {
             const std::optional<std::string> pot = v ? std::optional<std::string>(*v) : std::nullopt;
             return T::getCurrentPotUpdateMsg({pot, pot});
         },
         &FIELDS_ROW},
        {"finances", [](Text v) { return T::getCurrentFinancesMsg(v, v, v); }, &FIELDS_ROW},
        {"balance", [](Text v) { return T::getUpdateBalanceMsg(v, v); }, &WORDS},
        {"new game", [](Text v) { return T::getNewGameMsg(v, v, v, v); }, &WORDS},
        {"cancelled", [](Text v) { return T::getGameCancelledMsg(v, v); }, &FIELDS_ROW},
        {"dealer", [](Text v) { return T::getUpdateDealerMsg(v, true); }, &WORDS},
        {"watchers", [](Text v) { return T::getSetNumWatchersMsg(v); }, &FIELDS_ROW},
        // The speaker runs to the first ",", so a "%" of his name parts nothing (PokerTableMessagesTest
        // holds the speakers); the line is free text between "%".
        {"chat", [](Text v) { return T::getChatMsg("Ann", v, false); }, &MovieTexts::TABLE_CHAT},
        {"time extension", [](Text v) { return T::getTimeExtensionMsg(v, v); }, &FIELDS_ROW},
        {"game error", [](Text v) { return T::getGameErrorMsg(v, v); }, &WORDS},
        {"waiting list", [](Text v) { return T::getWaitlistAddMsg(v, v); }, &WORDS},

        // The board's cards keep their "," as sent (they end the text): only the round text here.
        {"cards dealt", [](Text v) { return C::getCardsDealtMsg(v, "As,Kd"); }, &FREE_TEXT, ENTRIES},
        {"deal", [](Text v) { return C::getGameDealMsg(tableOf(GameType::TEXAS_HOLDEM), v); }, &FIELDS_ROW},
        {"community hand", [](Text v) { return C::getCommunityHandMsg(v, "3", 0); }, &FREE_TEXT},
        {"hand description", [](Text v) { return C::getHandDescriptionMsg(v, "3", true, false); },
         &FREE_TEXT},
        {"shows cards", [](Text v) { return C::getGamePlayerShowCardsMsg(v, v); }, &FIELDS_ROW},
        // Without new cards a draw has a shorter form of its own: the cards are below.
        {"draws", [](Text v) { return C::getGamePlayerDrawsMsg(v, v, "As,Kd", "3", true, true); },
         &FREE_TEXT},
        {"rabbit", [](Text v) { return C::getGamePlayerRabbitMsg(v, v, v, "3"); }, &FREE_TEXT},
        {"players win", [](Text v) { return C::getGamePlayersWinMsg(v, v, v, v, "3", v, false, v); },
         &FREE_TEXT},
        {"win percent", [](Text v) { return C::getGamePlayerShowWinPercentMsg(v, v); }, &FIELDS_ROW},
        {"high card",
         [](Text v) {
             const Argument card = details(v);
             return C::getHighCardMsg({card, card});
         },
         &FIELDS_ROW},

        {"init",
         [](Text v) {
             PokerTableState state = tableOf(GameType::TEXAS_HOLDEM);
             S::InitRecord r;
             const std::optional<std::string> s = v ? std::optional<std::string>(*v) : std::nullopt;
             r.gameName = r.smallBlind = r.minBet = r.maxBet = r.minBuyIn = r.maxBuyIn = r.limitType = s;
             r.passwordProtected = r.maxPlayers = r.minChipValue = r.previousBalance = s;
             r.background = r.background2 = r.background3 = s;
             return S::getInitMsg(state, r);
         },
         &FREE_TEXT},
        {"config",
         [](Text v) {
             std::array<Text, S::CONFIG_FIELDS> fields;
             fields.fill(v);
             return S::getUpdateConfigMsg(fields);
         },
         &MovieTexts::TABLE_OPTIONS},
        {"tag changed", [](Text v) { return S::getTagChangedMsg(1, 2, v); }, &MovieTexts::TABLE_TAG_CHANGED},
        {"player sits",
         [](Text v) { return S::getPlayerSitsMsg(v, v, v, true, false, true, v, v, false, NO_MARKS); },
         &MovieTexts::TABLE_SEAT},
        {"player details",
         [](Text v) {
             const Argument record = details(v);
             return S::getUpdatePlayerDetailsMsg({record, record}, true, NO_MARKS);
         },
         &FREE_TEXT},
        {"ignored", [](Text v) { return S::getSetPlayerIgnoredMsg(v, true); }, &WORDS},
        {"background", [](Text v) { return S::getChangeBackgroundImageMsg(v); }, &FIELDS_ROW},
        {"last table", [](Text v) { return S::getLastTableMsg(v); }, &FIELDS_ROW},

        {"level",
         [](Text v) { return P::getUpdateLevelMsg(tableOf(GameType::TEXAS_HOLDEM_MTT), v, v, -1, 5, v, v); },
         &MovieTexts::TABLE_LEVEL, ENTRIES},
        // The rows' "#" and "^" are the server's own separators of rows and columns: the pool here.
        {"prize list", [](Text v) { return P::getUpdatePrizeListMsg(v, "1^50.00"); },
         &MovieTexts::TABLE_PRIZES, ENTRIES},
        {"rebuy allowed", [](Text v) { return P::getRebuyAllowedMsg(true, v, v, v); }, &FIELDS_ROW},
        {"player out", [](Text v) { return P::getPlayerOutMsg(v, v, v); }, &FIELDS_ROW},
        {"jackpot won", [](Text v) { return P::getJackpotWonMsg(v, v, v); }, &FIELDS_ROW},
        {"comp points", [](Text v) { return P::getSetCompPointsMsg(v, v, v); }, &FIELDS_ROW},
    };
}

}  // namespace

TEST(PokerHostileValuesTest, NoServerValueAddsAFieldToAnyTableText) {
    // Each holds one separator of the movie's texts (or a control character) beside a plain value.
    const std::vector<std::string> hostile = {"7,8",  "7|8",     "7#8",      "7%8",   "7 8",
                                              "7\n8", "7\x01,8", "7\x7f%|#", "%7%,8", ",,,"};
    for (const Case& c : cases()) {
        const std::optional<std::string> plain = c.build("7");
        ASSERT_TRUE(plain) << c.name;
        const Shape expected = shapeOf(*plain, *c.text);
        for (const std::string& value : hostile) {
            const std::optional<std::string> built = c.build(value);
            if (!built) continue;  // not sent: it adds nothing
            const std::string& text = *built;
            const Shape got = shapeOf(text, *c.text);
            const std::string where = std::string(c.name) + " with \"" + value + "\": " + text;
            EXPECT_EQ(got.controls, 0u) << where;
            EXPECT_EQ(got.percents, expected.percents) << where;
            EXPECT_EQ(got.fields, expected.fields) << where;
            EXPECT_EQ(got.blanks, expected.blanks) << where;
            if (c.checks & ENTRIES) EXPECT_LE(got.entries, expected.entries) << where;
        }
    }
}

TEST(PokerHostileValuesTest, ListsTheServerGivesWholeKeepTheirSeparatorsAndCardListsTheirCards) {
    // Seats and balances of the winners are lists as sent; the cards are rewritten to one field.
    EXPECT_EQ(
        C::getGamePlayersWinMsg("1", "3|7", "5.00|6.00", "2.50|2.50", "11|11", "As,Kd", false, std::nullopt),
        "game state stateGamePlayersWin 1,2,3|7,5.00|6.00,2.50|2.50,%A royal flush|A royal flush%,As|Kd,0,");
    // The board's cards of a stud round keep their commas; a "|" among them would add an entry.
    EXPECT_EQ(C::getCardsDealtMsg("R7", "As,Kd"), "game state cardsDealt %R7%|As,Kd");
    EXPECT_EQ(C::getCardsDealtMsg("R7", "As|Kd"), "game state cardsDealt %R7%|");
    // The opponents' cards are the text's whole argument: seats and their cards as sent.
    EXPECT_EQ(C::getDealOpponentCardsMsg("1|As,Kd|5|Qh,Qs"),
              "game state stateDealOpponentCards 1|As,Kd|5|Qh,Qs");
    EXPECT_EQ(C::getDealOpponentCardsMsg("1|As\n"), "game state stateDealOpponentCards ");
    // A card list that already holds a list separator is refused, not merged into the list.
    EXPECT_EQ(C::getGamePlayerShowCardsMsg("3", "As|Kd|Qh"), "game state stateGamePlayerShowCards 3,,0");
    // New cards that do not fit are no new cards: the draw's form without them.
    EXPECT_EQ(C::getGamePlayerDrawsMsg("3", "2", "As|Kd", "3", true, true),
              "game state stateGamePlayerDraws 3,2,,,");
    // Notes run to the end of the text, blanks and commas kept.
    EXPECT_EQ(S::getSetPlayerNotesMsg("bob", "calls, then folds"),
              "game state setPlayerNotes bob calls, then folds");
    // A name the notes' text cannot carry is no name there: the notes are not sent rather than
    // sent under another player's name.
    EXPECT_EQ(S::getSetPlayerNotesMsg("bob smith", "x"), std::nullopt);
    // A hand description's comma and a chat line's "%" stay inside their free text.
    EXPECT_EQ(T::getChatMsg("Eve,1", "50% off, now", false),
              "game state stateChat ,%50\xE2\x81\x92 off, now%");
    EXPECT_EQ(P::getUpdatePrizeListMsg("100.00", "1^50.00#2^30|x#3^20.00"),
              "game state stateUpdatePrizeList 100.00#1|50.00%2|%3|20.00");
}

}  // namespace pokerhostile
