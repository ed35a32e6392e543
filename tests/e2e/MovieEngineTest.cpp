// The real client.exe with the SWF engine against the sandbox site, on a virtual screen: its
// login, lobby and table movies are SWF movies written by the project's writer that play the
// site's movies over the link; the test reads the router, the client's output and the screen.
#include <stdlib.h>
#include <zlib.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>

#include "SandboxTables.h"
#include "SiteFixture.h"
#include "VirtualScreen.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/platform/movie/EngineModule.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/platform/movie/EngineTestMovies.h"

namespace e2e {
namespace {

using gaming::client::FlashConstants;
using gaming::client::GameType;
using sandbox::SandboxTables;

const swf::Rgb LOGIN_FILL{0x20, 0x40, 0xC0};
const swf::Rgb LOBBY_FILL{0x30, 0xA0, 0x40};
const swf::Rgb TABLE_FILL{0xD0, 0x70, 0x10};

// A user name over 64 KiB, not ASCII, that the login movie builds: its login request crosses
// the link from the movie.
const char* NAME_CHUNK = "Ünïcødé-名前-";
constexpr int NAME_DOUBLINGS = 12;

std::string bytesOf(const swf::Movie& m) {
    auto b = m.bytes();
    return std::string(b.begin(), b.end());
}

// Every process below `root`, read from /proc.
std::set<pid_t> descendantsOf(pid_t root) {
    std::set<pid_t> out;
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        pid_t p = todo.back();
        todo.pop_back();
        for (pid_t c : childrenOf(p))
            if (out.insert(c).second) todo.push_back(c);
    }
    return out;
}

std::string commandLine(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::replace(s.begin(), s.end(), '\0', ' ');
    return s;
}

// One picture of the whole screen, 32 bits a pixel (blue, green, red, unused), valid until the
// screen is read again.
struct Screenshot {
    int width = 0, height = 0;
    const uint8_t* data = nullptr;
    std::optional<swf::Rgb> at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
        const uint8_t* p = &data[(static_cast<size_t>(y) * width + x) * 4];
        return swf::Rgb{p[2], p[1], p[0]};
    }
};

std::optional<Screenshot> grab(const VirtualScreen& screen) {
    Screenshot shot;
    shot.data = screen.grab(&shot.width, &shot.height);
    if (!shot.data) return std::nullopt;
    return shot;
}

// A zlib movie whose body inflates to `inflated` bytes of zeros (which it declares), made in
// pieces: its file is about a thousandth of that.
std::string zeroBomb(uint64_t inflated) {
    std::string out("CWS\x08", 4);
    const uint32_t declared = static_cast<uint32_t>(std::min<uint64_t>(inflated + 8, 0xFFFFFFFFu));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((declared >> (8 * i)) & 0xFF));
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<unsigned char> zeros(1 << 20, 0), buffer(1 << 16);
    for (uint64_t left = inflated;;) {
        const uInt now = static_cast<uInt>(std::min<uint64_t>(left, zeros.size()));
        left -= now;
        z.next_in = zeros.data();
        z.avail_in = now;
        const int flush = left ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = buffer.data();
            z.avail_out = static_cast<uInt>(buffer.size());
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (!left) break;
    }
    deflateEnd(&z);
    return out;
}

// The most memory the process ever held, in KiB.
long peakKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

bool near(swf::Rgb a, swf::Rgb b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class MovieEngineTest : public SiteFixture {
protected:
    // A site whose movies play in the engine: no movie runtime is named, so the engine beside
    // the copy's client.exe plays them.
    void SetUp() override {
        ASSERT_TRUE(makeDir("/tmp/gc-engine-XXXXXX"));
        sandbox::SandboxSite::Options o = siteIn(dir_);
        site_ = std::make_unique<sandbox::SandboxSite>(o);
        ASSERT_TRUE(gaming::client::movie::EngineMovieRuntime::isInstalled(site_->clientDir() / "engine"))
            << "the engine is not installed beside client.exe (scripts/setup-deps)";
        ::unsetenv("GC_MOVIE_ENGINE");
        screen_ = std::make_unique<VirtualScreen>(dir_);
        ASSERT_FALSE(screen_->display().empty()) << "Xvfb did not start";
    }
    void TearDown() override {
        // The client first, then whatever of its tree is left (the engine's web processes).
        client_.reset();
        for (pid_t p : tree_)
            if (alive(p)) ::kill(p, SIGKILL);
        screen_.reset();
        ::setenv("GC_MOVIE_ENGINE", "none", 1);
        SiteFixture::TearDown();
    }

    // Puts a movie into the copy, current in the site's manifest.
    void putMovie(const std::string& relative, const std::string& bytes) {
        std::ofstream(site_->clientDir() / relative, std::ios::binary | std::ios::trunc) << bytes;
        site_->publishNewerFile(relative, bytes);
    }

    void startEngineClient(std::vector<std::string> env = {}) {
        env.push_back(screen_->displayEnv());
        env.push_back("QT_QPA_PLATFORM=xcb");
        // The steps of its start, for a failure to tell where the client stood: before the
        // client's properties are read its own log is silent.
        const bool traced = std::any_of(
            env.begin(), env.end(), [](const std::string& e) { return e.rfind("GC_START_TRACE=", 0) == 0; });
        if (!traced) {
            std::filesystem::remove(dir_ / "start.trace");
            env.push_back("GC_START_TRACE=" + (dir_ / "start.trace").string());
        }
        client_ = startClient({}, env);
        watch();
    }

    // Where the client stands: the last steps of its start that it traced (see
    // startEngineClient) and the titles of its windows (a box it shows before its log speaks).
    std::string whereTheClientStands() const {
        std::ifstream in(dir_ / "start.trace");
        std::deque<std::string> last;
        for (std::string line; std::getline(in, line);) {
            last.push_back(line);
            if (last.size() > 12) last.pop_front();
        }
        std::string out = "the client's start, its last steps:\n";
        for (const auto& line : last) out += "  " + line + "\n";
        out += "its windows:\n";
        if (!client_) return out;
        const auto ids = screen_->run(
            {"xdotool", "search", "--all", "--pid", std::to_string(client_->pid()), "--name", "."});
        std::istringstream lines(ids.value_or(""));
        for (std::string id; std::getline(lines, id);)
            if (auto title = screen_->run({"xdotool", "getwindowname", id})) out += "  " + *title;
        return out;
    }

    // Notes the client's process tree, so that all of it is ended also when the test fails.
    void watch() {
        if (!client_) return;
        for (pid_t p : descendantsOf(client_->pid())) tree_.insert(p);
    }

    // A login movie that runs `setup`, then, `delayTicks` ticks after it is told the login state,
    // logs in as `user` (whose "{v}" parts are the movie's variables).
    void putLoginMovie(const std::string& user, const swf::Actions& setup, int delayTicks) {
        using enginetest::Rule;
        putMovie(FlashConstants::LOGIN_MOVIE,
                 bytesOf(enginetest::siteMovie("login", LOGIN_FILL,
                                               {Rule{{"game state stateInit 1", "game state stateInit 3"},
                                                     {"system state stateInit Complete",
                                                      "system action requestLogin " + user + ",sandbox,0"},
                                                     delayTicks}},
                                               setup)));
    }

    // Starts the client with such a login movie and gives the text of the login it sends: the
    // first that holds what `user` says before its first variable.
    std::optional<std::string> loginOfMovie(const std::string& user, const swf::Actions& setup,
                                            int delayTicks) {
        putLoginMovie(user, setup, delayTicks);
        startEngineClient();
        return loginHolding(user.substr(0, user.find('{')));
    }

    // The text of the first login the router sees that holds `part`, the client's process tree
    // noted while it waits.
    std::optional<std::string> loginHolding(const std::string& part) {
        std::optional<std::string> login;
        site_->router().waitFor(
            [&](const auto& received) {
                watch();
                for (const auto& r : received)
                    if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER &&
                        r.text.find(part) != std::string::npos) {
                        login = r.text;
                        return true;
                    }
                return false;
            },
            120s);
        return login;
    }

    // The engine's renderer processes.
    std::vector<pid_t> renderers() {
        std::vector<pid_t> out;
        if (!client_) return out;
        // A renderer is forked from the engine's zygote process and keeps its command line.
        const std::set<pid_t> tree = descendantsOf(client_->pid());
        for (pid_t p : tree) {
            tree_.insert(p);
            if (commandLine(p).find("--type=zygote") == std::string::npos) continue;
            for (pid_t c : childrenOf(p))
                if (alive(c) && commandLine(c).find("QtWebEngineProcess") != std::string::npos)
                    out.push_back(c);
        }
        return out;
    }

    // Waits (bounded) until a visible window of the client shows one of the colours at its centre.
    bool waitForColourInAWindow(std::initializer_list<swf::Rgb> colours, std::chrono::seconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            watch();
            auto ids = screen_->run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(client_->pid()), "--name", "."});
            auto shot = grab(*screen_);
            if (ids && shot) {
                std::istringstream lines(*ids);
                for (std::string id; std::getline(lines, id);) {
                    auto geometry = screen_->run({"xdotool", "getwindowgeometry", "--shell", id});
                    if (!geometry) continue;
                    std::map<std::string, int> v;
                    std::istringstream values(*geometry);
                    for (std::string line; std::getline(values, line);)
                        if (auto eq = line.find('='); eq != std::string::npos)
                            v[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
                    if (v["WIDTH"] < 100 || v["HEIGHT"] < 100) continue;
                    auto pixel = shot->at(v["X"] + v["WIDTH"] / 2, v["Y"] + v["HEIGHT"] / 2);
                    if (pixel && std::any_of(colours.begin(), colours.end(),
                                             [&](const swf::Rgb& colour) { return near(*pixel, colour); }))
                        return true;
                }
            }
            std::this_thread::sleep_for(300ms);
        }
        return false;
    }

    std::unique_ptr<VirtualScreen> screen_;
    std::unique_ptr<sandbox::ChildProcess> client_;
    std::set<pid_t> tree_;
};

TEST_F(MovieEngineTest, LoginLobbyAndTableMoviesPlayInTheEngine) {
    using enginetest::Rule;
    const std::string user = enginetest::longTextValue("sandbox", NAME_CHUNK, NAME_DOUBLINGS);
    ASSERT_GT(user.size(), 64u * 1024);
    // The login movie waits a little before it logs in, so that its drawing can be seen.
    putMovie(FlashConstants::LOGIN_MOVIE,
             bytesOf(enginetest::siteMovie(
                 "login", LOGIN_FILL,
                 {Rule{{"game state stateInit 1", "game state stateInit 3"},
                       {"system state stateInit Complete", "system action requestLogin {user},sandbox,0"},
                       90}},
                 enginetest::longText("user", "sandbox", NAME_CHUNK, NAME_DOUBLINGS))));
    // The lobby registers a callback "SetVariable" of its own that answers nothing, as the
    // sandbox's movies do; the client's own callback still tells its page the variable was taken.
    // Once started it opens the hand-history viewer, as its History button does: on the volume
    // the lobby is told once after the login, and not again when its movie starts over.
    putMovie(FlashConstants::LOBBY_MOVIE,
             bytesOf(enginetest::siteMovie("lobby", LOBBY_FILL,
                                           {Rule{{"system state adjustVolume"},
                                                 {"game state received complete", "system action history"}}},
                                           enginetest::ownSetVariableCallback())));
    // The cashier, once started, hands the window back to the lobby, as its Leave does: after the
    // renderer's end too, when the viewer is in front.
    putMovie(FlashConstants::CASHIER_MOVIE,
             bytesOf(enginetest::siteMovie(
                 "cashier", {0x30, 0x70, 0x30},
                 {Rule{{"game state stateInit"},
                       {"game state received complete", "system action requestLeave"}}})));
    const swf::Rgb HISTORY_FILL{0x70, 0x30, 0x70};
    putMovie(FlashConstants::HAND_HISTORY_MOVIE, bytesOf(enginetest::siteMovie("history", HISTORY_FILL, {})));
    // The table movie sits down a while after the table is set up, calls and leaves after the hand.
    putMovie(FlashConstants::POKER_MOVIE,
             bytesOf(enginetest::siteMovie(
                 "pokergame", TABLE_FILL,
                 {Rule{{"game state stateInit "},
                       {"game state received complete", "system action requestJoin 3,50"},
                       90},
                  Rule{{"game state stateGameCurrentPlayer 3,"},
                       {"game state received complete", "system action requestCall"}},
                  Rule{{"game state stateEndOfGame"},
                       {"game state received complete", "system action requestQuit"}}})));
    putMovie(FlashConstants::EXTENSION_BAR_MOVIE,
             bytesOf(enginetest::siteMovie("extensionbar", {0x60, 0x20, 0x80}, {}, {}, 800, 30)));
    startEngineClient();

    // The login movie draws in its window, reports ready, takes the link-up variable, links and
    // asks to log in with the long name.
    EXPECT_TRUE(waitForColourInAWindow({LOGIN_FILL}, 120s)) << clientOutput();
    ASSERT_TRUE(site_->router().waitFor(
        [&](const auto& received) {
            watch();
            for (const auto& r : received)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER)
                    return r.text.find(user) != std::string::npos;
            return false;
        },
        120s))
        << "the router never saw the login with the movie's user name\n"
        << clientOutput();

    // The lobby movie takes its start-up texts one after another, each acknowledged, and draws.
    // Its History brings the viewer in front of it as soon as it has them: the window shows the
    // one or, from then on, the other (the lobby is seen drawn again below, with no viewer coming).
    EXPECT_TRUE(waitForOutput("-> Movie Sent : game state initdone", 120s)) << clientOutput();
    EXPECT_TRUE(waitForColourInAWindow({LOBBY_FILL, HISTORY_FILL}, 60s)) << clientOutput();
    const size_t renderersWithLobby = renderers().size();
    EXPECT_EQ(renderersWithLobby, 1u) << "one renderer serves every movie";

    // The renderer ends under the lobby, its bar, the cashier and the hand-history viewer: each
    // starts again on a new one and is given again what its panel holds (the lobby its start-up
    // texts, the bar its entries, the cashier its start and the player's name, the viewer the
    // player's name and his days).
    const std::string lobbyStart = "-> Movie Sent : game state initdone";
    const std::string barStart = "-> Movie Sent : game action connectedDisplay";
    const std::string cashier = "Cashier (LobbyWindow:0) -> Movie Sent : game state ";
    const std::vector<std::string> held = {
        lobbyStart, barStart, cashier + "stateInit", cashier + "nickname ", "Hand History (",
    };
    const std::string viewerTold = ") -> Movie Sent : game state handHistory <hand-history";
    ASSERT_TRUE(waitForOutput(viewerTold, 120s)) << "the lobby movie's History opened no viewer\n"
                                                 << clientOutput();
    std::map<std::string, int> before;
    const auto told = [&](const std::string& text) {
        const std::string out = clientOutput();
        if (text != "Hand History (") return countOf(out, text);
        // The viewer's window is its own: its menu sent, whichever window it is in.
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            n += out.compare(out.find(')', at), viewerTold.size(), viewerTold) == 0;
        return n;
    };
    for (const auto& text : held) {
        EXPECT_TRUE(waitUntil([&] { return told(text) >= 1; }, 120s, 200ms)) << text << "\n"
                                                                             << clientOutput();
        before[text] = told(text);
    }
    for (pid_t renderer : renderers()) ::kill(renderer, SIGKILL);
    EXPECT_TRUE(waitForOutput("The engine's renderer ended", 60s)) << clientOutput();
    // The movies' steps since the end, for a failure to tell which one did not come back and where
    // it stopped.
    const auto stepsSinceTheEnd = [&] {
        std::ifstream in(dir_ / "start.trace");
        std::string out = "the movies' steps since the end:\n";
        bool ended = false;
        for (std::string line; std::getline(in, line);) {
            ended = ended || line.find("to start again") != std::string::npos;
            if (ended && line.find("movie") != std::string::npos) out += "  " + line + "\n";
        }
        return out;
    };
    for (const auto& text : held)
        EXPECT_TRUE(waitUntil([&] { return told(text) > before[text]; }, 180s, 200ms))
            << text << " was not told again\n"
            << stepsSinceTheEnd() << clientOutput();
    EXPECT_TRUE(waitForColourInAWindow({LOBBY_FILL}, 60s)) << clientOutput();

    // A table opens in a window of its own; its movie draws, sits down, plays the hand and leaves.
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    EXPECT_TRUE(waitForColourInAWindow({TABLE_FILL}, 120s)) << clientOutput();
    EXPECT_TRUE(waitForFunction(*site_, FunctionNameEnum::LEAVE_GAME, 120s)) << clientOutput();
    EXPECT_LE(renderers().size(), renderersWithLobby);
    // One end of the renderer stops no movie.
    EXPECT_EQ(clientOutput().find("minutes while it played"), std::string::npos) << clientOutput();
    // The lobby and the table played on the engine's spare pages, and took their variables.
    EXPECT_EQ(clientOutput().find("did not take a variable"), std::string::npos) << clientOutput();

    // The client closes with its movies and leaves nothing of the engine behind.
    watch();
    client_->signal(SIGTERM);
    auto status = client_->wait(90s);
    ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0) << clientOutput();
    const auto end = std::chrono::steady_clock::now() + 30s;
    for (pid_t p : tree_) {
        while (alive(p) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(alive(p)) << commandLine(p) << " outlived the client";
    }
}

// The lobby's movies come at once after a quick login (a remembered player's second start), before
// the engine has their pages ready, and wait for them. Meanwhile each area shows its movie's own
// colour, never the movie's file name ("lobby.rcs" and "extensionbar.dat" showed there for
// seconds). The screen is looked at from the login until the lobby has drawn; in every look, an
// area in the movies' colour holds no mark (a letter of a name) of another colour, but for the
// lobby window's own note that its movie is loading, along the foot of its pages.
TEST_F(MovieEngineTest, LobbyMoviesOnTheirWayShowTheirColourNotTheirNames) {
    const swf::Rgb movieColour{0x10, 0x10, 0x10};  // every test movie's own background
    const swf::Rgb barFill{0x60, 0x20, 0x80};
    putLoginMovie("sandbox", {}, 0);
    putMovie(FlashConstants::LOBBY_MOVIE, bytesOf(enginetest::siteMovie("lobby", LOBBY_FILL, {})));
    putMovie(FlashConstants::EXTENSION_BAR_MOVIE,
             bytesOf(enginetest::siteMovie("extensionbar", barFill, {}, {}, 800, 30)));
    const std::filesystem::path trace = dir_ / "start.trace";
    startEngineClient({"GC_START_TRACE=" + trace.string()});

    // A pixel far from the movies' colour with that colour 14 pixels above and below it and 100
    // to either side: a letter in the middle of a movie's area. The areas' edges, the window's
    // other parts and the drawn movies (plain boxes) have none.
    // Where the lobby window writes that note: the middle of the last lines of its inside.
    auto noteBand = [&]() -> std::optional<QRect> {
        const auto window = screen_->shownWindowOfSize(client_->pid(), 800, 600);  // its inside
        if (!window) return std::nullopt;
        const int foot = window->y + window->height;
        const int line = gaming::client::LobbyWindow::LOADING_NOTE_MARGIN;
        return QRect(window->x + window->width / 2 - 150, foot - line - 40, 300, line + 40);
    };
    auto markIn = [&](const Screenshot& shot) -> std::optional<std::pair<int, int>> {
        auto isColour = [&](int x, int y) {
            auto p = shot.at(x, y);
            return p && near(*p, movieColour);
        };
        const std::optional<QRect> note = noteBand();
        for (int y = 14; y + 14 < shot.height; y += 2)
            for (int x = 100; x + 100 < shot.width; ++x) {
                auto p = shot.at(x, y);
                if (std::abs(p->r - movieColour.r) + std::abs(p->g - movieColour.g) +
                        std::abs(p->b - movieColour.b) <=
                    60)
                    continue;
                if (note && note->contains(x, y)) continue;
                if (isColour(x, y - 14) && isColour(x, y + 14) && isColour(x - 100, y) &&
                    isColour(x + 100, y))
                    return std::make_pair(x, y);
            }
        return std::nullopt;
    };
    // How many points of a 10-pixel grid show the colour.
    auto gridPoints = [](const Screenshot& shot, swf::Rgb colour) {
        int n = 0;
        for (int y = 0; y < shot.height; y += 10)
            for (int x = 0; x < shot.width; x += 10)
                if (auto p = shot.at(x, y); p && near(*p, colour)) ++n;
        return n;
    };
    // The lobby movie's 800x600 has 4800 points; a quarter of it is plainly the movie.
    constexpr int AREA_POINTS = 1200;
    int looksWhileComing = 0;
    bool drawn = false;
    const auto end = std::chrono::steady_clock::now() + 120s;
    while (!drawn && std::chrono::steady_clock::now() < end) {
        watch();
        auto shot = grab(*screen_);
        if (!shot) continue;
        if (gridPoints(*shot, LOBBY_FILL) >= AREA_POINTS) {
            drawn = true;
            break;
        }
        if (gridPoints(*shot, movieColour) >= AREA_POINTS) ++looksWhileComing;
        if (auto mark = markIn(*shot)) {
            QImage picture(shot->data, shot->width, shot->height, QImage::Format_RGB32);
            const QString file = QString::fromStdString((dir_ / "name-shown.png").string());
            picture.save(file);
            ADD_FAILURE() << "a movie's area shows something beside its colour at " << mark->first << ","
                          << mark->second << " (" << file.toStdString() << ")";
            break;
        }
    }
    std::ifstream in(trace);
    const std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(drawn) << "the lobby movie never drew\n" << clientOutput();
    // Whether the lobby's movies waited for their pages this time, and how long they were seen
    // coming, is the machine's matter: said, not judged.
    std::cout << "looks at the lobby's movies on their way: " << looksWhileComing << "; they "
              << (steps.find("movie waits for the spare page lobby.rcs") != std::string::npos
                      ? "waited"
                      : "did not wait")
              << " for their pages\n";
}

// Movies of the versions and compressions a site's movies come in: each takes its link-up variable
// after its ready report and links; the login movie asks to log in, the bar and the lobby answer
// what the client tells them. The ActionScript 3 ones take the variable through the
// external-interface callback "SetVariable" they register themselves.
TEST_F(MovieEngineTest, MoviesOfEveryVersionAndCompressionLink) {
    using enginetest::Rule;
    struct Movie {
        int version;
        swf::Compression how;
    };
    // Every version, and each kind of compression under both kinds of script (ActionScript 3 from
    // version 9): a client start for each kind of script, whose login, bar and lobby come in
    // each of its versions and compressions.
    struct Session {
        bool actionScript3;
        Movie login, bar, lobby;
    };
    const Session sessions[] = {
        {false, {6, swf::Compression::None}, {7, swf::Compression::Zlib}, {8, swf::Compression::Lzma}},
        {true, {9, swf::Compression::None}, {9, swf::Compression::Lzma}, {10, swf::Compression::Zlib}},
    };
    const char* names[] = {"none", "zlib", "lzma"};
    const auto nameOf = [&](const Session& s, const Movie& m) {
        return "swf" + std::to_string(m.version) + (s.actionScript3 ? "-as3-" : "-") +
               names[static_cast<int>(m.how)];
    };
    for (const Session& s : sessions) {
        const std::string user = nameOf(s, s.login);
        SCOPED_TRACE(user + ", bar " + nameOf(s, s.bar) + ", lobby " + nameOf(s, s.lobby));
        const Rule login{{"game state stateInit 1", "game state stateInit 3"},
                         {"system state stateInit Complete", "system action requestLogin {user},sandbox,0"}};
        Rule literal = login;
        literal.replies.back() = "system action requestLogin " + user + ",sandbox,0";
        swf::Actions setup;
        setup.setVar("user", user);
        const auto movie = [&](const std::string& name, swf::Rgb fill, const std::vector<Rule>& asTwo,
                               const std::vector<Rule>& asThree, int w, int h, const Movie& m) {
            const auto file =
                (s.actionScript3 ? enginetest::as3SiteMovie(name, fill, asThree, w, h, m.version)
                                 : enginetest::siteMovie(name, fill, asTwo, setup, w, h, m.version))
                    .bytes(m.how);
            return std::string(file.begin(), file.end());
        };
        putMovie(FlashConstants::LOGIN_MOVIE,
                 movie("login", LOGIN_FILL, {login}, {literal}, 800, 600, s.login));
        putMovie(FlashConstants::EXTENSION_BAR_MOVIE,
                 movie("extensionbar", {0x60, 0x20, 0x80}, {}, {}, 800, 30, s.bar));
        putMovie(FlashConstants::LOBBY_MOVIE, movie("lobby", LOBBY_FILL, {}, {}, 800, 600, s.lobby));
        std::filesystem::remove(dir_ / "client.out");
        startEngineClient();
        EXPECT_TRUE(site_->router().waitFor(
            [&](const auto& received) {
                watch();
                for (const auto& r : received)
                    if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER &&
                        r.text.find(user) != std::string::npos)
                        return true;
                return false;
            },
            120s))
            << "the router never saw " << user << " log in\n"
            << clientOutput();
        // The bar and the lobby answer over their links what the client tells them (what a movie
        // reports through its player comes as a "movie" command).
        const auto answered = [&](const std::string& panel) {
            watch();
            std::istringstream lines(clientOutput());
            for (std::string line; std::getline(lines, line);)
                if (line.find("Movie -> " + panel + " (") != std::string::npos &&
                    line.find(") : command=update, arg=") != std::string::npos)
                    return true;
            return false;
        };
        for (const char* panel : {"ExtensionBar", "Lobby"})
            EXPECT_TRUE(waitUntil([&] { return answered(panel); }, 120s, 200ms))
                << panel << " never answered over its link\n"
                << clientOutput();
        // Nothing says a movie went without its variable.
        EXPECT_EQ(clientOutput().find("did not take a variable"), std::string::npos) << clientOutput();
        EXPECT_EQ(clientOutput().find("cannot have variables set"), std::string::npos) << clientOutput();
        watch();
        client_->signal(SIGTERM);
        auto status = client_->wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
        client_.reset();
    }
}

// An ActionScript 3 movie has no variables the page could set: one that registers no callback
// "SetVariable" never links, and the log says what it is.
TEST_F(MovieEngineTest, AnActionScript3MovieWithoutItsCallbackIsLoggedWithWhatItIs) {
    using enginetest::Rule;
    const auto file = enginetest::as3SiteMovie("login", LOGIN_FILL,
                                               {Rule{{"game state stateInit 1", "game state stateInit 3"},
                                                     {"system action requestLogin as3-unlinked,sandbox,0"}}},
                                               800, 600, 9, "TakeVariable")
                          .bytes(swf::Compression::Zlib);
    putMovie(FlashConstants::LOGIN_MOVIE, std::string(file.begin(), file.end()));
    startEngineClient();
    // The movie plays (its ready report arrives), but the variable reaches nothing.
    EXPECT_TRUE(waitForOutput("login ready complete", 120s)) << clientOutput();
    // What the movie is follows on a line of its own.
    EXPECT_TRUE(waitForOutput("did not take a variable", 60s)) << clientOutput();
    EXPECT_TRUE(
        waitForOutput("no callback took m_sInternalState (the page called SetVariable) "
                      "[SWF 9, zlib, ActionScript 3]",
                      60s))
        << clientOutput();
    EXPECT_FALSE(site_->router().waitFor(
        [](const auto& received) {
            for (const auto& r : received)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::LOGIN_USER) return true;
            return false;
        },
        1s));
}

TEST_F(MovieEngineTest, MoviesTheEngineCannotPlayShowThePlaceholderAndTheClientGoesOn) {
    struct Case {
        const char* what;
        std::string loginMovie;
        std::vector<std::string> env;
        std::string logged;
        bool withoutModule = false;
        // The client never holds more than this (KiB), also at its peak; 0: not checked.
        long peakBound = 0;
    } cases[] = {
        {"declares 4 GiB",
         std::string("CWS\x08\xff\xff\xff\xff", 8) + zeroBomb(1 << 20).substr(8),
         {},
         "more than the bound of 67108864",
         false,
         700 * 1024},
        {"inflates to 1 GiB", zeroBomb(1ull << 30), {}, "more than the bound of 67108864", false, 700 * 1024},
        {"not a SWF file", "placeholder movie login.dat\n", {}, "it is not a SWF movie"},
        {"engine files missing",
         bytesOf(enginetest::siteMovie("login", LOGIN_FILL, {})),
         {"GC_MOVIE_ENGINE=" + (dir_ / "no-engine").string()},
         "the engine files are missing"},
        {"never ready",
         bytesOf(enginetest::siteMovie("login", LOGIN_FILL, {})).substr(0, 30) + std::string(3000, '\xff'),
         {"GC_MOVIE_ENGINE_READYTIMEOUTMS=15000"},
         "did not report ready within 15000 ms"},
        {"engine module missing",
         bytesOf(enginetest::siteMovie("login", LOGIN_FILL, {})),
         {},
         "the engine module cannot be loaded",
         true},
    };
    const std::filesystem::path module = site_->clientDir() / GC_MOVIE_ENGINE_MODULE_FILE;
    ASSERT_TRUE(std::filesystem::exists(module));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putMovie(FlashConstants::LOGIN_MOVIE, c.loginMovie);
        if (c.withoutModule) std::filesystem::rename(module, dir_ / "module-aside");
        std::filesystem::remove(dir_ / "client.out");
        startEngineClient(c.env);
        EXPECT_TRUE(waitForOutput("Movie login.dat shows a placeholder", 120s))
            << clientOutput() << whereTheClientStands();
        EXPECT_TRUE(waitForOutput(c.logged, 60s)) << clientOutput();
        // Beside the placeholder a box tells the person to check the player.
        const bool box = waitUntil(
            [&] { return screen_->windowOf(client_->pid(), "Player component missing").has_value(); }, 60s,
            300ms);
        EXPECT_TRUE(box) << "no box for the movie the player cannot play\n"
                         << clientOutput() << whereTheClientStands();
        if (c.peakBound) {
            EXPECT_LT(peakKiB(client_->pid()), c.peakBound) << "the movie was inflated after all";
        }
        // Nothing hangs: the client closes as usual.
        watch();
        client_->signal(SIGTERM);
        auto status = client_->wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
        EXPECT_EQ(status->code, 0) << clientOutput();
        client_.reset();
        if (c.withoutModule) std::filesystem::rename(dir_ / "module-aside", module);
    }
}

// A movie's script reaches nothing of its page: an address of "javascript:" and an external-
// interface call to a function of the page's run nothing (either would set a variable the movie
// sends with its login), and the client logs the refusal. So are its "file:" and "ftp:"
// addresses and a page it opens in a new window, each logged with what it was.
TEST_F(MovieEngineTest, AMoviesScriptRunsNothingInItsPage) {
    using enginetest::Rule;
    swf::Actions setup;
    setup.getUrl(
        "javascript:document.querySelector('ruffle-player').ruffle().callExternalInterface('gcSetVariable','"
        "jsran','yes')",
        "");
    // r = flash.external.ExternalInterface.call("String", "ran")
    setup.push("r").push("ran").push("String").push(2).var("flash").push("external").getMember();
    setup.push("ExternalInterface").getMember().push("call").callMethod().setVariable();
    // Addresses the page fetches nothing from, and (a frame later: the engine follows one address
    // a frame) a page in a new window.
    int depth = 20;
    for (const auto& [clip, url] :
         {std::pair{"local", "file:///etc/passwd"}, {"ftp", "ftp://203.0.113.9/a.swf"}}) {
        setup.push(depth++).push(clip).push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
        setup.push(url).push(1).var(clip).push("loadMovie").callMethod().pop();
    }
    swf::Actions open;
    open.var("opened").ifTrue("done");
    open.push("opened").pushBool(true).setVariable();
    open.getUrl("http://203.0.113.9/page.html", "_blank");
    open.label("done");
    setup.var("_root").push("onEnterFrame").defineFunction("", {}, open).setMember();
    const std::optional<std::string> seen = loginOfMovie("js-{r}-{jsran}", setup, 30);
    ASSERT_TRUE(seen) << clientOutput();
    const std::string& login = *seen;
    EXPECT_EQ(login.find("js-ran"), std::string::npos) << login;
    EXPECT_EQ(login.find("-yes"), std::string::npos) << login;
    EXPECT_TRUE(waitForOutput("Movie login.dat tried to run script in its page; refused", 60s))
        << clientOutput();
    for (const char* line : {"Refused to run the JavaScript URL", "an external-interface call: ",
                             "Movie login.dat asked for file:///etc/passwd; refused",
                             "Movie login.dat asked for ftp://203.0.113.9/a.swf; refused",
                             "Movie login.dat asked to open http://203.0.113.9/page.html; refused"})
        EXPECT_TRUE(waitForOutput(line, 60s)) << line << "\n" << clientOutput();
    // The engine's own background worker, which the page refuses too, is not the movie's.
    EXPECT_EQ(clientOutput().find("create a worker"), std::string::npos) << clientOutput();
}

// The person moves the options dialog's quality to its low end while a table is open: the
// table's movie, as the engine plays it, reads its quality as LOW.
TEST_F(MovieEngineTest, QualityChosenInTheOptionsDialogReachesAnOpenTablesMovie) {
    using enginetest::Rule;
    putLoginMovie("sandbox", {}, 0);
    putMovie(FlashConstants::LOBBY_MOVIE, bytesOf(enginetest::siteMovie("lobby", LOBBY_FILL, {})));
    // Once set up, the table's movie reports its quality on every change and asks for the
    // options dialog on its performance page.
    putMovie(FlashConstants::POKER_MOVIE,
             bytesOf(enginetest::siteMovie(
                 "pokergame", TABLE_FILL,
                 {Rule{{"game state stateInit "},
                       {"game state received complete", "system request settingsPeformance movie"}}},
                 {}, 800, 600, 8, enginetest::qualityReport())));
    startEngineClient();
    ASSERT_TRUE(waitForOutput("-> Movie Sent : game state initdone", 120s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    ASSERT_TRUE(waitForOutput("arg=game state quality HIGH", 120s)) << clientOutput();

    // The dialog: the client's window of its fixed size.
    std::optional<VirtualScreen::Rect> dialog;
    waitUntil(
        [&] {
            watch();
            dialog = screen_->shownWindowOfSize(client_->pid(), gaming::client::LobbyOptionsWindow::WIDTH,
                                                gaming::client::LobbyOptionsWindow::HEIGHT);
            return dialog.has_value();
        },
        60s, 300ms);
    ASSERT_TRUE(dialog) << "the options dialog did not open\n" << clientOutput();
    std::this_thread::sleep_for(1s);
    // Its page sits below the tab bar (some 25 pixels): the slider's low end, a click a page
    // step at a time, then OK.
    const int page = 26;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(screen_->click(dialog->x + 80, dialog->y + page + 40));
        std::this_thread::sleep_for(700ms);
    }
    ASSERT_TRUE(
        screen_->click(dialog->x + gaming::client::LobbyOptionsWindow::DEFAULT_BUTTON_OK_X + 40,
                       dialog->y + page + gaming::client::LobbyOptionsWindow::DEFAULT_BUTTON_OK_Y + 10));
    EXPECT_TRUE(waitForOutput("arg=game state quality LOW", 60s)) << clientOutput();
    EXPECT_EQ(clientOutput().find("did not take a variable"), std::string::npos) << clientOutput();
}

// A movie loads a picture and a movie from a folder beside itself, and a picture and a movie from
// the site's file server (which the client fetches for it); what lies above its folder, another
// host (also the file server's own machine under another name) and an address outside stay
// refused, each logged once with the movie's name.
TEST_F(MovieEngineTest, AMovieLoadsFilesBesideItselfAndFromTheSiteFileServerAndNothingElse) {
    using enginetest::Rule;
    const std::filesystem::path extension = site_->clientDir() / "extension";
    const std::filesystem::path served = dir_ / "update" / "files" / "movieparts";
    for (const auto& folder : {extension / "parts", served}) std::filesystem::create_directories(folder);
    QImage picture(100, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString((extension / "parts" / "pic.png").string())));
    QImage sitePicture(70, 30, QImage::Format_RGB32);
    sitePicture.fill(Qt::red);
    ASSERT_TRUE(sitePicture.save(QString::fromStdString((served / "sitepic.png").string())));
    // A sub-movie that reports, every frame, the width of one of the pictures to the login movie.
    auto reporter = [](const std::string& variable, const std::string& prefix, const std::string& clip) {
        swf::Movie sub(10, 10, 8, 30);
        swf::Actions report;
        report.var("_level0").push(variable).push(prefix).var("_level0").push(clip).getMember();
        report.push("_width").getMember().add().setMember();
        sub.doAction(report);
        sub.showFrame();
        sub.showFrame();
        return sub;
    };
    ASSERT_TRUE(reporter("report", "sub", "pic").writeFile((extension / "parts" / "sub.swf").string()));
    ASSERT_TRUE(reporter("report", "sub", "pic").writeFile((site_->clientDir() / "outside.swf").string()));
    ASSERT_TRUE(reporter("site", "site", "sitepic").writeFile((served / "sitesub.swf").string()));

    std::string fileServer = site_->clientProperties().at("fileserver.url");
    if (fileServer.back() != '/') fileServer += '/';
    const std::string port = std::to_string(site_->updateServer().port());
    ASSERT_NE(fileServer.find("127.0.0.1:" + port), std::string::npos) << fileServer;
    std::string otherName = fileServer;
    otherName.replace(otherName.find("127.0.0.1"), 9, "localhost");

    swf::Actions setup;
    auto load = [&](const std::string& clip, int depth, const std::string& url) {
        setup.push(depth).push(clip).push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
        setup.push(url).push(1).var(clip).push("loadMovie").callMethod().pop();
    };
    load("pic", 5, "parts/pic.png");
    load("sub", 6, "parts/sub.swf");
    load("up", 7, "../outside.swf");
    load("far", 8, "http://203.0.113.9/far.swf");
    load("sitepic", 9, fileServer + "movieparts/sitepic.png");
    load("sitesub", 10, fileServer + "movieparts/sitesub.swf");
    load("othername", 11, otherName + "movieparts/sitesub.swf");
    load("abovesite", 12, fileServer + "../outside.swf");
    const std::optional<std::string> seen = loginOfMovie("files-{report}-{site}", setup, 45);
    ASSERT_TRUE(seen) << clientOutput();
    const std::string& login = *seen;
    EXPECT_NE(login.find("files-sub100"), std::string::npos) << login;
    EXPECT_NE(login.find("-site70"), std::string::npos) << login;
    EXPECT_TRUE(waitForOutput("Movie login.dat asked for gcmovie://movies/outside.swf; refused", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForOutput("Movie login.dat asked for http://203.0.113.9/far.swf; refused", 60s))
        << clientOutput();
    EXPECT_TRUE(
        waitForOutput("Movie login.dat asked for " + otherName + "movieparts/sitesub.swf; refused", 60s))
        << clientOutput();
    const std::string out = clientOutput();
    const std::string once = "asked for http://203.0.113.9/far.swf";
    EXPECT_EQ(out.find(once, out.find(once) + 1), std::string::npos) << "logged more than once";
    // The file server was asked for its two files once each, and for nothing under another name
    // or above its folder.
    const std::vector<std::string> requests = site_->updateServer().requests();
    for (const std::string file : {"/files/movieparts/sitepic.png", "/files/movieparts/sitesub.swf"})
        EXPECT_EQ(std::count(requests.begin(), requests.end(), file), 1) << file;
    for (const std::string& r : requests) EXPECT_EQ(r.find("outside"), std::string::npos) << r;
}

// The site's file server on https. A movie loads a picture from it and sends it a form with
// POST, whose answer's variables it takes, when the client trusts the server's certificate (the
// copy's update.caFile names it); a form larger than a movie may send is refused and logged. When
// the client trusts another authority instead, the picture and the form are refused and logged,
// and the server never gets the form.
TEST_F(MovieEngineTest, AMovieReachesAnHttpsFileServerOnlyWhenTheClientTrustsItsCertificate) {
    sandbox::SandboxSite::Options o = siteIn(dir_);
    o.httpsFileServer = true;
    site_.reset();
    site_ = std::make_unique<sandbox::SandboxSite>(o);
    const std::string fileServer = site_->clientProperties().at("fileserver.url");
    ASSERT_EQ(fileServer, site_->updateServer().httpsUrl("/files/"));
    const std::filesystem::path served = dir_ / "update" / "files";
    std::filesystem::create_directories(served / "movieparts");
    QImage sitePicture(70, 30, QImage::Format_RGB32);
    sitePicture.fill(Qt::red);
    ASSERT_TRUE(sitePicture.save(QString::fromStdString((served / "movieparts" / "sitepic.png").string())));
    std::ofstream(served / "answer.txt") << "reply=pong";

    swf::Actions setup;
    setup.push(9).push("sitepic").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    setup.push(fileServer + "movieparts/sitepic.png")
        .push(1)
        .var("sitepic")
        .push("loadMovie")
        .callMethod()
        .pop();
    // The movie's variables go as the form's body; the answer's become the movie's.
    setup.setVar("greeting", "hello");
    setup.push("POST").push(fileServer + "form/answer.txt").push(2).var("_root").push("loadVariables");
    setup.callMethod().pop();
    // A form of 2 MiB, more than a movie may send.
    setup.append(enginetest::longText("big", "", "0123456789abcdef", 17));
    setup.push(14).push("bigform").push(2).var("_root").push("createEmptyMovieClip").callMethod().pop();
    setup.var("bigform").push("big").var("big").setMember();
    setup.push("POST").push(fileServer + "form/big.txt").push(2).var("bigform").push("loadVariables");
    setup.callMethod().pop();

    struct Case {
        const char* what;
        bool trusted;
    } cases[] = {{"trusted", true}, {"another authority", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir_ / "client.out");
        const size_t formsBefore = site_->updateServer().bodies().size();
        std::vector<std::string> env;
        // The router's certificate: a store that holds nothing of the file server's.
        if (!c.trusted)
            env.push_back("GC_UPDATE_CAFILE=" + (site_->clientDir() / "resources/poker.dat").string());
        putLoginMovie(std::string("https-") + (c.trusted ? "t" : "u") + "-{sitepic._width}-{reply}", setup,
                      45);
        startEngineClient(env);
        const std::optional<std::string> seen = loginHolding(std::string("https-") + (c.trusted ? "t" : "u"));
        ASSERT_TRUE(seen) << clientOutput();
        const std::vector<std::string> bodies = site_->updateServer().bodies();
        if (c.trusted) {
            EXPECT_NE(seen->find("-70-pong"), std::string::npos) << *seen;
            // A real POST, with the movie's variables as its body.
            ASSERT_EQ(bodies.size(), formsBefore + 1);
            EXPECT_EQ(bodies.back().rfind("POST /files/form/answer.txt ", 0), 0u) << bodies.back();
            EXPECT_NE(bodies.back().find("greeting=hello"), std::string::npos) << bodies.back();
            EXPECT_TRUE(
                waitForOutput("Movie login.dat asked for " + fileServer + "form/big.txt; refused", 60s))
                << clientOutput();
            // Why follows on a line of its own.
            EXPECT_TRUE(waitForOutput("more than the 1048576 a movie may send", 60s)) << clientOutput();
            EXPECT_EQ(clientOutput().find("asked for " + fileServer + "movieparts"), std::string::npos)
                << clientOutput();
        } else {
            EXPECT_EQ(seen->find("pong"), std::string::npos) << *seen;
            EXPECT_EQ(seen->find("-70"), std::string::npos) << *seen;
            for (const std::string file : {"movieparts/sitepic.png", "form/answer.txt"}) {
                EXPECT_TRUE(
                    waitForOutput("Movie login.dat asked for " + fileServer + file + "; refused", 60s))
                    << clientOutput();
            }
            EXPECT_NE(clientOutput().find("certificate"), std::string::npos) << clientOutput();
            EXPECT_EQ(bodies.size(), formsBefore) << "the untrusted server was sent the form";
        }
        watch();
        client_->signal(SIGTERM);
        auto status = client_->wait(90s);
        ASSERT_TRUE(status) << "the client did not end\n" << clientOutput();
        client_.reset();
    }
}

}  // namespace
}  // namespace e2e
