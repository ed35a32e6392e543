// The hand-history viewer through the real client: after a hand at the sandbox table the table
// movie asks for the history; the viewer opens in a window of its own, shows the table's latest
// hand, and its scripted movie picks the day, the table and the hand from the menu and gets the
// hand's replay.
#include <algorithm>
#include <chrono>
#include <regex>

#include "SandboxMessages.h"
#include "SandboxTables.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"

namespace e2e {
namespace {

using namespace gaming::client;
using sandbox::SandboxTables;

class HandHistoryTest : public SiteFixture {
protected:
    // The player's own name, typed at login: the site gives it back everywhere.
    static constexpr const char* PLAYER = "River O'Rat";

    // The table movie takes a seat, calls, and once the hand is over asks for the hand history
    // when told to, then leaves.
    static std::string tableScript(bool askHistory) {
        return std::string(
                   "expect ^game state stateInit \n"
                   "ack\n"
                   "send system action requestJoin 3,50\n"
                   "expect ^game state stateGameCurrentPlayer 3,\n"
                   "ack\n"
                   "send system action requestCall\n"
                   "expect ^game state stateEndOfGame\n"
                   "ack\n"
                   "wait 1000\n") +
               (askHistory ? "send system request history\nwait 1000\n" : "") +
               "send system action requestQuit\n";
    }

    void SetUp() override {
        SiteFixture::SetUp();
        SandboxTables::setFaults({});
        writeScript("login",
                    "expect ^game state stateInit [13]\n"
                    "send system state stateInit Complete\n"
                    "send system action requestLogin " +
                        std::string(PLAYER) + ",sandbox,0\n");
        writeScript("pokergame", tableScript(false));
        // The viewer picks the day and the table, then opens the first hand listed and the second.
        writeScript(
            "history",
            "expect ^game state handHistory [\\s\\S]*?callback=\"(system action dateHandHistory [^\"]*)\"\n"
            "ack\n"
            "send $1\n"
            "expect ^game state handHistory [\\s\\S]*?callback=\"(system action tableHandHistory [^\"]*)\"\n"
            "ack\n"
            "send $1\n"
            "expect ^game state handHistory [\\s\\S]*?callback=\"(system action gameHandHistory "
            "[^\"]*)\"[\\s\\S]*?callback=\"(system action gameHandHistory [^\"]*)\"\n"
            "ack\n"
            "send $1\n"
            "send $2\n"
            "expect ^game state details <game id=\n"
            "ack\n"
            "expect ^game state details <game id=\n"
            "ack\n"
            "wait 500\n"
            "send system action requestLeave\n");
    }

    void writeScript(const std::string& movie, const std::string& text) {
        std::ofstream(site_->clientDir() / "movie-scripts" / (movie + ".script"), std::ios::trunc) << text;
    }

    // Everything the movie was told, one text after another (texts may span lines).
    std::string told(const std::string& movie) const {
        std::string all;
        for (const auto& line : transcript(movie)) all += line + "\n";
        return all;
    }
};

// Two hands at the table, each in a sitting of its own; the viewer's menu lists both by their own
// numbers and opens each. A site numbers its hands once over all its tables and runs, so a number
// is never one that an earlier run of the site gave (they follow the clock).
TEST_F(HandHistoryTest, ViewerListsEveryHandOfTheDayAndReplaysEach) {
    const int64_t before = std::stoll(sandbox::HandIds::next());
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    ASSERT_TRUE(waitForOutput("Table 5001 left; open games: 0", 120s)) << clientOutput();
    writeScript("pokergame", tableScript(true));
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});

    // The table's request opens the viewer, which first shows the table's latest hand, then the
    // two its movie picked from the menu.
    ASSERT_TRUE(waitForOutput("Hand history viewer opened in window", 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscriptCount("history", "game state details <game id=\"", 3, 60s))
        << told("history") << clientOutput();
    // The movie asked to leave: the viewer and its movie's link go.
    ASSERT_TRUE(waitForOutput("FlashProcessor -6 exited", 60s)) << clientOutput();

    // The player, under the name he logged in with, then the menu of days: the session day of the
    // login's server time.
    const std::string viewer = told("history");
    EXPECT_EQ(viewer.rfind("game state nickname " + std::string(PLAYER) + "\n", 0), 0u) << viewer;
    const fs::path player = site_->clientDir() / "history" / PLAYER;
    std::string session;
    for (const auto& entry : fs::directory_iterator(player)) session = entry.path().filename().string();
    ASSERT_TRUE(PlayerHistoryMgr::isSessionName(session)) << session;
    const std::string day = session.substr(0, 4) + "/" + session.substr(4, 2) + "/" + session.substr(6, 2);
    EXPECT_NE(viewer.find("game state handHistory <hand-history label=\"River O'Rat's Hand History\" "
                          "data=\"River O'Rat\">"),
              std::string::npos)
        << viewer;
    EXPECT_NE(viewer.find("<date label=\"" + day + "\" data=\"" + session +
                          "\" callback=\"system action dateHandHistory " + day + "|" + session + "\">"),
              std::string::npos)
        << viewer;
    // The day's tables: the table's file name, its label with the game type and stakes, every
    // value escaped for the movie's XML.
    const std::string file = PlayerHistoryMgr::convertTableNameToFileName(SandboxTables::TABLE_NAME);
    EXPECT_EQ(file, "Sandbox Hold'em #1#2# & Co");
    // (The game type's name comes from the client's language file.)
    const std::regex tableEntry(
        "<table label=\"Sandbox Hold'em #1#2# &amp; Co - [^\"]+ \\$0\\.50/\\$1\\.00 No "
        "Limit\" data=\"Sandbox Hold'em #1#2# &amp; Co\"");
    EXPECT_TRUE(std::regex_search(viewer, tableEntry)) << viewer;

    // The table's hands: two, each under its own number, numbered after the test began.
    const std::regex gameEntry(
        "<game label=\"([0-9]+)\" data=\"\\1\" callback=\"system action gameHandHistory " + day + "\\|" +
        session + ",");
    std::vector<std::string> listed;
    const size_t menu = viewer.find("<game label=");
    ASSERT_NE(menu, std::string::npos) << viewer;
    const std::string hands = viewer.substr(menu, viewer.find("</table>", menu) - menu);
    for (std::sregex_iterator i(hands.begin(), hands.end(), gameEntry), e; i != e; ++i)
        listed.push_back((*i)[1]);
    ASSERT_EQ(listed.size(), 2u) << hands;
    EXPECT_NE(listed[0], listed[1]);
    for (const auto& id : listed) EXPECT_GE(std::stoll(id), before) << id;

    // Each hand opened is the stored hand of that number, the player seated under his name.
    for (const auto& id : listed) {
        const size_t replay = viewer.rfind("game state details <game id=\"" + id + "\"");
        ASSERT_NE(replay, std::string::npos) << id << viewer;
        const std::string hand = viewer.substr(replay, viewer.find("</game>", replay) - replay);
        EXPECT_NE(hand.find("nickname=\"River O&apos;Rat\" balance=\"$50.00\""), std::string::npos) << hand;
        EXPECT_NE(hand.find("type=\"CALL\" player=\"3\" amount=\"1.00\""), std::string::npos) << hand;
    }

    // The viewer asks the router nothing: the table's requests are all it received for the table.
    std::vector<FunctionNameEnum> table;
    for (const auto& r : site_->router().received())
        if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID)
            table.push_back(*r.message->getFunctionName());
    EXPECT_EQ(std::count(table.begin(), table.end(), FunctionNameEnum::JOIN_GAME), 4);
    EXPECT_EQ(std::count(table.begin(), table.end(), FunctionNameEnum::CALL), 2);

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << clientOutput();
}

}  // namespace
}  // namespace e2e
