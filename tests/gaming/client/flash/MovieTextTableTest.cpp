// Every text of the table of movie texts, through the builder that makes it: what a real site sends
// arrives as sent (or with the stand-in free text takes for a separator of its text), and a
// hostile value adds nothing that parts the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gaming/client/authentication/AuthenticationProcessor.h"
#include "gaming/client/authentication/LoginFlashPanel.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/cashier/CashierFlashPanel.h"
#include "gaming/client/cashier/CashierWallet.h"
#include "gaming/client/cashier/CasinoPaymentOption.h"
#include "gaming/client/cashier/PaymentType.h"
#include "gaming/client/cashier/UserPaymentOption.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/MovieTexts.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/blackjack/BlackjackRound.h"
#include "gaming/client/game/poker/PokerCardMessages.h"
#include "gaming/client/game/poker/PokerSetupMessages.h"
#include "gaming/client/game/poker/PokerTableMessages.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/game/poker/PokerTournamentMessages.h"
#include "gaming/client/handhistory/HandHistoryFlashPanel.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/news/NewsProcessor.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/Message.h"
#include "support/QuietFlashHub.h"

namespace gaming::client {
namespace {

using Texts = std::vector<std::string>;

// U+223C, the tilde operator a news text's "~" shows as (the movies' font has no full-width forms).
constexpr const char* TILDE_STAND_IN = "\xE2\x88\xBC";

// The wallet hands its text to a callback instead of returning it, so the callback writes to told,
// which is declared first to outlive the wallet. If nothing is sent the result is empty and the
// row fails; of several texts the last one counts. The fixed "+1" and "77" stand around the name:
// a refused name and balance give "+1|null|77|null|R", still five places, so the movie reads the
// others where it expects them.
std::string gameLine(const std::optional<std::string>& name, const std::optional<std::string>& balance) {
    std::string told;
    CashierWallet wallet([&told](const std::string& text) { told = text; });
    wallet.updateGameBalance(std::string("+1"), name, std::string("77"), balance, true);
    return told;
}

// The title, last name and city are fixed, so a row shows whether a refused value disturbs its
// neighbours. A first name with a line break and an address with "|" give "|Mrs||O'Brien||" before
// the city: both places are empty but still there. What is not set on the user comes out as empty
// places too.
std::string details(const std::string& first, const std::string& address) {
    User u;
    u.setTitle(std::string("Mrs"));
    u.setFirstName(first);
    u.setLastName(std::string("O'Brien"));
    u.setAddress(address);
    u.setCity(std::string("S\xC3\xA3o Paulo"));
    u.setDepositAllowed(true);
    return CashierFlashPanel::userDetailsText(u);
}

// The nickname is the one thing set on the user. It is the fifth of eight places, so "Eve,1,1", if
// written as it stands, would push two more values into the text. The expected "1,0,1,1,,,,0" has
// the same seven commas as the row with a real nickname.
std::string lobbyStart(const std::string& nickname) {
    User u;
    u.setNickName(nickname);
    return LobbyFlashPanel::stateInitText(nullptr, &u);
}

// Makes the tag list as the lobby options hold it, from pairs of index and text. The builder
// writes index and text in turn, parted by "|", with a space in a tag as "_": {1, "Reg #2"} gives
// "1|Reg_#2". A text that cannot be carried leaves its place empty after its index, so that the
// pairs stay in step: "1||2||3|Reg_#2". The result may be nullopt, which the rows turn into
// "none".
std::optional<std::string> tagList(std::vector<std::pair<int, std::string>> entries) {
    auto list = std::make_shared<LobbyOptionsData::TagList>();
    for (auto& [index, text] : entries) {
        auto tag = std::make_shared<TagOptionsData>();
        tag->setTagIndex(index);
        tag->setTagText(text);
        list->push_back(tag);
    }
    LobbyOptionsData options;
    options.setTagOptions(list);
    return PokerSetupMessages::getTagOptionsAsString(&options);
}

// Sets no more of the table than its game type. The first three places of the text stay empty and
// 600 is the fourth, which gives "|||600|" and then the stakes. The "," in "1,000/2,000" is kept
// because this text is parted by "|"; "1,000|2,000" would add a place and is left out. The views
// point at literals or at the caller's text, which outlive the call.
std::string level(std::optional<std::string_view> stakes) {
    PokerTableState table;
    table.gameType = &GameType::TEXAS_HOLDEM_MTT;
    return PokerTournamentMessages::getUpdateLevelMsg(table, std::nullopt, std::nullopt, -1, 600, stakes,
                                                      std::string_view("25"));
}

// The display type and the real-play mark are fixed, so each item ends in "T||0|R" and the rows
// differ in id, type and text alone.
NewsData news(int64_t id, std::string type, std::string text) {
    NewsData item;
    item.newsId = id;
    item.newsType = std::move(type);
    item.newsText = std::move(text);
    item.newsDisplayType = "T";
    item.realPlay = "R";
    return item;
}

std::string newsList(std::vector<NewsData> items) {
    NewsProcessor ticker("news", nullptr);
    ticker.setNewsItems(std::move(items));
    return "game state news " + ticker.getNewsList(true);
}

// Makes the server's answer to a deal and lets a fresh round turn it into movie texts, since the
// actions text has no builder that can be called by itself. The "1" of the ACTIONS argument comes
// first and the list follows: "HIT,STAND" gives "1,HIT,STAND". A list with a line break is dropped
// whole, leaving "1,".
std::string blackjackActions(const std::string& actions) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::DEAL);
    // This has to be a reference: arguments pushed into a copy would not reach the message.
    auto& args = m->getFunction()->getArgument();
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    args.push_back(result);
    // Finished before it is pushed, as push_back takes a copy and later changes to this object
    // would be lost.
    Argument offered(ArgumentNameEnum::ACTIONS);
    offered.setCode(1, ArgumentCodeEnum::DATA);
    offered.setValue(1, "1");
    offered.setCode(2, ArgumentCodeEnum::DATA);
    offered.setValue(2, actions);
    args.push_back(offered);
    BlackjackRound round;
    // The round may give several texts for one answer, so the wanted one is picked by its head. If
    // it is missing, the words returned below make the row fail with a readable reason.
    for (const std::string& text : round.applyStatus(*m, false).commands)
        if (text.starts_with(MovieTexts::BLACKJACK_ACTIONS.head)) return text;
    return "no actions text";
}

// The hand-history menu of one hand at one table, as the viewer sends it.
std::string handMenu(const std::string& table, const std::string& hand) {
    // Declared before the viewer, which keeps its address, so that the hub is destroyed after it.
    QuietFlashHub hub;
    auto viewer = std::make_shared<HandHistoryFlashPanel>(&hub, nullptr, nullptr, nullptr, 0, 0);
    std::string text =
        HandHistoryFlashPanel::menuText(viewer->getGameListMessage("2026/03/01|20260301", table, hand));
    // The viewer is shut down while the hub still exists; the text has already been taken as a
    // string of its own.
    viewer->shutdown();
    return text;
}

// The menu's frame around one table's list, with the table's label as its callback carries it.
std::string handMenuOf(const std::string& label, const std::string& shownLabel, const std::string& file,
                       const std::string& games) {
    // The same fixed day that handMenu asks for; the two must be changed together. The callback is
    // parted at ",", so the label in it has each "," blanked while the shown label keeps them:
    // "$1,000, Week" is carried as "$1 000  Week", with two spaces because the second comma
    // already had one after it. Labels and file names are passed in already escaped, with "&amp;"
    // for "&". Empty games give a table without a hand, which is what a refused hand must leave.
    const std::string day = "2026/03/01|20260301";
    return "game state handHistory <hand-history label=\"'s Hand History\" data=\"\"><date "
           "label=\"2026/03/01\" "
           "data=\"20260301\" callback=\"system action dateHandHistory " +
           day + "\">\r\n<table label=\"" + shownLabel + "\" data=\"" + file +
           "\" callback=\"system action tableHandHistory " + day + "," + label + "|" + file + "\">\r\n" +
           games + "</table>\r\n</date>\r\n</hand-history>";
}

// Two options go in: the first is fixed and has no description, the second takes the row's values.
// The text starts with their number, then gives four places for each: "2|3|20.00|1,000.00||" and
// then the second. The missing description is the empty place before the second option's type. A
// refused type is written as "null" and a refused description as nothing, so the first option and
// the count stay right.
std::string depositOptions(std::optional<std::string> type, std::optional<std::string> description) {
    const int32_t deposit = CasinoPaymentOption::DEPOSIT_OPTION;
    return CashierFlashPanel::paymentOptionsText(
        ArgumentCodeEnum::DEPOSIT, {CasinoPaymentOption(std::string("3"), deposit, std::string("20.00"),
                                                        std::string("1,000.00"), std::nullopt),
                                    CasinoPaymentOption(std::move(type), deposit, std::string("100.00"),
                                                        std::string("5,000.00"), std::move(description))});
}

// The player's wire transfer, by the name and description the server gives.
std::string wireTransfer(const std::string& name, const std::string& description) {
    // Starts from the server's argument, not from a finished option, so that the row covers
    // fromArgument as well. The text begins with the number of options and the id, "1|77|". The
    // holder's name and the description have a place each, and "Eve|1|2" would take three, so it
    // is left out and its place stays empty.
    Argument option(ArgumentNameEnum::PAYMENT_OPTION);
    option.setValue1(std::string("77"));
    option.setValue2(std::to_string(PaymentType::WIRE_TRANSFER.getKey()));
    option.setValue3(name);
    option.setValue4(description);
    return CashierFlashPanel::userPaymentOptionsText({UserPaymentOption::fromArgument(option)});
}

// One seat record of the player details, seat 3 with 1500.00 in chips.
std::string playerDetails(const std::string& name, const std::string& freeText) {
    // Values 4 and 5 are not set and come out as empty places. The name is written before the
    // seat, although the record holds them the other way round. The last place is free text: its
    // spaces become "#" and a "%" closes it, so "a b" would be sent as "a#b%". That is why a "%"
    // in the name or in this text cannot pass: "50%Club" leaves its place empty, and "a%b" leaves
    // just the closing "%".
    Argument record(ArgumentNameEnum::PLAYER_DETAILS);
    record.setValue1(std::string("3"));
    record.setValue2(name);
    record.setValue3(std::string("1500.00"));
    record.setValue6(freeText);
    return PokerSetupMessages::getUpdatePlayerDetailsMsg({record}, true, {});
}

// The shape is not copied: text points at the table's own object, which names a failing row and
// tells the last test which shape the row covers. The built text is made when the list of rows is.
struct Row {
    const MovieTextShape* text;
    std::string built;
    std::string expected;
};

// A site's own values: names with ",", "#", "%", "&", "'" and accents, amounts with thousands
// separators wherever the text's separators leave them whole, and the lists the server gives.
std::vector<Row> legitimate() {
    using namespace MovieTexts;
    using Accolade = std::pair<PokerTableMessages::Text, PokerTableMessages::Text>;
    // Some builders change the parting signs of what the server sends, and the rows expect that.
    // Cards "As,Kd" become "As|Kd", because "," parts the fields there. Prizes
    // "1^$1,500.00#2^$900.00" become "1|$1,500.00%2|$900.00", with "^" as "|" and "#" as "%". A
    // seat's last text "d'été #1" becomes "d'été##1": the first "#" was the space, the second was
    // there before. A shape may have several rows; the last test asks for one at least.
    return {
        {&TABLE_FIELDS, PokerCardMessages::getGamePlayerShowCardsMsg("3", "As,Kd", 1),
         "game state stateGamePlayerShowCards 3,As|Kd,1"},
        {&TABLE_CHAT,
         PokerTableMessages::getChatMsg("50%Club O'Brien #1", "gg, 50% & more ~ caf\xC3\xA9", false),
         "game state stateChat 50%Club O'Brien #1,%gg, 50\xE2\x81\x92 & more ~ caf\xC3\xA9%"},
        {&TABLE_FREE_TEXT, playerDetails("O'Brien #1 & co", "Caf\xC3\xA9 'regular'"),
         "game state stateUpdatePlayerDetails 1 O'Brien #1 & co,3,1500.00,,,,false,Caf\xC3\xA9#'regular'%"},
        {&TABLE_SEAT,
         PokerSetupMessages::getPlayerSitsMsg("50%Club|Big Ben #1", "1500.00", "3", false, false, false,
                                              std::nullopt, "d'\xC3\xA9t\xC3\xA9 #1", false, {}),
         "game state statePlayerSits 50%Club|Big Ben #1,1500.00,3,0,0,0,,,false,0,d'\xC3\xA9t\xC3\xA9##1"},
        {&TABLE_WORDS, PokerTableMessages::getUpdateBalanceMsg("1,500.00", "3"),
         "game state stateUpdateBalance 1,500.00 3"},
        {&TABLE_WORDS,
         PokerSetupMessages::getSetPlayerNotesMsg("O'Brien,#1%", "calls, 50% & 'shoves'").value_or("none"),
         "game state setPlayerNotes O'Brien,#1% calls, 50% & 'shoves'"},
        {&TABLE_ACCOLADES,
         PokerTableMessages::getPlayerAccoladesMsg(
             {Accolade{"3", "Final table, 50% ROI"}, Accolade{"5", "Caf\xC3\xA9 'regular'"}}),
         "game state statePlayerAccolades 3|Final table, 50% ROI#5|Caf\xC3\xA9 'regular'"},
        {&TABLE_TOURNAMENT_NAME,
         PokerTournamentMessages::getTournamentNameMsg("Sunday $1,000 Guaranteed, Week 3 #2 50%"),
         "system state tournamentName Sunday $1,000 Guaranteed, Week 3 #2 50%"},
        {&TABLE_ANTES, PokerTableMessages::getGameAnteMsg("1,19.50,0.50|2,9.50,0.50"),
         "game state stateGameAnte 1,19.50,0.50|2,9.50,0.50"},
        {&TABLE_TAG_CHANGED, PokerSetupMessages::getTagChangedMsg(4, 2, "Reg #2"),
         "game state stateTagChanged tag4 2 Reg_#2"},
        {&TABLE_TAG_CHANGED,
         PokerSetupMessages::getTagChangedMsg(5, 3, "Fish, loose & 50% d'\xC3\xA9t\xC3\xA9"),
         "game state stateTagChanged tag5 3 Fish,_loose_&_50%_d'\xC3\xA9t\xC3\xA9"},
        {&TABLE_OPTIONS, tagList({{1, "Reg #2"}, {2, "50% & 'nit' \xC3\xA9"}}).value_or("none"),
         "1|Reg_#2|2|50%_&_'nit'_\xC3\xA9"},
        {&TABLE_LEVEL, level("1,000/2,000"), "game state updateLevel |||600|1,000/2,000"},
        {&TABLE_PRIZES, PokerTournamentMessages::getUpdatePrizeListMsg("$4,500.00", "1^$1,500.00#2^$900.00"),
         "game state stateUpdatePrizeList $4,500.00#1|$1,500.00%2|$900.00"},
        {&CASHIER_GAME_BALANCE, gameLine("Sunday $1,000 Guaranteed, Week 3", "1,500.00"),
         "game state stateGameBalance +1|Sunday $1,000 Guaranteed, Week 3|77|1,500.00|R"},
        {&CASHIER_GAME_BALANCE, gameLine("50% Rebuy Turbo & Table #3 'Chez \xC3\x89lise'", "5.00"),
         "game state stateGameBalance +1|50% Rebuy Turbo & Table #3 'Chez \xC3\x89lise'|77|5.00|R"},
        {&CASHIER_USER_DETAILS,
         details("Ana-Mar\xC3\xAD"
                 "a",
                 "12 Rue de l'\xC3\x89glise, Apt #3 & 50%"),
         "game state stateUserDetails |Mrs|Ana-Mar\xC3\xAD"
         "a|O'Brien|12 Rue de l'\xC3\x89glise, Apt #3 & 50%|"
         "S\xC3\xA3o Paulo|||||||||1|0"},
        {&LOBBY_START, lobbyStart("J\xC3\xBCrgen#1 50%'s"),
         "game state stateInit 1,0,1,1,J\xC3\xBCrgen#1 50%'s,,,0"},
        {&NEWS,
         newsList({news(1, "N", "Sunday Million ~ $1,000,000 guaranteed, 50% & more"),
                   news(2, "G", "Caf\xC3\xA9 #2 | opens")}),
         std::string("game state news 1|N|Sunday Million ") + TILDE_STAND_IN +
             " $1,000,000 guaranteed, 50% & more|T||0|R~2|G|Caf\xC3\xA9 #2 \xC7\x80 opens|T||0|R"},
        {&BLACKJACK_ACTIONS, blackjackActions("HIT,STAND,DOUBLE_DOWN"),
         "game state currentPlayerActions 1,HIT,STAND,DOUBLE_DOWN"},
        {&BLACKJACK_ACTIONS, blackjackActions("HIT|STAND"), "game state currentPlayerActions 1,HIT|STAND"},
        {&HISTORY_NICKNAME, HandHistoryFlashPanel::nicknameText("J\xC3\xBCrgen#1, 50%'s & co"),
         "game state nickname J\xC3\xBCrgen#1, 50%'s & co"},
        // A table's label keeps what it holds (its callback blanks the "," it would be parted at),
        // and its file name keeps its ",": the viewer reads the table up to the last ",".
        {&HISTORY_MENU,
         handMenu("Sunday $1,000, Week 3 #2 50% & 'Caf\xC3\xA9' - Hold'em 1,000/2,000|Sunday $1,000, Week 3 "
                  "#2 50% & 'Caf\xC3\xA9'",
                  "4711-2"),
         handMenuOf(
             "Sunday $1 000  Week 3 #2 50% &amp; 'Caf\xC3\xA9' - Hold'em 1 000/2 000",
             "Sunday $1,000, Week 3 #2 50% &amp; 'Caf\xC3\xA9' - Hold'em 1,000/2,000",
             "Sunday $1,000, Week 3 #2 50% &amp; 'Caf\xC3\xA9'",
             "<game label=\"4711-2\" data=\"4711-2\" callback=\"system action gameHandHistory "
             "2026/03/01|20260301,Sunday $1 000  Week 3 #2 50% &amp; 'Caf\xC3\xA9' - Hold'em 1 000/2 000|"
             "Sunday $1,000, Week 3 #2 50% &amp; 'Caf\xC3\xA9',4711-2|4711-2\"/>\r\n")},
        // The name and the tip are the last field of their text and keep their ",".
        {&BAR_FIELDS,
         ExtensionBarFlashPanel::newExtensionText(7, 3, true, false,
                                                  "Sunday $1,000 Guaranteed, Week 3 #2 50% & 'Caf\xC3\xA9'"),
         "game state newExtension 7,3,1,0,Sunday $1,000 Guaranteed, Week 3 #2 50% & 'Caf\xC3\xA9'"},
        {&BAR_FIELDS,
         ExtensionBarMgr::toolTipText(7, std::string("Table #3, 50% Rebuy & d'\xC3\xA9t\xC3\xA9")),
         "game state setToolTip 7,Table #3, 50% Rebuy & d'\xC3\xA9t\xC3\xA9"},
        {&BAR_ARGUMENT, ExtensionBarMgr::balanceText(std::string("1,500.00"), true),
         "game state realBalance 1,500.00"},
        {&BAR_ARGUMENT, ExtensionBarMgr::nicknameText(std::string("J\xC3\xBCrgen#1, 50%'s & co")),
         "game state nickname J\xC3\xBCrgen#1, 50%'s & co"},
        // Only "|" parts the cashier's lists: a bank's description and a holder's name keep their ","
        // and "#", an amount its thousands separators.
        {&CASHIER_SYSTEM_ENTRIES,
         depositOptions(std::string("1"), std::string("Bank of Ireland, Dublin #2 & 'S\xC3\xA3o'")),
         "system state stateDepositOptions 2|3|20.00|1,000.00||1|100.00|5,000.00|Bank of Ireland, Dublin #2 "
         "& "
         "'S\xC3\xA3o'"},
        {&CASHIER_ENTRIES,
         wireTransfer("O'Brien, Ana-Mar\xC3\xAD"
                      "a #2",
                      "50% & more"),
         "game state statePaymentOptions 1|77|1|||O'Brien, Ana-Mar\xC3\xAD"
         "a #2|50% & more|||||||||"},
        {&CASHIER_ARGUMENT,
         CashierFlashPanel::argumentText("nickname", std::string("J\xC3\xBCrgen#1, 50%'s & co")),
         "game state nickname J\xC3\xBCrgen#1, 50%'s & co"},
        {&CASHIER_COUPONS, CashierFlashPanel::couponsText("Welcome, 50% & more | #2 d'\xC3\xA9t\xC3\xA9"),
         "system state stateCoupons Welcome, 50% & more | #2 d'\xC3\xA9t\xC3\xA9"},
        {&CASHIER_WORDS, CashierFlashPanel::instantWithdrawalText(std::string("12"), std::string("1,500.00")),
         "game state stateInstantWithdrawalMax 12 1,500.00"},
        {&LOGIN_START, LoginFlashPanel::startText("login", std::string("true")),
         "game state stateInit login|true"},
        {&LOGIN_URL,
         LoginFlashPanel::urlText("LiveSupport",
                                  std::string("https://help.example/chat?q=O'Brien,%231&a=50%25")),
         "game state url LiveSupport https://help.example/chat?q=O'Brien,%231&a=50%25"},
        // The saved name and password keep their ",", "#", "&" and "'": only "%" would end them.
        {&LOGIN_PROFILES,
         LoginFlashPanel::profilesText(std::string("J\xC3\xBCrgen, O'Brien #1"), std::string("p,w#d&'x"),
                                       true, false),
         "game state stateUserProfiles 1,%J\xC3\xBCrgen, O'Brien #1%,%p,w#d&'x%,1,0"},
        {&LOGIN_ARGUMENT, LoginFlashPanel::currentProfileText(std::string("J\xC3\xBCrgen, O'Brien #1 50%")),
         "game state stateCurrentProfile J\xC3\xBCrgen, O'Brien #1 50%"},
        {&LOGIN_STATUS,
         LobbyWindow::updateStatusText(100, 50, std::string("movies/caf\xC3\xA9, #2 & 50%.dat"), 10, 5),
         "game state updateStatus 100|50|movies/caf\xC3\xA9, #2 & 50%.dat|10|5"},
        {&LOGIN_NICKNAMES,
         AuthenticationProcessor::nicknamesText(
             {std::string("J\xC3\xBCrgen#1"), std::string("O'Brien, 50% & co")}),
         "system error nickname J\xC3\xBCrgen#1|O'Brien, 50% & co"},
        {&LOBBY_ARGUMENT, LobbyWindow::openURLText("https://site.example/promo?name=O'Brien,%231&x=50%25|2"),
         "game state openURL https://site.example/promo?name=O'Brien,%231&x=50%25|2"},
        {&HISTORY_DETAILS,
         HandHistoryFlashPanel::detailsText("<game id=\"8\">\n<player name=\"O&apos;Brien, #1\"/>"),
         "game state details <game id=\"8\">\n<player name=\"O&apos;Brien, #1\"/>"},
    };
}

// Values that would part their text: each is refused (or, in free text, takes its stand-in).
std::vector<Row> hostile() {
    using namespace MovieTexts;
    using Accolade = std::pair<PokerTableMessages::Text, PokerTableMessages::Text>;
    return {
        // A "," would part the fields and a "|" add a card: positional fields cannot carry them.
        {&TABLE_FIELDS, PokerCardMessages::getGamePlayerShowCardsMsg("3,9", "As|Kd", 1),
         "game state stateGamePlayerShowCards null,,1"},
        // A name that a text cannot carry leaves its place empty: it is never written as another
        // name ("null") that the movie would file notes and ignores under.
        {&TABLE_CHAT, PokerTableMessages::getChatMsg("Eve,9", "hi%,game state x\n", false),
         "game state stateChat ,%hi\xE2\x81\x92,game state x%"},
        {&TABLE_FREE_TEXT, playerDetails("50%Club", "a%b"),
         "game state stateUpdatePlayerDetails 1 ,3,1500.00,,,,false,%"},
        {&TABLE_SEAT,
         PokerSetupMessages::getPlayerSitsMsg("Eve,1", "1,500.00", "3\n", false, false, false, std::nullopt,
                                              "x,y", false, {}),
         "game state statePlayerSits ,null,null,0,0,0,,,false,0,"},
        {&TABLE_WORDS, PokerSetupMessages::getSetPlayerIgnoredMsg("Big Ben", true).value_or("none"), "none"},
        {&TABLE_WORDS, PokerTableMessages::getUpdateBalanceMsg("1 500.00", "3\n"),
         "game state stateUpdateBalance null null"},
        {&TABLE_ACCOLADES, PokerTableMessages::getPlayerAccoladesMsg({Accolade{"3|x", "a#5|b"}}),
         "game state statePlayerAccolades null|null"},
        {&TABLE_TOURNAMENT_NAME,
         PokerTournamentMessages::getTournamentNameMsg("Cup\ngame state endTournament"),
         "system state tournamentName Cupgame state endTournament"},
        {&TABLE_ANTES, PokerTableMessages::getGameAnteMsg("1,19.50,0.50\ngame state endTournament"),
         "game state stateGameAnte null"},
        {&TABLE_TAG_CHANGED, PokerSetupMessages::getTagChangedMsg(4, 2, "Reg\r2"),
         "game state stateTagChanged tag4 2 "},
        // A "," or "|" would part the options or the tag list: such a tag stays out of the list.
        {&TABLE_OPTIONS, tagList({{1, "Fish, loose"}, {2, "a|3|b"}, {3, "Reg #2"}}).value_or("none"),
         "1||2||3|Reg_#2"},
        {&TABLE_LEVEL, level("1,000|2,000"), "game state updateLevel |||600|"},
        {&TABLE_PRIZES, PokerTournamentMessages::getUpdatePrizeListMsg("4#5", "1^1|5%0#2^$900.00"),
         "game state stateUpdatePrizeList #1|%2|$900.00"},
        {&CASHIER_GAME_BALANCE, gameLine("Cup|9|R\ngame state x", "5.00|P"),
         "game state stateGameBalance +1|null|77|null|R"},
        {&CASHIER_USER_DETAILS, details("Ann\n", "1 High St|Apt 2"),
         "game state stateUserDetails |Mrs||O'Brien||S\xC3\xA3o Paulo|||||||||1|0"},
        // The nickname is a place of its own between ",": one that holds a "," cannot be carried.
        {&LOBBY_START, lobbyStart("Eve,1,1"), "game state stateInit 1,0,1,1,,,,0"},
        {&NEWS, newsList({news(1, "N~9|x", "a\x01~b")}),
         std::string("game state news 1|null|a") + TILDE_STAND_IN + "b|T||0|R"},
        {&BLACKJACK_ACTIONS, blackjackActions("HIT\ngame state x"), "game state currentPlayerActions 1,"},
        {&HISTORY_NICKNAME, HandHistoryFlashPanel::nicknameText("Eve\ngame state details x"),
         "game state nickname "},
        {&BAR_FIELDS, ExtensionBarFlashPanel::newExtensionText(7, 3, false, true, "T\ngame state break"),
         "game state newExtension 7,3,0,1,"},
        {&BAR_FIELDS, ExtensionBarMgr::toolTipText(7, std::string("T\rgame state break")),
         "game state setToolTip 7,"},
        {&BAR_ARGUMENT, ExtensionBarMgr::balanceText(std::string("5.00\ngame state break"), false),
         "game state playBalance "},
        {&CASHIER_SYSTEM_ENTRIES, depositOptions(std::string("1|9"), std::string("ABC|1|2|3\n")),
         "system state stateDepositOptions 2|3|20.00|1,000.00||null|100.00|5,000.00|"},
        {&CASHIER_ENTRIES, wireTransfer("Eve|1|2", "x\ngame state y"),
         "game state statePaymentOptions 1|77|1|||||||||||||"},
        {&CASHIER_ARGUMENT,
         CashierFlashPanel::argumentText("stateDepositPending", std::string("8\ngame state x")),
         "game state stateDepositPending "},
        {&CASHIER_COUPONS, CashierFlashPanel::couponsText("a\rsystem state x"), "system state stateCoupons "},
        {&CASHIER_WORDS, CashierFlashPanel::instantWithdrawalText(std::string("12 9"), std::string("1 500")),
         "game state stateInstantWithdrawalMax  "},
        {&LOGIN_START, LoginFlashPanel::startText("login", std::string("true|create")),
         "game state stateInit login|false"},
        {&LOGIN_URL, LoginFlashPanel::urlText("LiveSupport", std::string("https://a\ngame state x")),
         "game state url LiveSupport "},
        {&LOGIN_PROFILES,
         LoginFlashPanel::profilesText(std::string("Eve%,%x"), std::string("pw%,1,1"), false, true),
         "game state stateUserProfiles 1,%%,%%,0,1"},
        {&LOGIN_ARGUMENT, LoginFlashPanel::currentProfileText(std::string("Eve\ngame state x")),
         "game state stateCurrentProfile "},
        {&LOGIN_STATUS, LobbyWindow::updateStatusText(100, 50, std::string("a|9|9"), 10, 5),
         "game state updateStatus 100|50|null|10|5"},
        {&LOGIN_NICKNAMES, AuthenticationProcessor::nicknamesText({std::string("Eve|x"), std::string("Ann")}),
         "system error nickname |Ann"},
        {&LOBBY_ARGUMENT, LobbyWindow::openURLText("https://a\rgame state x"), "game state openURL "},
        // A hand whose identifier would part its callback is left out of the menu.
        {&HISTORY_MENU, handMenu("T|T", "1,2|x"), handMenuOf("T", "T", "T", "")},
    };
}

TEST(MovieTextTable, WhatARealSiteSendsArrivesAsSent) {
    // The whole text is compared, so a lost, added or moved separator fails as well as a changed
    // value. The loop goes on after a failure, and the head tells which text it was.
    for (const Row& row : legitimate()) EXPECT_EQ(row.built, row.expected) << row.text->head;
}

TEST(MovieTextTable, AHostileValueAddsNothingThatPartsItsText) {
    for (const Row& row : hostile()) {
        // Comparing the full text also proves that the places around the refused value are
        // unchanged.
        EXPECT_EQ(row.built, row.expected) << row.text->head;
        // The hand-history menu ends its lines with the "\r\n" of its own layout; nothing else
        // may bring a control character.
        std::string values = row.built;
        // Works on a copy, so that a failure still prints the text as it was built. Just the two
        // line-end characters are taken out, and for this shape alone; any other control character
        // in the menu is still found.
        if (row.text == &MovieTexts::HISTORY_MENU) {
            std::erase(values, '\r');
            std::erase(values, '\n');
        }
        EXPECT_TRUE(std::none_of(values.begin(), values.end(), [](char c) {
            // The cast matters for UTF-8 text: where char is signed, the first byte of "é", 0xC3,
            // is -61 and would count as a control character without it.
            return static_cast<unsigned char>(c) < 0x20;
        })) << row.built;
    }
}

// Walks the whole table, so a shape added to MovieTexts::ALL fails here until it has a row in both
// lists or is named in one of the two exceptions below. HISTORY_DETAILS has a real row above but
// no hostile one, so it needs its place among the exceptions.
TEST(MovieTextTable, EveryTextOfTheTableHasARealAndAHostileRow) {
    // The casino games' texts, the lobby's announcements and a stored hand are built by their panels, whose
    // own tests hold their rows (CasinoGamesTest and BlackjackFlashPanelTest check every text sent against
    // its shape with the probe values, BackgammonNotationTest the board, NewsTest).
    const std::vector<const MovieTextShape*> elsewhere = {
        &MovieTexts::CASINO_FIELDS, &MovieTexts::CASINO_ACTIONS, &MovieTexts::BLACKJACK_FIELDS,
        &MovieTexts::BLACKJACK_PLAYER_BALANCE, &MovieTexts::BACKGAMMON_FIELDS,
        &MovieTexts::LOBBY_ANNOUNCEMENTS,
        // A stored hand is the viewer's own text, each value escaped as it was written
        // (HandHistoryTest holds hostile names through the files).
        &MovieTexts::HISTORY_DETAILS};
    // Texts that carry only what the client makes itself: numbers, flags, its own amounts, a login
    // error's words from the language file.
    const std::vector<const MovieTextShape*> own = {&MovieTexts::LOBBY_SIDE_GAMES, &MovieTexts::MOVIE_STATE,
                                                    &MovieTexts::MOVIE_SYSTEM_STATE,
                                                    &MovieTexts::LOGIN_ERROR};
    // Built once, ahead of the loop: each call runs the builders of all its rows again.
    const std::vector<Row> real = legitimate(), bad = hostile();
    for (const MovieTextShape& text : MovieTexts::ALL) {
        // Shapes are matched by head, movie and separators, not by address, so it does not matter
        // whether the table holds the named objects or copies of them. All three must agree: the
        // same head with other separators is another shape and needs rows of its own.
        if (std::any_of(own.begin(), own.end(), [&](const MovieTextShape* t) {
                return t->head == text.head && t->movie == text.movie && t->separators == text.separators;
            }))
            continue;
        if (std::any_of(elsewhere.begin(), elsewhere.end(), [&](const MovieTextShape* t) {
                return t->head == text.head && t->movie == text.movie && t->separators == text.separators;
            }))
            continue;
        // Made anew for each shape because it refers to the loop's text. The same test serves both
        // lists, and one matching row is enough.
        auto has = [&](const std::vector<Row>& rows) {
            return std::any_of(rows.begin(), rows.end(), [&](const Row& r) {
                return r.text->head == text.head && r.text->movie == text.movie &&
                       r.text->separators == text.separators;
            });
        };
        // The two checks are separate, and neither stops the test, so one run names each shape
        // that lacks a row. Both print the same movie and head; the failed expression, has(real)
        // or has(bad), tells which kind is missing.
        EXPECT_TRUE(has(real)) << text.movie << ": " << text.head;
        EXPECT_TRUE(has(bad)) << text.movie << ": " << text.head;
    }
}

}  // namespace
}  // namespace gaming::client
