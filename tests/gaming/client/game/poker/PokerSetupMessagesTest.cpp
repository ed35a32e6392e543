/*
 * Compares the texts that PokerSetupMessages builds for the movie with whole expected strings, so
 * a moved comma, a lost blank or a changed default fails a test. Tests that need a table take a
 * PokerTableState from tableOf, then pass it to a builder together with a record, a game number or
 * an options object. Some builders also write to that state (minimum bet, limit type, current
 * game, tag list), so calls sharing one state within a test depend on their order. Tags and
 * ignored players reach the builders as lookup functions, backed here by fixed names.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PokerTestSupport.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerSetupMessages.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/messaging/Argument.h"

using namespace gaming::client;
using S = PokerSetupMessages;
using G = GameType;

namespace {

using pokertest::NONE;
using pokertest::tableOf;

// The comma in the name shows that it stays one field between its "%" signs. The tournament flags
// and backgrounds are left unset, and the ring game's text must keep empty fields in their places.
S::InitRecord ringGame() {
    S::InitRecord r;
    r.gameName = "Table, One";
    r.smallBlind = "0.50";
    r.minBet = "1.00";
    r.maxBet = "0.00";
    r.minBuyIn = "20.00";
    r.maxBuyIn = "100.00";
    r.limitType = "N";
    r.stakesDesc = "No Limit";
    r.passwordProtected = "FALSE";
    r.maxPlayers = "10";
    r.realMoney = true;
    r.minChipValue = "0.01";
    r.previousBalance = "FALSE";
    return r;
}

// Players "tagged" and "muted" are known to the lobby.
S::PlayerMarks marks() {
    // Both lookups compare the whole name: "tagged" gives tag3, any other name gives no tag, and
    // just "muted" counts as ignored. They capture nothing, so the returned copy depends on no
    // local variable.
    S::PlayerMarks m;
    m.tagOf = [](const std::string& name) -> std::optional<std::string> {
        return name == "tagged" ? std::optional<std::string>("tag3") : std::nullopt;
    };
    m.isIgnored = [](const std::string& name) { return name == "muted"; };
    return m;
}

// Keeps the pairs in the order given, without sorting by index, because the expected texts show
// that order. A pair may hold no text, which lets a test cover a tag that has an index alone.
std::shared_ptr<LobbyOptionsData::TagList> tags(
    std::vector<std::pair<int, std::optional<std::string>>> entries) {
    auto list = std::make_shared<LobbyOptionsData::TagList>();
    for (auto& [index, text] : entries) {
        auto tag = std::make_shared<TagOptionsData>();
        tag->setTagIndex(index);
        tag->setTagText(text);
        list->push_back(tag);
    }
    return list;
}

}  // namespace

// The stakes "No Limit" are shortened to "NoLim", and flags that are not set come out as empty
// fields rather than 0, so the field count stays the same.
TEST(PokerSetupMessagesTest, InitOfARingGameWritesEveryField) {
    PokerTableState state = tableOf(G::TEXAS_HOLDEM);
    EXPECT_EQ(
        S::getInitMsg(state, ringGame()),
        "game state stateInit %Table, One%,0.50,1.00,0.00,20.00,100.00,N,%NoLim%,FALSE,10,2,1,,,0.01,FALSE,"
        ",,,,,false,,%HE%");
    // Building the text also stores the minimum bet and the limit type in the state. The bet is
    // kept there as an amount, not as the server's string, hence the toString().
    ASSERT_TRUE(state.minBet.has_value());
    EXPECT_EQ(state.minBet->toString(), "1.00");
    EXPECT_EQ(state.gameLimitType, "N");
}

// A missing name, amount or limit is written as "null", but a missing background as an empty
// field. The card count and the "1|2|3|4" list follow the current game: five-card stud gives 5,
// although the table's own game is razz, which has 7.
TEST(PokerSetupMessagesTest, InitWritesMissingValuesFlagsAndPathsByField) {
    PokerTableState state = tableOf(G::RAZZ_MTT, &G::FIVE_CARD_STUD);
    S::InitRecord r;
    r.minBet = "2.999";
    r.stakesDesc = "Spread";  // holds no limit word: no text
    r.tournament = r.tournamentAgain = r.finalTable = r.flag = true;
    r.background = "C:\\My Files\\bg.jpg";
    r.background3 = "x/y z";
    EXPECT_EQ(S::getInitMsg(state, r),
              "game state stateInit %null%,null,2.999,null,null,null,null,%null%,null,null,5,,1,1,null,null,"
              "C:'My^Files'bg.jpg,1,,x'y^z,1,false,1|2|3|4,%RZ (5S)%");
    EXPECT_EQ(state.minBet->toString(), "2.99");  // cut, not rounded
    EXPECT_EQ(state.gameLimitType, std::nullopt);

    // The state still holds 2.99 from the call above, so this shows that an unreadable bet clears
    // the old amount instead of leaving it in place.
    r.minBet = "abc";
    S::getInitMsg(state, r);
    EXPECT_EQ(state.minBet, std::nullopt);

    // A state without a game type cannot describe its game, so the builder throws rather than
    // return a text.
    PokerTableState none;
    EXPECT_THROW(S::getInitMsg(none, r), std::runtime_error);
}

// The title joins the table's short name with the current game's in brackets, and a tournament
// variant reads the same as its ring game: SEVEN_CARD_STUD_MTT gives "HRS (7S)". After it come the
// card count, the draw flag, the list of rounds or an empty field, and 1 or nothing for the
// boolean argument.
TEST(PokerSetupMessagesTest, SetGameTypeDescribesTheCurrentGameOfAMixedTable) {
    struct Row {
        const GameType* current;
        std::string expected;
    };
    const Row rows[] = {
        {&G::RAZZ, "game state setGameType HRS (RZ),7,false,2|3|4|5,1"},
        {&G::SEVEN_CARD_STUD_MTT, "game state setGameType HRS (7S),7,false,2|3|4|5,1"},
        {&G::FIVE_CARD_STUD, "game state setGameType HRS (5S),5,false,1|2|3|4,1"},
        {&G::OMAHA, "game state setGameType HRS (OM),4,false,,1"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(S::getSetGameTypeMsg(tableOf(G::HORSE, row.current), true), row.expected);
    }
    // Of the games tried here only the draw game sets the third field to true. The false argument
    // leaves the last field empty, so the text ends in a comma.
    EXPECT_EQ(S::getSetGameTypeMsg(tableOf(G::HORSE, &G::FIVE_CARD_DRAW), false),
              "game state setGameType HRS (" + G::FIVE_CARD_DRAW.getGameListName() + "),5,true,,");
    // A mixed table with no current game chosen yet is an error here, not a text with half a
    // title.
    EXPECT_THROW(S::getSetGameTypeMsg(tableOf(G::HORSE), true), std::runtime_error);
}

// The same server number leads to a different object depending on the table: ring tables get the
// plain game, tournament tables its MTT variant. Results are compared by address, so the function
// has to return the shared GameType objects and not copies.
TEST(PokerSetupMessagesTest, MultiGameTypeFollowsTheServersNumberAndTheTablesKind) {
    const PokerTableState ring = tableOf(G::HORSE);
    const PokerTableState tournament = tableOf(G::HORSE_MTT);
    EXPECT_EQ(S::getMultiGameType(ring, "1"), &G::TEXAS_HOLDEM);
    EXPECT_EQ(S::getMultiGameType(ring, "12"), &G::BADUGI);
    EXPECT_EQ(S::getMultiGameType(tournament, "4"), &G::SEVEN_CARD_STUD_MTT);
    EXPECT_EQ(S::getMultiGameType(tournament, "9"), &G::FIVE_CARD_DRAW_JOKER_MTT);
    // Numbers run from 1 to 12, so 0 and 13 lie just outside. The whole text must be a number: "4
    // " fails because of its trailing blank, and 99999999999 does not fit a 32-bit int. Each of
    // these gives a null pointer, not an exception.
    for (S::Text bad : {S::Text("13"), S::Text("0"), S::Text("-1"), S::Text("x"), S::Text("4 "), S::Text(""),
                        S::Text(NONE), S::Text("99999999999")}) {
        EXPECT_EQ(S::getMultiGameType(ring, bad), nullptr) << bad.value_or("(none)");
    }
}

// The result tells whether the current game changed. Repeating "6" or sending the unknown "13"
// returns false and keeps razz, and neither one calls the redraw function.
TEST(PokerSetupMessagesTest, UpdateMultiGameTypeReportsOnlyAChange) {
    PokerTableState state = tableOf(G::HORSE);
    int redraws = 0;
    const auto redraw = [&] { ++redraws; };
    EXPECT_TRUE(S::updateMultiGameType(state, "6", redraw));
    EXPECT_EQ(state.multiGameType, &G::RAZZ);
    EXPECT_FALSE(S::updateMultiGameType(state, "6", redraw));
    EXPECT_FALSE(S::updateMultiGameType(state, "13", redraw));
    EXPECT_EQ(state.multiGameType, &G::RAZZ);
    // One redraw for three calls: only the first of them changed the game.
    EXPECT_EQ(redraws, 1);
    // A title that cannot be redrawn does not undo the change.
    EXPECT_TRUE(S::updateMultiGameType(state, "1", [] { throw std::runtime_error("gone"); }));
    // The exception from the redraw function did not reach the caller, and the new game is in the
    // state.
    EXPECT_EQ(state.multiGameType, &G::TEXAS_HOLDEM);
    // An empty redraw function is accepted, so a caller without a title to redraw can pass
    // nullptr.
    EXPECT_TRUE(S::updateMultiGameType(state, "2", nullptr));
}

// The options are set to alternating values in the order of the text's fields, so two neighbours
// swapped by mistake would show. The builder's last argument fills the fourth field, between the
// jackpot and hand description options.
TEST(PokerSetupMessagesTest, UpdateConfigFromTheOptions) {
    ClientOptionsData options;
    auto lobby = std::make_shared<LobbyOptionsData>();
    // Index 5 stands before 0 to show that the list's order is kept, and the blank in "big fish"
    // becomes "_" in the text.
    lobby->setTagOptions(tags({{5, "big fish"}, {0, "rock"}}));
    options.setAutoMuck(true);
    options.setAutoBlind(false);
    options.setAutoJackpotBet(true);
    options.setShowHandDescription(false);
    options.setUseColorCards(true);
    options.setWaitForBigBlind(false);
    options.setShowTickerNews(true);
    options.setShowPlayerChatMessages(false);
    options.setShowDealerChatMessages(true);
    options.setShowToolTips(false);
    options.setShowChatBubbles(true);
    options.setSupportSlowPC(true);
    options.setPlayerBoxColour("0x112233");
    options.setDontPromptOnLeave(false);
    options.setDontAskAutoPost(true);

    PokerTableState state;
    EXPECT_EQ(S::getUpdateConfigMsg(state, &options, lobby.get(), true),
              "game state updateConfig true,false,true,true,false,true,false,true,false,true,false,"
              "5|big_fish|0|rock,true,false,0x112233,false,true");
    EXPECT_EQ(state.currentTagOptions, "5|big_fish|0|rock");

    // The tags kept first stay; slow-PC support off means animations on.
    options.setSupportSlowPC(false);
    // A missing colour gives an empty field, not "null".
    options.setPlayerBoxColour(std::nullopt);
    lobby->setTagOptions(tags({}));
    EXPECT_EQ(
        S::getUpdateConfigMsg(state, &options, lobby.get(), false),
        "game state updateConfig true,false,true,false,false,true,false,true,false,true,false,,true,true,,"
        "false,true");
    // The text's tag field is empty this time because the lobby's list is empty, but the state
    // still holds the list from the first call.
    EXPECT_EQ(state.currentTagOptions, "5|big_fish|0|rock");

    // Without client options there is nothing to write, so no text comes back, even though a lobby
    // is given.
    EXPECT_EQ(S::getUpdateConfigMsg(state, nullptr, lobby.get(), false), std::nullopt);
}

TEST(PokerSetupMessagesTest, UpdateConfigWithOneChangedOptionLeavesTheOthersEmpty) {
    std::array<S::Text, S::CONFIG_FIELDS> fields{};
    // The enumerator is the field's position counted from 0: ten commas stand before "true" and
    // six after it, which makes 17 fields.
    fields[S::SHOW_TOOL_TIPS] = "true";
    EXPECT_EQ(S::getUpdateConfigMsg(fields), "game state updateConfig ,,,,,,,,,,true,,,,,,");
}

// No lobby, no list and an empty list all give no value, so a caller need not tell them apart.
TEST(PokerSetupMessagesTest, TagListAndTagChanges) {
    EXPECT_EQ(S::getTagOptionsAsString(nullptr), std::nullopt);
    LobbyOptionsData lobby;
    lobby.setTagOptions(nullptr);
    EXPECT_EQ(S::getTagOptionsAsString(&lobby), std::nullopt);
    lobby.setTagOptions(tags({}));
    EXPECT_EQ(S::getTagOptionsAsString(&lobby), std::nullopt);
    // Each blank becomes its own "_", so two blanks give "__". A tag without text keeps its place:
    // "9|" ends with an empty part, and index and text still pair up.
    lobby.setTagOptions(tags({{1, "a b  c"}, {9, std::nullopt}}));
    EXPECT_EQ(S::getTagOptionsAsString(&lobby), "1|a_b__c|9|");

    // This text separates its words with blanks, so blanks inside the tag must become "_" or "nice
    // guy" would read as two words.
    EXPECT_EQ(S::getTagChangedMsg(3, 9, "nice guy"), "game state stateTagChanged tag3 9 nice_guy");
    EXPECT_EQ(S::getTagChangedMsg(-1, 0, ""), "game state stateTagChanged tag-1 0 ");
}

// A missing name, balance or seat is written as "null", while a missing later value leaves its
// field empty. Blanks in the last field become "#" one for one, so "from the  north" gives
// "from#the##north".
TEST(PokerSetupMessagesTest, PlayerSitsLooksUpTagAndIgnoredState) {
    const S::PlayerMarks m = marks();
    EXPECT_EQ(
        S::getPlayerSitsMsg("tagged", "100.00", "3", true, false, true, "7", "from the  north", false, m),
        "game state statePlayerSits tagged,100.00,3,1,0,1,7,tag3,false,0,from#the##north");
    EXPECT_EQ(S::getPlayerSitsMsg("muted", NONE, NONE, false, true, false, NONE, NONE, true, m),
              "game state statePlayerSits muted,null,null,0,1,0,,,true,1,");
    // Marks with no lookup functions set are accepted: the tag stays empty and the ignored flag is
    // 0.
    EXPECT_EQ(S::getPlayerSitsMsg(NONE, "1", "2", false, false, false, NONE, NONE, false, {}),
              "game state statePlayerSits null,1,2,0,0,0,,,false,0,");
    // The seat text has "," fields only: a name keeps its "%", "#", "'" and blanks; one with a ","
    // leaves the seat unnamed.
    EXPECT_EQ(S::getPlayerSitsMsg("50%Club", "1", "2", false, false, false, NONE, NONE, false, m),
              "game state statePlayerSits 50%Club,1,2,0,0,0,,,false,0,");
    EXPECT_EQ(S::getPlayerSitsMsg("Big Ben #1 O'Neil", "1", "2", false, false, false, NONE, NONE, false, m),
              "game state statePlayerSits Big Ben #1 O'Neil,1,2,0,0,0,,,false,0,");
    EXPECT_EQ(S::getPlayerSitsMsg("Eve,9", "1", "2", false, false, false, NONE, NONE, false, m),
              "game state statePlayerSits ,1,2,0,0,0,,,false,0,");
}

// The record puts the name (value 2) before the seat (value 1). The cards' comma becomes "|"
// because commas separate the record's fields.
TEST(PokerSetupMessagesTest, PlayerDetailsRecordsEachEndWithAPercent) {
    Argument first;
    first.setValue1("3");
    first.setValue2("tagged");
    first.setValue3("50.00");
    first.setValue4("As,Kd");
    first.setCode5(ArgumentCodeEnum::RETURNED);
    first.setValue6("hi there");
    Argument second;
    second.setValue2("muted");
    second.setCode5(ArgumentCodeEnum::ACTIVE);

    const S::PlayerMarks m = marks();
    EXPECT_EQ(S::getPlayerDetailsString(first, false, m),
              "tagged,3,50.00,RETURNED,As|Kd,tag3,false,hi#there");
    // The flag changes only how the code is written: RETURNED becomes IN, whereas ACTIVE below
    // stays as it is.
    EXPECT_EQ(S::getPlayerDetailsString(first, true, m), "tagged,3,50.00,IN,As|Kd,tag3,false,hi#there");
    EXPECT_EQ(S::getPlayerDetailsString(second, true, m), "muted,null,null,ACTIVE,,,true,");
    EXPECT_EQ(S::getPlayerDetailsString(Argument(), true, m), "null,null,null,,,,false,");
    // A record ends at "%": a name holding one stays out of it (the seat's own text names it),
    // as does one with a ","; "#", "'" and blanks stay.
    for (const auto& [name, carried] :
         {std::pair<std::string, bool>{"50%Club", false}, {"Eve,9", false}, {"Big Ben #1 O'Neil", true}}) {
        // Works on a copy of the first record so that only the name differs from one round to the
        // next.
        Argument record = first;
        record.setValue2(name);
        EXPECT_EQ(S::recordCarriesName(name), carried) << name;
        // rfind with position 0 tests for a prefix. A name that is not carried leaves its field
        // empty, so the record then starts with ",3,50.00,".
        EXPECT_EQ(S::getPlayerDetailsString(record, false, m).rfind((carried ? name : "") + ",3,50.00,", 0),
                  0u)
            << name;
    }

    EXPECT_EQ(S::getUpdatePlayerDetailsMsg({first, second}, true, m),
              "game state stateUpdatePlayerDetails 2 tagged,3,50.00,IN,As|Kd,tag3,false,hi#there%"
              "muted,null,null,ACTIVE,,,true,%");
    // With no records the count is 0 and the blank after it stays.
    EXPECT_EQ(S::getUpdatePlayerDetailsMsg({}, false, m), "game state stateUpdatePlayerDetails 0 ");
}

TEST(PokerSetupMessagesTest, NotesIgnoredPlayersAndBackgrounds) {
    // Some builders return an optional, and value_or("none") turns a text that was not built into
    // a readable mismatch.
    const std::pair<std::string, std::string> cases[] = {
        {S::getSetPlayerNotesMsg("bob", "bluffs a lot, folds late").value_or("none"),
         "game state setPlayerNotes bob bluffs a lot, folds late"},
        {S::getSetPlayerNotesMsg("bob", NONE).value_or("none"), "game state setPlayerNotes bob "},
        {S::getSetPlayerIgnoredMsg("bob", true).value_or("none"), "system state ignoreChat bob true"},
        {S::getSetPlayerIgnoredMsg("50%Club,#1'", true).value_or("none"),
         "system state ignoreChat 50%Club,#1' true"},
        {S::getPlayerTagMsg("50%Club", "2").value_or("none"), "system state statePlayerTag 50%Club tag2"},
        {S::getPlayerTagMsg("bob", NONE).value_or("none"), "system state statePlayerTag bob none"},
        {S::getChangeBackgroundImageMsg("C:\\My Files\\bg.jpg"),
         "system state changeBackgroundImage C:'My^Files'bg.jpg"},
        {S::getChangeBackgroundImageMsg(NONE), "system state changeBackgroundImage "},
        {S::getLastTableMsg("extension/final table.jpg"), "system state lastTable extension'final^table.jpg"},
        {S::getLastTableMsg(NONE), "system state lastTable"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
    // These texts part their words at blanks: a name with a blank, or no name, is no text at all,
    // never "null" or the name's first word, which the movie would take for another player.
    for (const S::Text name : {S::Text("Big Ben"), S::Text(" lead"), S::Text(NONE)}) {
        EXPECT_EQ(S::getSetPlayerNotesMsg(name, "x"), std::nullopt);
        EXPECT_EQ(S::getSetPlayerIgnoredMsg(name, true), std::nullopt);
        EXPECT_EQ(S::getPlayerTagMsg(name, "3"), std::nullopt);
    }
}
