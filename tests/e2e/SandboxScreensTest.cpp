// The sandbox site as a person meets it through client.exe and its movie engine on a virtual
// screen, worked with the mouse: starts in a row, an update that restarts the client through its
// updater, the hand just played in the viewer, the contacts and games the lobby's buttons show,
// and a window destroyed under the client (the casino games of the lobby have their own test,
// CasinoScreensTest).
#include <regex>

#include "SandboxTables.h"
#include "SwfMoviesFixture.h"
#include "gaming/client/game/GameType.h"

namespace e2e {
namespace {

using gaming::client::GameType;
using sandbox::SandboxTables;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A process as it was seen: its id and its start time, so that an id the system gave again later
// is not taken for it.
struct SeenProcess {
    pid_t pid;
    std::string started;
};

std::string startTimeOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return {};
    // After the name: state is field 3, the start time field 22.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return field;
}

// The process and everything it started, as far down as it goes.
std::vector<SeenProcess> processTreeOf(pid_t root) {
    std::vector<SeenProcess> out{{root, startTimeOf(root)}};
    for (size_t i = 0; i < out.size(); ++i)
        for (pid_t child : childrenOf(out[i].pid)) out.push_back({child, startTimeOf(child)});
    return out;
}

// Where the viewer's controls are (tools/sandbox/movies/history.movie): its first entry to pick
// (those below it 19 apart), "Open", "Down", the hand.
const QRect VIEWER_PICK(330, 70, 290, 18);
const QPoint VIEWER_OPEN(669, 149), VIEWER_DOWN(751, 189);
const QRect VIEWER_HAND(10, 306, 780, 250);

class SandboxScreensTest : public SwfMoviesTest {
protected:
    // Files the client downloaded and has not put in place.
    std::vector<std::string> waitingDownloads() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::recursive_directory_iterator(site_->clientDir()))
            if (entry.path().filename().string().rfind("_tmp_", 0) == 0) out.push_back(entry.path().string());
        return out;
    }
};

TEST_F(SandboxScreensTest, TwoStartsInARowEachLogIn) {
    start();
    ASSERT_TRUE(logIn("dora")) << clientOutput();
    const std::string startup = bytesOf(site_->clientDir() / "startup.dat");
    // The person closes the client and runs the sandbox again.
    client_->signal(SIGTERM);
    ASSERT_TRUE(client_->wait(90s)) << clientOutput();
    client_.reset();
    restartSite();
    // Nothing changed on the site: the same start-up file, and nothing to download.
    EXPECT_EQ(bytesOf(site_->clientDir() / "startup.dat"), startup);

    start();
    ASSERT_TRUE(logIn("dora")) << clientOutput();
    const std::string output = clientOutput();
    EXPECT_EQ(output.find("game state restartRequired"), std::string::npos) << output;
    EXPECT_EQ(output.find("game state updateStatus"), std::string::npos) << output;
    EXPECT_TRUE(waitingDownloads().empty()) << ::testing::PrintToString(waitingDownloads());
}

TEST_F(SandboxScreensTest, AChangedFileShowsTheRestartScreenAndTheUpdaterRestartsTheClientWhichLogsIn) {
    // A file of the next release that the copy does not have yet.
    const std::string release = "sandbox release notes, next release\n";
    site_->publishNewerFile("extension/release.txt", release);
    start();
    auto login = waitForMovie(LOGIN_BAND, "login-drawn");
    ASSERT_TRUE(login) << clientOutput();
    ASSERT_TRUE(waitForMovieText("game state restartRequired", 120s)) << clientOutput();
    std::this_thread::sleep_for(1s);
    shot("restart-screen");
    // The old client with its web engine's helpers (zygotes, renderer, audio), before the updater.
    const std::vector<SeenProcess> oldClient = processTreeOf(client_->pid());
    ASSERT_GT(oldClient.size(), 1u);
    // The restart button, where "Log in" was.
    ASSERT_TRUE(click(*login, 480, 307));
    ASSERT_TRUE(waitForOutput("arg=system action restart", 60s)) << "the movie did not ask to restart";
    auto status = client_->wait(90s);
    ASSERT_TRUE(status) << "the client did not close\n" << clientOutput();
    EXPECT_TRUE(status->exited && status->code == 0) << clientOutput();

    // The updater puts the file in place and starts the client again, which logs in.
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (site_->runningClients().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(200ms);
    ASSERT_FALSE(site_->runningClients().empty()) << "the updater did not restart the client\n"
                                                  << clientOutput();
    EXPECT_EQ(bytesOf(site_->clientDir() / "extension" / "release.txt"), release);
    EXPECT_TRUE(waitingDownloads().empty()) << ::testing::PrintToString(waitingDownloads());
    // The restarted client's own login form, told the login state (the first only showed that it
    // checked for updates).
    const auto loginState = [this] {
        std::istringstream lines(clientOutput());
        for (std::string line; std::getline(lines, line);)
            if (line.find("-> Movie Sent : game state stateInit ") != std::string::npos &&
                line.find("stateInit 4|") == std::string::npos)
                return true;
        return false;
    };
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (!loginState() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(loginState()) << clientOutput();
    ASSERT_TRUE(logIn("erin")) << clientOutput();
    EXPECT_EQ(countOf(clientOutput(), "-> Movie Sent : game state restartRequired"), 1) << clientOutput();
    // Nothing of the old client runs on beside the new one: its engine's helpers saw it end.
    const auto oldStillRunning = [&] {
        std::string running;
        for (const auto& p : oldClient)
            if (alive(p.pid) && startTimeOf(p.pid) == p.started) running += commandLine(p.pid) + "\n";
        return running;
    };
    EXPECT_TRUE(waitUntil([&] { return oldStillRunning().empty(); }, 60s)) << oldStillRunning();
}

TEST_F(SandboxScreensTest, TheHandJustPlayedIsShownInTheViewerAsLinesOfPlay) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    auto lobby = logIn("fred");
    ASSERT_TRUE(lobby);
    // The lobby's quick start seats the player at the sandbox's table, which deals a hand.
    ASSERT_TRUE(click(*lobby, 720, 133));
    auto table = waitForMovie(TABLE_BAND, "table-drawn");
    ASSERT_TRUE(table) << clientOutput();
    ASSERT_TRUE(waitForMovieText("game state stateInit ")) << clientOutput();
    // The quick start's table plays for play money, and says so.
    EXPECT_TRUE(waitForShownIn("pokergame", "title", "play money")) << clientOutput();
    dismissNotice(std::string("^") + SandboxTables::TABLE_NAME + "$", "table-ready");
    ASSERT_TRUE(typeBuyIn(*table, 115, 41, "40"));
    ASSERT_TRUE(click(*table, 433, 146));
    ASSERT_TRUE(waitForMovieText("game state stateGameCurrentPlayer 3,")) << clientOutput();
    // Call, or Check where nothing is to be called: the table shows only the one he may use.
    ASSERT_TRUE(click(*table, 220, 455));
    ASSERT_TRUE(click(*table, 135, 455));
    ASSERT_TRUE(waitForMovieText("game state stateGamePlayersWin ")) << clientOutput();
    shot("hand-played");
    // Two more hands' ends (the first end told may be of a hand dealt before the player sat), the
    // player answering each turn of his, so that the viewer has two of his hands at this table to
    // pick from.
    const auto told = [this](const std::string& text) {
        return countOf(clientOutput(), "-> Movie Sent : " + text);
    };
    const int ends = told("game state stateGamePlayersWin ") + 2;
    int answered = told("game state stateGameCurrentPlayer 3,");
    const auto handsDeadline = std::chrono::steady_clock::now() + 180s;
    while (told("game state stateGamePlayersWin ") < ends &&
           std::chrono::steady_clock::now() < handsDeadline) {
        if (told("game state stateGameCurrentPlayer 3,") > answered) {
            answered = told("game state stateGameCurrentPlayer 3,");
            click(*table, 220, 455);
            click(*table, 135, 455);
        }
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_GE(told("game state stateGamePlayersWin "), ends) << clientOutput();
    ASSERT_TRUE(click(*table, 745, 455));
    // Leave asks first while the player holds a seat in a hand: the click may come before the
    // hand's end reaches the movie, or after the next hand has begun. The player then answers
    // "Leave the table".
    const QRect question(10, 566, 500, 18);
    const QColor amber(0xff, 0xb7, 0x03);
    const auto leaveDeadline = std::chrono::steady_clock::now() + 60s;
    bool left = false;
    while (!(left = waitForFunction(*site_, FunctionNameEnum::LEAVE_GAME, 1s)) &&
           std::chrono::steady_clock::now() < leaveDeadline) {
        if (pixelsOf(shot("leave-asked"), *table, question, amber) > 40) click(*table, 585, 574);
    }
    ASSERT_TRUE(left) << clientOutput();

    // The lobby's "Hand history" opens the viewer on its menu; "Open" goes down day and table,
    // the newest of each, to the table's hands.
    lobby = waitForMovie(LOBBY_BAND, "lobby-again");
    ASSERT_TRUE(lobby) << clientOutput();
    ASSERT_TRUE(click(*lobby, 565, 133));
    ASSERT_TRUE(waitForMovieText("game state handHistory ")) << clientOutput();
    const QColor viewerBand(0x1d, 0x4d, 0x5f);
    auto viewer = waitForMovie(viewerBand, "viewer-drawn");
    ASSERT_TRUE(viewer) << clientOutput();
    // The site's ids of the hands the last menu lists, in its order (the table's first first).
    const auto handsListed = [this] {
        const std::string output = clientOutput();
        const size_t menu = output.rfind("-> Movie Sent : game state handHistory ");
        std::vector<std::string> ids;
        const std::string mark = "<game label=\"";
        for (size_t at = output.find(mark, menu); menu != std::string::npos && at != std::string::npos;
             at = output.find(mark, at + 1)) {
            const size_t from = at + mark.size();
            const size_t end = output.find('"', from);
            if (end == std::string::npos || output.find("</hand-history>", menu) < at) break;
            ids.push_back(output.substr(from, end - from));
        }
        return ids;
    };
    // A level at a time: the person opens the entry picked once the movie shows the menu it was
    // sent last. A click on a menu not yet drawn opens the entry picked before it again, and its
    // menu comes once more.
    const auto menusSent = [this] {
        return countOf(clientOutput(), "-> Movie Sent : game state handHistory ");
    };
    const auto menusShown = [this] {
        const std::string output = clientOutput();
        return countOf(output, "history shows menu: «") - countOf(output, "history shows menu: «»");
    };
    for (int level = 2; level <= 3 && handsListed().empty(); ++level) {
        const int sent = menusSent();
        ASSERT_TRUE(waitUntil([&] { return menusShown() >= sent; }, 60s)) << clientOutput();
        // And looks at it before he clicks: the newest entry's name, a table's with its game and
        // stakes, reads whole on its button, its end clear of the button's edge.
        std::this_thread::sleep_for(1s);
        const std::string newest = shownIn(clientOutput(), "history")["entry_label_1"];
        EXPECT_EQ(newest.find("\u2026"), std::string::npos) << newest;
        const auto text = textIn(shot("viewer-level"), *viewer, VIEWER_PICK, QColor(0x1a, 0x1a, 0x2e));
        EXPECT_GT(text.end, 0) << "no name on the first entry";
        EXPECT_LT(text.end, VIEWER_PICK.width() - 8) << "the entry's name «" << newest << "» is cut";
        ASSERT_TRUE(click(*viewer, VIEWER_OPEN.x(), VIEWER_OPEN.y()));
        ASSERT_TRUE(waitUntil([&] { return menusSent() > sent; }, 60s)) << clientOutput();
    }
    // The table by its name, game, stakes and limit.
    EXPECT_TRUE(waitForOutput("history shows menu: «", 60s));
    EXPECT_NE(clientOutput().find("<table label=\"Gull Rock - Texas Hold'em $1/$2 Pot Limit\""),
              std::string::npos)
        << clientOutput();
    const std::vector<std::string> hands = handsListed();
    ASSERT_GE(hands.size(), 2u) << clientOutput();
    // The table's hands to pick from, the newest first, named by their place at the table; the
    // person picks the one before the last and opens it.
    const size_t count = hands.size();
    EXPECT_TRUE(waitForOutput("history shows entry_label_1: «Hand " + std::to_string(count) + "»", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForOutput("history shows entry_label_2: «Hand " + std::to_string(count - 1) + "»", 60s))
        << clientOutput();
    // The entry answers once the viewer has drawn it, which a busy machine may take a while to do:
    // picking it again changes nothing, so the click is made again, a few seconds apart, until it
    // is picked.
    const std::string picked = "history shows entry_label: «Hand " + std::to_string(count - 1) + "»";
    auto clicked = std::chrono::steady_clock::time_point{};
    EXPECT_TRUE(waitUntil(
        [&] {
            if (clientOutput().find(picked) != std::string::npos) return true;
            if (std::chrono::steady_clock::now() - clicked >= 3s) {
                EXPECT_TRUE(click(*viewer, VIEWER_PICK.center().x(), VIEWER_PICK.center().y() + 19));
                clicked = std::chrono::steady_clock::now();
            }
            return false;
        },
        60s))
        << clientOutput();
    shot("viewer-picked");
    ASSERT_TRUE(click(*viewer, VIEWER_OPEN.x(), VIEWER_OPEN.y()));
    ASSERT_TRUE(waitForMovieText("game state details <game id=\"" + hands[count - 2] + "\"", 60s))
        << clientOutput();
    EXPECT_EQ(countOf(clientOutput(), "game state details <game id=\"" + hands[count - 1] + "\""), 0)
        << clientOutput();
    // The hand is told by when it was played, not by the site's id for it, and its cards in words.
    EXPECT_TRUE(waitForOutput("history shows hand: «Hand played ", 60s)) << clientOutput();
    const std::regex inWords(
        "(hole|community): (Ace|King|Queen|Jack|10|[2-9]) of (clubs|diamonds|hearts|spades)");
    EXPECT_TRUE(std::regex_search(clientOutput(), inWords)) << clientOutput();
    // The hand drawn in the viewer's lower part.
    int handPixels = 0;
    waitUntil(
        [&] {
            handPixels = pixelsOf(shot("viewer-hand"), *viewer, VIEWER_HAND, QColor(0xff, 0xff, 0x99));
            return handPixels >= 200;
        },
        60s, 500ms);
    EXPECT_GE(handPixels, 200) << "no hand drawn in the viewer";
    // A hand longer than the field reads on with the mouse wheel over it, and back up the same way:
    // its first lines give way to later ones, then come back.
    const QRect firstLines(VIEWER_HAND.left(), VIEWER_HAND.top(), VIEWER_HAND.width(), 60);
    const QRect on(viewer->sx(firstLines.left()), viewer->sy(firstLines.top()),
                   static_cast<int>(firstLines.width() * viewer->scaleX),
                   static_cast<int>(firstLines.height() * viewer->scaleY));
    const QImage top = shot("viewer-hand-top").copy(on);
    const auto shows = [&](const std::string& step, bool topLines) {
        return waitUntil([&] { return (shot(step).copy(on) == top) == topLines; }, 60s, 300ms);
    };
    ASSERT_TRUE(wheel(*viewer, VIEWER_HAND.center().x(), VIEWER_HAND.center().y(), 2));
    EXPECT_TRUE(shows("viewer-hand-wheeled", false)) << "the wheel did not scroll the hand";
    ASSERT_TRUE(wheel(*viewer, VIEWER_HAND.center().x(), VIEWER_HAND.center().y(), -2));
    EXPECT_TRUE(shows("viewer-hand-wheeled-back", true)) << "the wheel did not scroll the hand back";
    // And with "Down".
    ASSERT_TRUE(click(*viewer, VIEWER_DOWN.x(), VIEWER_DOWN.y()));
    EXPECT_TRUE(shows("viewer-hand-scrolled", false)) << "the hand did not scroll";
}

// The lobby's own buttons put the player's contacts, then his games, in the column at the left.
TEST_F(SandboxScreensTest, TheLobbysButtonsShowTheContactsAndTheGamesInTheLeftColumn) {
    start();
    auto lobby = logIn("hana");
    ASSERT_TRUE(lobby);
    const auto toldByLobby = [this](const std::string& action) {
        return waitUntil(
            [&] { return clientOutput().find("arg=system action " + action) != std::string::npos; }, 60s,
            200ms);
    };
    ASSERT_TRUE(click(*lobby, 730, 57));
    EXPECT_TRUE(toldByLobby("showTableContacts")) << clientOutput();
    shot("contacts-shown");
    ASSERT_TRUE(click(*lobby, 610, 57));
    EXPECT_TRUE(toldByLobby("showTableMyGames")) << clientOutput();
    shot("games-shown");
}

TEST_F(SandboxScreensTest, AClientWhoseWindowIsDestroyedUnderItEndsAsWhenClosed) {
    start();
    ASSERT_TRUE(logIn("hugo"));
    auto ids = screen_->run(
        {"xdotool", "search", "--all", "--pid", std::to_string(client_->pid()), "--name", "Sandbox"});
    ASSERT_TRUE(ids && !ids->empty()) << "no window of the client";
    std::istringstream lines(*ids);
    std::string id;
    ASSERT_TRUE(std::getline(lines, id));
    ASSERT_TRUE(screen_->run({"xdotool", "windowclose", id}));
    auto status = client_->wait(90s);
    ASSERT_TRUE(status) << "the client kept running without its window\n" << clientOutput();
    EXPECT_TRUE(status->exited && status->code == 0) << clientOutput();
    EXPECT_NE(clientOutput().find("The main window was destroyed"), std::string::npos) << clientOutput();
    // It logged out as a closing client does.
    EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGOUT_USER, 60s));
}

}  // namespace
}  // namespace e2e
