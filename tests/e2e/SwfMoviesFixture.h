#pragma once
// The client with its movie engine on a virtual screen against the sandbox site, worked as a
// person works it: xdotool clicks the movies' buttons and types into their fields. A picture of
// the screen is taken at every step and kept when a step fails.
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "SiteFixture.h"
#include "VirtualScreen.h"

namespace e2e {

using gaming::client::ArgumentNameEnum;

// Every sandbox movie is 800 by 600; each draws a band of its own colour across its top and a
// stripe of it across its foot, by which the test finds where the engine put it and how it
// stretched it.
constexpr int MOVIE_WIDTH = 800;
constexpr int MOVIE_HEIGHT = 600;
const QColor LOGIN_BAND(0x14, 0x21, 0x3d);
const QColor LOBBY_BAND(0x0e, 0x5a, 0x40);
const QColor TABLE_BAND(0x40, 0x91, 0x6c);
const QColor CASHIER_BAND(0x56, 0x5a, 0x7c);

struct Place {
    int x = 0;
    int y = 0;
    double scaleX = 1;
    double scaleY = 1;
    // A point of the movie on the screen.
    int sx(int movieX) const { return x + static_cast<int>(movieX * scaleX); }
    int sy(int movieY) const { return y + static_cast<int>(movieY * scaleY); }
};

// The client on a virtual screen, with what a person's hands and eyes do there: pictures of the
// screen, the movies found by their bands, clicks and typing at points of a movie.
class MovieScreenTest : public SiteFixture {
protected:
    // The last text each field of the movie showed in the output, by the field's variable: the
    // sandbox's movies trace "<movie> shows <VAR>: «<text>»", which the engine writes to its page's
    // console.
    static std::map<std::string, std::string> shownIn(const std::string& output, const std::string& movie) {
        std::map<std::string, std::string> out;
        const std::string marker = movie + " shows ";
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);) {
            const size_t page = line.find(" movie page: ");
            const size_t at = page == std::string::npos ? page : line.find(marker, page);
            if (at == std::string::npos) continue;
            const size_t open = line.find(": «", at);
            const size_t close = line.rfind("»");
            if (open == std::string::npos || close == std::string::npos || close < open) continue;
            const size_t from = open + std::string(": «").size();
            out[line.substr(at + marker.size(), open - at - marker.size())] = line.substr(from, close - from);
        }
        return out;
    }

    // Waits for a field of the movie to show a text holding `part` (the client traced with
    // GC_MOVIE_ENGINE_TRACE).
    bool waitForShownIn(const std::string& movie, const std::string& field, const std::string& part,
                        std::chrono::seconds timeout = std::chrono::seconds(60)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        do {
            const auto fields = shownIn(clientOutput(), movie);
            if (auto it = fields.find(field);
                it != fields.end() && it->second.find(part) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    }

    // The virtual screen and the folder its pictures go to.
    void openScreen() {
        screen_ = std::make_unique<VirtualScreen>(dir_);
        ASSERT_FALSE(screen_->display().empty()) << "no virtual screen";
        fs::create_directories(dir_ / "shots");
    }

    void endClient() {
        if (!client_) return;
        client_->signal(SIGTERM);
        if (!client_->wait(60s)) client_->signal(SIGKILL);
        client_.reset();
    }

    // The pictures of the steps, for the person reading a failure.
    void keepShotsIfFailed() {
        if (!HasFailure()) return;
        writeLastShot();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path kept = fs::path(GC_TEST_BIN_DIR) / "swf-movie-shots" / info->name();
        std::error_code ec;
        fs::remove_all(kept, ec);
        fs::create_directories(kept, ec);
        for (const auto& e : fs::directory_iterator(dir_ / "shots", ec)) {
            fs::path to = kept / e.path().filename();
            QImage(QString::fromStdString(e.path().string()))
                .save(QString::fromStdString(to.replace_extension(".png").string()));
        }
        std::cout << "pictures of the steps kept in " << kept.string() << std::endl;
    }

    // The client on the virtual screen with the engine beside the client copy; the tests' own
    // environment turns it off. `extraEnv` adds settings, such as the movie pages' console.
    void startOnScreen(const std::vector<std::string>& extraEnv = {}) {
        // A movie's ready report waits for as long as only a hang takes: these cases work the
        // movies, not the client's bound on them, and a busy machine starts six movies slowly.
        std::vector<std::string> env{
            "QT_QPA_PLATFORM=xcb", screen_->displayEnv(),
            "GC_MOVIE_ENGINE=" + (site_->clientDir() / "engine").string(),
            "GC_MOVIE_ENGINE_READYTIMEOUTMS=" +
                std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(MOVIE_READY).count())};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        client_ = startClient({}, env);
    }

    // A picture of the screen, read straight from the server. Only the last picture of each run
    // of one step is written (numbered in the order of the steps), when the next step begins or
    // the test ends: a wait looks several times a second, and writing each look would spend the
    // processor the engine needs. Each look is copied into the last one's picture when nobody
    // else holds it (a picture held is copied off first): a fresh picture of five megabytes a
    // look would be as costly.
    QImage shot(const std::string& step) {
        if (step != lastStep_) writeLastShot();
        lastStep_ = step;
        int width = 0, height = 0;
        const uint8_t* pixels = screen_->grab(&width, &height);
        if (!pixels) {
            lastShot_ = QImage();
            return lastShot_;
        }
        if (lastShot_.width() != width || lastShot_.height() != height)
            lastShot_ = QImage(width, height, QImage::Format_RGB32);
        const size_t row = static_cast<size_t>(width) * 4;
        for (int y = 0; y < height; ++y) std::memcpy(lastShot_.scanLine(y), pixels + y * row, row);
        return lastShot_;
    }

    // Written as they are (a compressed picture would cost more than the look); the pictures
    // kept for a failure are compressed then.
    void writeLastShot() {
        if (lastStep_.empty()) return;
        char name[64];
        std::snprintf(name, sizeof name, "%02d-", ++shots_);
        lastShot_.save(QString::fromStdString((dir_ / "shots" / (name + lastStep_ + ".bmp")).string()));
        lastStep_.clear();
    }

    // How long the client here lets a movie take to say it is ready (as long as only a hang
    // takes), and how long a look at the screen waits for what the code sets no time for.
    static constexpr std::chrono::seconds MOVIE_READY = 300s;
    static constexpr std::chrono::seconds SCREEN_WAIT = 60s;

    // Where the movie whose top band has this colour lies, once it is drawn. By default as long
    // as the client lets the movie start, and a minute to draw it: a movie that starts on a
    // fresh page of the engine compiles the engine first, which a busy machine takes minutes for.
    std::optional<Place> waitForMovie(const QColor& band, const std::string& step,
                                      std::chrono::seconds timeout = MOVIE_READY + SCREEN_WAIT) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        // At least one look, however short the time (0: is it drawn now).
        for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
            const QImage image = shot(step);
            int left = image.width(), right = -1, top = image.height(), bottom = -1, count = 0;
            for (int y = 0; y < image.height(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if ((line[x] & 0xffffff) != (band.rgb() & 0xffffff)) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++count;
                }
            }
            // A movie's band and its bottom line span the movie; a smaller patch of the colour
            // (a list of another screen painted in it a moment before its movie shows) is no
            // movie to work.
            if (count > 2000 && right - left + 1 > MOVIE_WIDTH / 2 && bottom - top > 100)
                return Place{left, top, (right - left + 1) / static_cast<double>(MOVIE_WIDTH),
                             (bottom - top + 1) / static_cast<double>(MOVIE_HEIGHT)};
            std::this_thread::sleep_for(250ms);
        }
        return std::nullopt;
    }

    // Looks at the screen (pictures of the step) until `seen` holds of a picture; false when it
    // never did within the time.
    bool waitForScreen(const std::string& step, const std::function<bool(const QImage&)>& seen,
                       std::chrono::seconds timeout = SCREEN_WAIT) {
        return waitUntil([&] { return seen(shot(step)); }, timeout, 250ms);
    }

    static bool near(const QColor& c, const QColor& colour, int within = 60) {
        return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                   std::abs(c.blue() - colour.blue()) <
               within;
    }

    // Pixels near the colour inside a box of the movie: text drawn in that colour is there.
    static int pixelsOf(const QImage& image, const Place& at, QRect box, const QColor& colour) {
        int n = 0;
        for (int y = at.sy(box.top()); y < at.sy(box.bottom()); ++y)
            for (int x = at.sx(box.left()); x < at.sx(box.right()); ++x)
                if (near(image.pixelColor(x, y), colour)) ++n;
        return n;
    }

    // The right end of the text drawn in the colour inside a box of the movie, in the movie's
    // pixels from the box's left, and how many rows of the movie it takes from its top to its
    // bottom; an end of -1 when none is drawn there. Small letters, drawn only in part in their
    // colour, want a wider `within`.
    struct TextExtent {
        int end = -1;
        int rows = 0;
    };
    static TextExtent textIn(const QImage& image, const Place& at, QRect box, const QColor& colour,
                             int within = 60) {
        int end = -1, top = -1, bottom = -1;
        for (int y = at.sy(box.top()); y < at.sy(box.bottom()); ++y)
            for (int x = at.sx(box.left()); x < at.sx(box.right()); ++x)
                if (near(image.pixelColor(x, y), colour, within)) {
                    end = std::max(end, static_cast<int>((x - at.sx(box.left())) / at.scaleX));
                    if (top < 0) top = y;
                    bottom = y;
                }
        return {end, top < 0 ? 0 : static_cast<int>((bottom - top + 1) / at.scaleY)};
    }

    // Waits until a row of the lobby's grid (the client's own, laid over the lobby movie from
    // 208,182, rows 30 apart from 35 below its top) is drawn: its first cell holds text, the grid's
    // white (an empty row's, or a selected row's letters) beside another colour (letters, or the
    // selection). Where a row is clicked.
    std::optional<QPoint> waitForGridRow(const Place& lobby, int row, const std::string& step) {
        const QPoint at(208 + 40, 182 + 35 + 30 * (row - 1));
        const QRect cell(at.x() - 36, at.y() - 5, 78, 10);
        const bool drawn = waitUntil(
            [&] {
                const int white = pixelsOf(shot(step), lobby, cell, Qt::white);
                return white > 20 && cell.width() * cell.height() - white > 20;
            },
            60s, 200ms);
        return drawn ? std::optional<QPoint>(at) : std::nullopt;
    }

    bool click(const Place& at, int movieX, int movieY, int count = 1) {
        return screen_->click(at.sx(movieX), at.sy(movieY), count);
    }
    bool wheel(const Place& at, int movieX, int movieY, int turns) {
        return screen_->wheel(at.sx(movieX), at.sy(movieY), turns);
    }
    // Clicks a field, replaces its text with the typed one.
    bool typeInto(const Place& at, int movieX, int movieY, const std::string& text) {
        return click(at, movieX, movieY) && screen_->run({"xdotool", "key", "ctrl+a", "BackSpace"}) &&
               screen_->run({"xdotool", "type", "--delay", "60", text});
    }

    // Types a buy-in into the table movie's box once the movie has put the table's least there
    // (it does so as it takes the table's start): a text typed before would be written over. The
    // movie's trace (GC_MOVIE_ENGINE_TRACE) tells what the box holds.
    bool typeBuyIn(const Place& table, int movieX, int movieY, const std::string& amount) {
        const bool filled =
            waitUntil([&] { return !shownIn(clientOutput(), "pokergame")["buyin"].empty(); }, 60s);
        EXPECT_TRUE(filled) << "the table's buy-in box was never filled";
        return filled && typeInto(table, movieX, movieY, amount);
    }

    // The client's windows on show whose title matches `title`, by their ids.
    std::set<std::string> shownWindows(const std::string& title) const {
        // --all: both the process and the title, where xdotool's default takes either.
        auto ids = screen_->run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                 std::to_string(client_->pid()), "--name", title});
        std::set<std::string> out;
        std::istringstream lines(ids.value_or(""));
        for (std::string id; std::getline(lines, id);) out.insert(id);
        return out;
    }

    // Closes the client's message box titled so with its default button, as the person would;
    // a box that has closed by itself (it times out) is as good.
    void dismissNotice(const std::string& title, const std::string& step) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            auto ids = screen_->run(
                {"xdotool", "search", "--all", "--pid", std::to_string(client_->pid()), "--name", title});
            std::istringstream lines(ids.value_or(""));
            for (std::string id; std::getline(lines, id);) {
                auto shape = screen_->run({"xdotool", "getwindowgeometry", "--shell", id});
                const auto at = shape ? shape->find("WIDTH=") : std::string::npos;
                // The box, not the table's own window of the same title.
                if (at == std::string::npos || std::stoi(shape->substr(at + 6)) >= 600) continue;
                shot(step);
                // The keyboard goes to the box itself: activating a window needs a window manager,
                // which the virtual screen has not, while focusing one does not.
                screen_->run({"xdotool", "windowfocus", "--sync", id, "key", "Return"});
                // The box is gone before the next step: a click meant for the window under it
                // would land on it.
                for (int i = 0; i < 50 && shownWindows(title).count(id); ++i)
                    std::this_thread::sleep_for(100ms);
                EXPECT_FALSE(shownWindows(title).count(id)) << "the box " << title << " stays on show";
                return;
            }
            std::this_thread::sleep_for(300ms);
        }
    }

    // Logs in through the login movie's form and waits for the lobby movie; `beforeLogIn` works the
    // form once the name and password are typed.
    std::optional<Place> logIn(const std::string& user,
                               const std::function<void(const Place&)>& beforeLogIn = {}) {
        auto login = waitForMovie(LOGIN_BAND, "login-drawn");
        EXPECT_TRUE(login) << "the login movie is not drawn\n" << clientOutput();
        if (!login) return std::nullopt;
        // The form answers once the movie has been told the login state.
        EXPECT_TRUE(waitForOutput("-> Movie Sent : game state stateInit ", 60s)) << clientOutput();
        // The movie writes the stored profile's name into the user field each time it is told
        // the profiles, which the client tells it as it acknowledges a login state (the login
        // panel's own texts: the lobby and cashier have states of their own): a name typed
        // before the last of them is handled is written over, its first letters lost. Every
        // state and every profile told is acknowledged, and still so at the next look (the
        // client tells the profiles just after it writes the acknowledgement).
        const auto count = [](const std::string& in, const std::string& what) {
            size_t n = 0;
            for (size_t at = in.find(what); at != std::string::npos; at = in.find(what, at + 1)) ++n;
            return n;
        };
        const auto settled = [&] {
            const std::string out = clientOutput();
            const size_t inits = count(out, "Login (LobbyWindow:0) -> Movie Sent : game state stateInit ");
            return inits > 0 &&
                   count(out,
                         "-> Login (LobbyWindow:0) : command=update, arg=system state stateInit Complete") ==
                       inits &&
                   count(out,
                         "-> Login (LobbyWindow:0) : command=update, arg=system state stateUserProfiles") ==
                       count(out,
                             "Login (LobbyWindow:0) -> Movie Added To List : game state stateUserProfiles");
        };
        EXPECT_TRUE(
            waitUntil([&] { return settled() && (std::this_thread::sleep_for(100ms), settled()); }, 60s))
            << clientOutput();
        EXPECT_TRUE(typeInto(*login, 480, 172, user));
        EXPECT_TRUE(typeInto(*login, 480, 217, "sandbox"));
        if (beforeLogIn) beforeLogIn(*login);
        shot("login-typed");
        EXPECT_TRUE(click(*login, 480, 307));
        EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 60s)) << clientOutput();
        // The name as typed, whole: a login under another name has none of the player's options.
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER) {
                const auto* name =
                    gaming::client::XMLParser::getArgument(*r.message, ArgumentNameEnum::USER_NAME);
                EXPECT_TRUE(name && name->getValue1() == user) << r.text;
                break;
            }
        auto lobby = waitForMovie(LOBBY_BAND, "lobby-drawn");
        EXPECT_TRUE(lobby) << "the lobby movie is not drawn\n" << clientOutput();
        // Its buttons answer once it is linked and told the start-up is done, and the movie has
        // taken that: it shows its first grid as it does, which would undo a tab clicked before.
        EXPECT_TRUE(waitForOutput("-> Movie Sent : game state initdone", 60s)) << clientOutput();
        EXPECT_TRUE(waitUntil(
            [&] {
                const std::string out = clientOutput();
                const size_t sent = out.find("Lobby (LobbyWindow:0) -> Movie Sent : game state initdone");
                return sent != std::string::npos && out.find(
                                                        "Movie -> Lobby (LobbyWindow:0) : command=update, "
                                                        "arg=game state received complete",
                                                        sent) != std::string::npos;
            },
            60s))
            << clientOutput();
        return lobby;
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<sandbox::ChildProcess> client_;
    int shots_ = 0;
    std::string lastStep_;
    QImage lastShot_;
};

class SwfMoviesTest : public MovieScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(makeDir("/tmp/gc-swf-movies-XXXXXX"));
        sandbox::SandboxSite::Options o = siteIn(dir_);
        o.swfMovies = GC_SANDBOX_MOVIES;
        siteOptions_ = o;
        site_ = std::make_unique<sandbox::SandboxSite>(o);
        ASSERT_TRUE(fs::exists(site_->clientDir() / "engine" / "ruffle.js"))
            << "the client has no movie engine files (scripts/setup-deps fetches them)";
        openScreen();
    }

    void TearDown() override {
        endClient();
        endClientsLeft();
        keepShotsIfFailed();
        screen_.reset();
        SiteFixture::TearDown();
    }

    // A client of the copy that no one here started (one its updater restarted), ended.
    void endClientsLeft() {
        if (!site_) return;
        for (pid_t p : site_->runningClients(true)) ::kill(p, SIGTERM);
        for (int i = 0; i < 600 && !site_->runningClients(true).empty(); ++i)
            std::this_thread::sleep_for(100ms);
        for (pid_t p : site_->runningClients(true)) ::kill(p, SIGKILL);
    }

    // The site stopped and started again over the same folder, as a second run of the sandbox.
    void restartSite() {
        site_.reset();
        site_ = std::make_unique<sandbox::SandboxSite>(siteOptions_);
    }

    void start(const std::vector<std::string>& extraEnv = {}) { startOnScreen(extraEnv); }

    bool waitForMovieText(const std::string& prefix, std::chrono::seconds timeout = 60s) {
        return waitForOutput("-> Movie Sent : " + prefix, timeout);
    }

    // The router's messages of a function, in order of arrival.
    std::vector<testsupport::TestRouter::Received> received(FunctionNameEnum f) const {
        std::vector<testsupport::TestRouter::Received> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getFunctionName() == f) out.push_back(r);
        return out;
    }

    sandbox::SandboxSite::Options siteOptions_;
};

}  // namespace e2e
