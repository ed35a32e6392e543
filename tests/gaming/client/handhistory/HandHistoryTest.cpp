// Hand histories on disk: what a hand writes, where, how a torn file is mended, how many files
// stay open, what the purge may delete and what the reader gives back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gaming/client/game/GameType.h"
#include "gaming/client/handhistory/HandHistoryFlashPanel.h"
#include "gaming/client/handhistory/HistoryConstants.h"
#include "gaming/client/handhistory/HistoryController.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/handhistory/PokerGameHistory.h"
#include "support/Process.h"
#include "support/QuietFlashHub.h"

namespace {

using namespace gaming::client;
namespace fs = std::filesystem;

// 2025-12-14 12:00 UTC.
const DateUtils::Date SESSION{std::chrono::milliseconds(1765713600000)};

// Binary mode keeps the carriage returns that the tests compare. A file that cannot be opened
// gives an empty string, so callers that care check for existence first.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test its own temporary folder and a writer with a session already set for the player
// "me". Hands built by hand() reach the disk only when a test passes them to processHistory.
class HandHistory : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/hand-history-XXXXXX";
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty dir.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The history base is a subfolder, which leaves room beside it for files that must not
        // count as histories, such as check.xml or elsewhere.
        writer = std::make_shared<PlayerHistoryMgr>(nullptr, dir / "history");
        writer->setSessionDetails(1, SESSION, std::string("me"));
        // Code that asks for the shared instance gets this same writer.
        PlayerHistoryMgr::setInstance(writer);
    }
    void TearDown() override {
        // The shared instance and the fixture's own pointer are let go before the folder is
        // removed, so that neither keeps the writer going on files that are being deleted.
        PlayerHistoryMgr::setInstance(nullptr);
        writer.reset();
        fs::remove_all(dir);
    }
    // Builds a hand with one player in seat 3, the round PREFLOP and a single bet. The default
    // gameId "5001" is the one that the close-table records and the reader's calls in these tests
    // name; a test that needs separate tables passes another.
    std::shared_ptr<PokerGameHistory> hand(const std::string& table, const std::string& id,
                                           const std::string& gameId = "5001") {
        auto h = std::make_shared<PokerGameHistory>(gameId, id, table, &GameType::TEXAS_HOLDEM, false,
                                                    std::string("$1/$2 No Limit"));
        GameHistory::Players players;
        players["3"] =
            std::make_shared<PokerPlayerHistory>(std::string("3"), std::string("me"), std::string("10.00"));
        h->setPlayers(players);
        h->setCurrentRound("PREFLOP");
        h->bet(std::string("3"), std::string("1.00"));
        return h;
    }
    // Worked out anew at each call from the writer's session date, which must be set because it is
    // dereferenced. With SESSION the path ends in me/20251214.
    fs::path sessionDir() const { return dir / "history" / "me" / *writer->getSessionDate(); }

    fs::path dir;
    std::shared_ptr<PlayerHistoryMgr> writer;
};

TEST(HandHistoryNumbering, RoundsAndActionsAreNumberedInTheOrderTheyHappen) {
    // Steps: "round X" makes X the current round, "bet", "check" and "chat" record the player's
    // action, "win" an award. The result lists each round as id#number[action numbers].
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        std::string rounds;
    };
    // Rounds and actions have separate counters, and both run on through the whole hand: TURN#3[4]
    // is the third round and holds the fourth action. Chat advances neither, so after five bets
    // two chat lines both carry 5 and the next bet gets 6.
    const Case cases[] = {
        {"an action before any round opens the round NA",
         {"bet", "round FLOP", "check"},
         "NA#1[1] FLOP#2[2]"},
        {"a chat line before any action carries number 0", {"chat", "bet"}, "NA#1[0,1]"},
        {"an award before any round opens NA", {"win"}, "NA#1[]"},
        {"chat lines take the number of the action before them",
         {"round PREFLOP", "bet", "bet", "bet", "bet", "bet", "chat", "chat", "bet"},
         "PREFLOP#1[1,2,3,4,5,5,5,6]"},
        {"actions are counted across the hand",
         {"round PREFLOP", "bet", "check", "round FLOP", "check", "round TURN", "bet"},
         "PREFLOP#1[1,2] FLOP#2[3] TURN#3[4]"},
        {"a round named again after another is a new round",
         {"round FLOP", "bet", "round TURN", "bet", "round flop", "bet"},
         "FLOP#1[1] TURN#2[2] flop#3[3]"},
        {"the same round twice in a row in any case is one",
         {"round FLOP", "bet", "round flop", "check"},
         "FLOP#1[1,2]"},
        {"a round without actions keeps its number",
         {"round PREFLOP", "round FLOP", "bet"},
         "PREFLOP#1[] FLOP#2[1]"},
    };
    // A new hand for each row, as the counters belong to the hand. Nothing here touches the disk,
    // so the fixture is not needed.
    for (const auto& c : cases) {
        PokerGameHistory h("5001", "77", "Table", &GameType::TEXAS_HOLDEM, false, std::string("$1/$2"));
        for (const auto& step : c.steps) {
            if (step.rfind("round ", 0) == 0) {
                // Drops the six characters of "round " and keeps the case of the rest, which the
                // rows with "flop" depend on.
                h.setCurrentRound(step.substr(6));
            } else if (step == "bet") {
                h.bet(std::string("3"), std::string("1.00"));
            } else if (step == "check") {
                h.check(std::string("3"));
            } else if (step == "chat") {
                h.chat(std::string("3"), std::string("hi"));
            } else if (step == "win") {
                // An award opens a round if there is none but is not an action itself, hence the
                // empty list in "NA#1[]".
                h.addWinner(std::string("3"), std::string("2.00"), std::string("1"), std::string("MAIN"),
                            std::nullopt, false);
            }
        }
        std::string rounds;
        // Writes the rounds in the form of the table, for example "NA#1[1] FLOP#2[2]": a space
        // between rounds and a comma between action numbers.
        for (const auto& r : h.getRounds()) {
            if (!rounds.empty()) rounds += " ";
            rounds += r.getRoundId() + "#" + std::to_string(r.getSequence()) + "[";
            for (size_t i = 0; i < r.getActions().size(); ++i)
                rounds += (i ? "," : "") + std::to_string(r.getActions()[i].getSequence());
            rounds += "]";
        }
        EXPECT_EQ(rounds, c.rounds) << c.what;
    }
}

TEST_F(HandHistory, EveryValueIsEscapedSoTheFileStaysWellFormed) {
    auto h = hand("A/B: Final?", "1");
    // The first value tries to close its attribute and add another. The second holds line breaks
    // and a tab, which an XML parser would turn into spaces if they stood raw in an attribute, and
    // the character 0x01, which XML 1.0 does not allow at all.
    h->chat(std::string("x\" onload=\"<y>&"), std::string("line\r\nbreak\ttab'\x01"));
    writer->processHistory(h);
    // The slash becomes "#", while ":" and "?" become %3A and %3F; the space stays.
    const fs::path file = sessionDir() / "A#B%3A Final%3F.xml";
    ASSERT_TRUE(fs::exists(file));
    const std::string text = readAll(file);
    EXPECT_NE(text.find("player=\"x&quot; onload=&quot;&lt;y&gt;&amp;\""), std::string::npos) << text;
    // The closing quote directly after &apos; shows that 0x01 was left out rather than escaped.
    EXPECT_NE(text.find("text=\"line&#13;&#10;break&#9;tab&apos;\""), std::string::npos) << text;
    const fs::path wrapped = dir / "check.xml";
    // The file has no single root element of its own, which xmllint demands, so the text is
    // wrapped in one. The temporary stream is closed at the end of this statement, before xmllint
    // reads the file.
    std::ofstream(wrapped) << "<h>" << text << "</h>";
    auto check = testsupport::runProcess({"/usr/bin/xmllint", "--noout", wrapped.string()}, "", 30);
    EXPECT_TRUE(check.exited && check.exitCode == 0) << check.err;
    // Only the owner reads a player's hands.
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // The mask removes the file-type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(HandHistory, NamesFromOutsideAreMappedToPlainFileNames) {
    struct Case {
        const char* name;
        std::optional<std::string> folder;
    };
    // Separators are replaced, so "../../etc" becomes the single folder name "..#..#etc". Names
    // that would mean the base itself or its parent, and the empty name, have no replacement and
    // give std::nullopt.
    for (const Case& c : {Case{"me", "me"}, Case{"../../etc", "..#..#etc"}, Case{".", std::nullopt},
                          Case{"..", std::nullopt}, Case{"", std::nullopt}, Case{"a\\b/c", "a#b#c"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayerHistoryMgr::safeFolderName(c.name), c.folder);
    }
    // A session name is exactly eight digits: seven digits, a letter or a path in front make it
    // something else. The purge and the size count rely on this form to tell day folders from
    // other entries.
    for (const auto& [name, ok] : std::vector<std::pair<std::string, bool>>{
             {"20251214", true}, {"2025121", false}, {"../20251214", false}, {"2025121a", false}})
        EXPECT_EQ(PlayerHistoryMgr::isSessionName(name), ok) << name;
    // A player named ".." has no folder: the hand is dropped, nothing is written above the base.
    writer->setSessionDetails(1, SESSION, std::string(".."));
    writer->processHistory(hand("T", "1"));
    EXPECT_FALSE(fs::exists(dir / "history" / *writer->getSessionDate()));
}

TEST_F(HandHistory, ATornLastHandIsCutBackBeforeTheNextIsAppended) {
    writer->processHistory(hand("T", "1"));
    // Closes the table's file, found by the same game id "5001", so that the torn bytes are added
    // while the writer does not hold it and the next hand has to open it again.
    writer->processHistory(
        std::make_shared<HistoryController>("5001", HistoryConstants::CONTROL_CLOSE_TABLE));
    const fs::path file = sessionDir() / "T.xml";
    const std::string whole = readAll(file);
    std::ofstream(file, std::ios::app) << "\r\n<game id=\"2\" starttime=\"2025";  // a crash mid-hand
    writer->processHistory(hand("T", "3"));
    const std::string text = readAll(file);
    // The file must still begin with every byte of the first hand: only the torn tail may be cut
    // off.
    EXPECT_EQ(text.rfind(whole, 0), 0u);
    EXPECT_EQ(text.find("<game id=\"2\""), std::string::npos) << text;
    EXPECT_EQ(writer->retrieveTableGames(*writer->getSessionDate(), "T"),
              (std::vector<std::string>{"1", "3"}));
}

TEST_F(HandHistory, OnlyABoundedNumberOfTableFilesStayOpen) {
    // Each table gets its own game id as well as its own name. The loop tests the bound only as
    // long as MAX_OPEN_FILES is below 40.
    for (int t = 0; t < 40; ++t)
        writer->processHistory(hand("T" + std::to_string(t), "1", std::to_string(t)));
    EXPECT_LE(writer->getOpenFileCount(), PlayerHistoryMgr::MAX_OPEN_FILES);
    // A table whose file was closed appends to it again.
    writer->processHistory(hand("T0", "2", "0"));
    // Finding both hands shows that the second was appended and did not replace the file's earlier
    // contents.
    EXPECT_EQ(writer->retrieveTableGames(*writer->getSessionDate(), "T0"),
              (std::vector<std::string>{"1", "2"}));
}

TEST_F(HandHistory, TheReaderFindsHandsByTheirPlaceInTheFile) {
    // The order of writing is the order in the file, and that is what latest, next and previous go
    // by.
    for (const char* id : {"1", "2", "3"}) writer->processHistory(hand("T", id));
    const std::string session = *writer->getSessionDate();
    EXPECT_NE(writer->retrieveGameDetails(session, "T", "2").find("<game id=\"2\""), std::string::npos);
    EXPECT_NE(writer->retrieveLatestGameDetails(session, "T", "5001", false).find("<game id=\"3\""),
              std::string::npos);
    // With value_or a missing hand fails the check instead of dereferencing an empty optional.
    EXPECT_NE(writer->retrieveNextGameDetails(session, "T", "5001", "2", false).value_or("").find("id=\"3\""),
              std::string::npos);
    // There is no wrapping round at the ends: nothing follows the last hand and nothing precedes
    // the first.
    EXPECT_FALSE(writer->retrieveNextGameDetails(session, "T", "5001", "3", false));
    EXPECT_FALSE(writer->retrievePreviousGameDetails(session, "T", "5001", "1", false));
    auto games = writer->retrieveSessionGames(session);
    ASSERT_EQ(games.size(), 1u);
    // The name comes without the .xml ending; the label adds the game type and the stakes that
    // hand() sets.
    EXPECT_EQ(games[0].filename, "T");
    EXPECT_EQ(games[0].label, "T - " + GameType::TEXAS_HOLDEM.getGameTypeName() + " $1/$2 No Limit");
}

TEST_F(HandHistory, ThePurgeDeletesOnlyOldSessionFoldersAndGoesOnPastAFailure) {
    const fs::path player = dir / "history" / "me";
    // Two old days, one far in the future, and two names that are not eight digits and must stay
    // whatever their age.
    for (const char* name : {"20200101", "20200102", "20991231", "notes", "2020010"})
        fs::create_directories(player / name);
    // A file with a session's name cannot be deleted as a session: the purge goes on past it.
    std::ofstream(player / "20200100") << "x";
    // The result is false because of the file 20200100, yet both old folders must be gone: a
    // failure is reported at the end and does not stop the work.
    EXPECT_FALSE(writer->purgeHandHistory(7));
    EXPECT_FALSE(fs::exists(player / "20200101"));
    EXPECT_FALSE(fs::exists(player / "20200102"));
    for (const char* kept : {"20991231", "notes", "2020010", "20200100"})
        EXPECT_TRUE(fs::exists(player / kept)) << kept;
    // A negative number of days deletes nothing. It returns true although 20200100 is still there,
    // so that entry is not even tried, unlike with 7. Zero, in contrast, means every day, as the
    // test of deleted histories uses it.
    EXPECT_TRUE(writer->purgeHandHistory(-1));
    EXPECT_TRUE(fs::exists(player / "20991231"));
}

// The player deletes his histories while a table is open and its file is held by the writer: the
// table's next hands are written to a new file in a new session folder, not to the deleted one.
TEST_F(HandHistory, HandsWrittenAfterTheHistoriesWereDeletedAreKept) {
    struct Case {
        const char* what;
        // Returns whether the deletion succeeded; the three rows reach the same folder by
        // different calls.
        std::function<bool(PlayerHistoryMgr&)> remove;
    };
    const Case cases[] = {
        {"all histories", [](PlayerHistoryMgr& w) { return w.deleteAllHandHistory(); }},
        {"the session", [](PlayerHistoryMgr& w) { return w.deleteSessionHistory(*w.getSessionDate()); }},
        {"a purge of every day", [](PlayerHistoryMgr& w) { return w.purgeHandHistory(0); }},
    };
    const std::string session = *writer->getSessionDate();
    for (const Case& c : cases) {
        // This hand opens the table's file, and the writer goes on holding it. On a POSIX system a
        // deleted file that is still open accepts writes that no path leads to any more, so the
        // writer has to let go of it.
        writer->processHistory(hand("Table A", "1"));
        ASSERT_TRUE(fs::exists(sessionDir() / "Table A.xml")) << c.what;
        EXPECT_TRUE(c.remove(*writer)) << c.what;
        EXPECT_FALSE(fs::exists(sessionDir())) << c.what;
        writer->processHistory(hand("Table A", "2"));
        // A second hand after the deletion: the first has to create the folder and the file, this
        // one has to append to them.
        writer->processHistory(hand("Table A", "3"));
        EXPECT_EQ(writer->retrieveTableGames(session, "Table A"), (std::vector<std::string>{"2", "3"}))
            << c.what;
        // One open file, not two: the handle of the deleted file was given up when the new one was
        // opened.
        EXPECT_EQ(writer->getOpenFileCount(), 1u) << c.what;
        // The next case starts from nothing on disk again.
        writer->processHistory(
            std::make_shared<HistoryController>("5001", HistoryConstants::CONTROL_CLOSE_TABLE));
        fs::remove_all(dir / "history");
    }
}

// Sizes count only the files of the player's day folders, never what a link there points to.
TEST_F(HandHistory, TheSizeCountsOnlyTheDayFoldersOfThePlayer) {
    const fs::path player = dir / "history" / "me";
    const fs::path outside = dir / "elsewhere";
    fs::create_directories(player / "20261201");
    fs::create_directories(outside);
    std::ofstream(player / "20261201" / "T.xml") << std::string(2000, 'x');
    std::ofstream(player / "notes.txt") << std::string(5000, 'x');
    std::ofstream(outside / "keep.xml") << std::string(9000, 'x');
    // A link whose name looks like a day. Following it would add the 9000 bytes of keep.xml to the
    // size and let a deletion reach outside the player's folder.
    fs::create_directory_symlink(outside, player / "20261203");
    fs::create_symlink(outside / "keep.xml", player / "20261201" / "link.xml");
    EXPECT_EQ(writer->sessionFolders(), std::vector<std::string>{"20261201"});
    // Only T.xml counts, with its 2000 bytes; the 5000 of notes.txt lie outside a day folder.
    // Comparing through sizeText keeps the check independent of how sizes are worded.
    EXPECT_EQ(writer->calculateHandHistorySize(), PlayerHistoryMgr::sizeText(2000));
    writer->deleteAllHandHistory();
    // Deleting may remove the links but must leave what they point to.
    EXPECT_TRUE(fs::exists(outside / "keep.xml"));
    EXPECT_EQ(writer->calculateHandHistorySize(), PlayerHistoryMgr::sizeText(0));
}

// The viewer's menu and replay, answered from the files; the texts for its movie are read from the
// panel's queue.
class Viewer : public HandHistory {
protected:
    // The base runs first because the panel is given the writer it creates.
    void SetUp() override {
        HandHistory::SetUp();
        viewer = std::make_shared<HandHistoryFlashPanel>(&hub, nullptr, writer, nullptr, 0, 0);
    }
    void TearDown() override {
        // The panel is shut down while the writer and the folder still exist; the base then
        // removes both.
        viewer->shutdown();
        HandHistory::TearDown();
    }
    // The texts queued for the movie by one movie text.
    std::vector<std::string> answer(const std::string& text) {
        // Remembers the queue's length so that only the texts added by this command are returned.
        // This works because reading the pending messages does not empty the queue. An empty
        // result means the request was ignored.
        const size_t before = viewer->getPendingMessages().size();
        viewer->handleSocketCommand("update", text);
        // Kept in one variable so that both iterators below belong to the same container.
        auto all = viewer->getPendingMessages();
        return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
    }
    // The label and the folder name of the day joined by a bar, "2025/12/14|20251214", in the form
    // the menu's callbacks use.
    std::string day() const { return "2025/12/14|" + *writer->getSessionDate(); }

    QuietFlashHub hub;
    std::shared_ptr<HandHistoryFlashPanel> viewer;
};

TEST_F(Viewer, TheMenuListsDaysTablesAndHandsAndEscapesWhatTheyAreNamed) {
    // Nothing stored yet: only the menu's frame.
    EXPECT_EQ(viewer->getDateListMessage(),
              "<hand-history label=\"me's Hand History\" data=\"me\">\r\n</hand-history>\r\n");
    writer->processHistory(hand("A/B: \"Final\"?", "7"));
    writer->processHistory(hand("A/B: \"Final\"?", "8"));
    // A folder whose name is no date is still listed, with the label "null" and its own name as
    // data.
    fs::create_directories(dir / "history" / "me" / "notADate");
    const std::string dates = viewer->getDateListMessage();
    EXPECT_NE(
        dates.find("<date label=\"2025/12/14\" data=\"20251214\" callback=\"system action dateHandHistory "
                   "2025/12/14|20251214\">\r\n</date>\r\n"),
        std::string::npos)
        << dates;
    EXPECT_NE(dates.find("<date label=\"null\" data=\"notADate\""), std::string::npos) << dates;

    const auto tables = answer("system action dateHandHistory " + day());
    ASSERT_EQ(tables.size(), 1u);
    // The file name keeps "#" for the slash and the quotes; ":" and "?" come back in the label.
    EXPECT_NE(tables[0].find("<table label=\"A#B: #Final#? - " + GameType::TEXAS_HOLDEM.getGameTypeName() +
                             " $1/$2 No Limit\" data=\"A#B%3A #Final#%3F\""),
              std::string::npos)
        << tables[0];

    // Each level of the menu adds one label|data pair after a comma: first the day, then the
    // table, and in the callback expected below the hand as "7|7".
    const auto games = answer("system action tableHandHistory " + day() + ",A#B: #Final#?|A#B%3A #Final#%3F");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_NE(games[0].find("<game label=\"7\" data=\"7\" callback=\"system action gameHandHistory " + day() +
                            ",A#B: #Final#?|A#B%3A #Final#%3F,7|7\"/>"),
              std::string::npos)
        << games[0];
    EXPECT_NE(games[0].find("<game label=\"8\""), std::string::npos);
}

TEST_F(Viewer, HandsAreReplayedAndSteppedThroughAndBadRequestsAreIgnored) {
    writer->processHistory(hand("T", "7"));
    writer->processHistory(hand("T", "8"));
    // The table's pair with its commas; with the day in front and the hand behind, the request has
    // the three parts a replay needs.
    const std::string table = ",T|T,";
    auto replay = answer("system action gameHandHistory " + day() + table + "8|8");
    ASSERT_EQ(replay.size(), 1u);
    EXPECT_EQ(replay[0].rfind("game state details <game id=\"8\"", 0), 0u) << replay[0];
    // A hand not in the file: the details are empty.
    EXPECT_EQ(answer("system action gameHandHistory " + day() + table + "9|9"),
              std::vector<std::string>{"game state details "});
    // Two parts instead of three: nothing.
    EXPECT_TRUE(answer("system action gameHandHistory " + day() + ",T|T").empty());
    const std::string session = *writer->getSessionDate();
    auto next = answer("system action requestNext " + session + "|T|5001|7|false");
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].rfind("game state details <game id=\"8\"", 0), 0u);
    // Stepping past the last hand queues no text at all, whereas asking for an unknown hand above
    // queued empty details.
    EXPECT_TRUE(answer("system action requestNext " + session + "|T|5001|8|false").empty());
    auto previous = answer("system action requestPrevious " + session + "|T|5001|8|false");
    ASSERT_EQ(previous.size(), 1u);
    EXPECT_EQ(previous[0].rfind("game state details <game id=\"7\"", 0), 0u);
    // The final true-or-false part is left out, so four parts arrive instead of five and the
    // request is dropped.
    EXPECT_TRUE(answer("system action requestNext " + session + "|T|5001|7").empty());
    EXPECT_TRUE(answer("system action unknown").empty());
}

TEST_F(Viewer, TornAndForeignFilesAreLeftOutWithoutHarm) {
    writer->processHistory(hand("Good", "1"));
    const fs::path folder = sessionDir();
    // Something else's file, a file cut inside its second hand, and a folder among the tables.
    std::ofstream(folder / "Foreign.xml", std::ios::binary) << "\x89PNG\r\n\x1a\n<game id=\"x\n\xff";
    {
        std::ofstream torn(folder / "Torn.xml", std::ios::binary);
        // A whole hand copied from Good.xml, followed by one that breaks off inside its players.
        // The enclosing block closes the stream, so the bytes are on disk before the menu is asked
        // for.
        torn << readAll(folder / "Good.xml") << "\r\n<game id=\"2\" starttime=\"2025\">\r\n\t<players>";
    }
    // Has the ending of a table file but is a directory, so the ending alone must not get it
    // listed.
    fs::create_directories(folder / "Folder.xml");
    const auto tables = answer("system action dateHandHistory " + day());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NE(tables[0].find("data=\"Good\""), std::string::npos) << tables[0];
    // A torn file stays in the menu as long as it holds a complete hand.
    EXPECT_NE(tables[0].find("data=\"Torn\""), std::string::npos) << tables[0];
    EXPECT_EQ(tables[0].find("Foreign"), std::string::npos) << tables[0];
    EXPECT_EQ(tables[0].find("Folder"), std::string::npos) << tables[0];
    // The torn file gives its whole hand only.
    EXPECT_EQ(writer->retrieveTableGames(*writer->getSessionDate(), "Torn"), std::vector<std::string>{"1"});
    // The foreign bytes contain "<game id=" too, but without a complete hand they yield no entry.
    EXPECT_TRUE(writer->retrieveTableGames(*writer->getSessionDate(), "Foreign").empty());
}

}  // namespace
