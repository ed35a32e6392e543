// The sandbox's dealing tables through the real client.exe and its movie engine on a virtual
// screen, worked as a person works them: tables opened from the lobby's grids deal hands, and a
// hand with a raise, a short all-in and a side pot pays the player's stack and the cashier's line
// of the table; a sit-and-go's grid counts the player who registers, and its table, like that of
// the sit-and-go in progress, shows the tournament in place of a buy-in and seats, and cards in
// words. The router's record says what the person asked for, the client's trace what the movies
// were told, and the movies' own account of their fields what the person reads. A picture of the
// screen is taken at every step and kept when a step fails.
#include <sched.h>

#include <QRect>
#include <algorithm>
#include <map>
#include <set>

#include "SandboxLobby.h"
#include "SandboxMessages.h"
#include "SandboxPokerTables.h"
#include "SandboxWaitlist.h"
#include "SwfMoviesFixture.h"
#include "gaming/client/extensionbar/ExtensionBarFlashPanel.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"

namespace e2e {
namespace {

using gaming::client::XMLParser;
using sandbox::SandboxPokerTables;
using sandbox::holdem::money;

// Where the table movie's controls are (tools/sandbox/movies/pokergame.movie).
namespace table {
constexpr int BUY_IN_X = 115, BUY_IN_Y = 41;
constexpr int SIT_3_X = 433, SIT_3_Y = 146;
constexpr int BUTTONS_Y = 455;
constexpr int CHECK_X = 135, RAISE_X = 390, LEAVE_X = 745;
constexpr int AMOUNT_X = 545;
// Seat 1's "Note", right of its chips, and the note box's line: its text, "Ignore",
// "Next tag" and "Keep".
constexpr int NOTE_1_X = 128, NOTE_1_Y = 103;
constexpr int NOTE_Y = 574, NOTE_TEXT_X = 265, NOTE_IGNORE_X = 442, NOTE_TAG_X = 535, NOTE_KEEP_X = 707;
// The seats' boxes (140 by 100) and, inside each, where its "Sit here" is.
constexpr int SEAT_X[] = {10, 170, 330, 490, 650};
constexpr int SEAT_Y[] = {60, 330};
constexpr int SIT_DX = 70, SIT_DY = 76, SIT_W = 66, SIT_H = 20;
// A strip along the top of the buy-in's white field, above any text of the line drawn there
// instead, and the line a tournament shows in its place.
const QRect BUY_IN_FIELD(72, 31, 86, 3);
const QRect TOURNAMENT_LINE(10, 32, 780, 20);
}  // namespace table

// The lobby movie's Options.
constexpr int LOBBY_OPTIONS_X = 405, LOBBY_OPTIONS_Y = 133;
// The lobby movie's tab of the sit-and-go grid, and the details window's buttons and its grid of
// tables (its first row).
constexpr int SIT_AND_GO_TAB_X = 345;
constexpr int DETAILS_CLOSE_X = 55, DETAILS_REGISTER_X = 727, DETAILS_DEREGISTER_X = 632,
              DETAILS_BUTTONS_Y = 465;
constexpr int DETAILS_TABLE_X = 75, DETAILS_TABLE_Y = 282 + 35;

class SwfPokerTablesTest : public MovieScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(makeDir("/tmp/gc-swf-poker-XXXXXX"));
        openScreen();
    }

    void TearDown() override {
        endClient();
        manager_.reset();
        keepShotsIfFailed();
        screen_.reset();
        SiteFixture::TearDown();
        SandboxPokerTables::configure({});
    }

    // The site with its tables playing so, and the client on the virtual screen; `userData` is
    // what an earlier run left in the client's user data (the player's options). The movies trace
    // what their fields show.
    void start(SandboxPokerTables::Settings settings,
               const std::map<std::string, std::string>& userData = {}) {
        SandboxPokerTables::configure(std::move(settings));
        sandbox::SandboxSite::Options o = siteIn(dir_ / "site");
        o.swfMovies = GC_SANDBOX_MOVIES;
        site_ = std::make_unique<sandbox::SandboxSite>(o);
        ASSERT_TRUE(fs::exists(site_->clientDir() / "engine" / "ruffle.js"))
            << "the client has no movie engine files (scripts/setup-deps fetches them)";
        if (!userData.empty()) {
            gaming::client::EncryptedProperties user("DESede", "DESede",
                                                     gaming::client::GameClientConstants::USER_PROPS_KEY());
            for (const auto& [key, text] : userData) user.setProperty(key, text);
            user.store(site_->clientDir() / std::string(gaming::client::GameClientConstants::USER_PROPS));
        }
        startOnScreen({"GC_MOVIE_ENGINE_TRACE=1"});
    }

    // A window manager that stacks and focuses the windows, as on the player's desktop, once it
    // has taken the screen.
    std::unique_ptr<sandbox::ChildProcess> startWindowManager() {
        auto manager = std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{VirtualScreen::program("openbox")}, dir_,
            std::vector<std::string>{screen_->displayEnv()}, dir_ / "openbox.out");
        EXPECT_TRUE(waitUntil(
            [&] {
                const auto said = screen_->run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
                return said && said->find("window id") != std::string::npos;
            },
            60s, 200ms))
            << "the window manager did not start";
        return manager;
    }

    // Alice logged in on the site with its tables playing so, her client under a window manager
    // (kept for the test) with her tables in windows of their own (`windowMode` "0") or in the
    // lobby's ("1"): where her lobby is.
    std::optional<Place> logInUnderAWindowManager(SandboxPokerTables::Settings settings,
                                                  const std::string& windowMode) {
        manager_ = startWindowManager();
        if (HasFailure()) return std::nullopt;
        start(std::move(settings), {{"alice_windowMode", windowMode}});
        return logIn("alice");
    }

    // Turns the player's "Leave games without asking" over as he does it: the lobby's Options, the
    // box on the dialog's first page, OK.
    void turnLeaveWithoutAskingOver(const Place& lobby, const std::string& step) {
        using gaming::client::LobbyOptionsWindow;
        ASSERT_TRUE(click(lobby, LOBBY_OPTIONS_X, LOBBY_OPTIONS_Y));
        const auto dialog = [&] {
            return screen_->shownWindowOfSize(client_->pid(), LobbyOptionsWindow::WIDTH,
                                              LobbyOptionsWindow::HEIGHT);
        };
        std::optional<VirtualScreen::Rect> shown;
        ASSERT_TRUE(waitUntil([&] { return (shown = dialog()).has_value(); }, 60s, 300ms))
            << "the options dialog did not open\n"
            << clientOutput();
        // The pages sit below the tab bar; the box is the last of the group at the first page's
        // foot, at 10,245.
        constexpr int PAGE = 26, BOX_X = 10 + 10 + 40, BOX_Y = 245 + 80 + 10;
        // As a person looks before he clicks: the dialog drawn.
        std::this_thread::sleep_for(1s);
        ASSERT_TRUE(screen_->click(shown->x + BOX_X, shown->y + PAGE + BOX_Y));
        std::this_thread::sleep_for(500ms);
        shot(step);
        ASSERT_TRUE(screen_->click(shown->x + LobbyOptionsWindow::DEFAULT_BUTTON_OK_X + 40,
                                   shown->y + PAGE + LobbyOptionsWindow::DEFAULT_BUTTON_OK_Y + 10));
        EXPECT_TRUE(waitUntil([&] { return !dialog(); }, 60s, 300ms)) << "OK left the options dialog open";
    }

    // The client's windows on show with the title, as large as a table or smaller (a box).
    std::vector<std::string> shownOfSize(const std::string& title, bool large) const {
        std::vector<std::string> out;
        for (const auto& id : shownWindows(title)) {
            const auto shape = screen_->geometryOf(id);
            if (shape && (shape->width >= 600) == large) out.push_back(id);
        }
        return out;
    }

    // The client's top-level windows whose titles match, as large as a table, by their geometry.
    std::vector<QRect> tableWindows(const std::string& title) {
        std::vector<QRect> out;
        auto ids = screen_->run(
            {"xdotool", "search", "--all", "--pid", std::to_string(client_->pid()), "--name", title});
        std::istringstream lines(ids.value_or(""));
        for (std::string id; std::getline(lines, id);) {
            auto shape = screen_->run({"xdotool", "getwindowgeometry", "--shell", id});
            if (!shape) continue;
            std::map<std::string, int> v;
            std::istringstream fields(*shape);
            for (std::string line; std::getline(fields, line);)
                if (const auto eq = line.find('='); eq != std::string::npos && line.substr(0, eq) != "SCREEN")
                    v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
            if (v["WIDTH"] >= 600) out.emplace_back(v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]);
        }
        return out;
    }

    // Waits until the movies have been sent `count` texts that begin so.
    bool waitForMovieTexts(const std::string& prefix, int count, std::chrono::seconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            if (countOf(clientOutput(), "-> Movie Sent : " + prefix) >= count) return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }
    int movieTexts(const std::string& prefix) const {
        return countOf(clientOutput(), "-> Movie Sent : " + prefix);
    }

    std::vector<std::shared_ptr<gaming::client::Message>> received(FunctionNameEnum f) const {
        std::vector<std::shared_ptr<gaming::client::Message>> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getFunctionName() == f) out.push_back(r.message);
        return out;
    }
    static std::optional<std::string> value(const gaming::client::Message& m, ArgumentNameEnum name) {
        const auto* a = XMLParser::getArgument(m, name);
        return a ? a->getValue1() : std::nullopt;
    }

    // The last text each field of the movie showed, by the field's variable: the movie traces
    // "<movie> shows <VAR>: «<text>»", which the engine writes to its page's console.
    std::map<std::string, std::string> shown(const std::string& movie) const {
        return shownIn(clientOutput(), movie);
    }
    // Waits until the field shows a text that holds `part`; the text it shows then.
    std::optional<std::string> waitForShown(const std::string& movie, const std::string& field,
                                            const std::string& part, std::chrono::seconds timeout = 60s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const auto fields = shown(movie);
            if (auto it = fields.find(field);
                it != fields.end() && it->second.find(part) != std::string::npos)
                return it->second;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return std::nullopt;
    }

    // What the table shows of a tournament: the tournament's line in place of the buy-in, and no
    // "Sit here" on any seat (the tournament seats its players).
    // The screen is looked at until it shows all that, and the last look judged: the movie draws
    // the tournament's line when it takes the table's start, whenever that comes.
    void expectTournamentTable(const Place& place, const std::string& step) {
        const auto sitFaces = [&](const QImage& image) {
            int n = 0;
            for (const int y : table::SEAT_Y)
                for (const int x : table::SEAT_X)
                    n += pixelsOf(image, place,
                                  {x + table::SIT_DX, y + table::SIT_DY, table::SIT_W, table::SIT_H},
                                  QColor(0xdd, 0xdd, 0xdd));
            return n;
        };
        const auto buyInField = [&](const QImage& image) {
            return pixelsOf(image, place, table::BUY_IN_FIELD, QColor(0xff, 0xff, 0xff));
        };
        const auto tournamentLine = [&](const QImage& image) {
            return pixelsOf(image, place, table::TOURNAMENT_LINE, QColor(0xff, 0xff, 0xff));
        };
        QImage image;
        waitForScreen(step, [&](const QImage& now) {
            image = now;
            return sitFaces(now) < 20 && buyInField(now) < 30 && tournamentLine(now) > 20;
        });
        EXPECT_LT(sitFaces(image), 20) << "a seat offers \"Sit here\" at a tournament's table";
        EXPECT_LT(buyInField(image), 30) << "the buy-in's field is on a tournament's table";
        EXPECT_GT(tournamentLine(image), 20) << "no tournament's line";
        // Nor does it hold a buy-in's range, hidden or not.
        const auto fields = shown("pokergame");
        if (auto it = fields.find("buyinRange"); it != fields.end())
            EXPECT_TRUE(it->second.empty()) << "buyinRange: " << it->second;
    }

    // The table shows its own seats and no more: each seat it has, its box and its label "Seat n";
    // past them, neither (a table of six draws no seat 7).
    void expectSeatsOf(const Place& place, int seats, const std::string& step) {
        const QImage image = shot(step);
        const auto fields = shown("pokergame");
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("seat " + std::to_string(n) + " of " + std::to_string(seats));
            // A strip along the top of the box, right of its label and above its player's name.
            const QRect strip(table::SEAT_X[(n - 1) % 5] + 70, table::SEAT_Y[(n - 1) / 5] + 3, 60, 10);
            const int area = (place.sx(strip.right()) - place.sx(strip.left())) *
                             (place.sy(strip.bottom()) - place.sy(strip.top()));
            const int ground = pixelsOf(image, place, strip, QColor(0x2d, 0x6a, 0x4f));
            const auto label = fields.find("seat_" + std::to_string(n));
            if (n <= seats) {
                EXPECT_GT(ground, area / 2) << "the seat's box is missing";
                if (label != fields.end()) EXPECT_EQ(label->second, "Seat " + std::to_string(n));
            } else {
                EXPECT_LT(ground, area / 20) << "a seat the table does not have is drawn";
                ASSERT_NE(label, fields.end()) << "the seat's label never changed";
                EXPECT_EQ(label->second, "") << "a seat the table does not have is labelled";
            }
        }
    }

    // The cards and hands the table shows, in words: no codes, separators or empty values.
    void expectReadableCards() {
        const auto fields = shown("pokergame");
        for (const auto& [field, text] : fields) {
            if (field != "board" && field != "mycards" && field != "hand" && field.rfind("bet_", 0) != 0)
                continue;
            for (const char* code : {"|", "null", "undefined", "%"})
                EXPECT_EQ(text.find(code), std::string::npos) << field << ": " << text;
        }
    }

    // The "Sit here" buttons the table movie showed before the table's start text gave it its
    // title, in the client's output from `from` on; whether the movie was seen before its start at
    // all (its link-up traces what it shows then).
    std::pair<std::vector<std::string>, bool> offeredBeforeStart(size_t from) const {
        std::vector<std::string> offered;
        bool seen = false;
        const std::string output = clientOutput();
        std::istringstream lines(output.substr(std::min(from, output.size())));
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" movie page: ") == std::string::npos) continue;
            if (line.find("pokergame shows title: «Opening the table»") != std::string::npos)
                seen = true;
            else if (line.find("pokergame shows title: «") != std::string::npos)
                break;
            if (line.find("pokergame shows sit_") != std::string::npos &&
                line.find("button: «Sit here»") != std::string::npos)
                offered.push_back(line);
        }
        return {offered, seen};
    }

    // The sit-and-go grid by its tab, once listed; the lobby's place on the screen.
    std::optional<VirtualScreen::Rect> showSitAndGos(const Place& lobby) {
        const int listed = countOf(clientOutput(), "Lobby grid 26 listed ");
        EXPECT_TRUE(click(lobby, SIT_AND_GO_TAB_X, 57));
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (countOf(clientOutput(), "Lobby grid 26 listed ") <= listed &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(200ms);
        std::this_thread::sleep_for(700ms);
        shot("sit-and-go-grid");
        return screen_->settledWindowOf(client_->pid(), "^Sandbox - ");
    }

    // Double-clicks the sit-and-go grid's rows in turn (rows by fullness, the fullest first; rows
    // as full sort either way) until the sit-and-go's details window shows, whose title is its
    // name and numbers.
    std::optional<VirtualScreen::Rect> openDetails(const Place& lobby, std::vector<int> rows,
                                                   const std::string& name) {
        std::optional<VirtualScreen::Rect> details;
        for (int attempt = 0; attempt < 2 && !details; ++attempt)
            for (const int row : rows) {
                if (!click(lobby, 208 + 40, 182 + 35 + 30 * (row - 1), 2)) break;
                details = screen_->settledWindowOf(client_->pid(), "^" + name + " \\(", 8s);
                if (details) break;
            }
        // Its details come from the game-list servers.
        std::this_thread::sleep_for(2s);
        shot("details-" + name);
        return details;
    }
    // Closes the box that answered the registration with its button, then the details window with its
    // own, and clicks the lobby's title: the lobby is the active window again, whose grid the client keeps
    // listing.
    void backToTheLobby(const Place& lobby, const VirtualScreen::Rect& details, const std::string& step) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() < end) {
            // The box has no title: it is found by its size among the client's windows.
            auto ids =
                screen_->run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(client_->pid())});
            std::istringstream lines(ids.value_or(""));
            for (std::string id; !closed && std::getline(lines, id);) {
                auto shape = screen_->run({"xdotool", "getwindowgeometry", "--shell", id});
                const auto w = shape ? shape->find("WIDTH=") : std::string::npos;
                const auto h = shape ? shape->find("HEIGHT=") : std::string::npos;
                if (w == std::string::npos || h == std::string::npos) continue;
                const int width = std::stoi(shape->substr(w + 6)), height = std::stoi(shape->substr(h + 7));
                if (width < 200 || width >= 600 || height < 100 || height >= 400) continue;
                const auto x = shape->find("X="), y = shape->find("Y=");
                if (x == std::string::npos || y == std::string::npos) continue;
                shot(step + "-box");
                // Its one button, "OK", is centred 65 above its foot, 20 high.
                screen_->click(std::stoi(shape->substr(x + 2)) + width / 2,
                               std::stoi(shape->substr(y + 2)) + height - 55);
                closed = true;
            }
            if (!closed) std::this_thread::sleep_for(300ms);
        }
        std::this_thread::sleep_for(500ms);
        screen_->click(details.x + DETAILS_CLOSE_X, details.y + DETAILS_BUTTONS_Y);
        std::this_thread::sleep_for(500ms);
        click(lobby, 300, 20);
        shot(step + "-lobby");
    }

    // Waits until the grid has been listed again, `after` the listings so far.
    bool waitForListing(int after, std::chrono::seconds timeout = 40s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (countOf(clientOutput(), "Lobby grid 26 listed ") <= after) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(200ms);
        }
        return true;
    }
    // The registered players of the sit-and-go as the sandbox lists it now (its grid's count).
    static std::string listedRegistered(int64_t id) {
        const std::string listing = sandbox::SandboxLobby::sitAndGosNow();
        const size_t at = listing.find("|" + std::to_string(id) + "|");
        if (at == std::string::npos) return "(none)";
        size_t from = at + 1;
        for (int i = 0; i < 12; ++i) from = listing.find('|', from) + 1;
        return listing.substr(from, listing.find('|', from) - from);
    }

    // The row the player last selected in grid `grid` and the game it held, as the client logs it:
    // "Lobby grid <grid> row <n> selected: <game>|...".
    std::optional<std::pair<int, int64_t>> lastSelected(const std::string& grid) const {
        const std::string out = clientOutput();
        const std::string head = "Lobby grid " + grid + " row ";
        const size_t at = out.rfind(head);
        if (at == std::string::npos) return std::nullopt;
        const size_t row = at + head.size();
        const size_t game = out.find(" selected: ", row);
        if (game == std::string::npos) return std::nullopt;
        return std::make_pair(std::atoi(out.c_str() + row), std::atoll(out.c_str() + game + 11));
    }

    // The grids the client listed, in turn, and how many rows each listing had: "Lobby grid <grid>
    // listed <n> rows".
    std::vector<std::pair<std::string, int>> listings() const {
        std::vector<std::pair<std::string, int>> out;
        const std::string text = clientOutput();
        const std::string head = "Lobby grid ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            const size_t grid = at + head.size();
            const size_t digits = text.find_first_not_of("0123456789", grid);
            if (digits == grid || digits == std::string::npos || text.compare(digits, 8, " listed ") != 0)
                continue;
            out.emplace_back(text.substr(grid, digits - grid), std::atoi(text.c_str() + digits + 8));
        }
        return out;
    }

    // The grids the lobby showed, in turn: "Lobby grid <grid> shown".
    std::vector<std::string> shownGrids() const {
        std::vector<std::string> out;
        const std::string text = clientOutput();
        const std::string head = "Lobby grid ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            const size_t grid = at + head.size();
            const size_t digits = text.find_first_not_of("0123456789", grid);
            if (digits == grid || digits == std::string::npos || text.compare(digits, 7, " shown\n") != 0)
                continue;
            out.push_back(text.substr(grid, digits - grid));
        }
        return out;
    }

    // Shows a grid by its tab and double-clicks the row of the table named so, found as a person
    // finds it whatever the grid's order: row by row, each picked with a click, the client telling
    // which game the row it selected holds. Waits for the join of that table; its listing, or none.
    std::optional<SandboxPokerTables::Listed> openTable(const Place& lobby, int tabX, const std::string& name,
                                                        const std::string& step) {
        const auto& tables = SandboxPokerTables::listedTables();
        const auto wanted =
            std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.name == name; });
        EXPECT_NE(wanted, tables.end()) << "the sandbox lists no table " << name;
        if (wanted == tables.end()) return std::nullopt;
        const size_t shownBefore = shownGrids().size();
        const size_t joinsBefore = received(FunctionNameEnum::JOIN_GAME).size();
        EXPECT_TRUE(click(lobby, tabX, 57));
        // The grid the tab shows, and its rows once it has been listed: a grid listed a moment
        // ago keeps its rows until the lobby's next refresh, without a listing of its own.
        std::optional<std::pair<std::string, int>> listing;
        waitUntil(
            [&] {
                const auto shown = shownGrids();
                if (shown.size() <= shownBefore) return false;
                for (const auto& [grid, rows] : listings())
                    if (grid == shown.back()) listing = std::make_pair(grid, rows);
                return listing.has_value();
            },
            60s, 200ms);
        std::this_thread::sleep_for(700ms);
        shot(step + "-grid");
        if (!listing) {
            ADD_FAILURE() << "the grid was not shown and listed\n" << clientOutput();
            return std::nullopt;
        }
        const auto& [grid, rows] = *listing;
        // The grid is the client's own, laid over the movie at its design place; the first row 35
        // below its top, the others 30 apart.
        const auto rowY = [](int row) { return 182 + 35 + 30 * (row - 1); };
        int found = 0;
        std::string seen;
        for (int row = 1; row <= rows && !found; ++row) {
            EXPECT_TRUE(click(lobby, 208 + 40, rowY(row)));
            // A row already selected stays so, and its game was told when it was.
            const auto until = std::chrono::steady_clock::now() + 30s;
            std::optional<std::pair<int, int64_t>> selected;
            while (!((selected = lastSelected(grid)) && selected->first == row) &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(100ms);
            if (!selected || selected->first != row) continue;
            seen += " " + std::to_string(row) + ":" + std::to_string(selected->second);
            if (selected->second == wanted->id) found = row;
        }
        shot(step + "-picked");
        EXPECT_TRUE(found) << name << " (" << wanted->id << ") is in no row of grid " << grid
                           << "; rows and games:" << seen << "\n"
                           << clientOutput();
        if (!found) return std::nullopt;
        EXPECT_TRUE(click(lobby, 208 + 40, rowY(found), 2));
        // The join of the table picked, and of no other. A private table asks for its password
        // first (the sandbox's take any), which may take a while on a busy machine.
        const auto joined = [&]() -> std::optional<int64_t> {
            const auto joins = received(FunctionNameEnum::JOIN_GAME);
            if (joins.size() <= joinsBefore) return std::nullopt;
            return joins[joinsBefore]->getInstanceId();
        };
        const auto until = std::chrono::steady_clock::now() + 60s;
        for (bool asked = false; !joined() && std::chrono::steady_clock::now() < until;) {
            auto ids = asked ? std::nullopt
                             : screen_->run({"xdotool", "search", "--all", "--pid",
                                             std::to_string(client_->pid()), "--name", "^Private table$"});
            std::istringstream lines(ids.value_or(""));
            std::string id;
            if (std::getline(lines, id) && !id.empty()) {
                shot(step + "-password");
                screen_->run({"xdotool", "windowactivate", "--sync", id, "type", "--delay", "60", "secret"});
                screen_->run({"xdotool", "key", "--window", id, "Return"});
                asked = true;
            }
            std::this_thread::sleep_for(300ms);
        }
        shot(step + "-joined");
        EXPECT_EQ(joined(), wanted->id)
            << "the double click on " << name << "'s row joined no game or another";
        if (joined() != wanted->id) return std::nullopt;
        return *wanted;
    }

    // Opens the table named so from the Hold'em grid and waits until its movie is drawn and the
    // box that greets the table is closed: the table's listing and where its movie is.
    std::optional<std::pair<SandboxPokerTables::Listed, Place>> openDrawnTable(const Place& lobby,
                                                                               const std::string& name,
                                                                               const std::string& step) {
        const auto table = openTable(lobby, 75, name, step);
        EXPECT_TRUE(table) << clientOutput();
        if (!table) return std::nullopt;
        const auto place = waitForMovie(TABLE_BAND, step + "-drawn");
        EXPECT_TRUE(place) << clientOutput();
        if (!place) return std::nullopt;
        dismissNotice("^" + table->name + "$", step + "-ready");
        return std::make_pair(*table, *place);
    }

    std::unique_ptr<sandbox::ChildProcess> manager_;
};

// A table of each ring grid opens, offering no seat before its start text and a buy-in from the
// table's least, and deals. At the first the person writes a note on a player and tags him; the
// tag reaches the site, and both come back at the next table, where the same player sits.
TEST_F(SwfPokerTablesTest, ATableOpenedFromEachRingGridDealsAHand) {
    SandboxPokerTables::Settings s;
    s.seed = 11;
    // Bots as quick as people: the texts of a hand reach the movie while it is still loading.
    s.botPause = 900ms;
    s.handPause = 2s;
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);

    struct Grid {
        const char* name;
        int tabX;
        const char* table;
    };
    int hands = 0;
    // The player noted and tagged at the first table.
    std::string noted;
    // The Hold'em grid's Quiet Orchard, a private table, has six seats.
    std::set<int> sizes;
    for (const Grid grid : {Grid{"nolimit", 75, "Harbour Lights"}, Grid{"limit", 210, "Tide Mill"},
                            Grid{"six-seats", 75, "Quiet Orchard"}}) {
        SCOPED_TRACE(grid.name);
        lobby = waitForMovie(LOBBY_BAND, std::string(grid.name) + "-lobby");
        ASSERT_TRUE(lobby) << clientOutput();
        const size_t from = clientOutput().size();
        const auto joined = openTable(*lobby, grid.tabX, grid.table, grid.name);
        ASSERT_TRUE(joined) << "no join of a dealing table from the " << grid.name << " grid\n"
                            << clientOutput();
        auto place = waitForMovie(TABLE_BAND, std::string(grid.name) + "-table");
        ASSERT_TRUE(place) << clientOutput();
        dismissNotice("^" + joined->name + "$", std::string(grid.name) + "-ready");
        // Until its start text the table offers no seat; then the buy-in holds the table's least.
        ASSERT_TRUE(waitForShown("pokergame", "buyinRange", "from ")) << clientOutput();
        const auto [offered, seen] = offeredBeforeStart(from);
        EXPECT_TRUE(seen) << "the table was never seen before its start";
        EXPECT_TRUE(offered.empty()) << offered.front();
        const std::string range = shown("pokergame")["buyinRange"];
        const std::string least = range.substr(5, range.find(" to ") - 5);
        EXPECT_FALSE(least.empty()) << range;
        // The box is filled as the range is shown, and traced a moment apart.
        const auto buyin = waitForShown("pokergame", "buyin", least);
        EXPECT_EQ(buyin.value_or(shown("pokergame")["buyin"]), least) << range;
        if (grid.name == std::string("nolimit")) {
            // A note and a tag on the player in seat 1, written at the table: the tag goes to
            // the site as the player's contact.
            ASSERT_TRUE(waitForShown("pokergame", "note_1 button", "Note")) << clientOutput();
            noted = shown("pokergame")["name_1"];
            ASSERT_FALSE(noted.empty());
            ASSERT_TRUE(click(*place, table::NOTE_1_X, table::NOTE_1_Y));
            ASSERT_TRUE(waitForShown("pokergame", "noteLabel", "Note on " + noted)) << clientOutput();
            ASSERT_TRUE(typeInto(*place, table::NOTE_TEXT_X, table::NOTE_Y, "calls light"));
            ASSERT_TRUE(click(*place, table::NOTE_TAG_X, table::NOTE_Y));
            ASSERT_TRUE(waitForShown("pokergame", "noteTagShown", "Tag 1")) << clientOutput();
            // His chat ignored from the same box: the client keeps him on its ignore list.
            ASSERT_TRUE(waitForShown("pokergame", "noteIgnoredMark", "[ ]")) << clientOutput();
            ASSERT_TRUE(click(*place, table::NOTE_IGNORE_X, table::NOTE_Y));
            ASSERT_TRUE(waitForShown("pokergame", "noteIgnoredMark", "[x]")) << clientOutput();
            ASSERT_TRUE(click(*place, table::NOTE_KEEP_X, table::NOTE_Y));
            EXPECT_TRUE(waitUntil(
                [&] {
                    return clientOutput().find("system action updatePlayerNotes " + noted +
                                               " tag1 true calls light") != std::string::npos;
                },
                60s, 200ms))
                << clientOutput();
            ASSERT_TRUE(site_->router().waitFor(
                [](const auto& all) {
                    for (const auto& r : all)
                        if (r.message && r.message->getFunctionName() == FunctionNameEnum::ADD_TAG)
                            return true;
                    return false;
                },
                60s))
                << clientOutput();
            const auto tagged = received(FunctionNameEnum::ADD_TAG);
            ASSERT_EQ(tagged.size(), 1u);
            EXPECT_EQ(value(*tagged[0], ArgumentNameEnum::NICK_NAME), noted);
            EXPECT_EQ(value(*tagged[0], ArgumentNameEnum::TAG_ID), "1");
        } else if (grid.name == std::string("limit")) {
            // At the next table the same player brings the note and the tag along.
            EXPECT_TRUE(waitForMovieTexts("game state setPlayerNotes " + noted + " calls light", 1))
                << clientOutput();
            EXPECT_TRUE(waitForShown("pokergame", "noteShown", "Notes: " + noted + " calls light"))
                << clientOutput();
            // The seat record with the tag may be told a moment after the notes are shown.
            const bool tagSent = waitUntil(
                [&] {
                    std::istringstream lines(clientOutput().substr(from));
                    for (std::string line; std::getline(lines, line);)
                        if (line.find("-> Movie Sent : game state stateUpdatePlayerDetails ") !=
                                std::string::npos ||
                            line.find("-> Movie Sent : game state statePlayerSits ") != std::string::npos) {
                            const size_t at = line.find(" " + noted + ",");
                            const size_t record = at == std::string::npos ? line.find("%" + noted + ",") : at;
                            if (record != std::string::npos &&
                                line.find(",tag1,", record) < line.find('%', record + 1))
                                return true;
                        }
                    return false;
                },
                60s, 200ms);
            EXPECT_TRUE(tagSent) << clientOutput();
        }
        // The table deals while the person watches: a new hand, cards, a winner.
        ++hands;
        EXPECT_TRUE(waitForMovieTexts("game state stateNewGame ", hands)) << clientOutput();
        EXPECT_TRUE(waitForMovieTexts("game state stateGameDeal ", hands)) << clientOutput();
        expectSeatsOf(*place, joined->seats, std::string(grid.name) + "-seats");
        sizes.insert(joined->seats);
        EXPECT_TRUE(waitForMovieTexts("game state stateGamePlayersWin ", hands, 90s)) << clientOutput();
        hands = std::max(hands, movieTexts("game state stateGamePlayersWin "));
        shot(std::string(grid.name) + "-hand-dealt");
        ASSERT_TRUE(click(*place, table::LEAVE_X, table::BUTTONS_Y));
        ASSERT_TRUE(site_->router().waitFor(
            [&](const auto& all) {
                for (const auto& r : all)
                    if (r.message && r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME &&
                        r.message->getInstanceId() == joined->id)
                        return true;
                return false;
            },
            60s))
            << clientOutput();
        // The hands counted so far include any the table dealt before it closed: its movie is told
        // nothing once the client has disposed of it.
        EXPECT_TRUE(waitForOutput("Poker table " + std::to_string(joined->id) + " disposed", 60s))
            << clientOutput();
        hands = std::max(hands, movieTexts("game state stateGamePlayersWin "));
    }
    EXPECT_EQ(clientOutput().find("No answer to the join"), std::string::npos) << clientOutput();
    EXPECT_TRUE(sizes.contains(6)) << "no table of six seats was opened";
}

TEST_F(SwfPokerTablesTest, AHandWithARaiseAnAllInAndASidePotPaysTheWinnersStackAndBalance) {
    // Two bots: seat 1 with 100 big blinds, seat 2 with 5; the player takes seat 3 with 40. The
    // button on seat 1: seat 2 posts the small blind, the player the big one. Seat 1 holds aces,
    // seat 2 kings, the player sevens, and the board gives him a third seven.
    SandboxPokerTables::Settings s;
    s.seed = 3;
    s.botPause = 400ms;
    s.handPause = 1s;
    s.bots = 2;
    s.botStacks = {100, 5};
    s.firstCards = {"Kd", "7h", "Ad", "Kh", "7s", "Ah", "7c", "2d", "9s", "Jh", "4c"};
    s.waitForPlayer = true;
    s.hands = 1;
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto joined = openTable(*lobby, 75, "Harbour Lights", "nolimit");
    ASSERT_TRUE(joined) << clientOutput();
    const auto bb = joined->bigBlind;
    auto place = waitForMovie(TABLE_BAND, "table-drawn");
    ASSERT_TRUE(place) << clientOutput();
    ASSERT_TRUE(waitForMovieTexts("game state stateInit %" + joined->name + "%", 1)) << clientOutput();
    dismissNotice("^" + joined->name + "$", "table-ready");

    // Seat 3 with a typed buy-in of 40 big blinds, under the name typed at login.
    ASSERT_TRUE(typeBuyIn(*place, table::BUY_IN_X, table::BUY_IN_Y, money(40 * bb)));
    shot("buy-in-typed");
    ASSERT_TRUE(click(*place, table::SIT_3_X, table::SIT_3_Y));
    ASSERT_TRUE(waitForMovieTexts("game state statePlayerSits alice," + money(40 * bb) + ",3,", 1))
        << clientOutput();
    const auto joins = received(FunctionNameEnum::JOIN_GAME);
    ASSERT_FALSE(joins.empty());
    EXPECT_EQ(value(*joins.back(), ArgumentNameEnum::SEAT), "3");
    EXPECT_EQ(value(*joins.back(), ArgumentNameEnum::BUY_IN), money(40 * bb));

    // Seat 1 raises to 2 big blinds, seat 2 to 3; the player raises to 10 as typed, after a raise
    // too small.
    ASSERT_TRUE(waitForMovieTexts("game state stateGameCurrentPlayer 3,", 1)) << clientOutput();
    EXPECT_TRUE(waitForMovieTexts("game state stateGamePlayerRaises 2," + money(3 * bb) + ",", 1))
        << clientOutput();
    // The amount box starts at the least raise, to 4 big blinds. A raise typed below it is refused
    // for its amount: the box holds the least again, and the table says what it takes.
    EXPECT_TRUE(waitForShown("pokergame", "amount", money(4 * bb))) << clientOutput();
    // His turn shows the buttons he may use: a raise is open, a bet is to be called.
    EXPECT_TRUE(waitForShown("pokergame", "raiseButton button", "Raise")) << clientOutput();
    EXPECT_TRUE(waitForShown("pokergame", "callButton button", "Call")) << clientOutput();
    EXPECT_EQ(shown("pokergame")["checkButton button"], "");
    shot("player-to-act");
    ASSERT_TRUE(typeInto(*place, table::AMOUNT_X, table::BUTTONS_Y, money(3 * bb + bb / 2)));
    ASSERT_TRUE(click(*place, table::RAISE_X, table::BUTTONS_Y));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::RAISE, 60s)) << clientOutput();
    EXPECT_EQ(value(*received(FunctionNameEnum::RAISE).back(), ArgumentNameEnum::BET_AMOUNT),
              money(3 * bb + bb / 2));
    const auto refused = waitForShown("pokergame", "status", "The table refused the raise");
    ASSERT_TRUE(refused) << clientOutput();
    EXPECT_EQ(*refused, "The table refused the raise: raise to at least " + money(4 * bb) + ", at most " +
                            money(40 * bb));
    dismissNotice("^Error$", "raise-refused");
    EXPECT_EQ(shown("pokergame")["amount"], money(4 * bb));
    ASSERT_TRUE(typeInto(*place, table::AMOUNT_X, table::BUTTONS_Y, money(10 * bb)));
    ASSERT_TRUE(click(*place, table::RAISE_X, table::BUTTONS_Y));
    ASSERT_TRUE(site_->router().waitFor(
        [](const auto& all) {
            return std::count_if(all.begin(), all.end(), [](const auto& r) {
                       return r.message && r.message->getFunctionName() == FunctionNameEnum::RAISE;
                   }) >= 2;
        },
        60s))
        << clientOutput();
    EXPECT_EQ(value(*received(FunctionNameEnum::RAISE).back(), ArgumentNameEnum::BET_AMOUNT), money(10 * bb));
    EXPECT_TRUE(waitForMovieTexts("game state stateGamePlayerRaises 3," + money(10 * bb) + ",", 1))
        << clientOutput();

    // Seat 1 calls; seat 2 calls with all it has: the main pot of 15 big blinds and a side pot of
    // 10 that only seats 1 and 3 contest.
    ASSERT_TRUE(waitForMovieTexts("game state stateGamePlayerAllIn 2,", 1)) << clientOutput();
    ASSERT_TRUE(
        waitForMovieTexts("game state stateCurrentPotUpdate 1," + money(15 * bb) + ",2," + money(10 * bb), 1))
        << clientOutput();
    shot("side-pot");

    // The flop, the turn and the river: the player checks each, seat 1 checks behind.
    for (int street = 2; street <= 4; ++street) {
        ASSERT_TRUE(waitForMovieTexts("game state stateGameCurrentPlayer 3,", street)) << clientOutput();
        std::this_thread::sleep_for(300ms);
        shot("street-" + std::to_string(street));
        // The table's checks: the router's own connection check shares the function's name.
        size_t checks = 0;
        for (const auto& m : received(FunctionNameEnum::CHECK))
            checks += m->getInstanceId() == joined->id ? 1 : 0;
        ASSERT_TRUE(click(*place, table::CHECK_X, table::BUTTONS_Y));
        ASSERT_TRUE(site_->router().waitFor(
            [&](const auto& all) {
                size_t n = 0;
                for (const auto& r : all)
                    n += r.message && r.message->getFunctionName() == FunctionNameEnum::CHECK &&
                                 r.message->getInstanceId() == joined->id
                             ? 1
                             : 0;
                return n > checks;
            },
            60s))
            << clientOutput();
    }

    // Both pots to the player's three sevens: his stack and the cashier's line of the table.
    ASSERT_TRUE(waitForMovieTexts("game state stateGamePlayersWin ", 2)) << clientOutput();
    EXPECT_TRUE(waitForMovieTexts(
        "game state stateGamePlayersWin " + money(15 * bb) + ",1,3," + money(45 * bb) + ",", 1))
        << clientOutput();
    EXPECT_TRUE(waitForMovieTexts(
        "game state stateGamePlayersWin " + money(10 * bb) + ",1,3," + money(55 * bb) + ",", 1))
        << clientOutput();
    // The cashier's line of the table, queued for the cashier movie whether or not it is open.
    EXPECT_TRUE(waitForOutput(": game state stateGameBalance +1|" + joined->name + "|" +
                                  std::to_string(joined->id) + "|" + money(55 * bb) + "|",
                              60s))
        << clientOutput();
    EXPECT_TRUE(waitForMovieTexts("game state stateEndOfGame", 1)) << clientOutput();
    // The table's winner line reads each pot once, the main pot's first.
    const auto winner = waitForShown("pokergame", "winner", "wins " + money(10 * bb));
    ASSERT_TRUE(winner) << clientOutput();
    EXPECT_EQ(countOf(*winner, "Seat 3 wins "), 2) << *winner;
    EXPECT_EQ(winner->rfind("Seat 3 wins " + money(15 * bb), 0), 0u) << *winner;
    EXPECT_NE(winner->find("   Seat 3 wins " + money(10 * bb)), std::string::npos) << *winner;
    std::this_thread::sleep_for(1s);
    shot("hand-won");

    // After the hand the betting buttons are gone: a press where Check was asks for nothing (the
    // order below has no fourth check).
    EXPECT_EQ(shown("pokergame")["checkButton button"], "");
    EXPECT_EQ(shown("pokergame")["foldButton button"], "");
    ASSERT_TRUE(click(*place, table::CHECK_X, table::BUTTONS_Y));
    std::this_thread::sleep_for(1500ms);

    // The order of the player's requests at the table: seat, the raise refused and the one taken, three
    // checks, in that order.
    std::vector<FunctionNameEnum> order;
    for (const auto& r : site_->router().received())
        if (r.message && r.message->getInstanceId() == joined->id) {
            const auto f = r.message->getFunctionName();
            if ((f == FunctionNameEnum::JOIN_GAME &&
                 XMLParser::getArgument(*r.message, ArgumentNameEnum::SEAT)) ||
                f == FunctionNameEnum::RAISE || f == FunctionNameEnum::CHECK || f == FunctionNameEnum::CALL)
                order.push_back(*f);
        }
    EXPECT_EQ(order, (std::vector<FunctionNameEnum>{FunctionNameEnum::JOIN_GAME, FunctionNameEnum::RAISE,
                                                    FunctionNameEnum::RAISE, FunctionNameEnum::CHECK,
                                                    FunctionNameEnum::CHECK, FunctionNameEnum::CHECK}));
}

// A seat shows the stack its player has now, whatever changed it: a pot split between two players
// pays each his share, and a bot that lost its chips buys in again before the next hand. The person
// watches two bots play heads-up at one table and then at another: seat 1 with 100 big blinds is on
// the button and posts the small blind, seat 2 is all in with its big blind, of one; seat 2 is
// dealt first.
TEST_F(SwfPokerTablesTest, EachSeatShowsItsStackAfterASplitPotAndAfterABotBuysInAgain) {
    struct Case {
        const char* name;
        const char* table;
        std::vector<std::string> cards;
        int hands;
        // The stacks the seats show once the table is done, in big blinds; and a stack a seat
        // shows between the hands (0: none to look for).
        int stack1, stack2, between2;
    };
    const Case cases[] = {
        // Both play the board's royal flush: each takes back his big blind.
        {"split", "Harbour Lights", {"2c", "2d", "3c", "3d", "As", "Ks", "Qs", "Js", "Ts"}, 1, 100, 1, 0},
        // Seat 1's aces win seat 2's last chips; seat 2 buys in for 100 again before the second
        // hand, whose blinds and play then move both stacks.
        {"bust", "North Pier", {"7c", "As", "2d", "Ad", "Kh", "9s", "4c", "3h", "8d"}, 2, 0, 0, 100},
    };
    SandboxPokerTables::Settings s;
    s.seed = 5;
    s.botPause = 400ms;
    s.handPause = 1s;
    s.bots = 2;
    s.botStacks = {100, 1};
    for (const Case& c : cases) s.deals[c.table] = {c.cards, c.hands};
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string step = c.name;
        lobby = waitForMovie(LOBBY_BAND, step + "-lobby");
        ASSERT_TRUE(lobby) << clientOutput();
        const int ends = movieTexts("game state stateEndOfGame");
        const size_t from = clientOutput().size();
        const auto opened = openDrawnTable(*lobby, c.table, step);
        ASSERT_TRUE(opened);
        const auto bb = opened->first.bigBlind;
        ASSERT_TRUE(waitForMovieTexts("game state stateEndOfGame", ends + c.hands, 120s)) << clientOutput();
        shot(step + "-over");
        if (c.stack1 || c.stack2) {
            EXPECT_TRUE(waitForShown("pokergame", "chips_1", money(c.stack1 * bb))) << clientOutput();
            EXPECT_TRUE(waitForShown("pokergame", "chips_2", money(c.stack2 * bb))) << clientOutput();
            const auto fields = shown("pokergame");
            EXPECT_EQ(fields.at("chips_1"), money(c.stack1 * bb));
            EXPECT_EQ(fields.at("chips_2"), money(c.stack2 * bb));
        }
        if (c.between2) {
            // Told to the table as the site's deposit, and drawn on the seat before the next
            // hand's blind moves it.
            EXPECT_NE(
                clientOutput().find(
                    "-> Movie Sent : game state stateUpdateBalance " + money(c.between2 * bb) + " 2", from),
                std::string::npos)
                << clientOutput();
            EXPECT_NE(clientOutput().find("pokergame shows chips_2: «" + money(c.between2 * bb) + "»", from),
                      std::string::npos)
                << clientOutput();
        }
        // Back to the lobby: a table only watched is left at once.
        const size_t leaves = received(FunctionNameEnum::LEAVE_GAME).size();
        ASSERT_TRUE(click(opened->second, table::LEAVE_X, table::BUTTONS_Y));
        ASSERT_TRUE(waitUntil([&] { return received(FunctionNameEnum::LEAVE_GAME).size() > leaves; }, 60s))
            << "Leave did not leave the table watched\n"
            << clientOutput();
    }
}

// The person registers for the heads-up sit-and-go from its details window: the grid's row counts
// him once the lobby lists it again, and no more after he deregisters. Registered again, its table
// opens by itself: it shows the tournament (its name, blinds, the players left of those who
// entered, the prize pool) where a ring table has its buy-in, offers no seat, and shows the cards
// in words.
TEST_F(SwfPokerTablesTest, ASitAndGoCountsTheRegisteredPlayerAndItsTableShowsTheTournamentAndCardsInWords) {
    SandboxPokerTables::Settings s;
    s.seed = 7;
    s.botPause = 600ms;
    s.handPause = 1500ms;
    // The player's turn passes quickly, so that hands follow one another.
    s.playerTime = 3s;
    // Long enough for the lobby to list the grid again, twice, while the seats fill.
    s.fillPause = 60s;
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto* dash = SandboxPokerTables::sitAndGo(3001);
    ASSERT_TRUE(dash);
    ASSERT_TRUE(showSitAndGos(*lobby));
    EXPECT_EQ(listedRegistered(dash->id), "1");

    // Second by fullness: 1 of 2. While the details are open the lobby is not the active window
    // and its grid waits; closed, the lobby lists the grid again.
    auto details = openDetails(*lobby, {2}, dash->name);
    ASSERT_TRUE(details) << "no details window of " << dash->name << "\n" << clientOutput();
    ASSERT_TRUE(clickUntil(
        [&] { return screen_->click(details->x + DETAILS_REGISTER_X, details->y + DETAILS_BUTTONS_Y); },
        [&] { return hasFunction(site_->router().received(), FunctionNameEnum::REGISTER); }))
        << clientOutput();
    EXPECT_EQ(listedRegistered(dash->id), "2");
    std::this_thread::sleep_for(1s);
    int listings = countOf(clientOutput(), "Lobby grid 26 listed ");
    backToTheLobby(*lobby, *details, "registered");
    ASSERT_TRUE(waitForListing(listings)) << clientOutput();
    std::this_thread::sleep_for(700ms);
    shot("grid-registered");

    // Deregistered before the table opens: the count goes back.
    details = openDetails(*lobby, {1, 2}, dash->name);
    ASSERT_TRUE(details) << clientOutput();
    ASSERT_TRUE(clickUntil(
        [&] { return screen_->click(details->x + DETAILS_DEREGISTER_X, details->y + DETAILS_BUTTONS_Y); },
        [&] { return hasFunction(site_->router().received(), FunctionNameEnum::DEREGISTER); }))
        << clientOutput();
    EXPECT_EQ(listedRegistered(dash->id), "1");
    std::this_thread::sleep_for(1s);
    listings = countOf(clientOutput(), "Lobby grid 26 listed ");
    backToTheLobby(*lobby, *details, "deregistered");
    ASSERT_TRUE(waitForListing(listings)) << clientOutput();
    std::this_thread::sleep_for(700ms);
    shot("grid-deregistered");
    details = openDetails(*lobby, {2, 1}, dash->name);
    ASSERT_TRUE(details) << clientOutput();

    // Registered again: the seats fill and the table opens, without the long pause that the
    // deregistration needed.
    s.fillPause = s.handPause;
    SandboxPokerTables::configure(s);
    const size_t registrations = received(FunctionNameEnum::REGISTER).size();
    ASSERT_TRUE(clickUntil(
        [&] { return screen_->click(details->x + DETAILS_REGISTER_X, details->y + DETAILS_BUTTONS_Y); },
        [&] { return received(FunctionNameEnum::REGISTER).size() > registrations; }))
        << clientOutput();
    // The sit-and-go's one table has a name of its own.
    const std::string table = SandboxPokerTables::SIT_AND_GO_TABLE_NAME;
    ASSERT_TRUE(waitForMovieTexts("game state stateInit %" + table + "%", 1, 90s)) << clientOutput();
    auto place = waitForMovie(TABLE_BAND, "tournament-table");
    ASSERT_TRUE(place) << clientOutput();
    dismissNotice("^" + table + "$", "tournament-ready");
    EXPECT_TRUE(waitForShown("pokergame", "tourney", dash->name)) << clientOutput();
    EXPECT_TRUE(waitForShown("pokergame", "tourney", "2 of 2 players left")) << clientOutput();
    EXPECT_TRUE(waitForShown("pokergame", "tourney", "blinds 10.00/20.00")) << clientOutput();
    EXPECT_TRUE(waitForShown("pokergame", "tourney", "prize pool 10.00")) << clientOutput();
    expectTournamentTable(*place, "tournament-shown");

    // The player's cards, dealt as codes, read as words.
    ASSERT_TRUE(waitForMovieTexts("game state stateHandDescription ", 1, 90s)) << clientOutput();
    const auto mine = waitForShown("pokergame", "mycards", " of ");
    ASSERT_TRUE(mine) << clientOutput();
    EXPECT_NE(mine->find(", "), std::string::npos) << *mine;
    shot("cards-in-words");
    expectReadableCards();
}

// The sit-and-go listed in progress: its details list its table, whose row the person
// double-clicks; the table opens and deals while he watches and its bots play, showing the
// tournament, no seat to take, and the board in words.
TEST_F(SwfPokerTablesTest, TheSitAndGoInProgressOpensATableThatDealsWhileThePlayerWatches) {
    SandboxPokerTables::Settings s;
    s.seed = 21;
    s.botPause = 400ms;
    s.handPause = 1500ms;
    start(s);
    auto lobby = logIn("bruno");
    ASSERT_TRUE(lobby);
    const auto* turbo = SandboxPokerTables::sitAndGo(3002);
    ASSERT_TRUE(turbo);
    ASSERT_FALSE(turbo->registering);
    ASSERT_TRUE(showSitAndGos(*lobby));
    // The fullest first: 9 of 9.
    auto details = openDetails(*lobby, {1, 2}, turbo->name);
    ASSERT_TRUE(details) << "no details window of " << turbo->name << "\n" << clientOutput();
    ASSERT_TRUE(screen_->click(details->x + DETAILS_TABLE_X, details->y + DETAILS_TABLE_Y, 2));
    ASSERT_TRUE(site_->router().waitFor(
        [&](const auto& all) {
            for (const auto& r : all)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME &&
                    r.message->getInstanceId() == turbo->tableId())
                    return true;
            return false;
        },
        60s))
        << "the details' table row opened nothing\n"
        << clientOutput();
    // The person watches: the join asks for no seat.
    for (const auto& join : received(FunctionNameEnum::JOIN_GAME))
        if (join->getInstanceId() == turbo->tableId())
            EXPECT_EQ(XMLParser::getArgument(*join, ArgumentNameEnum::SEAT), nullptr);

    auto place = waitForMovie(TABLE_BAND, "running-table");
    ASSERT_TRUE(place) << clientOutput();
    dismissNotice("^" + turbo->name + "$", "running-ready");
    EXPECT_TRUE(waitForShown("pokergame", "tourney", "6 of 9 players left")) << clientOutput();
    // The table deals: a hand with its cards, a board and a winner.
    ASSERT_TRUE(waitForMovieTexts("game state stateNewGame ", 1, 90s)) << clientOutput();
    ASSERT_TRUE(waitForMovieTexts("game state stateGameDeal ", 1)) << clientOutput();
    const auto board = waitForShown("pokergame", "board", " of ", 120s);
    ASSERT_TRUE(board) << clientOutput();
    ASSERT_TRUE(waitForMovieTexts("game state stateGamePlayersWin ", 1, 120s)) << clientOutput();
    EXPECT_TRUE(waitForShown("pokergame", "winner", " win")) << clientOutput();
    shot("running-dealt");
    expectTournamentTable(*place, "running-shown");
    expectReadableCards();
}

// The client's top-level windows from the bottom of the stack to its top, by X window id.
std::vector<unsigned long> stackingOrder(const VirtualScreen& screen) {
    std::vector<unsigned long> ids;
    std::istringstream lines(screen.run({"xwininfo", "-root", "-children"}).value_or(""));
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find("0x"); at != std::string::npos && line.find('"') != std::string::npos)
            ids.push_back(std::stoul(line.substr(at), nullptr, 16));
    // xwininfo lists the top first.
    std::reverse(ids.begin(), ids.end());
    return ids;
}

// The client's windows as the window manager stacks them, from the bottom to the top, by X window
// id (its _NET_CLIENT_LIST_STACKING).
std::vector<unsigned long> managedStacking(const VirtualScreen& screen) {
    std::vector<unsigned long> ids;
    const std::string said = screen.run({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).value_or("");
    for (size_t at = said.find("0x"); at != std::string::npos; at = said.find("0x", at + 2))
        ids.push_back(std::stoul(said.substr(at), nullptr, 16));
    return ids;
}

// A player whose saved options keep tables in windows of their own (as every run after the first
// has them): the table opened from the grid gets a window of its own, wholly on the screen, and its
// movie draws there rather than leaving the window black. When the player's turn comes while
// another window covers it, the table asks for his attention and comes forward.
TEST_F(SwfPokerTablesTest, ATableInAWindowOfItsOwnDrawsThereOnTheScreenAndThePlayersTurnBringsItForward) {
    SandboxPokerTables::Settings s;
    s.seed = 3;
    s.botPause = 400ms;
    s.handPause = 1s;
    s.bots = 2;
    s.waitForPlayer = true;
    start(s, {{"alice_windowMode", "0"}});
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto joined = openTable(*lobby, 75, "Harbour Lights", "first");
    ASSERT_TRUE(joined) << clientOutput();
    const SandboxPokerTables::Listed& first = *joined;
    // Not the lobby window (window 0): one of its own.
    ASSERT_TRUE(waitForOutput("Poker table " + std::to_string(first.id) + " opened in window ", 60s))
        << clientOutput();
    {
        const std::string out = clientOutput();
        const size_t at = out.find("Poker table " + std::to_string(first.id) + " opened in window ");
        EXPECT_EQ(out.substr(at, out.find(';', at) - at).find(":0"), std::string::npos)
            << out.substr(at, 120);
    }
    const auto drawn = waitForMovie(TABLE_BAND, "first-drawn", 60s);
    // The game window's title names its tables after the room's name.
    const std::vector<QRect> windows = tableWindows(first.name + "$");
    ASSERT_FALSE(windows.empty()) << "the table has no window of its own\n" << clientOutput();
    ASSERT_TRUE(drawn) << "the table's movie never drew in its own window\n" << clientOutput();
    const Place& place = *drawn;
    // The movie's band lies inside the table's own window.
    const QPoint band(place.sx(MOVIE_WIDTH / 2), place.sy(5));
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [&](const QRect& w) { return w.contains(band); }))
        << "the table band at " << band.x() << "," << band.y() << " is outside the table's window";
    dismissNotice("^" + first.name + "$", "first-ready");

    // The lobby: the client's other top-level window as large as a table.
    const std::string pid = std::to_string(client_->pid());
    const auto tableId =
        screen_->run({"xdotool", "search", "--all", "--pid", pid, "--name", first.name + "$"});
    ASSERT_TRUE(tableId && !tableId->empty()) << clientOutput();
    const unsigned long tableX = std::stoul(tableId->substr(0, tableId->find('\n')));
    std::optional<unsigned long> lobbyX;
    for (unsigned long id : stackingOrder(*screen_)) {
        if (id == tableX) continue;
        const auto shape = screen_->run({"xdotool", "getwindowgeometry", "--shell", std::to_string(id)});
        const auto w = shape ? shape->find("WIDTH=") : std::string::npos;
        const auto named = screen_->run({"xdotool", "getwindowpid", std::to_string(id)});
        if (w != std::string::npos && std::stoi(shape->substr(w + 6)) >= 600 && named &&
            named->find(pid) != std::string::npos)
            lobbyX = id;
    }
    ASSERT_TRUE(lobbyX) << clientOutput();

    // The table's window lies wholly on the screen, at the top left corner of its free area.
    ASSERT_EQ(windows.size(), 1u) << clientOutput();
    EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(windows[0]))
        << windows[0].x() << "," << windows[0].y() << " " << windows[0].width() << "x" << windows[0].height();

    // The player sits; the lobby is then put over the table, and his turn brings the table back
    // above the lobby.
    ASSERT_TRUE(typeBuyIn(place, table::BUY_IN_X, table::BUY_IN_Y, money(40 * first.bigBlind)));
    ASSERT_TRUE(click(place, table::SIT_3_X, table::SIT_3_Y));
    ASSERT_TRUE(waitForMovieTexts("game state statePlayerSits alice,", 1)) << clientOutput();
    // Which of the two lies higher, once the stacking order shows `tableOnTop` (bounded).
    const auto waitForOrder = [&](bool tableOnTop) {
        const auto end = std::chrono::steady_clock::now() + 60s;
        do {
            const auto order = stackingOrder(*screen_);
            const auto l = std::find(order.begin(), order.end(), *lobbyX);
            const auto t = std::find(order.begin(), order.end(), tableX);
            if (l != order.end() && t != order.end() && (t > l) == tableOnTop) return true;
            std::this_thread::sleep_for(200ms);
        } while (std::chrono::steady_clock::now() < end);
        return false;
    };
    // As a click on the lobby does: it takes the focus and comes to the top (the screen has no
    // window manager to do both).
    screen_->run({"xdotool", "windowfocus", "--sync", std::to_string(*lobbyX)});
    screen_->run({"xdotool", "windowraise", std::to_string(*lobbyX)});
    ASSERT_TRUE(waitForOrder(false)) << "the lobby did not come over the table\n" << clientOutput();
    shot("lobby-over-table");
    ASSERT_TRUE(waitForMovieTexts("game state stateGameCurrentPlayer 3,", 1, 90s)) << clientOutput();
    // The movie asks for attention once it has the turn: the table comes forward after that.
    EXPECT_TRUE(waitForOutput("arg=system state attention", 60s)) << clientOutput();
    const bool raised = waitForOrder(true);
    shot("turn-raised");
    EXPECT_TRUE(raised) << "the table whose turn it is stays under the lobby\n" << clientOutput();
}

// Tables opened one after another while another is shown (the site seats the player, as a
// tournament's start does) open behind it: each one's movie starts there and answers its texts
// while nobody sees it, so its hands reach it and it is never reported as not started; the bar
// holds an entry for each, and the last one's entry brings it forward, drawn.
TEST_F(SwfPokerTablesTest, TablesOpenedBehindTheOneShownStartThereAndComeForwardFromTheBar) {
    SandboxPokerTables::Settings s;
    s.seed = 17;
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto first = openTable(*lobby, 75, "Harbour Lights", "first");
    ASSERT_TRUE(first) << clientOutput();
    auto place = waitForMovie(TABLE_BAND, "first-table");
    ASSERT_TRUE(place) << clientOutput();
    dismissNotice("^" + first->name + "$", "first-ready");

    const int32_t holdem = gaming::client::GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId();
    std::vector<SandboxPokerTables::Listed> behind;
    for (const auto& t : SandboxPokerTables::listedTables())
        if (!t.realMoney && t.gameType == holdem && t.id != first->id && behind.size() < 3)
            behind.push_back(t);
    ASSERT_EQ(behind.size(), 3u) << "the sandbox lists too few play-money hold'em tables";
    for (const auto& t : behind)
        site_->router().sendTexts({sandbox::seatNotice(t.id, t.server, t.gameType, t.name)});

    // A table's movie that plays while hidden: it was sent a text of the kind asked for (from
    // `from` in the client's output on) and answered it itself. Whether its texts ever piled up
    // is no verdict here: a table dealing faster than a busy machine's movie answers lags, and
    // the client then drops what piled up and asks the site for the table afresh, as it should.
    auto answered = [&](const std::string& name, const std::string& text, size_t from) {
        const std::string out = clientOutput();
        const size_t sent = out.find(name + " (LobbyWindow:0) -> Movie Sent : game state " + text, from);
        return sent != std::string::npos &&
               out.find(
                   "Movie -> " + name + " (LobbyWindow:0) : command=update, arg=game state received complete",
                   sent) != std::string::npos;
    };
    for (const auto& t : behind) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(waitUntil([&] { return answered(t.name, "stateGameDeal ", 0); }, 120s, 500ms))
            << "the table behind the one shown never answered its movie's texts\n"
            << clientOutput();
    }
    shot("behind-dealt");

    // The bar's entries: Lobby, Cashier, then the tables in the order they opened (their joins are
    // answered in any order); the last one's is the sixth, past the four a bar of four slots held.
    // Its name (each entry 88 apart, 86 wide) brings the table forward in place of the one shown.
    const std::string added = "ExtensionBar (LobbyWindow:0) -> Movie Sent : game state newExtension ";
    const std::string log = clientOutput();
    const size_t lastAdded = log.rfind(added);
    ASSERT_NE(lastAdded, std::string::npos) << log;
    const std::string sixth =
        log.substr(lastAdded + added.size(), log.find(',', lastAdded) - lastAdded - added.size());
    ASSERT_TRUE(std::any_of(behind.begin(), behind.end(),
                            [&](const auto& t) { return std::to_string(t.id) == sixth; }))
        << "the bar's last entry " << sixth << " is none of the tables opened behind";
    place = waitForMovie(TABLE_BAND, "before-bar");
    ASSERT_TRUE(place) << clientOutput();
    const QRect band(place->sx(0), place->sy(0), place->sx(MOVIE_WIDTH) - place->sx(0),
                     place->sy(24) - place->sy(0));
    const QImage before = shot("before-bar").copy(band);
    // The bar's own request, and the window's answer: the entry made current on the bar.
    const std::string current = "game state currentExtension " + sixth;
    const int sent = countOf(clientOutput(), current);
    ASSERT_TRUE(click(*place, 2 + 84 * 5 + 30, -20));
    EXPECT_TRUE(waitUntil([&] { return countOf(clientOutput(), current) > sent; }, 60s, 200ms))
        << "the bar's sixth entry brought no table forward\n"
        << clientOutput();
    EXPECT_TRUE(waitUntil([&] { return shot("from-bar").copy(band) != before; }, 60s, 500ms))
        << "the table brought forward from the bar shows the table before it";
    EXPECT_TRUE(waitForMovie(TABLE_BAND, "from-bar-drawn")) << clientOutput();
    EXPECT_NE(clientOutput().find("arg=system action attention " + sixth), std::string::npos);
    // The table now behind it (the first) goes on answering its texts as its hands go on.
    const size_t seen = clientOutput().size();
    EXPECT_TRUE(waitUntil([&] { return answered(first->name, "stateNewGame", seen); }, 120s, 500ms))
        << "the table sent behind stopped answering its movie's texts\n"
        << clientOutput();
}

// A seat the site holds for the player at a table he watches comes forward while he is in the
// lobby: the prompt shows over the lobby at once, not only once he goes back to the table. Taking
// the seat brings the table forward with its buy-in, and the buy-in seats him there.
TEST_F(SwfPokerTablesTest, ASeatOfferedWhileThePlayerIsInTheLobbyShowsThereAndTakingItSeatsHim) {
    SandboxPokerTables::Settings s;
    s.seed = 7;
    s.botPause = 900ms;
    s.handPause = 2s;
    s.bots = 2;
    const auto manager = startWindowManager();
    ASSERT_FALSE(HasFailure());
    start(s, {{"alice_windowMode", "0"}});
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto opened = openDrawnTable(*lobby, "Harbour Lights", "watch");
    ASSERT_TRUE(opened);
    const SandboxPokerTables::Listed& table = opened->first;
    std::optional<Place> place = opened->second;
    ASSERT_TRUE(waitForShown("pokergame", "buyinRange", "from ")) << clientOutput();

    // Back to the lobby by the "Lobby" entry of the table's bar: the lobby's window comes in front
    // of the table's, which goes on behind it.
    ASSERT_TRUE(click(*place, 2 + 9, -14));
    // The middle of the lobby's band lies where the table's window covers it while that is in front.
    const auto lobbyInFront = [&](const std::string& step) {
        return pixelsOf(shot(step), *lobby, QRect(300, 2, 100, 10), LOBBY_BAND) > 500;
    };
    ASSERT_TRUE(waitUntil([&] { return lobbyInFront("back-in-lobby"); }, 60s, 300ms))
        << "the bar's Lobby did not bring the lobby in front\n"
        << clientOutput();

    const int32_t seat = sandbox::SandboxWaitlist::SEAT;
    site_->router().sendTexts({sandbox::SandboxWaitlist::seatReserved(table.id, table.server, seat)});
    // The prompt, by its title and its size: a box, not the window it is over.
    const auto shownPrompts = [&] {
        std::set<std::string> out;
        for (const auto& id : shownWindows("^Seat Reserved$"))
            if (const auto shape = screen_->geometryOf(id); shape && shape->width < 600) out.insert(id);
        return out;
    };
    std::set<std::string> prompts;
    EXPECT_TRUE(waitUntil([&] { return !(prompts = shownPrompts()).empty(); }, 60s, 200ms))
        << "the seat offered never showed while the player was in the lobby\n"
        << clientOutput();
    ASSERT_EQ(prompts.size(), 1u) << clientOutput();
    // Where the prompt's inside is on the screen (the window manager's frame around it left out).
    const auto promptAt = screen_->geometryOf(*prompts.begin());
    ASSERT_TRUE(promptAt);
    // The person sees it: its face, not a window over it, fills its place on the screen.
    const Place prompt{promptAt->x, promptAt->y, 1, 1};
    EXPECT_TRUE(waitUntil(
        [&] {
            return pixelsOf(shot("offer-shown"), prompt, QRect(10, 10, 300, 90),
                            gaming::client::FlashConstants::STANDARD_BACKGROUND) > 300 * 90 / 2;
        },
        60s, 300ms))
        << "the prompt is hidden behind another window";
    // The lobby's window stays in front: the offer does not take him to the table.
    EXPECT_TRUE(lobbyInFront("offer-over-lobby")) << "the offer took the lobby from the front";

    // "Take seat": the table comes forward with its buy-in for the seat held; its "Buy in and
    // sit" asks the site for that seat with the buy-in.
    const size_t joinsBefore = received(FunctionNameEnum::JOIN_GAME).size();
    ASSERT_TRUE(click(prompt, 80 + 40, 215 + 10));
    EXPECT_TRUE(waitUntil([&] { return shownPrompts().empty(); }, 60s, 200ms))
        << "the prompt stays after Take seat";
    ASSERT_TRUE(waitForMovieTexts("game state displayBuyIn " + std::to_string(seat), 1)) << clientOutput();
    place = waitForMovie(TABLE_BAND, "table-forward");
    ASSERT_TRUE(place) << "the table did not come forward with its buy-in\n" << clientOutput();
    ASSERT_TRUE(waitForShown("pokergame", "heldSit button", "Buy in and sit")) << clientOutput();
    ASSERT_TRUE(click(*place, 480 + 75, 30 + 11));
    ASSERT_TRUE(site_->router().waitFor(
        [&](const auto& all) {
            size_t joins = 0;
            for (const auto& r : all)
                joins += r.message && r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME;
            return joins > joinsBefore;
        },
        60s))
        << "Buy in and sit asked the site for nothing\n"
        << clientOutput();
    const auto sit = received(FunctionNameEnum::JOIN_GAME)[joinsBefore];
    EXPECT_EQ(sit->getInstanceId(), table.id);
    EXPECT_EQ(value(*sit, ArgumentNameEnum::SEAT), std::to_string(seat));
    EXPECT_TRUE(value(*sit, ArgumentNameEnum::BUY_IN)) << "the seat was asked for without a buy-in";
    EXPECT_TRUE(waitForMovieTexts("game state statePlayerSits alice,", 1)) << clientOutput();
}

// Leave in the middle of a hand in which the player holds a seat asks him first: "Stay" keeps him
// at the table, and once the hand is over Leave leaves at once. Once he turns "Leave games without
// asking" on in the options, Leave leaves at once even in the middle of a hand.
TEST_F(SwfPokerTablesTest, LeaveInTheMiddleOfAHandAsksFirstUntilThePlayerTurnsThePromptOff) {
    // The question's line in the table movie, in its amber, and its two buttons.
    const QRect question(10, 566, 500, 18);
    const QColor amber(0xff, 0xb7, 0x03);
    constexpr int STAY_X = 725, ANSWER_Y = 574;
    SandboxPokerTables::Settings s;
    s.seed = 3;
    s.botPause = 900ms;
    s.handPause = 1s;
    // The player's turn passes by itself: the hand ends without his clicks.
    s.playerTime = 4s;
    s.bots = 2;
    s.waitForPlayer = true;
    // One hand a table: the Leave after it finds no other hand begun.
    s.hands = 1;
    start(s);
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);

    struct Half {
        const char* table;
        bool noPrompt;
    };
    for (const Half h : {Half{"Harbour Lights", false}, Half{"North Pier", true}}) {
        const std::string step = h.noPrompt ? "off-" : "on-";
        SCOPED_TRACE(step + h.table);
        lobby = waitForMovie(LOBBY_BAND, step + "lobby");
        ASSERT_TRUE(lobby) << clientOutput();
        if (h.noPrompt) turnLeaveWithoutAskingOver(*lobby, step + "options");
        const int configs = movieTexts("game state updateConfig ");
        const int sits = movieTexts("game state statePlayerSits alice,");
        const int deals = movieTexts("game state stateGameDeal ");
        const int ends = movieTexts("game state stateEndOfGame");
        const auto joined = openTable(*lobby, 75, h.table, step + "nolimit");
        ASSERT_TRUE(joined) << clientOutput();
        auto place = waitForMovie(TABLE_BAND, step + "table-drawn");
        ASSERT_TRUE(place) << clientOutput();
        ASSERT_TRUE(waitForMovieTexts("game state stateInit %" + joined->name + "%", 1)) << clientOutput();
        dismissNotice("^" + joined->name + "$", step + "table-ready");
        // The movie has been told the player's options, the leave prompt's among them.
        ASSERT_TRUE(waitForMovieTexts("game state updateConfig ", configs + 1)) << clientOutput();
        // The leaves of this table in the router's record (its waits hand the record over).
        const auto leavesIn = [&](const auto& all) {
            size_t n = 0;
            for (const auto& r : all)
                n += r.message && r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME &&
                     r.message->getInstanceId() == joined->id;
            return n;
        };
        const auto left = [&] { return leavesIn(site_->router().received()); };
        const auto asked = [&](const std::string& name) {
            return pixelsOf(shot(step + name), *place, question, amber) > 40;
        };

        ASSERT_TRUE(typeBuyIn(*place, table::BUY_IN_X, table::BUY_IN_Y, money(40 * joined->bigBlind)));
        ASSERT_TRUE(click(*place, table::SIT_3_X, table::SIT_3_Y));
        ASSERT_TRUE(waitForMovieTexts("game state statePlayerSits alice,", sits + 1)) << clientOutput();
        ASSERT_TRUE(waitForMovieTexts("game state stateGameDeal ", deals + 1)) << clientOutput();
        ASSERT_EQ(movieTexts("game state stateEndOfGame"), ends) << "the hand was over before Leave";
        ASSERT_TRUE(click(*place, table::LEAVE_X, table::BUTTONS_Y));
        if (h.noPrompt) {
            EXPECT_TRUE(site_->router().waitFor([&](const auto& all) { return leavesIn(all) > 0; }, 60s))
                << "Leave in the middle of the hand did not leave with the prompt off\n"
                << clientOutput();
            EXPECT_FALSE(asked("left-at-once"));
            continue;
        }
        EXPECT_TRUE(waitUntil([&] { return asked("leave-asked"); }, 60s, 300ms))
            << "Leave in the middle of a hand asked nothing";
        std::this_thread::sleep_for(1s);
        EXPECT_EQ(left(), 0u) << "Leave left before the player answered";
        ASSERT_TRUE(click(*place, STAY_X, ANSWER_Y));
        EXPECT_TRUE(waitUntil([&] { return !asked("stayed"); }, 60s, 300ms))
            << "the question stays after Stay";
        EXPECT_EQ(left(), 0u) << "Stay left the table";

        // The hand over, Leave leaves without a question.
        ASSERT_TRUE(waitForMovieTexts("game state stateEndOfGame", ends + 1, 120s)) << clientOutput();
        std::this_thread::sleep_for(1s);
        shot(step + "hand-over");
        ASSERT_TRUE(click(*place, table::LEAVE_X, table::BUTTONS_Y));
        ASSERT_TRUE(site_->router().waitFor([&](const auto& all) { return leavesIn(all) > 0; }, 60s))
            << "Leave after the hand sent no leave\n"
            << clientOutput();
    }
}

// Closing a table's own window from the window manager (its close box) leaves the table at once,
// with no question, when the player only watches it. Seated, or holding a seat the site keeps for
// him from the waiting list while he buys in, he is asked first: Cancel keeps him at the table, OK
// leaves it; once he turns "Leave games without asking" on in the options, he is asked no more.
TEST_F(SwfPokerTablesTest, TheWindowManagersCloseAsksOnlyAPlayerWhoHoldsASeatUntilHeTurnsTheQuestionOff) {
    SandboxPokerTables::Settings s;
    s.seed = 5;
    s.bots = 2;
    // The window manager's close box, as on the player's desktop.
    auto lobby = logInUnderAWindowManager(s, "0");
    ASSERT_TRUE(lobby);

    const auto windows = [&](const std::string& title, bool large) { return shownOfSize(title, large); };
    // The question's titles in the installation's language file: a table's, and a window's of several.
    const auto questions = [&] {
        auto out = windows("^Leave game$", false);
        for (const auto& id : windows("^Close window$", false)) out.push_back(id);
        return out;
    };
    const auto close = [&](const std::string& window) {
        return askWindowManagerToClose(screen_->display(), static_cast<uint32_t>(std::stoul(window)));
    };

    // Seated first: a table only watched takes no buy-in, whose box the movie's trace follows.
    enum class Holds { SEAT, HELD_SEAT, NOTHING };
    struct Case {
        const char* name;
        Holds holds;
        bool leavesWithoutAsking;
    };
    for (const Case& c :
         {Case{"seated", Holds::SEAT, false}, Case{"watching", Holds::NOTHING, false},
          Case{"held-seat", Holds::HELD_SEAT, false}, Case{"seated-without-asking", Holds::SEAT, true}}) {
        SCOPED_TRACE(c.name);
        const std::string step = c.name;
        const bool asks = c.holds != Holds::NOTHING && !c.leavesWithoutAsking;
        lobby = waitForMovie(LOBBY_BAND, step + "-lobby");
        ASSERT_TRUE(lobby) << clientOutput();
        if (c.leavesWithoutAsking) turnLeaveWithoutAskingOver(*lobby, step + "-options");
        const auto opened = openDrawnTable(*lobby, "Harbour Lights", step);
        ASSERT_TRUE(opened);
        const SandboxPokerTables::Listed& listed = opened->first;
        const Place& place = opened->second;
        const auto leaves = [&](const auto& all) {
            return std::count_if(all.begin(), all.end(), [&](const auto& r) {
                return r.message && r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME &&
                       r.message->getInstanceId() == listed.id;
            });
        };
        const auto leavesBefore = leaves(site_->router().received());
        if (c.holds == Holds::SEAT) {
            const int sits = movieTexts("game state statePlayerSits alice,");
            ASSERT_TRUE(typeBuyIn(place, table::BUY_IN_X, table::BUY_IN_Y, money(40 * listed.bigBlind)));
            ASSERT_TRUE(click(place, table::SIT_3_X, table::SIT_3_Y));
            ASSERT_TRUE(waitForMovieTexts("game state statePlayerSits alice,", sits + 1)) << clientOutput();
        } else if (c.holds == Holds::HELD_SEAT) {
            // The site holds a seat for him from the waiting list; he takes it, and the table asks
            // for his buy-in: the seat is his while he thinks about it.
            const int seat = sandbox::SandboxWaitlist::SEAT;
            const int offers = movieTexts("game state displayBuyIn " + std::to_string(seat));
            site_->router().sendTexts(
                {sandbox::SandboxWaitlist::seatReserved(listed.id, listed.server, seat)});
            std::vector<std::string> prompt;
            ASSERT_TRUE(
                waitUntil([&] { return !(prompt = windows("^Seat Reserved$", false)).empty(); }, 60s, 200ms))
                << "the seat held was never offered\n"
                << clientOutput();
            const auto box = screen_->geometryOf(prompt[0]);
            ASSERT_TRUE(box);
            shot(step + "-offered");
            // "Take seat".
            ASSERT_TRUE(screen_->click(box->x + 80 + 40, box->y + 215 + 10));
            ASSERT_TRUE(waitForMovieTexts("game state displayBuyIn " + std::to_string(seat), offers + 1))
                << clientOutput();
            ASSERT_TRUE(waitUntil([&] { return windows("^Seat Reserved$", false).empty(); }, 30s, 200ms));
        }
        const auto tableWindow = windows(listed.name + "$", true);
        ASSERT_EQ(tableWindow.size(), 1u) << clientOutput();
        ASSERT_TRUE(close(tableWindow[0]));
        if (asks) {
            std::vector<std::string> question;
            ASSERT_TRUE(waitUntil([&] { return !(question = questions()).empty(); }, 60s, 200ms))
                << "closing the window of a table he sits at did not ask the player\n"
                << clientOutput();
            shot(step + "-asked");
            EXPECT_EQ(leaves(site_->router().received()), leavesBefore)
                << "the table was left before the answer";
            // Cancel, the question's default, keeps him at the table in its window.
            dismissNotice("^(Leave game|Close window)$", step + "-cancelled");
            EXPECT_EQ(leaves(site_->router().received()), leavesBefore) << "Cancel left the table";
            EXPECT_EQ(windows(listed.name + "$", true), tableWindow) << "Cancel closed the window";
            // Closed again, his OK leaves.
            ASSERT_TRUE(close(tableWindow[0]));
            ASSERT_TRUE(waitUntil([&] { return !(question = questions()).empty(); }, 60s, 200ms))
                << clientOutput();
            const auto box = screen_->geometryOf(question[0]);
            ASSERT_TRUE(box);
            // OK, the left of the box's two buttons (80 by 20, 100 apart, centred, 65 above its foot).
            ASSERT_TRUE(screen_->click(box->x + (box->width - 180) / 2 + 40, box->y + box->height - 65 + 10));
        }
        ASSERT_TRUE(site_->router().waitFor([&](const auto& all) { return leaves(all) > leavesBefore; }, 60s))
            << "closing the window did not leave the table\n"
            << clientOutput();
        EXPECT_TRUE(waitUntil([&] { return windows(listed.name + "$", true).empty(); }, 60s, 200ms))
            << "the table's window stays";
        shot(step + "-closed");
        if (!asks) EXPECT_TRUE(questions().empty()) << "the player was asked";
        ASSERT_FALSE(client_->wait(0s)) << "the client closed with the table";
    }
}

// With tables in the lobby window, closing that window while a table is in front follows the same
// rule as a table's own window: a watcher leaves the table at once, also one of a sit-and-go he
// does not play in; seated he is asked first, and the client stays whatever he answers.
TEST_F(SwfPokerTablesTest, ClosingTheLobbyWindowWithATableInFrontAsksOnlyAPlayerWhoHoldsASeat) {
    SandboxPokerTables::Settings s;
    s.seed = 5;
    s.bots = 2;
    s.botPause = 400ms;
    s.handPause = 1500ms;
    auto lobby = logInUnderAWindowManager(s, "1");
    ASSERT_TRUE(lobby);
    const auto windows = [&](const std::string& title, bool large) { return shownOfSize(title, large); };
    const auto closeLobby = [&] {
        const auto lobbyWindow = windows("^Sandbox - alice", true);
        return lobbyWindow.size() == 1 &&
               askWindowManagerToClose(screen_->display(), static_cast<uint32_t>(std::stoul(lobbyWindow[0])));
    };
    // The leaves of a table in the router's record (its waits hand the record over: the router
    // is not asked again from inside them).
    const auto leavesIn = [](const auto& all, int64_t id) {
        return std::count_if(all.begin(), all.end(), [&](const auto& r) {
            return r.message && r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME &&
                   r.message->getInstanceId() == id;
        });
    };
    const auto leaves = [&](int64_t id) { return leavesIn(site_->router().received(), id); };
    // The leave dialog, and a click on one of its two buttons (80 by 20 at 70,175 and 170,175).
    const auto question = [&] { return windows("^Leave game$", false); };
    const auto answer = [&](const std::string& dialog, int buttonX) {
        const auto box = screen_->geometryOf(dialog);
        return box && screen_->click(box->x + buttonX + 40, box->y + 175 + 10);
    };
    // Closed while the table is in front: the table is left and the lobby shows again; the client
    // stays.
    const auto expectLeftWithoutAsking = [&](int64_t id, const std::string& step) {
        ASSERT_TRUE(closeLobby()) << clientOutput();
        EXPECT_TRUE(site_->router().waitFor([&](const auto& all) { return leavesIn(all, id) > 0; }, 60s))
            << "closing the lobby window did not leave the table\n"
            << clientOutput();
        shot(step + "-closed");
        EXPECT_TRUE(question().empty()) << "a watcher was asked";
        EXPECT_TRUE(waitForMovie(LOBBY_BAND, step + "-lobby-again")) << clientOutput();
        ASSERT_FALSE(client_->wait(0s)) << "the client closed with the table";
    };

    // Watching a ring game.
    auto opened = openDrawnTable(*lobby, "Harbour Lights", "watching");
    ASSERT_TRUE(opened);
    expectLeftWithoutAsking(opened->first.id, "watching");

    // Seated: asked; Cancel keeps him at the table, OK leaves it.
    lobby = waitForMovie(LOBBY_BAND, "seated-lobby");
    ASSERT_TRUE(lobby);
    opened = openDrawnTable(*lobby, "North Pier", "seated");
    ASSERT_TRUE(opened);
    const SandboxPokerTables::Listed seatedAt = opened->first;
    const int sits = movieTexts("game state statePlayerSits alice,");
    ASSERT_TRUE(typeBuyIn(opened->second, table::BUY_IN_X, table::BUY_IN_Y, money(40 * seatedAt.bigBlind)));
    ASSERT_TRUE(click(opened->second, table::SIT_3_X, table::SIT_3_Y));
    ASSERT_TRUE(waitForMovieTexts("game state statePlayerSits alice,", sits + 1)) << clientOutput();
    for (const bool ok : {false, true}) {
        ASSERT_TRUE(closeLobby()) << clientOutput();
        std::vector<std::string> dialog;
        ASSERT_TRUE(waitUntil([&] { return !(dialog = question()).empty(); }, 60s, 200ms))
            << "closing the lobby window in front of his seat did not ask the player\n"
            << clientOutput();
        shot(ok ? "seated-asked-again" : "seated-asked");
        EXPECT_EQ(leaves(seatedAt.id), 0) << "the table was left before the answer";
        ASSERT_TRUE(answer(dialog[0], ok ? 70 : 170));
        ASSERT_TRUE(waitUntil([&] { return question().empty(); }, 30s, 200ms)) << "the dialog stays";
        if (!ok) {
            std::this_thread::sleep_for(1s);
            EXPECT_EQ(leaves(seatedAt.id), 0) << "Cancel left the table";
        }
    }
    EXPECT_TRUE(site_->router().waitFor([&](const auto& all) { return leavesIn(all, seatedAt.id) > 0; }, 60s))
        << "OK did not leave the table\n"
        << clientOutput();
    ASSERT_FALSE(client_->wait(0s)) << "the client closed with the table";

    // A sit-and-go in progress, watched from its details: every table of it is a tournament's, and
    // he has no place in it.
    lobby = waitForMovie(LOBBY_BAND, "tournament-lobby");
    ASSERT_TRUE(lobby);
    const auto* turbo = SandboxPokerTables::sitAndGo(3002);
    ASSERT_TRUE(turbo);
    ASSERT_TRUE(showSitAndGos(*lobby));
    ASSERT_TRUE(openDetails(*lobby, {1, 2}, turbo->name)) << clientOutput();
    // Where the window's inside is: the window manager framed it.
    const auto detailsWindows = shownWindows("^" + turbo->name + " \\(");
    ASSERT_EQ(detailsWindows.size(), 1u) << clientOutput();
    const auto details = screen_->geometryOf(*detailsWindows.begin());
    ASSERT_TRUE(details);
    const int inits = movieTexts("game state stateInit %");
    ASSERT_TRUE(screen_->click(details->x + DETAILS_TABLE_X, details->y + DETAILS_TABLE_Y, 2));
    ASSERT_TRUE(waitForMovieTexts("game state stateInit %", inits + 1, 90s)) << clientOutput();
    ASSERT_TRUE(waitForMovie(TABLE_BAND, "tournament-table")) << clientOutput();
    dismissNotice("^" + turbo->name + "$", "tournament-ready");
    screen_->click(details->x + DETAILS_CLOSE_X, details->y + DETAILS_BUTTONS_Y);
    expectLeftWithoutAsking(turbo->tableId(), "tournament");
}

// Under a window manager, a game the player asks for from the lobby opens in front of it, active:
// quick start's table and Caribbean stud.
TEST_F(SwfPokerTablesTest, AGameThePlayerAsksForFromTheLobbyComesInFrontOfIt) {
    SandboxPokerTables::Settings s;
    s.seed = 9;
    s.bots = 2;
    auto lobby = logInUnderAWindowManager(s, "0");
    ASSERT_TRUE(lobby);
    const auto lobbyWindows = shownOfSize("^Sandbox - alice", true);
    ASSERT_EQ(lobbyWindows.size(), 1u) << clientOutput();
    const unsigned long lobbyX = std::stoul(lobbyWindows[0]);
    // The client's large windows on show other than the lobby's.
    const auto games = [&] {
        std::set<unsigned long> out;
        for (const auto& id : shownOfSize(".", true))
            if (std::stoul(id) != lobbyX) out.insert(std::stoul(id));
        return out;
    };
    // The window is the active one and the manager stacks it above the lobby.
    const auto inFront = [&](unsigned long window) {
        const auto active = screen_->run({"xdotool", "getactivewindow"});
        const auto order = managedStacking(*screen_);
        const auto l = std::find(order.begin(), order.end(), lobbyX);
        const auto w = std::find(order.begin(), order.end(), window);
        return active && std::stoul(*active) == window && l != order.end() && w != order.end() && w > l;
    };
    struct Case {
        const char* name;
        int x, y;  // its button in the lobby movie
    };
    for (const Case& c : {Case{"quick-start", 650 + 70, 118 + 15}, Case{"caribbean", 404 + 47, 568 + 11}}) {
        SCOPED_TRACE(c.name);
        const std::string step = c.name;
        // The lobby in front, as the player's click leaves it.
        screen_->run({"xdotool", "windowactivate", "--sync", std::to_string(lobbyX)});
        ASSERT_TRUE(waitUntil(
            [&] {
                return screen_->run({"xdotool", "getactivewindow"}).value_or("") ==
                       std::to_string(lobbyX) + "\n";
            },
            30s, 200ms));
        lobby = waitForMovie(LOBBY_BAND, step + "-lobby");
        ASSERT_TRUE(lobby) << clientOutput();
        const auto before = games();
        const int readies = countOf(clientOutput(), " ready complete");
        const size_t joins = clientOutput().size();
        ASSERT_TRUE(click(*lobby, c.x, c.y));
        std::optional<unsigned long> opened;
        ASSERT_TRUE(waitUntil(
            [&] {
                for (unsigned long id : games())
                    if (!before.count(id)) opened = id;
                return opened.has_value();
            },
            90s, 300ms))
            << "no window opened\n"
            << clientOutput();
        EXPECT_TRUE(waitUntil([&] { return inFront(*opened); }, 60s, 300ms))
            << "the game asked for stays behind the lobby\n"
            << clientOutput();
        // Its movie started, the joining over: it is still the one in front.
        ASSERT_TRUE(
            waitUntil([&] { return countOf(clientOutput(), " ready complete") > readies; }, 90s, 300ms))
            << clientOutput();
        ASSERT_TRUE(waitUntil(
            [&] { return clientOutput().find("Joining window closed", joins) != std::string::npos; }, 60s,
            300ms))
            << clientOutput();
        EXPECT_TRUE(waitUntil([&] { return inFront(*opened); }, 30s, 300ms))
            << "the lobby came back over the game asked for\n"
            << clientOutput();
        shot(step + "-started");
    }
}

// Eight tables deal while the player watches one of them, on two cores that two busy loops keep
// busy beside the client: the seven opened behind it, which nobody sees, take their tables' texts
// as they come, so none falls behind until it is reset, no box tells the player that a game could
// not be started, and every movie has taken its table's last hand. Tables brought forward from the
// bar show there, drawn, with nothing left to take.
TEST_F(SwfPokerTablesTest, EightTablesDealingBehindTheOneShownKeepUpOnABusyMachine) {
    constexpr int HANDS = 3;
    SandboxPokerTables::Settings s;
    s.seed = 29;
    s.hands = HANDS;
    // The sandbox's movies run four frames a second and take one text a frame, shown or hidden.
    // A bot's move is three texts: at the site's own pace (a move every 0.9 s, with the deal and
    // the showdown) a full table sends about five a second, more than even the table in front
    // took on two busy cores under the sanitizer, and the hidden ones fell behind by the pace
    // alone. A move every three seconds makes it about one and a half: more than a hidden movie
    // given a frame a second takes, within what one given its own frames takes on such cores.
    s.botPause = std::chrono::milliseconds(3000);
    // Two of the cores the test may use: the client and its web processes start there, beside two
    // loops that keep both busy for as long as the client runs.
    cpu_set_t allowed, pinned;
    CPU_ZERO(&pinned);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &pinned);
            ++taken;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof pinned, &pinned), 0);
    std::vector<std::unique_ptr<sandbox::ChildProcess>> busy;
    for (int i = 0; i < 2; ++i)
        busy.push_back(std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{"/bin/sh", "-c", "while :; do :; done"}, dir_));
    start(s);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    if (HasFatalFailure()) return;

    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);
    const auto opened = openDrawnTable(*lobby, "Harbour Lights", "first");
    ASSERT_TRUE(opened);
    const SandboxPokerTables::Listed first = opened->first;
    std::optional<Place> place = opened->second;

    // Seven more ring tables, each of another name (the client's trace tells the tables apart by
    // their names), opened behind the first as the site seats the player at each.
    std::vector<SandboxPokerTables::Listed> tables{first};
    const auto add = [&](const SandboxPokerTables::Listed& t) {
        if (tables.size() < 8 &&
            std::none_of(tables.begin(), tables.end(), [&](const auto& o) { return o.name == t.name; }))
            tables.push_back(t);
    };
    for (const auto& t : SandboxPokerTables::listedTables())
        if (!t.realMoney) add(t);
    for (const auto& t : SandboxPokerTables::listedTables())
        if (t.realMoney) add(t);
    ASSERT_EQ(tables.size(), 8u) << "the sandbox lists too few ring tables";
    for (size_t i = 1; i < tables.size(); ++i)
        site_->router().sendTexts(
            {sandbox::seatNotice(tables[i].id, tables[i].server, tables[i].gameType, tables[i].name)});
    EXPECT_TRUE(waitUntil(
        [&] { return countOf(clientOutput(), " opened in window LobbyWindow:0; open games: ") >= 8; }, 120s,
        500ms))
        << "eight tables did not open\n"
        << clientOutput();

    // Every table deals its hands; each movie has then been sent the start of each of them and has
    // answered the last text it was sent.
    const auto takenAll = [&](const std::string& name) {
        const std::string out = clientOutput();
        const std::string sent = name + " (LobbyWindow:0) -> Movie Sent : ";
        if (countOf(out, sent + "game state stateNewGame") < HANDS) return false;
        const size_t last = out.rfind(sent);
        return out.find(
                   "Movie -> " + name + " (LobbyWindow:0) : command=update, arg=game state received complete",
                   last) != std::string::npos;
    };
    // A table reset for lagging has lost texts of its hands for good: that ends the wait.
    const auto lagged = [&] { return clientOutput().find("Message Queue lagged") != std::string::npos; };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.name);
        EXPECT_TRUE(waitUntil([&] { return takenAll(t.name) || lagged(); }, 420s, 1s))
            << "the table's movie did not take its table's hands\n"
            << clientOutput();
        ASSERT_FALSE(lagged()) << "a table fell behind and was reset\n" << clientOutput();
    }
    shot("all-dealt");
    const std::string out = clientOutput();
    EXPECT_EQ(out.find("Message Queue lagged"), std::string::npos) << "a table fell behind and was reset";
    EXPECT_TRUE(shownWindows("^Error$").empty()) << "a box told the player a game could not be started";

    // The bar's entries, each added by a text of its own: Lobby, Cashier, then the tables in the
    // order they opened; those it has room for come forward, each drawn and with every text taken.
    const auto entries = [&] {
        const std::string log = clientOutput();
        const std::string added = "ExtensionBar (LobbyWindow:0) -> Movie Sent : game state newExtension ";
        // The bar is filled again from its first entry when its movie starts over.
        std::vector<std::string> ids;
        for (size_t at = log.rfind(added + "-1,"); at != std::string::npos; at = log.find(added, at + 1)) {
            const std::string id = log.substr(at + added.size(), log.find(',', at) - at - added.size());
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
        return ids;
    }();
    ASSERT_GE(entries.size(), 8u) << clientOutput();
    for (size_t entry = 3; entry < 8; ++entry) {
        const std::string step = "bar-" + std::to_string(entry);
        const std::string& id = entries[entry];
        const auto table = std::find_if(tables.begin(), tables.end(),
                                        [&](const auto& t) { return std::to_string(t.id) == id; });
        ASSERT_NE(table, tables.end()) << "the bar's entry " << entry << " is " << id;
        SCOPED_TRACE(table->name);
        const std::string current = "game state currentExtension " + id;
        const int before = countOf(clientOutput(), current);
        ASSERT_TRUE(click(*place, 2 + 84 * static_cast<int>(entry) + 30, -20));
        EXPECT_TRUE(waitUntil([&] { return countOf(clientOutput(), current) > before; }, 60s, 200ms))
            << "the bar's entry brought no table forward\n"
            << clientOutput();
        place = waitForMovie(TABLE_BAND, step);
        ASSERT_TRUE(place) << clientOutput();
        EXPECT_TRUE(waitUntil([&] { return takenAll(table->name); }, 60s, 500ms)) << clientOutput();
    }
    EXPECT_EQ(clientOutput().find("Message Queue lagged"), std::string::npos);
    EXPECT_TRUE(shownWindows("^Error$").empty());
}

// A player who logs in by himself at start sees, from the lobby window's first show to his lobby,
// a movie or the word that one is loading: never a window empty but for its colour, which the
// engine's first movies left him for seconds.
TEST_F(SwfPokerTablesTest, AnAutomaticLoginShowsThatTheLobbyIsLoadingUntilItIsDrawn) {
    manager_ = startWindowManager();
    ASSERT_FALSE(HasFailure());
    start({}, {{"username", "alice"},
               {"alice_autoLogin", "true"},
               {"alice_savePassword", "false"},
               {"alice_password", "sandbox"}});
    // Where the lobby window's pages are, once it is on show: its inside below the bar's strip.
    const auto pages = [&]() -> std::optional<QRect> {
        const auto windows = shownOfSize("^Sandbox", true);
        if (windows.size() != 1) return std::nullopt;
        const auto inside = screen_->geometryOf(windows[0]);
        if (!inside) return std::nullopt;
        return QRect(inside->x, inside->y + 40, inside->width, inside->height - 50);
    };
    // Every pixel of the pages one colour: nothing but the background.
    const auto empty = [](const QImage& image, const QRect& area) {
        const QRect r = area.intersected(image.rect());
        if (r.isEmpty()) return false;
        const QRgb first = image.pixel(r.topLeft()) & 0xffffff;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                if ((line[x] & 0xffffff) != first) return false;
        }
        return true;
    };
    // A window is painted a moment after the manager shows it: an empty look counts when the
    // pages stay empty for a second on end, as long as a person takes to see it.
    std::optional<std::chrono::steady_clock::time_point> emptySince;
    bool drawn = false;
    const auto end = std::chrono::steady_clock::now() + MOVIE_READY + SCREEN_WAIT;
    while (!drawn && std::chrono::steady_clock::now() < end) {
        const auto area = pages();
        const QImage image = shot("auto-login");
        drawn = waitForMovie(LOBBY_BAND, "auto-login", 0s).has_value();
        if (!area || drawn || !empty(image, *area)) {
            emptySince.reset();
        } else if (!emptySince) {
            emptySince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - *emptySince >= 1s) {
            ADD_FAILURE() << "the lobby window shows nothing but its colour\n" << clientOutput();
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(drawn) << "the lobby movie is not drawn\n" << clientOutput();
    // Logged in by the client, the password the one it kept.
    const auto logins = received(FunctionNameEnum::LOGIN_USER);
    ASSERT_EQ(logins.size(), 1u) << clientOutput();
    EXPECT_EQ(value(*logins[0], ArgumentNameEnum::USER_NAME), "alice");
}

}  // namespace
}  // namespace e2e
