// The scripted movie runtime following the sandbox's login script, with this test playing the
// client's side of the loopback link.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Plays the listening end of the link for one connection whose texts are each ended by a NUL byte.
// The port is known as soon as the object exists, but accept() must succeed before send() or
// next(), as conn_ stays -1 until then.
class ClientSide {
public:
    ClientSide() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        // The bind asked for port 0, so the kernel chose a free one; only getsockname() tells
        // which, and tests running side by side don't collide.
        port_ = ntohs(a.sin_port);
    }
    ~ClientSide() {
        if (conn_ >= 0) ::close(conn_);
        ::close(listen_);
    }
    int port() const { return port_; }
    bool accept() {
        pollfd p{listen_, POLLIN, 0};
        // The limit makes a runtime that never connects fail the test instead of hanging it.
        if (::poll(&p, 1, 30000) != 1) return false;
        conn_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        return conn_ >= 0;
    }
    void send(const std::string& text) {
        // Appending the char puts a real NUL in the string, so size() counts it: "abc" goes out as
        // 4 bytes.
        std::string bytes = text + '\0';
        ASSERT_EQ(::write(conn_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // The next NUL-ended text; none after 30 s.
    std::optional<std::string> next() {
        const auto end = std::chrono::steady_clock::now() + 30s;
        // One read may bring several texts or part of one. After "a\0b\0" arrives, this call
        // returns "a" and the next returns "b" without reading.
        while (buffer_.find('\0') == std::string::npos) {
            pollfd p{conn_, POLLIN, 0};
            // Worked out anew each round, so a text that trickles in cannot stretch the 30 s.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return std::nullopt;
            char chunk[512];
            ssize_t n = ::read(conn_, chunk, sizeof chunk);
            // Zero means the peer closed the link; a text without its NUL is not returned.
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        size_t at = buffer_.find('\0');
        std::string text = buffer_.substr(0, at);
        buffer_.erase(0, at + 1);
        return text;
    }

private:
    int listen_ = -1;
    int conn_ = -1;
    int port_ = 0;
    std::string buffer_;
};

TEST(ScriptedRuntime, LoginScriptAnswersTheLoginStateThenLogsInAndAcknowledgesTheRest) {
    // A writable array, because mkdtemp() replaces the X's in place.
    char tmpl[] = "/tmp/gc-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    ClientSide client;
    {
        sandbox::ChildProcess runtime(
            {std::string(GC_TEST_BIN_DIR) + "/scripted_movie"}, dir,
            {"MOVIE_SCRIPT_DIR=" + std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies"}, dir / "runtime.out",
            true);
        // Fields are parted by tabs and commands by newlines. With port 40000 the variable's value
        // is "-3 40000"; the runtime connects to that port and sends "-3" first.
        runtime.writeInput("load\t" + (dir / "extension/login.dat").string() +
                           "\nvar\tm_sInternalState\t-3 " + std::to_string(client.port()) + "\n");
        ASSERT_TRUE(client.accept());
        EXPECT_EQ(client.next(), "-3");

        struct Exchange {
            std::string sent;
            std::vector<std::string> answers;
        };
        const std::vector<Exchange> exchanges{
            // Texts before the one a step waits for get the plain acknowledgement, the
            // checking-for-updates state among them.
            {"game state mute -1", {"game state received complete"}},
            {"game state stateInit 4|false", {"game state received complete"}},
            {"game state stateInit 3|false",
             {"system state stateInit Complete", "system action requestLogin sandbox,sandbox,0"}},
            // After the steps, everything is acknowledged.
            {"game state stateUserProfiles 1,%%,%%,0,0", {"game state received complete"}},
            {"game state loggingIn", {"game state received complete"}},
        };
        for (const auto& e : exchanges) {
            client.send(e.sent);
            // Answers are matched in order, so a surplus one shows up as a mismatch in the
            // following exchange.
            for (const auto& answer : e.answers) EXPECT_EQ(client.next(), answer) << e.sent;
        }
        runtime.writeInput("unload\n");
        runtime.closeInput();
        auto status = runtime.wait(30s);
        ASSERT_TRUE(status);
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
        // Read only after the runtime has ended, when its first line must have been written.
        std::ifstream out(dir / "runtime.out");
        std::string first;
        std::getline(out, first);
        EXPECT_EQ(first, "fscommand\tmovie\tlogin.dat ready complete");
    }
    std::error_code ec;
    // With an error code passed, a failed removal doesn't throw and so doesn't fail the test.
    fs::remove_all(dir, ec);
}

}  // namespace
