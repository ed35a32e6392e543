#pragma once
// A virtual X screen of the test's own, for a client that the test works as the player does:
// xdotool finds its windows, moves the pointer and clicks.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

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

    // Starts Xvfb on the first display number free from `first` on; display() is empty when none
    // started.
    explicit VirtualScreen(const std::filesystem::path& workDir, int first = 70) : workDir_(workDir) {
        using namespace std::chrono_literals;
        for (int n = first; n < first + 40 && !server_; ++n) {
            const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            auto server = std::make_unique<sandbox::ChildProcess>(
                std::vector<std::string>{program("Xvfb"), ":" + std::to_string(n), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp"},
                workDir_, std::vector<std::string>{}, workDir_ / ("xvfb" + std::to_string(n) + ".out"));
            for (int i = 0; i < 100 && server->running() && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(50ms);
            if (server->running() && std::filesystem::exists(socket)) {
                server_ = std::move(server);
                display_ = ":" + std::to_string(n);
            }
        }
    }

    const std::string& display() const { return display_; }
    // "DISPLAY=..." for a program that draws on this screen.
    std::string displayEnv() const { return "DISPLAY=" + display_; }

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

    // The window once it is shown and has stopped moving (a window may be mapped where its parent
    // is before it is placed), or none after the time-out.
    std::optional<Rect> settledWindowOf(pid_t pid, const std::string& name,
                                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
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
        return run({"xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y), "click",
                    "--repeat", std::to_string(count), "--delay", "80", "1"})
            .has_value();
    }

private:
    std::filesystem::path workDir_;
    std::unique_ptr<sandbox::ChildProcess> server_;
    std::string display_;
};

}  // namespace e2e
