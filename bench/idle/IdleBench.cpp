// What the client costs at rest and how soon its screens come, as a person meets them: the
// client built here, started against the sandbox site on a virtual screen, plays the sandbox's
// SWF movies with its engine; the driver logs in through the login movie's form with the mouse
// and keyboard, and from the moment each screen is drawn counts the CPU time of the client and of
// every process it started (the web engine's) over a span: what the screen costs from when a person
// sees it, its settling after the first picture included.
//
// Usage: idle_bench [--rest SECONDS] [--starts N] [--tables 0|1|4|8] [--deal 0|1]
//                   [--trace 1]
// (GC_IDLE_INSTALL_DIR, GC_IDLE_MOVIES: another build's client folder and sandbox movies.)
// It prints, for the login screen, the lobby, and the lobby with one, four and eight tables (up to
// --tables), the CPU seconds over the span and the share of one core (with the threads that used
// most, by process kind and thread name), and the memory (PSS) of the client and its web processes
// at the span's end, by process kind. With --deal 0 (the default) nobody deals at the tables:
// the client at rest; with --deal 1 the tables' bots play hand after hand while the player
// watches: the client in play. Also the times from the
// process start to the login movie drawn (the first start in a fresh folder is cold, the next
// ones warm) and from the click on "Log in" to the lobby drawn. Lines of the form
// "name: value" for bench/figures.md. With --trace 1, each of those times is followed by the
// client's own steps on the way (GC_START_TRACE), in seconds from the same start.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "SandboxMessages.h"
#include "SandboxPokerTables.h"
#include "SandboxSite.h"
#include "VirtualScreen.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Every sandbox movie is 800 by 600 and draws a band of its own colour across its top and a
// stripe of it across its foot.
constexpr int MOVIE_WIDTH = 800;
constexpr int MOVIE_HEIGHT = 600;
constexpr uint32_t LOGIN_BAND = 0x14213d;
constexpr uint32_t LOBBY_BAND = 0x0e5a40;
constexpr uint32_t TABLE_BAND = 0x40916c;
// The sandbox's bar (extensionbar.movie) has eight slots: the lobby, the cashier and, with no hand-history
// viewer open, six tables.
constexpr int BAR_ENTRIES = 8;

struct Place {
    int x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    int sx(int movieX) const { return x + static_cast<int>(movieX * scaleX); }
    int sy(int movieY) const { return y + static_cast<int>(movieY * scaleY); }
};

// Whether a pixel of a screen read (blue, green, red, unused) has the colour 0xRRGGBB.
bool hasColour(const uint8_t* pixel, uint32_t colour) {
    return (static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[1]) << 8 | pixel[0]) ==
           colour;
}

// Where a table's movie writes the table's name in its band (its "title" field), in the movie's
// points: left of the balance, which the band also holds.
constexpr int TITLE_LEFT = 10, TITLE_RIGHT = 570, TITLE_TOP = 6, TITLE_BOTTOM = 28;

// Where the movie whose band has this colour lies, when it is on the screen now; with `title`, the
// pixels of a table movie's title field as well.
std::optional<Place> findMovie(const e2e::VirtualScreen& screen, uint32_t band,
                               std::vector<uint8_t>* title = nullptr) {
    int w = 0, h = 0;
    const uint8_t* data = screen.grab(&w, &h);
    if (!data) return std::nullopt;
    int left = w, right = -1, top = h, bottom = -1, count = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &data[(static_cast<size_t>(y) * w + x) * 4];
            if (!hasColour(p, band)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            ++count;
        }
    if (count < 2000 || bottom - top < 100) return std::nullopt;
    const Place at{left, top, (right - left + 1) / static_cast<double>(MOVIE_WIDTH),
                   (bottom - top + 1) / static_cast<double>(MOVIE_HEIGHT)};
    if (title) {
        title->clear();
        const int x0 = std::clamp(at.sx(TITLE_LEFT), 0, w), x1 = std::clamp(at.sx(TITLE_RIGHT), x0, w);
        for (int y = std::max(0, at.sy(TITLE_TOP)); y < std::min(h, at.sy(TITLE_BOTTOM)); ++y)
            title->insert(title->end(), &data[(static_cast<size_t>(y) * w + x0) * 4],
                          &data[(static_cast<size_t>(y) * w + x1) * 4]);
    }
    return at;
}

// Whether the band's colour shows on the screen, from every 16th row: a sixteenth of a whole
// screen's read, so that it can be looked for every 20 ms without the one-threaded X server
// keeping the client's own requests waiting.
bool bandShows(const std::string& display, uint32_t band) {
    constexpr int STEP = 16;
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const int w = s->width_in_pixels, h = s->height_in_pixels;
    std::vector<xcb_get_image_cookie_t> rows;
    for (int y = 0; y < h; y += STEP)
        rows.push_back(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, 0, static_cast<int16_t>(y),
                                     static_cast<uint16_t>(w), 1, ~0u));
    int count = 0;
    for (const auto& row : rows) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, row, nullptr);
        if (!reply) continue;
        const uint8_t* d = xcb_get_image_data(reply);
        const int length = xcb_get_image_data_length(reply);
        for (int i = 0; i + 3 < length && i < w * 4; i += 4)
            if (hasColour(d + i, band)) ++count;
        free(reply);
    }
    xcb_disconnect(c);
    // A movie (findMovie: 2000 points, 100 rows) shows at least six rows of its band here.
    return count >= 2000 / STEP / 2;
}

// Where the movie is once it shows; `shownAt`, when given, is when its band was first seen (before
// the whole screen was read to place it).
std::optional<Place> waitForMovie(const e2e::VirtualScreen& screen, uint32_t band,
                                  std::chrono::seconds timeout, Clock::time_point* shownAt = nullptr,
                                  const std::function<bool()>& alive = nullptr) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        if (alive && !alive()) return std::nullopt;
        const auto now = Clock::now();
        if (bandShows(screen.display(), band))
            if (auto at = findMovie(screen, band)) {
                if (shownAt) *shownAt = now;
                return at;
            }
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

// The process and every process below it (the web engine's), from /proc.
std::set<pid_t> family(pid_t root) {
    std::map<pid_t, std::vector<pid_t>> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        children[parent].push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::set<pid_t> out{root};
    std::vector<pid_t> todo{root};
    while (!todo.empty()) {
        const pid_t p = todo.back();
        todo.pop_back();
        for (pid_t c : children[p])
            if (out.insert(c).second) todo.push_back(c);
    }
    return out;
}

// User and system CPU seconds a process has used so far; 0 once it is gone.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string f; rest >> f;) fields.push_back(f);
    // Fields 14 and 15 of the line (utime, stime), counted here from field 3.
    if (fields.size() < 13) return 0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = 0;
    in >> one;
    return one;
}

std::string processKind(pid_t pid, pid_t client);

// The kind of a process's parent (processKind), or "" for none.
std::string parentKind(pid_t pid, pid_t client) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line) || pid == client) return "";
    const auto close = line.rfind(')');
    if (close == std::string::npos) return "";
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent > 1 ? processKind(parent, client) : "";
}

// What a web process is, from its command line: "renderer", "zygote", "utility", ...
std::string processKind(pid_t pid, pid_t client) {
    if (pid == client) return "client";
    // A renderer is forked from a zygote and keeps its command line: a zygote's child.
    if (parentKind(pid, client) == "zygote") return "renderer";
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string arg;
    while (std::getline(in, arg, '\0'))
        if (arg.rfind("--type=", 0) == 0) return arg.substr(7);
    return "web";
}

// The threads of a process by name (several threads may share one: the rasteriser's), with the
// CPU seconds each name has used so far.
std::map<std::string, double> threadSeconds(pid_t pid) {
    std::map<std::string, double> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(entry.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        const auto open = line.find('(');
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::vector<std::string> fields;
        for (std::string f; rest >> f;) fields.push_back(f);
        if (fields.size() < 13) continue;
        out[line.substr(open + 1, close - open - 1)] +=
            (std::stod(fields[11]) + std::stod(fields[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return out;
}

// A process's proportional set size (its private pages and its share of those it shares), in kB,
// from /proc/<pid>/smaps_rollup; and of it, anonymous memory, mapped files and shared memory.
struct Memory {
    long pss = 0, anon = 0, file = 0, shmem = 0;
    int processes = 0;
    void add(const Memory& m) {
        pss += m.pss;
        anon += m.anon;
        file += m.file;
        shmem += m.shmem;
        processes += m.processes;
    }
};

Memory memoryOf(pid_t pid) {
    Memory m;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        long kb = 0;
        if (!(fields >> name >> kb)) continue;
        if (name == "Pss:") m.pss = kb;
        if (name == "Pss_Anon:") m.anon = kb;
        if (name == "Pss_File:") m.file = kb;
        if (name == "Pss_Shmem:") m.shmem = kb;
    }
    m.processes = m.pss > 0;
    return m;
}

struct Rest {
    double client = 0;  // the client process
    double web = 0;     // its web engine's processes
    // "process kind / thread name" -> CPU seconds within the span, for finding where it goes.
    std::map<std::string, double> threads;
    // Memory at the span's end, by process kind ("client", "renderer", "gpu-process", ...).
    std::map<std::string, Memory> memory;
};

// CPU of the client and its children over the span; processes that come or go meanwhile count
// with what they used within it (threads that end within it are missed by the breakdown only).
Rest measureRest(pid_t client, std::chrono::seconds span) {
    std::map<pid_t, double> before;
    std::map<pid_t, std::map<std::string, double>> threadsBefore;
    for (pid_t p : family(client)) {
        before[p] = cpuSeconds(p);
        threadsBefore[p] = threadSeconds(p);
    }
    std::this_thread::sleep_for(span);
    Rest r;
    for (pid_t p : family(client)) {
        const double used = cpuSeconds(p) - (before.count(p) ? before[p] : 0);
        (p == client ? r.client : r.web) += used;
        const std::string kind = processKind(p, client);
        r.memory[kind].add(memoryOf(p));
        for (const auto& [name, seconds] : threadSeconds(p)) {
            const double was = threadsBefore[p].count(name) ? threadsBefore[p][name] : 0;
            if (seconds - was > 0) r.threads[kind + " / " + name] += seconds - was;
        }
    }
    return r;
}

struct Options {
    int restSeconds = 30;
    int starts = 3;
    int tables = 8;     // measured with 1, 4 and 8 tables open, up to this many
    bool deal = false;  // whether the tables' bots deal (play) or nobody does (rest)
    bool trace = false;
};

// The client's steps (GC_START_TRACE lines: "<monotonic seconds> <step>") from `from` on, each
// in seconds after it. The steady clock is the monotonic one the client stamps with.
void printSteps(const fs::path& file, Clock::time_point from) {
    const double origin = std::chrono::duration<double>(from.time_since_epoch()).count();
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos) continue;
        const double at = std::atof(line.substr(0, blank).c_str());
        if (at + 0.0005 < origin) continue;
        std::printf("    %6.2f s  %s\n", at - origin, line.substr(blank + 1).c_str());
    }
    std::fflush(stdout);
}

class Run {
public:
    explicit Run(const Options& o) : options_(o) {
        char tmpl[] = "/tmp/gc-idle-bench-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no work folder");
        dir_ = tmpl;
        try {
            setUp(o);
        } catch (...) {
            // No destructor runs for a run that did not start: its site, screen and folder go here.
            screen_.reset();
            site_.reset();
            std::error_code ec;
            fs::remove_all(dir_, ec);
            throw;
        }
    }
    void setUp(const Options& o) {
        sandbox::SandboxSite::Options s;
        // GC_IDLE_INSTALL_DIR and GC_IDLE_MOVIES name another build's client and movies, to
        // measure it beside this one.
        const char* install = std::getenv("GC_IDLE_INSTALL_DIR");
        const char* movies = std::getenv("GC_IDLE_MOVIES");
        s.installDir = install ? install : GC_INSTALL_DIR;
        s.siteDir = dir_;
        s.swfMovies = movies ? movies : GC_SANDBOX_MOVIES;
        // GC_IDLE_TRACE: the client's debug messages in its output, for finding why a step fails.
        if (std::getenv("GC_IDLE_TRACE")) s.extraProperties["gameclient.showmessages"] = "true";
        // At rest the tables wait for the player to sit, which he never does: nobody deals. In play
        // their bots deal hand after hand while he watches, at the sandbox's usual pace.
        sandbox::SandboxPokerTables::Settings tables;
        tables.waitForPlayer = !o.deal;
        sandbox::SandboxPokerTables::configure(tables);
        site_ = std::make_unique<sandbox::SandboxSite>(s);
        if (!fs::exists(site_->clientDir() / "engine" / "ruffle.js"))
            throw std::runtime_error("the client has no movie engine files (scripts/setup-deps)");
        screen_ = std::make_unique<e2e::VirtualScreen>(dir_);
        if (screen_->display().empty()) throw std::runtime_error("no virtual screen");
    }
    ~Run() {
        stopClient();
        screen_.reset();
        site_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Starts the client; the seconds until its login movie is drawn, or none.
    std::optional<double> startClient() {
        std::error_code ec;
        fs::remove(tracePath(), ec);
        startedAt_ = Clock::now();
        client_ = std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{site_->clientProgram().string()}, site_->clientDir(),
            std::vector<std::string>{"QT_QPA_PLATFORM=xcb", screen_->displayEnv(),
                                     "GC_MOVIE_ENGINE=" + (site_->clientDir() / "engine").string(),
                                     "GC_START_TRACE=" + tracePath().string(),
                                     // The movies trace what their fields show: how a table is
                                     // known to show its own name (openTables).
                                     "GC_MOVIE_ENGINE_TRACE=1"},
            dir_ / "client.out");
        Clock::time_point shown;
        login_ = waitForMovie(*screen_, LOGIN_BAND, 180s, &shown, [this] { return client_->running(); });
        if (!login_) return std::nullopt;
        return std::chrono::duration<double>(shown - startedAt_).count();
    }

    void stopClient() {
        if (!client_) return;
        client_->signal(SIGTERM);
        if (!client_->wait(60s)) client_->signal(SIGKILL);
        client_->wait(10s);
        client_.reset();
    }

    // Types the name and password into the login movie and clicks "Log in"; the seconds until
    // the lobby movie is drawn, or none.
    std::optional<double> logIn() {
        if (!login_) return std::nullopt;
        // The form answers once the movie is linked; give it the time a person would.
        std::this_thread::sleep_for(2s);
        typeInto(*login_, 480, 172, "alice");
        typeInto(*login_, 480, 217, "sandbox");
        startedAt_ = Clock::now();
        screen_->click(login_->sx(480), login_->sy(307));
        Clock::time_point shown;
        lobby_ = waitForMovie(*screen_, LOBBY_BAND, 180s, &shown);
        if (!lobby_) return std::nullopt;
        return std::chrono::duration<double>(shown - startedAt_).count();
    }

    // Opens tables until `count` are open, each seated by the site as a tournament's start seats
    // a player: the play-money hold'em tables the sandbox's lobby lists, then its real-money ones
    // that have a free seat (all play the same table movie). A table opens as the window's current
    // panel, or behind it as an entry of the window's bar, which a person clicks. It counts as drawn
    // when its movie traced its own name in its title field and the title on the screen then stays
    // still and differs from every earlier table's: the table's name, not the generic "Poker table"
    // nor another table's. A table beyond the bar's entries cannot be brought forward: it counts
    // once its movie, behind the one shown, traced its name. A table that never draws ends the
    // opening with false.
    bool openTables(int count) {
        const std::vector<sandbox::SandboxPokerTables::Listed> tables = tableChoice();
        while (tables_ < count) {
            if (tables_ >= static_cast<int>(tables.size())) {
                std::printf("the sandbox lists %zu hold'em tables with a free seat, not %d\n", tables.size(),
                            count);
                return false;
            }
            const auto& t = tables[tables_];
            const size_t outputFrom = clientOutput().size();
            site_->router().sendTexts({sandbox::seatNotice(t.id, t.server, t.gameType, t.name)});
            ++tables_;
            const auto end = Clock::now() + 120s;
            std::optional<std::vector<uint8_t>> drawn;
            // The title seen last and how many looks in a row, since the name was traced, saw it.
            std::vector<uint8_t> last;
            int still = 0;
            auto lastClick = Clock::now() - 1h;
            while (!drawn && Clock::now() < end) {
                std::vector<uint8_t> title;
                const auto at = findMovie(*screen_, TABLE_BAND, &title);
                const bool named = tracedTitle(outputFrom, t.name);
                const bool own = at && std::find(titles_.begin(), titles_.end(), title) == titles_.end();
                still = named && own && title == last ? still + 1 : 0;
                last = title;
                // Still for a second after the trace: the frame with the name has been painted.
                if (still >= 3) drawn = title;
                if (drawn) break;
                if (named && tables_ + 2 > BAR_ENTRIES) {
                    std::printf(
                        "table %d (%s) traced its name behind the one shown; the sandbox's bar has no "
                        "entry to bring it forward\n",
                        tables_, t.name.c_str());
                    break;
                }
                // A table after the first opens behind the one shown, as an entry of the window's
                // bar above the movies (Lobby, Cashier, then the tables, 88 apart); a person clicks its
                // name.
                if (at && !own && Clock::now() - lastClick > 3s) {
                    screen_->click(at->sx(2 + 88 * (tables_ + 1) + 30),
                                   at->y - static_cast<int>(20 * at->scaleY));
                    lastClick = Clock::now();
                }
                std::this_thread::sleep_for(300ms);
            }
            if (!drawn && tables_ + 2 > BAR_ENTRIES && tracedTitle(outputFrom, t.name)) continue;
            if (!drawn) {
                std::printf("table %d (%s) did not draw its name; the end of the client's output:\n%s\n",
                            tables_, t.name.c_str(), clientOutputTail().c_str());
                return false;
            }
            titles_.push_back(*drawn);
        }
        return true;
    }

    // From now, when the screen was found drawn: a span that began after a fixed wait would leave
    // out what the screen costs as it settles, and count it on a slow machine but not on a fast one.
    Rest rest() { return measureRest(client_->pid(), std::chrono::seconds(options_.restSeconds)); }

    bool clientRunning() { return client_ && client_->running(); }
    std::string clientOutput() const {
        std::ifstream in(dir_ / "client.out");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The end of what the client wrote, for finding why it stopped (its folder goes with the run).
    std::string clientOutputTail() const {
        const std::string text = clientOutput();
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }

    // The client's steps since the last start or click.
    void printSteps() const { ::printSteps(tracePath(), startedAt_); }

private:
    // The tables to open, in order: play money first.
    static std::vector<sandbox::SandboxPokerTables::Listed> tableChoice() {
        std::vector<sandbox::SandboxPokerTables::Listed> out;
        for (bool realMoney : {false, true})
            for (const auto& t : sandbox::SandboxPokerTables::listedTables())
                if (t.realMoney == realMoney && !t.full && t.limit.size() == 1 && isHoldem(t))
                    out.push_back(t);
        return out;
    }
    // Hold'em, not Omaha: the lobby's hold'em categories list game types 1 and 2.
    static bool isHoldem(const sandbox::SandboxPokerTables::Listed& t) {
        return t.gameType == 1 || t.gameType == 2;
    }

    // Whether a table movie traced, after `from` in the client's output, that its title field
    // shows this name (the name alone or followed by more).
    bool tracedTitle(size_t from, const std::string& name) const {
        const std::string output = clientOutput();
        const std::string marker = " shows title: «" + name;
        for (size_t at = output.find(marker, from); at != std::string::npos;
             at = output.find(marker, at + 1)) {
            const std::string next = output.substr(at + marker.size(), 2);
            if (next.rfind(" ", 0) == 0 || next == "»") return true;
        }
        return false;
    }

    void typeInto(const Place& at, int x, int y, const std::string& text) {
        screen_->click(at.sx(x), at.sy(y));
        screen_->run({"xdotool", "key", "ctrl+a", "BackSpace"});
        screen_->run({"xdotool", "type", "--delay", "30", text});
    }

    Options options_;
    fs::path dir_;
    std::unique_ptr<sandbox::SandboxSite> site_;
    std::unique_ptr<e2e::VirtualScreen> screen_;
    std::unique_ptr<sandbox::ChildProcess> client_;
    fs::path tracePath() const { return dir_ / "start-trace.txt"; }

    std::optional<Place> login_, lobby_;
    int tables_ = 0;
    // The title fields of the tables drawn so far, as the screen showed them.
    std::vector<std::vector<uint8_t>> titles_;
    Clock::time_point startedAt_;
};

void report(const std::string& name, const Rest& r, int seconds) {
    const double total = r.client + r.web;
    std::printf("%s: client %.2f s, web %.2f s, together %.2f s of %d s = %.1f %% of a core (load %.1f)\n",
                name.c_str(), r.client, r.web, total, seconds, 100.0 * total / seconds, loadAverage());
    // The threads that used the most, each with its share of one core.
    std::vector<std::pair<double, std::string>> threads;
    for (const auto& [thread, used] : r.threads) threads.emplace_back(used, thread);
    std::sort(threads.rbegin(), threads.rend());
    for (size_t i = 0; i < threads.size() && i < 8 && threads[i].first >= 0.05; ++i)
        std::printf("    %-40s %.2f s = %.1f %%\n", threads[i].second.c_str(), threads[i].first,
                    100.0 * threads[i].first / seconds);
    // The memory of the client and its web processes at the span's end, then by kind of process.
    Memory all;
    for (const auto& [kind, m] : r.memory) all.add(m);
    std::printf("%s PSS: %.1f MB in %d processes (anonymous %.1f, files %.1f, shared %.1f MB)\n",
                name.c_str(), all.pss / 1024.0, all.processes, all.anon / 1024.0, all.file / 1024.0,
                all.shmem / 1024.0);
    for (const auto& [kind, m] : r.memory)
        std::printf("    %-40s %.1f MB in %d (anonymous %.1f, files %.1f, shared %.1f MB)\n", kind.c_str(),
                    m.pss / 1024.0, m.processes, m.anon / 1024.0, m.file / 1024.0, m.shmem / 1024.0);
    std::fflush(stdout);
}

void time(const std::string& name, const std::optional<double>& seconds) {
    if (seconds)
        std::printf("%s: %.2f s (load %.1f)\n", name.c_str(), *seconds, loadAverage());
    else
        std::printf("%s: not reached\n", name.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--rest") o.restSeconds = value;
        if (flag == "--starts") o.starts = value;
        if (flag == "--tables") o.tables = value;
        if (flag == "--trace") o.trace = value != 0;
        if (flag == "--deal") o.deal = value != 0;
    }
    try {
        Run run(o);
        // The first start in the fresh folder is cold; each later one is warm (the same files,
        // read before, and what the engine keeps between starts).
        for (int i = 0; i < o.starts; ++i) {
            const std::optional<double> drawn = run.startClient();
            time(i == 0 ? "start to login drawn, cold" : "start to login drawn, warm", drawn);
            if (o.trace || !drawn) run.printSteps();
            if (!drawn)
                std::printf("the client is %s; the end of its output:\n%s\n",
                            run.clientRunning() ? "running" : "gone", run.clientOutputTail().c_str());
            if (i + 1 < o.starts) run.stopClient();
        }
        if (!run.clientRunning()) {
            std::printf("the client is not running; the end of its output:\n%s\n",
                        run.clientOutputTail().c_str());
            return 1;
        }
        report("login screen at rest", run.rest(), o.restSeconds);
        time("Log in to lobby drawn", run.logIn());
        if (o.trace) run.printSteps();
        report("lobby at rest", run.rest(), o.restSeconds);
        for (int count : {1, 4, 8}) {
            if (count > o.tables) break;
            if (!run.openTables(count)) {
                std::printf("a table did not open\n");
                break;
            }
            report("lobby and " + std::to_string(count) + (count == 1 ? " table " : " tables ") +
                       (o.deal ? "dealing" : "at rest"),
                   run.rest(), o.restSeconds);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "idle_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
