// The hand-history viewer through the real client: after a hand at the sandbox table the table
// movie asks for the history; the viewer opens in a window of its own, shows the table's latest
// hand, and its scripted movie picks the day, the table and the hand from the menu and gets the
// hand's replay.
#include <algorithm>
#include <regex>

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
    void SetUp() override {
        SiteFixture::SetUp();
        SandboxTables::setFaults({});
        // The table movie plays its hand, then asks for the hand history and leaves a little later.
        writeScript("pokergame",
                    "expect ^game state stateInit \n"
                    "ack\n"
                    "send system action requestJoin 3,50\n"
                    "expect ^game state stateGameCurrentPlayer 3,\n"
                    "ack\n"
                    "send system action requestCall\n"
                    "expect ^game state stateEndOfGame\n"
                    "ack\n"
                    "wait 1000\n"
                    "send system request history\n"
                    "wait 1000\n"
                    "send system action requestQuit\n");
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

TEST_F(HandHistoryTest, ViewerBrowsesDayTableAndHandAndReplaysIt) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});

    // The table's request opens the viewer, which first shows the table's latest hand, then the
    // one its movie picked from the menu.
    ASSERT_TRUE(waitForOutput("Hand history viewer opened in window", 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscriptCount("history", "game state details <game id=\"1001\"", 2, 60s))
        << told("history") << clientOutput();
    // The movie asked to leave: the viewer and its movie's link go.
    ASSERT_TRUE(waitForOutput("FlashProcessor -6 exited", 60s)) << clientOutput();

    const std::string viewer = told("history");
    // The player, then the menu of days: the session day of the login's server time.
    EXPECT_EQ(viewer.rfind("game state nickname sandbox\n", 0), 0u) << viewer;
    const fs::path player = site_->clientDir() / "history" / sandbox::SandboxSite::NICKNAME;
    std::string session;
    for (const auto& entry : fs::directory_iterator(player)) session = entry.path().filename().string();
    ASSERT_TRUE(PlayerHistoryMgr::isSessionName(session)) << session;
    const std::string day = session.substr(0, 4) + "/" + session.substr(4, 2) + "/" + session.substr(6, 2);
    EXPECT_NE(viewer.find(
                  "game state handHistory <hand-history label=\"sandbox's Hand History\" data=\"sandbox\">"),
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
    // The table's hands, then the hand picked: the replay text of the stored hand.
    EXPECT_NE(viewer.find("<game label=\"1001\" data=\"1001\" callback=\"system action gameHandHistory " +
                          day + "|" + session + ","),
              std::string::npos)
        << viewer;
    const size_t replay = viewer.rfind("game state details <game id=\"1001\"");
    ASSERT_NE(replay, std::string::npos);
    const std::string hand = viewer.substr(replay);
    EXPECT_NE(hand.find("nickname=\"sandbox\" balance=\"$50.00\""), std::string::npos) << hand;
    EXPECT_NE(hand.find("type=\"CALL\" player=\"3\" amount=\"1.00\""), std::string::npos) << hand;
    EXPECT_NE(hand.find("</game>"), std::string::npos) << hand;

    // The viewer asks the router nothing: the table's requests are all it received for the table.
    std::vector<FunctionNameEnum> table;
    for (const auto& r : site_->router().received())
        if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID)
            table.push_back(*r.message->getFunctionName());
    EXPECT_EQ(std::count(table.begin(), table.end(), FunctionNameEnum::JOIN_GAME), 2);
    EXPECT_EQ(std::count(table.begin(), table.end(), FunctionNameEnum::CALL), 1);

    client->signal(SIGTERM);
    ASSERT_TRUE(client->wait(90s)) << clientOutput();
}

}  // namespace
}  // namespace e2e
