#pragma once
// A virtual X screen of the test's own, for a client that the test works as the player does:
// xdotool finds its windows, moves the pointer and clicks.
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

// Reads the whole screen, 32 bits a pixel (blue, green, red, unused), straight from the server.
// A test looks several times a second for as long as a movie takes: each look through the
// connection would be five megabytes sent over a socket into a buffer of its own. The server
// writes the picture instead into memory shared with it, kept for the next look; a server
// without shared memory sends it as before.
class ScreenReader {
public:
    explicit ScreenReader(std::string display) : display_(std::move(display)) {}
    ~ScreenReader() { close(); }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The picture, valid until the next read; null when the screen cannot be read.
    const uint8_t* read(int* width, int* height) {
        if (!connection_ || xcb_connection_has_error(connection_)) {
            close();
            open();
        }
        if (!connection_) return nullptr;
        *width = width_;
        *height = height_;
        const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
        if (shared_) {
            auto* reply = xcb_shm_get_image_reply(
                connection_,
                xcb_shm_get_image(connection_, root_, 0, 0, static_cast<uint16_t>(width_),
                                  static_cast<uint16_t>(height_), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_,
                                  0),
                nullptr);
            const bool whole = reply && reply->size >= bytes;
            free(reply);
            if (whole) return static_cast<const uint8_t*>(memory_);
            return nullptr;
        }
        auto* reply = xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, static_cast<uint16_t>(width_),
                          static_cast<uint16_t>(height_), ~0u),
            nullptr);
        if (!reply) return nullptr;
        const uint8_t* d = xcb_get_image_data(reply);
        copy_.assign(d, d + xcb_get_image_data_length(reply));
        free(reply);
        return copy_.size() >= bytes ? copy_.data() : nullptr;
    }

private:
    void open() {
        connection_ = xcb_connect(display_.c_str(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            close();
            return;
        }
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        auto* version = xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr);
        const bool hasShm = version != nullptr;
        free(version);
        if (!hasShm) return;
        const size_t bytes = static_cast<size_t>(width_) * height_ * 4;
        const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0) return;
        void* memory = ::shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            ::shmctl(id, IPC_RMID, nullptr);
            return;
        }
        const xcb_shm_seg_t segment = xcb_generate_id(connection_);
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, id, 0));
        // Marked for removal once both sides have it: it goes with the last of them, also
        // when the test is killed.
        ::shmctl(id, IPC_RMID, nullptr);
        if (error) {
            free(error);
            ::shmdt(memory);
            return;
        }
        memory_ = memory;
        segment_ = segment;
        shared_ = true;
    }

    void close() {
        if (connection_ && shared_ && !xcb_connection_has_error(connection_))
            xcb_shm_detach(connection_, segment_);
        if (connection_) xcb_disconnect(connection_);
        if (memory_) ::shmdt(memory_);
        connection_ = nullptr;
        memory_ = nullptr;
        shared_ = false;
    }

    std::string display_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0, height_ = 0;
    bool shared_ = false;
    xcb_shm_seg_t segment_ = 0;
    void* memory_ = nullptr;
    std::vector<uint8_t> copy_;
};

// Asks the window manager to close the window, as a pager or `wmctrl -c` does: the _NET_CLOSE_WINDOW
// message to the root window, which the manager answers with the WM_DELETE_WINDOW message it sends
// when the person clicks the window's close box. False when the screen cannot be reached or the
// server refused the message.
inline bool askWindowManagerToClose(const std::string& display, uint32_t window) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    const char* name = "_NET_CLOSE_WINDOW";
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t closeAtom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = closeAtom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = 2;  // from a pager: the person's own request
    bool ok = closeAtom != XCB_ATOM_NONE;
    if (ok) {
        // Checked, and so answered before the connection goes: a server that finds a connection
        // hung up drops what it has not yet read from it, and a message sent just before the
        // disconnect was lost on a busy machine.
        xcb_generic_error_t* error = xcb_request_check(
            c,
            xcb_send_event_checked(c, 0, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                                   reinterpret_cast<const char*>(&event)));
        ok = error == nullptr;
        free(error);
    }
    xcb_disconnect(c);
    return ok;
}

class VirtualScreen {
public:
    // The program's path through PATH, or the name when it is not found.
    static std::string program(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::istringstream dirs(path ? path : "/usr/bin");
        for (std::string dir; std::getline(dirs, dir, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return name;
    }

    // Starts Xvfb on a display number it picks itself; display() is empty when it did not start.
    explicit VirtualScreen(const std::filesystem::path& workDir) : workDir_(workDir) {
        using namespace std::chrono_literals;
        const std::filesystem::path out = workDir_ / "xvfb.out";
        // -displayfd 1: the server writes the number it took to its output, a line of digits.
        // -noreset: by default the server starts over each time its last client leaves, and a
        // client that connects meanwhile (the next client started, a screen read) is refused.
        // -r: no key repeats. A key that xdotool presses and a busy machine lets go of only after
        // the repeat delay was typed twice ("ddora" for "dora").
        server_ = std::make_unique<sandbox::ChildProcess>(
            std::vector<std::string>{program("Xvfb"), "-displayfd", "1", "-noreset", "-r", "-screen", "0",
                                     "1280x1024x24", "-nolisten", "tcp"},
            workDir_, std::vector<std::string>{}, out);
        // As long as only a hang takes: on two busy processors a server took longer than ten
        // seconds to start. A server that fails ends, and so ends the wait.
        const auto end = std::chrono::steady_clock::now() + 120s;
        while (display_.empty() && server_->running() && std::chrono::steady_clock::now() < end) {
            std::ifstream in(out);
            for (std::string line; std::getline(in, line);)
                if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos)
                    display_ = ":" + line;
            if (display_.empty()) std::this_thread::sleep_for(50ms);
        }
    }
    ~VirtualScreen() {
        reader_.reset();
        // Asked to end, the server removes its lock and socket; killed, it would leave them behind.
        if (server_ && server_->running()) {
            server_->signal(SIGTERM);
            server_->wait(std::chrono::seconds(10));
        }
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    const std::string& display() const { return display_; }
    // "DISPLAY=..." for a program that draws on this screen.
    std::string displayEnv() const { return "DISPLAY=" + display_; }

    // The whole screen as ScreenReader reads it: valid until the next grab; null when the screen
    // cannot be read.
    const uint8_t* grab(int* width, int* height) const {
        if (display_.empty()) return nullptr;
        if (!reader_) reader_ = std::make_unique<ScreenReader>(display_);
        return reader_->read(width, height);
    }

    // Runs a tool on this screen and returns its output, or none when it failed.
    std::optional<std::string> run(std::vector<std::string> args) const {
        using namespace std::chrono_literals;
        const std::filesystem::path out = workDir_ / "tool.out";
        std::error_code ec;
        std::filesystem::remove(out, ec);
        args[0] = program(args[0]);
        sandbox::ChildProcess tool(args, workDir_, {displayEnv()}, out);
        auto status = tool.wait(30s);
        if (!status || !status->exited || status->code != 0) return std::nullopt;
        std::ifstream in(out);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The position and size of the first window of a process whose title matches `name` (a regular
    // expression), or none.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::optional<Rect> windowOf(pid_t pid, const std::string& name) const {
        auto ids = run({"xdotool", "search", "--all", "--pid", std::to_string(pid), "--name", name});
        if (!ids) return std::nullopt;
        std::istringstream lines(*ids);
        std::string id;
        if (!std::getline(lines, id) || id.empty()) return std::nullopt;
        auto shape = run({"xdotool", "getwindowgeometry", "--shell", id});
        if (!shape) return std::nullopt;
        Rect r;
        std::istringstream values(*shape);
        for (std::string line; std::getline(values, line);) {
            const auto eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq);
            const int value = std::stoi(line.substr(eq + 1));
            if (key == "X") r.x = value;
            if (key == "Y") r.y = value;
            if (key == "WIDTH") r.width = value;
            if (key == "HEIGHT") r.height = value;
        }
        return r;
    }

    // A window's place on the screen and its size, by its id. Under a window manager the place is
    // where the window's inside is, whatever frame the manager gave it.
    std::optional<Rect> geometryOf(const std::string& id) const {
        const auto said = run({"xwininfo", "-id", id});
        if (!said) return std::nullopt;
        std::map<std::string, int> v;
        std::istringstream lines(*said);
        for (std::string line; std::getline(lines, line);)
            for (const char* key : {"Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"})
                if (const auto at = line.find(std::string(key) + ":"); at != std::string::npos)
                    v[key] = std::atoi(line.c_str() + at + std::strlen(key) + 1);
        if (v.size() != 4) return std::nullopt;
        return Rect{v["Absolute upper-left X"], v["Absolute upper-left Y"], v["Width"], v["Height"]};
    }

    // The first window of a process on show with this size, whatever its title (a dialog of a
    // fixed size), or none.
    std::optional<Rect> shownWindowOfSize(pid_t pid, int width, int height) const {
        const auto ids =
            run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(pid), "--name", "."});
        std::istringstream lines(ids.value_or(""));
        for (std::string id; std::getline(lines, id);)
            if (const auto r = geometryOf(id); r && r->width == width && r->height == height) return r;
        return std::nullopt;
    }

    // The window once it is shown and has stopped moving (a window may be mapped where its parent
    // is before it is placed), or none after the time-out: by default as long as a busy machine
    // needs, as the client sets no time for it.
    std::optional<Rect> settledWindowOf(pid_t pid, const std::string& name,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(60)) const {
        using namespace std::chrono_literals;
        const auto end = std::chrono::steady_clock::now() + timeout;
        std::optional<Rect> last;
        while (std::chrono::steady_clock::now() < end) {
            auto now = windowOf(pid, name);
            if (now && last && now->x == last->x && now->y == last->y && now->width == last->width &&
                now->height == last->height)
                return now;
            last = now;
            std::this_thread::sleep_for(300ms);
        }
        return std::nullopt;
    }

    // A click (or `count` clicks) of the left button at a point of the screen.
    bool click(int x, int y, int count = 1) const {
        // No --sync: it waits for the pointer to move, which it never does when it is there already.
        return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click",
                    "--repeat", std::to_string(count), "--delay", "80", "1"})
            .has_value();
    }

    // Turns of the mouse wheel with the pointer at a point of the screen: down (towards the
    // person) when `turns` is positive, up when negative.
    bool wheel(int x, int y, int turns) const {
        return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1", "click",
                    "--repeat", std::to_string(std::abs(turns)), "--delay", "80", turns > 0 ? "5" : "4"})
            .has_value();
    }

    // A grid's header as one row of pixels near its top shows it, above its labels: where its
    // inside begins and ends (the header shades along its height only, so its inside is light from
    // end to end), and the x of each line drawn at the right end of a section, a pixel darker than
    // both its neighbours three to the left and to the right in this row and the next. None when
    // the screen cannot be read or the row holds no header around `inside`.
    struct HeaderRow {
        int from = 0, to = 0;
        std::vector<int> lines;
    };
    std::optional<HeaderRow> headerRow(int inside, int y) const {
        int width = 0, height = 0;
        const uint8_t* screen = grab(&width, &height);
        if (!screen || y < 0 || y + 1 >= height || inside < 0 || inside >= width) return std::nullopt;
        auto level = [&](int x, int row) {
            const size_t at = (static_cast<size_t>(row) * width + x) * 4;
            return screen[at] + screen[at + 1] + screen[at + 2];
        };
        constexpr int LIGHT = 600;  // of the three channels together
        constexpr int APART = 3;
        constexpr int DARKER = 24;
        if (level(inside, y) < LIGHT) return std::nullopt;
        HeaderRow header;
        // A section's line is dark for a pixel or two only: the inside goes on past it.
        auto light = [&](int x) {
            for (int dx = 0; dx <= APART; ++dx)
                if (x + dx < width && level(x + dx, y) >= LIGHT && x - dx >= 0 && level(x - dx, y) >= LIGHT)
                    return true;
            return false;
        };
        header.from = inside;
        while (header.from > 0 && light(header.from - 1)) --header.from;
        header.to = inside;
        while (header.to + 1 < width && light(header.to + 1)) ++header.to;
        for (int x = header.from + APART; x <= header.to - APART; ++x) {
            bool line = true;
            for (int row : {y, y + 1})
                line = line && level(x, row) + DARKER <= level(x - APART, row) &&
                       level(x, row) + DARKER <= level(x + APART, row);
            // A line one pixel wide or two (antialiased) is one line.
            if (line && (header.lines.empty() || x > header.lines.back() + 1)) header.lines.push_back(x);
        }
        return header;
    }

private:
    std::filesystem::path workDir_;
    std::unique_ptr<sandbox::ChildProcess> server_;
    std::string display_;
    mutable std::unique_ptr<ScreenReader> reader_;
};

}  // namespace e2e
