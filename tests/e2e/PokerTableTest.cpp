// A poker table played through the real client against the sandbox site: the table opens in a
// game window, the table movie takes a seat with a buy-in, acts on the player's turn, sees the
// hand to its end and leaves; the hand is in the player's hand-history file.
#include <algorithm>
#include <regex>
#include <sstream>

#include "SandboxContacts.h"
#include "SandboxTables.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerSetupMessages.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"

namespace e2e {
namespace {

using namespace gaming::client;
using Received = testsupport::TestRouter::Received;
using sandbox::SandboxTables;

// The site's login answer names the player: the hand history is kept under that name.
constexpr const char* NICK = sandbox::SandboxSite::NICKNAME;

class PokerTableTest : public SiteFixture {
protected:
    void SetUp() override {
        SiteFixture::SetUp();
        SandboxTables::setFaults({});
    }
    void TearDown() override {
        SandboxTables::setFaults({});
        SandboxTables::setRealMoney(false);
        SandboxTables::setCustomBackground(std::nullopt);
        SandboxTables::setFirstPlayerName(std::nullopt);
        SiteFixture::TearDown();
    }

    // Logs in and seats the player at the sandbox table through the game processor's join.
    std::unique_ptr<sandbox::ChildProcess> openTable() {
        auto client = startClient();
        EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
        EXPECT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
        site_->router().sendTexts(
            {SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
        return client;
    }

    std::vector<Received> tableRequests() const {
        std::vector<Received> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID) out.push_back(r);
        return out;
    }

    static const Argument* argument(const Message& m, ArgumentNameEnum name) {
        return XMLParser::getArgument(m, name);
    }

    bool waitForTableRequest(FunctionNameEnum f, std::chrono::seconds timeout = 60s) {
        return site_->router().waitFor(
            [f](const auto& received) {
                for (const auto& r : received)
                    if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID &&
                        r.message->getFunctionName() == f)
                        return true;
                return false;
            },
            timeout);
    }

    fs::path historyFile() const {
        const fs::path player = site_->clientDir() / "history" / NICK;
        std::error_code ec;
        for (const auto& session : fs::directory_iterator(player, ec)) {
            const fs::path file =
                session.path() /
                (PlayerHistoryMgr::convertTableNameToFileName(SandboxTables::TABLE_NAME) + ".xml");
            if (fs::exists(file)) return file;
        }
        return {};
    }

    void writeScript(const std::string& movie, const std::string& text) {
        std::ofstream(site_->clientDir() / "movie-scripts" / (movie + ".script"), std::ios::trunc) << text;
    }

    int told(const std::string& movie, const std::string& prefix) const {
        int n = 0;
        for (const auto& line : transcript(movie))
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    }

    bool waitForTold(const std::string& movie, const std::string& prefix, int count,
                     std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (told(movie, prefix) >= count) return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    void closeClient(sandbox::ChildProcess& client) {
        client.signal(SIGTERM);
        auto status = client.wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    }
};

TEST_F(PokerTableTest, PlayerTakesASeatPlaysAHandAndLeaves) {
    auto client = openTable();
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    // The game processor prints that the table was left after the panel has been disposed: the
    // last line of the leave, so everything the checks below read is written by then.
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 60s)) << clientOutput();
    EXPECT_NE(clientOutput().find("disposed; open games: 0"), std::string::npos);

    // What the router received for the table, in order, each request with its own id.
    std::vector<std::shared_ptr<Message>> joins, calls, leaves;
    std::vector<int32_t> panelIds;
    for (const auto& r : tableRequests()) {
        const auto f = r.message->getFunctionName();
        if (f == FunctionNameEnum::JOIN_GAME) joins.push_back(r.message);
        if (f == FunctionNameEnum::CALL) calls.push_back(r.message);
        if (f == FunctionNameEnum::LEAVE_GAME) leaves.push_back(r.message);
        EXPECT_EQ(r.message->getServerId(), SandboxTables::SERVER_ID);
        EXPECT_EQ(r.message->getSessionId(), testsupport::TestRouter::SESSION_ID);
        if (f != FunctionNameEnum::JOIN_GAME || argument(*r.message, ArgumentNameEnum::SEAT))
            panelIds.push_back(r.message->getId());
    }
    ASSERT_EQ(joins.size(), 2u);
    // The processor's join watches; the movie's join takes seat 3 with the buy-in.
    EXPECT_EQ(argument(*joins[0], ArgumentNameEnum::SEAT), nullptr);
    EXPECT_GT(joins[0]->getId(), 0);
    const Argument* seat = argument(*joins[1], ArgumentNameEnum::SEAT);
    const Argument* buyIn = argument(*joins[1], ArgumentNameEnum::BUY_IN);
    ASSERT_TRUE(seat && buyIn);
    EXPECT_EQ(seat->getValue1(), "3");
    EXPECT_EQ(buyIn->getValue1(), "50.00");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(leaves.size(), 1u);
    // The table's own requests are numbered one after another from 1.
    ASSERT_FALSE(panelIds.empty());
    for (size_t i = 0; i < panelIds.size(); ++i) EXPECT_EQ(panelIds[i], static_cast<int32_t>(i + 1));

    // The movie saw the table set up, the player seated, the turn, the winner and the hand end.
    const auto movie = transcript("pokergame");
    auto told = [&](const std::string& prefix) {
        return std::any_of(movie.begin(), movie.end(),
                           [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(told("game state stateInit %Sandbox Hold'em <1/2> & Co%"));
    EXPECT_TRUE(told("game state statePlayerSits"));
    EXPECT_TRUE(told("game state stateGameCurrentPlayer 3,"));
    EXPECT_TRUE(told("game state stateGamePlayersWin"));
    EXPECT_TRUE(told("game state stateEndOfGame"));
    // A chat line's percent sign cannot end the movie's text field.
    EXPECT_TRUE(told("game state stateChat Alice,%good luck, 100\xEF\xBC\x85 fun%")) << movie.size();

    const std::string output = clientOutput();
    EXPECT_NE(output.find("Poker table 5001 opened in window "), std::string::npos) << output;
    EXPECT_NE(output.find("Table 5001 left; open games: 0"), std::string::npos) << output;
    EXPECT_EQ(output.find(GameProcessor::NO_PANEL_LOG), std::string::npos) << output;

    // The hand is in the player's file for the table: well formed, with the player's seat and the
    // award, the names from the server escaped.
    fs::path file;
    ASSERT_TRUE(waitUntil([&] { return !(file = historyFile()).empty(); }, 60s)) << output;
    std::ifstream in(file, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    EXPECT_EQ(text.rfind("<description type=\"", 0), 0u) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("<game id=\"[0-9]{13,}\""))) << text;
    EXPECT_NE(text.find("nickname=\"sandbox\" balance=\"$50.00\""), std::string::npos) << text;
    EXPECT_NE(text.find("Bob &quot;the &lt;fish&gt;&quot;"), std::string::npos) << text;
    EXPECT_NE(text.find("<winner amount=\"2.50\" uncalled=\"false\" potnumber=\"2.50\" player=\"3\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("type=\"CALL\" player=\"3\" amount=\"1.00\""), std::string::npos) << text;
    // The file is a run of elements: wrapped in one root it must parse.
    const fs::path wrapped = dir_ / "history-check.xml";
    {
        std::ofstream out(wrapped, std::ios::binary);
        out << "<history>" << text << "</history>";
    }
    auto check = testsupport::runProcess({"/usr/bin/xmllint", "--noout", wrapped.string()}, "", 60);
    EXPECT_TRUE(check.exited && check.exitCode == 0) << check.err << text;

    closeClient(*client);
}

// Another player's name holding the movie texts' separators reaches the table movie as a missing
// name: every seat record keeps its fields, and the name's "," and "%" add none.
TEST_F(PokerTableTest, APlayerNameHoldingSeparatorsAddsNoFieldToTheTablesTexts) {
    SandboxTables::setFirstPlayerName("Eve,9%x");
    auto client = openTable();
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 60s)) << clientOutput();

    const std::string head = "game state stateUpdatePlayerDetails ";
    int details = 0;
    for (const auto& line : transcript("pokergame")) {
        EXPECT_EQ(line.find("Eve"), std::string::npos) << line;
        if (line.rfind(head, 0) != 0) continue;
        ++details;
        // The record count, a blank, then each record of eight fields followed by "%".
        const size_t blank = line.find(' ', head.size());
        ASSERT_NE(blank, std::string::npos) << line;
        const size_t count = std::stoul(line.substr(head.size(), blank - head.size()));
        std::vector<std::string> records;
        std::stringstream rest(line.substr(blank + 1));
        for (std::string record; std::getline(rest, record, '%');) records.push_back(record);
        ASSERT_EQ(records.size(), count) << line;
        EXPECT_EQ(line.back(), '%') << line;
        for (const auto& record : records)
            EXPECT_EQ(std::count(record.begin(), record.end(), ','), 7) << record;
        EXPECT_EQ(records[0].rfind("null,1,99.00,", 0), 0u) << line;
    }
    EXPECT_GE(details, 1) << clientOutput();
    // The player's chat line names no speaker; the line's own comma stays between its "%".
    EXPECT_EQ(told("pokergame", "game state stateChat null,%good luck, 100\xEF\xBC\x85 fun%"), 1)
        << clientOutput();
    EXPECT_NE(clientOutput().find("Refused a server value that would add to a movie text: Eve,9%x"),
              std::string::npos)
        << clientOutput();
    closeClient(*client);
}

// A player named "50%Club": what the table movie sets about him (his tag, his notes, that his chat
// is ignored) is stored under his name as the server wrote it, and the next table tells its movie
// all of it under that same name. No text of either table carries another form of the name.
TEST_F(PokerTableTest, NotesIgnoreAndTagOfAPlayerNamedWithAPercentFollowHimToTheNextTable) {
    const std::string name = "50%Club";
    SandboxTables::setFirstPlayerName(name);
    writeScript("pokergame",
                "expect ^game state stateInit \n"
                "ack\n"
                "send system action updatePlayerNotes " +
                    name +
                    " tag2 true calls light bluffs river\n"
                    "expect ^game state setPlayerNotes \n"
                    "ack\n"
                    "expect ^system state ignoreChat \n"
                    "ack\n"
                    "send system action requestQuit\n");
    auto client = openTable();
    ASSERT_TRUE(site_->router().waitFor(
        [&](const auto& received) {
            for (const auto& r : received)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::ADD_TAG) {
                    const Argument* nick = argument(*r.message, ArgumentNameEnum::NICK_NAME);
                    return nick && nick->getValue1() == name;
                }
            return false;
        },
        120s))
        << clientOutput();
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 60s)) << clientOutput();

    // The next table: its movie only waits for what the client tells it about the player.
    writeScript("pokergame",
                "expect ^game state setPlayerNotes \n"
                "ack\n"
                "wait 300\n"
                "send system action requestQuit\n");
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    // The first table was told of the notes as the movie set them; the next is told as it opens.
    ASSERT_TRUE(waitForTold("pokergame", "game state stateInit ", 2, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTold("pokergame", "game state setPlayerNotes " + name + " ", 2, 120s))
        << clientOutput();

    const auto lines = transcript("pokergame");
    const auto second = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
                            return l.rfind("game state stateInit ", 0) == 0;
                        }).base();
    ASSERT_NE(second, lines.begin()) << clientOutput();
    const std::vector<std::string> next(second, lines.end());
    EXPECT_EQ(std::count(next.begin(), next.end(),
                         "game state setPlayerNotes " + name + " calls light bluffs river"),
              1);
    // His seat record (seat 1) carries the tag and the ignore mark found under his name: the name
    // itself cannot stand in a record that ends at "%", and is refused there as any value would be.
    bool seatRecord = false;
    for (const auto& line : next) {
        const std::string head = "game state stateUpdatePlayerDetails ";
        if (line.rfind(head, 0) != 0) continue;
        std::stringstream rest(line.substr(line.find(' ', head.size()) + 1));
        for (std::string record; std::getline(rest, record, '%');) {
            std::vector<std::string> fields;
            std::stringstream parts(record);
            for (std::string field; std::getline(parts, field, ',');) fields.push_back(field);
            if (fields.size() < 7 || fields[1] != "1") continue;
            seatRecord = true;
            EXPECT_EQ(fields[5], "tag2") << line;
            EXPECT_EQ(fields[6], "true") << line;
        }
    }
    EXPECT_TRUE(seatRecord) << clientOutput();
    // The ignore the first movie set was told back to it under the same name.
    EXPECT_EQ(told("pokergame", "system state ignoreChat " + name + " true"), 1);
    for (const auto& line : lines) EXPECT_EQ(line.find("50\xEF\xBC\x85"), std::string::npos) << line;
    closeClient(*client);
}

// A tag the player named "Reg #2" in the options is shown on the contact he gave it: the table
// movie's tag list carries the name as the player wrote it, and the contact's seat record the tag.
TEST_F(PokerTableTest, ATagNamedWithAHashIsShownOnTheTaggedPlayer) {
    // The options of an earlier run: the third tag (Ann's, by the site's contacts list) renamed.
    EncryptedProperties userData("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
    userData.setProperty("lobby.option.tag2.icon", "0");
    userData.setProperty("lobby.option.tag2.text", "Reg #2");
    userData.store(site_->clientDir() / std::string(GameClientConstants::USER_PROPS));
    SandboxTables::setFirstPlayerName(std::string(sandbox::SandboxContacts::SEATED_CONTACT));

    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    // The contacts list names Ann's tag before the table opens.
    ASSERT_TRUE(waitForGameListCodes(*site_, {"T"}, 60s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 60s)) << clientOutput();

    // The tag list of the options text: icon|name pairs, the name's blanks as "_".
    std::vector<std::string> tagLists;
    for (const auto& line : transcript("pokergame")) {
        if (line.rfind("game state updateConfig ", 0) != 0) continue;
        std::stringstream fields(line.substr(std::string("game state updateConfig ").size()));
        std::string field;
        for (size_t i = 0; std::getline(fields, field, ','); ++i)
            if (i == PokerSetupMessages::TAG_OPTIONS) tagLists.push_back(field);
    }
    ASSERT_FALSE(tagLists.empty()) << clientOutput();
    for (const auto& list : tagLists) {
        std::vector<std::string> entries;
        std::stringstream rest(list);
        for (std::string entry; std::getline(rest, entry, '|');) entries.push_back(entry);
        ASSERT_GE(entries.size(), 6u) << list;
        EXPECT_EQ(entries[4], "0") << list;
        EXPECT_EQ(entries[5], "Reg_#2") << list;
    }
    // Ann's seat record carries her tag, the third.
    const std::regex tagged("Ann,1,99\\.00,[^,%]*,[^,%]*,tag3,false,");
    EXPECT_TRUE(std::ranges::any_of(transcript("pokergame"), [&](const std::string& line) {
        return line.rfind("game state stateUpdatePlayerDetails ", 0) == 0 && std::regex_search(line, tagged);
    })) << clientOutput();
    closeClient(*client);
}

TEST_F(PokerTableTest, MessagesSwappedOnTheWireAreAppliedInTheServersOrder) {
    SandboxTables::setFaults({.swapDeal = true});
    auto client = openTable();
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    // The deal, received after the chat line numbered behind it, still reached the movie first.
    const auto movie = transcript("pokergame");
    auto at = [&](const std::string& prefix) {
        return std::find_if(movie.begin(), movie.end(),
                            [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    };
    ASSERT_NE(at("game state stateGameCurrentPlayer 3,"), movie.end());
    ASSERT_NE(at("game state stateChat Alice,"), movie.end());
    EXPECT_LT(at("game state stateGameCurrentPlayer 3,"), at("game state stateChat Alice,"));
    EXPECT_NE(clientOutput().find("PROCESSING HELD MESSAGE"), std::string::npos);
    closeClient(*client);
}

TEST_F(PokerTableTest, ALostMessageBringsASnapshotRequestAndTheTableGoesOnFromIt) {
    SandboxTables::setFaults({.dropDeal = true});
    auto client = openTable();
    // The chat line after the lost deal waits; with nothing after it, the gap's time-out asks
    // for the table.
    auto snapshots = [](const std::vector<Received>& received) {
        int n = 0;
        for (const auto& r : received)
            if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID &&
                r.message->getFunctionName() == FunctionNameEnum::UPDATE_PLAYER)
                ++n;
        return n;
    };
    ASSERT_TRUE(site_->router().waitFor([&](const auto& r) { return snapshots(r) >= 1; }, 60s))
        << clientOutput();
    // The snapshot brings the seated player back; the held chat line numbered before it is dropped
    // and the table goes on: the movie is told the player's seat again.
    EXPECT_TRUE(waitForOutput("MESSAGE REMOVED", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscriptCount("pokergame", "game state statePlayerSits sandbox,", 2, 60s))
        << clientOutput();
    closeClient(*client);
}

// A real-money table open beside the cashier: the table shows the wallet's balance and follows a
// deposit made in the cashier, the cashier lists the table's balance until the table is left, every
// extension bar shows the new balance, and chat lines reach the table's chat box.
TEST_F(PokerTableTest, BalanceLineFollowsTheWalletAndChatReachesTheTablesChatBox) {
    SandboxTables::setRealMoney(true);
    // The player keeps tables in game windows of their own, each with its extension bar.
    {
        EncryptedProperties user("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
        user.setProperty("sandbox_windowMode", "0");
        user.store(site_->clientDir() / std::string(GameClientConstants::USER_PROPS));
    }
    // The cashier movie waits for the table's line, then deposits 75.00 with the stored card.
    writeScript("cashier",
                "expect ^game state nickname\n"
                "ack\n"
                "send system action requestUserDetails\n"
                "expect ^game state stateUserDetails\n"
                "ack\n"
                "send system action requestDepositInfo\n"
                "expect ^game state statePaymentOptions\n"
                "ack\n"
                "expect ^game state stateGameBalance \\+1\\|\n"
                "ack\n"
                "send system action requestDeposit 501|75.00|secret|WELCOME|078051120\n");
    // The table movie takes its seat, then, once the deposit reached it, chats (a line holding
    // markup), has the dealer's line put in the chat box and leaves.
    writeScript("pokergame",
                "expect ^game state stateInit \n"
                "ack\n"
                "send system action requestJoin 3,50\n"
                "expect ^game state stateUpdateWallet 325\\.00\n"
                "ack\n"
                "send system action requestChat nice <b>hand</b>\n"
                "expect ^game state stateChat sandbox,\n"
                "ack\n"
                "send system state updatechat Dealer: seat 3 wins\n"
                "wait 500\n"
                "send system action requestQuit\n");
    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 120s)) << clientOutput();
    ASSERT_TRUE(waitForTold("cashier", "game state statePaymentOptions", 1, 60s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getRealMoneyGameTypeId())});
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();

    // The table showed the real-money balance at its start and the deposit's new one.
    EXPECT_GE(told("pokergame", "game state stateUpdateWallet 250.00"), 1) << clientOutput();
    EXPECT_GE(told("pokergame", "game state stateUpdateWallet 325.00"), 1) << clientOutput();
    // The cashier listed the table's balance once the player sat down.
    EXPECT_GE(told("cashier", "game state stateGameBalance +1|Sandbox Hold'em <1/2> & Co|5001|50.00|R"), 1)
        << clientOutput();
    // The deposit went to the router with the stored option, and the table window's bar shows the
    // new real balance.
    EXPECT_TRUE(hasFunction(site_->router().received(), FunctionNameEnum::DEPOSIT));
    EXPECT_GE(told("extensionbar", "game state realBalance 325.00"), 1) << clientOutput();
    EXPECT_NE(clientOutput().find("Poker table 5001 opened in window GameWindow"), std::string::npos)
        << clientOutput();

    // The player's line went to the router and came back from the table; it and the dealer's line
    // are in the table's chat box, the markup as typed.
    std::vector<std::string> chats;
    for (const auto& r : tableRequests())
        if (r.message->getFunctionName() == FunctionNameEnum::CHAT)
            if (const Argument* text = argument(*r.message, ArgumentNameEnum::CHAT_TEXT))
                chats.push_back(text->getValue1().value_or(""));
    EXPECT_EQ(chats, std::vector<std::string>{"nice <b>hand</b>"});
    EXPECT_EQ(told("pokergame", "game state stateChat sandbox,%nice <b>hand</b>%"), 1);
    EXPECT_TRUE(waitForOutput("Chat box 5001: sandbox> nice <b>hand</b>", 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("Chat box 5001: Dealer: seat 3 wins", 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("disposed; open games: 0", 60s)) << clientOutput();
    // Leaving the table took its balance line out of the cashier.
    EXPECT_TRUE(waitForTold("cashier", "game state stateGameBalance -1||5001||R", 1, 60s)) << clientOutput();
    closeClient(*client);
}

// Closing the client (SIGTERM, as the desktop's session end sends it) while the player sits at a
// table: the table is left on the router before the logout, and the client ends normally.
TEST_F(PokerTableTest, ClosingTheClientWhileSeatedLeavesTheTableBeforeTheLogout) {
    // The table movie takes its seat and stays.
    writeScript("pokergame",
                "expect ^game state stateInit \n"
                "ack\n"
                "send system action requestJoin 3,50\n");
    auto client = openTable();
    ASSERT_TRUE(site_->router().waitFor(
        [](const auto& received) {
            for (const auto& r : received)
                if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID &&
                    r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME &&
                    XMLParser::getArgument(*r.message, ArgumentNameEnum::SEAT))
                    return true;
            return false;
        },
        120s))
        << clientOutput();
    ASSERT_TRUE(waitForTold("pokergame", "game state statePlayerSits", 1, 60s)) << clientOutput();
    ASSERT_EQ(told("pokergame", "game state stateEndOfGame"), 0) << "the table must still be open";

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    EXPECT_TRUE(status->exited) << clientOutput();
    EXPECT_EQ(status->code, 0) << clientOutput();

    std::optional<size_t> leave, logout;
    const auto received = site_->router().received();
    for (size_t i = 0; i < received.size(); ++i) {
        const auto& m = received[i].message;
        if (!m) continue;
        if (!leave && m->getFunctionName() == FunctionNameEnum::LEAVE_GAME &&
            m->getInstanceId() == SandboxTables::TABLE_ID)
            leave = i;
        if (!logout && m->getFunctionName() == FunctionNameEnum::LOGOUT_USER) logout = i;
    }
    ASSERT_TRUE(leave) << clientOutput();
    ASSERT_TRUE(logout) << clientOutput();
    EXPECT_LT(*leave, *logout) << clientOutput();
    EXPECT_EQ(received[*leave].message->getServerId(), SandboxTables::SERVER_ID);
}

// A table with a custom background the client has no copy of: the picture is fetched from the
// site's file server, checked against its digest, kept under "extension/" and shown.
TEST_F(PokerTableTest, AMissingCustomBackgroundIsFetchedFromTheFileServerAndShown) {
    const std::string picture = "sandbox-felt.jpg";
    const std::string bytes = "\xFF\xD8\xFF\xE0 a small green felt \xFF\xD9";
    std::ofstream(dir_ / "update" / "files" / picture, std::ios::binary) << bytes;
    const std::string digest =
        gaming::client::UpdateUtils::getMD5ForFile(dir_ / "update" / "files" / picture);
    SandboxTables::setCustomBackground(std::make_pair(picture, digest));
    ASSERT_FALSE(fs::exists(site_->clientDir() / "extension" / picture));
    // The player sits only once the picture is shown: the table he then plays and leaves cannot
    // close before the download has ended, however slow the machine.
    std::ofstream(site_->clientDir() / "movie-scripts" / "pokergame.script", std::ios::trunc)
        << "expect ^game state stateInit \nack\n"
        << "expect ^system state changeBackgroundImage \nack\n"
        << "send system action requestJoin 3,50\n"
        << "expect ^game state stateGameCurrentPlayer 3,\nack\nsend system action requestCall\n"
        << "expect ^game state stateEndOfGame\nack\nwait 300\nsend system action requestQuit\n";
    auto client = openTable();
    ASSERT_TRUE(waitForTold("pokergame", "system state changeBackgroundImage ", 1, 60s)) << clientOutput();
    // The path reaches the movie with "'" for each separator.
    std::string path = fs::weakly_canonical(site_->clientDir() / "extension" / picture).string();
    std::replace(path.begin(), path.end(), '/', '\'');
    std::replace(path.begin(), path.end(), ' ', '^');
    EXPECT_EQ(told("pokergame", "system state changeBackgroundImage " + path), 1) << clientOutput();
    std::ifstream in(site_->clientDir() / "extension" / picture, std::ios::binary);
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), bytes);
    EXPECT_NE(clientOutput().find("Attempting to download "), std::string::npos);
    // The first start-up record had no picture to show yet.
    EXPECT_GE(told("pokergame", "game state stateInit "), 1);
    ASSERT_TRUE(waitForTableRequest(FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    closeClient(*client);
}

}  // namespace
}  // namespace e2e
