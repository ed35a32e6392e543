/*
 * Runs a movie in a child process and exchanges tab-separated lines with it over two pipes.
 * start() spawns the program and gives the client's pipe ends to a new object, whose constructor
 * puts a reading thread on the program's output. Calls from the control go out as one escaped line
 * each, written under a lock, while lines coming back are split, unescaped and passed to the
 * control on the reading thread. Shutdown depends on order: the program's input closes first, then
 * the process is awaited, and the reader is joined last.
 */
#include "gaming/client/platform/movie/ExternalMovieRuntime.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "gaming/client/framework/SigpipeGuard.h"
#include "gaming/client/platform/movie/MovieControl.h"

extern char** environ;

namespace gaming::client::movie {

namespace {

// Splitting comes before unescaping: an escaped tab is still a backslash and a "t" here, so it
// cannot pass for a separator. Even an empty line gives one field, which is why readLoop() can
// look at f[0] unchecked.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t') {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    for (auto& f : out) f = ExternalMovieRuntime::unescape(f);
    return out;
}

}  // namespace

std::string ExternalMovieRuntime::escape(const std::string& field) {
    std::string out;
    for (char c : field) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string ExternalMovieRuntime::unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (field[i] != '\\' || i + 1 == field.size()) {
            out.push_back(field[i]);
            continue;
        }
        // The escaped character is consumed together with its backslash, so backslash, backslash,
        // "t" becomes a backslash and a "t", not a tab. An unknown escape gives its second
        // character alone.
        char n = field[++i];
        out.push_back(n == 't' ? '\t' : n == 'n' ? '\n' : n);
    }
    return out;
}

std::shared_ptr<ExternalMovieRuntime> ExternalMovieRuntime::start(const std::string& program,
                                                                  std::weak_ptr<MovieControl> control) {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other programs the client starts; the child's copies
    // at 0 and 1 do not carry the flag.
    if (pipe2(in, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The pipes' other ends, the engine's sockets and the client's locks stay with the client: a
    // movie program holding them would keep the engine's helpers and the lock alive past the client.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    // A process group of its own: a Ctrl+C at the terminal reaches the client, which then closes
    // its movies, and not the movies under it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends are closed here whatever rc says. An open out[1] in the client would keep
    // the reader from seeing the end of the output.
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return nullptr;
    }
    return std::shared_ptr<ExternalMovieRuntime>(
        new ExternalMovieRuntime(pid, in[1], out[0], std::move(control)));
}

ExternalMovieRuntime::ExternalMovieRuntime(pid_t pid, int toProgram, int fromProgram,
                                           std::weak_ptr<MovieControl> control)
    : pid_(pid), toProgram_(toProgram) {
    auto channel = std::make_shared<Channel>();
    channel->fromProgram = fromProgram;
    channel->control = std::move(control);
    reader_ = std::thread([channel] { readLoop(*channel); });
}

ExternalMovieRuntime::Channel::~Channel() {
    if (fromProgram >= 0) ::close(fromProgram);
}

ExternalMovieRuntime::~ExternalMovieRuntime() {
    {
        std::lock_guard<std::mutex> g(writeLock_);
        if (toProgram_ >= 0) ::close(toProgram_);
        toProgram_ = -1;
    }
    // The program ends when its input closes; one that does not is stopped.
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // waitpid gives 0 while the program still runs, so this polls every 10 ms for about two
    // seconds. Any other answer ends the wait, and a program that ended is reaped by it.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (reader_.joinable()) {
        // readLoop() holds the control while calling it. If that is the last reference, the
        // control and this runtime are destroyed on the reading thread, which cannot join itself.
        if (reader_.get_id() == std::this_thread::get_id()) {
            reader_.detach();
        } else {
            reader_.join();
        }
    }
}

void ExternalMovieRuntime::writeLine(const std::string& line) {
    std::lock_guard<std::mutex> g(writeLock_);
    if (toProgram_ < 0) return;
    std::string data = line + "\n";
    // A runtime that has ended must not take the client with it.
    SigpipeGuard noSigpipe;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(toProgram_, data.data() + done, data.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void ExternalMovieRuntime::movieLoaded(const std::string& path) {
    writeLine("load\t" + escape(path));
}

void ExternalMovieRuntime::variableSet(const std::string& name, const std::string& value) {
    writeLine("var\t" + escape(name) + "\t" + escape(value));
}

void ExternalMovieRuntime::movieUnloaded() {
    writeLine("unload");
}

void ExternalMovieRuntime::readLoop(Channel& channel) {
    std::string line;
    char buf[4096];
    while (true) {
        ssize_t n = ::read(channel.fromProgram, buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            // The unfinished line outlives each read, so a message cut at the buffer's end is
            // joined with its rest.
            if (buf[i] != '\n') {
                line.push_back(buf[i]);
                continue;
            }
            std::vector<std::string> f = splitFields(line);
            line.clear();
            auto control = channel.control.lock();
            // With the control gone the output is still drained, so the program does not block on
            // a full pipe.
            if (!control) continue;
            try {
                if (f[0] == "fscommand" && f.size() >= 3) {
                    control->raiseFSCommand(f[1], f[2]);
                } else if (f[0] == "progress" && f.size() >= 2) {
                    control->raiseProgress(std::stoi(f[1]));
                } else if (f[0] == "readystate" && f.size() >= 2) {
                    control->setReadyState(std::stoi(f[1]));
                }
            } catch (const std::exception&) {
                // A malformed number from the runtime is ignored.
            }
        }
    }
}

}  // namespace gaming::client::movie
