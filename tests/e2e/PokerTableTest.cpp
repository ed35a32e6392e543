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
        SandboxTables::setFifthPlayerName(std::nullopt);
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
    EXPECT_TRUE(told("game state stateChat Alice,%good luck, 100\xE2\x81\x92 fun%")) << movie.size();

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
    EXPECT_TRUE(std::regex_search(text, std::regex("<game id=\"[0-9]+\""))) << text;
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
        // No text can carry the name: the seat stays unnamed, never named "null".
        EXPECT_EQ(records[0].rfind(",1,99.00,", 0), 0u) << line;
    }
    EXPECT_GE(details, 1) << clientOutput();
    // The player's chat line names no speaker; the line's own comma stays between its "%".
    EXPECT_EQ(told("pokergame", "game state stateChat ,%good luck, 100\xE2\x81\x92 fun%"), 1)
        << clientOutput();
    EXPECT_NE(clientOutput().find("cannot carry is not written there: Eve,9%x"), std::string::npos)
        << clientOutput();
    closeClient(*client);
}

// Players named as a real site names them, "50%Club" and "Big Ben", at one table: both seats and
// both chat lines reach the movie with their names; the movie, which files what the player sets
// by the names it was told, sends them back as told, and the notes, tags and ignores are kept under
// those names: at the next table and after a restart they are found there. No "null" and no part
// of a name reaches the notes file, the router or a movie as a name.
TEST_F(PokerTableTest, PlayersNamed50PercentClubAndBigBenKeepTheirNamesAtEveryTableAndAfterARestart) {
    const std::string club = "50%Club", ben = "Big Ben";
    SandboxTables::setFirstPlayerName(club);
    SandboxTables::setFifthPlayerName(ben);
    // The movie keeps each seat's name from what it is told and sends it back with the notes: seat
    // 5's from the seat records, seat 1's from its seat text.
    writeScript("pokergame",
                "expect ^game state stateUpdatePlayerDetails (?:\\d+ |.*%)([^,%]*),5,\n"
                "ack\n"
                "send system action updatePlayerNotes $1 tag3 true folds to raises\n"
                "expect ^game state statePlayerSits ([^,]*),[^,]*,1,\n"
                "ack\n"
                "send system action updatePlayerNotes $1 tag2 false calls light, bluffs 50% of rivers\n"
                // The player sits down: the hand dealt brings both players' chat.
                "send system action requestJoin 3,50\n"
                "expect ^game state stateChat [^,]*,%hi\n"
                "ack\n"
                "send system action requestQuit\n");
    auto client = openTable();
    const auto tagged = [&](const std::string& nick, const std::string& tag) {
        return site_->router().waitFor(
            [&](const auto& received) {
                for (const auto& r : received)
                    if (r.message && r.message->getFunctionName() == FunctionNameEnum::ADD_TAG) {
                        const Argument* n = argument(*r.message, ArgumentNameEnum::NICK_NAME);
                        const Argument* t = argument(*r.message, ArgumentNameEnum::TAG_ID);
                        if (n && t && n->getValue1() == nick && t->getValue1() == tag) return true;
                    }
                return false;
            },
            120s);
    };
    ASSERT_TRUE(tagged(ben, "3")) << clientOutput();
    ASSERT_TRUE(tagged(club, "2")) << clientOutput();
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 60s)) << clientOutput();

    // Both seats have their names; both chat lines their speakers.
    const auto first = transcript("pokergame");
    const auto has = [](const std::vector<std::string>& lines, const std::string& prefix) {
        return std::ranges::any_of(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has(first, "game state statePlayerSits " + club + ",99.00,1,")) << clientOutput();
    EXPECT_TRUE(std::ranges::any_of(first, [&](const std::string& l) {
        return l.rfind("game state stateUpdatePlayerDetails ", 0) == 0 &&
               l.find("%" + ben + ",5,80.00,") != std::string::npos;
    })) << clientOutput();
    EXPECT_TRUE(has(first, "game state stateChat " + club + ",%good luck")) << clientOutput();
    EXPECT_TRUE(has(first, "game state stateChat " + ben + ",%hi")) << clientOutput();
    // What the movie set is told back to it under the name where the text can carry it.
    EXPECT_TRUE(has(first, "game state setPlayerNotes " + club + " calls light, bluffs 50% of rivers"))
        << clientOutput();

    // The next tables: the movie only sits down and leaves once the hand's chat has come.
    const std::string sitsAndLeaves =
        "expect ^game state statePlayerSits [^,]*,[^,]*,1,\n"
        "ack\n"
        "send system action requestJoin 3,50\n"
        "expect ^game state stateChat [^,]*,%hi\n"
        "ack\n"
        "send system action requestQuit\n";
    writeScript("pokergame", sitsAndLeaves);
    // Another table through the seat notice: its texts once the player has left it (the site
    // answers the leave) and the chat has reached its `chats`-th line from Big Ben.
    const auto received = [&](FunctionNameEnum f) {
        return static_cast<size_t>(std::ranges::count_if(site_->router().received(), [f](const Received& r) {
            return r.message && r.message->getFunctionName() == f;
        }));
    };
    const auto waitForCount = [&](FunctionNameEnum f, size_t count) {
        return site_->router().waitFor(
            [&](const auto& all) {
                return static_cast<size_t>(std::ranges::count_if(all, [f](const Received& r) {
                           return r.message && r.message->getFunctionName() == f;
                       })) >= count;
            },
            120s);
    };
    const auto nextTable = [&](int chats) -> std::optional<std::vector<std::string>> {
        const size_t from = transcript("pokergame").size(), left = received(FunctionNameEnum::LEAVE_GAME);
        site_->router().sendTexts(
            {SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
        if (!waitForCount(FunctionNameEnum::LEAVE_GAME, left + 1) ||
            !waitForTold("pokergame", "game state stateChat " + ben + ",", chats, 60s))
            return std::nullopt;
        const auto all = transcript("pokergame");
        return std::vector<std::string>(all.begin() + static_cast<long>(from), all.end());
    };
    const auto seen = nextTable(2);
    ASSERT_TRUE(seen) << clientOutput();
    const std::vector<std::string>& next = *seen;
    // The notes on 50%Club, and the tags and the ignore in both seats' texts.
    EXPECT_TRUE(has(next, "game state setPlayerNotes " + club + " calls light, bluffs 50% of rivers"))
        << clientOutput();
    EXPECT_TRUE(has(next, "game state statePlayerSits " + club + ",99.00,1,0,0,0,,tag2,false,"))
        << clientOutput();
    EXPECT_TRUE(std::ranges::any_of(next, [&](const std::string& l) {
        return l.rfind("game state stateUpdatePlayerDetails ", 0) == 0 &&
               l.find("%" + ben + ",5,80.00,,,tag3,true,") != std::string::npos;
    })) << clientOutput();
    closeClient(*client);

    // After a restart the notes file gives both players' notes and ignore marks under their names.
    EncryptedProperties notes("DESede", "DESede", GameClientConstants::NOTES_KEY());
    notes.load(site_->clientDir() / std::string(GameClientConstants::NOTES));
    EXPECT_EQ(notes.getProperty(std::string(NICK) + club), "calls light, bluffs 50% of rivers");
    EXPECT_EQ(notes.getProperty(std::string(NICK) + ben), "folds to raises");
    EXPECT_EQ(notes.getProperty(std::string(NICK) + ben + "IGNORED"), "true");
    for (const std::string& key : notes.keys()) {
        EXPECT_EQ(key.find("null"), std::string::npos) << key;
        EXPECT_TRUE(key == std::string(NICK) + club || key.rfind(std::string(NICK) + ben, 0) == 0) << key;
    }
    const size_t logins = received(FunctionNameEnum::GET_NOTIFICATIONS);
    writeScript("pokergame", sitsAndLeaves);
    client = startClient();
    ASSERT_TRUE(waitForCount(FunctionNameEnum::GET_NOTIFICATIONS, logins + 1)) << clientOutput();
    ASSERT_TRUE(waitForTold("lobby", "game state initdone", 2, 60s)) << clientOutput();
    const auto afterRestart = nextTable(3);
    ASSERT_TRUE(afterRestart) << clientOutput();
    const std::vector<std::string>& restarted = *afterRestart;
    EXPECT_TRUE(has(restarted, "game state setPlayerNotes " + club + " calls light, bluffs 50% of rivers"))
        << clientOutput();
    EXPECT_TRUE(std::ranges::any_of(restarted, [&](const std::string& l) {
        return l.rfind("game state stateUpdatePlayerDetails ", 0) == 0 &&
               l.find("%" + ben + ",5,80.00,") != std::string::npos &&
               l.find(",true,", l.find("%" + ben)) != std::string::npos;
    })) << clientOutput();

    // No text names "null" or a piece of a name as a player, at any of the three tables.
    for (const auto& line : transcript("pokergame")) {
        for (const std::string head :
             {"game state statePlayerSits ", "game state stateChat ", "game state setPlayerNotes ",
              "system state ignoreChat ", "system state statePlayerTag "})
            if (line.rfind(head, 0) == 0) {
                const std::string named = line.substr(head.size());
                EXPECT_NE(named.rfind("null", 0), 0u) << line;
                if (named.rfind("Big ", 0) == 0) EXPECT_EQ(named.rfind(ben, 0), 0u) << line;
            }
        if (line.rfind("game state stateUpdatePlayerDetails ", 0) == 0) {
            EXPECT_EQ(line.find("%null,"), std::string::npos) << line;
            EXPECT_EQ(line.find(" null,"), std::string::npos) << line;
        }
    }
    // Nor the router: the only tags asked for are theirs.
    for (const auto& r : site_->router().received()) {
        if (!r.message) continue;
        const auto f = r.message->getFunctionName();
        if (f != FunctionNameEnum::ADD_TAG && f != FunctionNameEnum::UPDATE_TAG &&
            f != FunctionNameEnum::DELETE_TAG)
            continue;
        const Argument* n = argument(*r.message, ArgumentNameEnum::NICK_NAME);
        ASSERT_TRUE(n);
        EXPECT_TRUE(n->getValue1() == club || n->getValue1() == ben) << n->getValue1().value_or("none");
    }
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
