#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ClientPropertiesFiles.h"
#include "support/LoopbackHttpServer.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A client started in a folder of its own, with control over its environment
// and the signals it gets.
class ClientProcess {
public:
    ClientProcess(const fs::path& exe, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_adddup2(&fa, out[1], 2);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addchdir_np(&fa, "/");  // the client finds its own folder
        std::vector<std::string> argvStore{exe.string()};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (auto& a : argvStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        envStore_ = env;
        for (auto& e : envStore_) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        outFd_ = out[0];
        fcntl(outFd_, F_SETFL, O_NONBLOCK);
    }
    ~ClientProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (outFd_ >= 0) close(outFd_);
    }

    bool started() const { return pid_ > 0; }

    // True once the process handles SIGTERM itself (or has ended).
    bool waitForTerminationHandler(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("SigCgt:", 0) == 0) {
                    unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                    if (mask & (1ULL << (SIGTERM - 1))) return true;
                }
                if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos) return true;
            }
            drain();
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    void terminate() { kill(pid_, SIGTERM); }

    // Waits for the end; false when the time ran out.
    bool wait(std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            drain();
            int status = 0;
            pid_t w = waitpid(pid_, &status, WNOHANG);
            if (w == pid_) {
                ended_ = true;
                exitedNormally_ = WIFEXITED(status);
                exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                drain();
                return true;
            }
            pollfd p{outFd_, POLLIN, 0};
            poll(&p, 1, 20);
        }
        return false;
    }

    bool waitForOutput(const std::string& text, std::chrono::seconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (output_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end) return false;
            pollfd p{outFd_, POLLIN, 0};
            poll(&p, 1, 20);
            drain();
        }
        return true;
    }

    bool exitedNormally() const { return exitedNormally_; }
    int exitCode() const { return exitCode_; }
    const std::string& output() const { return output_; }

private:
    void drain() {
        char buf[4096];
        ssize_t n;
        while ((n = read(outFd_, buf, sizeof buf)) > 0) output_.append(buf, static_cast<size_t>(n));
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    bool ended_ = false;
    bool exitedNormally_ = false;
    int exitCode_ = -1;
    std::string output_;
    std::vector<std::string> envStore_;
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("gc_startup_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(fs::path(GC_INSTALL_DIR) / "client.exe", dir_ / "client.exe");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The files installed beside the client (language texts, images).
    void install() {
        for (const char* name : {"language.dat", "extension"})
            fs::copy(fs::path(GC_INSTALL_DIR) / name, dir_ / name, fs::copy_options::recursive);
    }

    static std::vector<std::string> environment(bool withDisplay = true) {
        // The properties server here speaks plain http.
        std::vector<std::string> env{"PATH=/usr/bin:/bin", "HOME=" + fs::temp_directory_path().string(),
                                     "GC_UPDATE_ALLOWPLAINHTTP=true",
                                     // One client per test folder, whatever else runs meanwhile.
                                     "GC_INSTANCE_LOCKFOLDER=."};
        if (withDisplay) env.push_back("QT_QPA_PLATFORM=offscreen");
        return env;
    }

    static void writeScript(const fs::path& file, const std::string& body) {
        std::ofstream(file) << "#!/bin/sh\n" << body;
        fs::permissions(file, fs::perms::owner_all);
    }

    fs::path dir_;
};

// With nothing beside it the client cannot load its logo: it shows the error
// window, which waits for the player; a termination request closes it and the
// process ends with exit code 0.
TEST_F(Startup, ClientWithNoFilesEndsWithExitCodeZero) {
    ClientProcess p(dir_ / "client.exe", {}, environment());
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.waitForTerminationHandler(60s));
    EXPECT_FALSE(p.wait(1s)) << "the error window waits for the player\n" << p.output();
    p.terminate();
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_TRUE(p.exitedNormally());
    // The hub was never built.
    EXPECT_EQ(p.output().find("Thread started: ClientEventMgr"), std::string::npos) << p.output();
    EXPECT_EQ(p.exitCode(), 0) << p.output();
}

// A complete start runs the event loop until the client is closed; closing
// goes through the closing thread and ends with exit code 0.
TEST_F(Startup, InstalledClientRunsUntilClosed) {
    install();
    auto props = testsupport::validClientProperties();
    // The closing thread's line below is a debug line.
    props["gameclient.showmessages"] = "true";
    std::string properties = testsupport::encipheredProperties(props);
    testsupport::LoopbackHttpServer server([&](const testsupport::HttpRequest&) {
        return testsupport::HttpAnswer{200, properties};
    });
    testsupport::writeStartupFile(
        dir_, {{"casino.id", "3"}, {"environment.id", "1"}, {"properties.url", server.url("/p")}});
    ClientProcess p(dir_ / "client.exe", {}, environment());
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.waitForTerminationHandler(60s));
    // Still running: only closing ends it.
    EXPECT_FALSE(p.wait(1s)) << p.output();
    p.terminate();
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_EQ(p.exitCode(), 0) << p.output();
    EXPECT_NE(p.output().find("Thread started: GameClient (closeClient)\n"), std::string::npos) << p.output();
}

TEST_F(Startup, NoDisplayIsReportedAndEndsWithExitCodeZero) {
    ClientProcess p(dir_ / "client.exe", {}, environment(false));
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_NE(p.output().find("No display"), std::string::npos) << p.output();
}

TEST_F(Startup, UpdateModeWithoutUpdaterEndsWithExitCodeZero) {
    ClientProcess p(dir_ / "client.exe", {"-U"}, environment());
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_EQ(p.exitCode(), 0);
    const std::string& out = p.output();
    auto running = out.find("Running in update mode");
    auto none = out.find("No new upgrade exe exists");
    auto missing =
        out.find("Upgrade exe does not exist when trying to execute: " + (dir_ / "refitter.exe").string());
    EXPECT_NE(running, std::string::npos) << out;
    EXPECT_NE(none, std::string::npos) << out;
    EXPECT_NE(missing, std::string::npos) << out;
    EXPECT_LT(running, none);
}

// A downloaded updater replaces the old one and is started with the client's
// arguments less the update switches.
TEST_F(Startup, UpdateModePutsTheDownloadedUpdaterInPlaceAndStartsIt) {
    writeScript(dir_ / "refitter.exe", "echo old > ran.txt\n");
    writeScript(dir_ / "_tmp_refitter.exe",
                "pwd > ran.txt; for a in \"$@\"; do echo \"[$a]\" >> ran.txt; done\n");
    ClientProcess p(dir_ / "client.exe", {"-u", "-a=7 x", "-SU", "-d=800,600"}, environment());
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_EQ(p.exitCode(), 0);
    std::string expected = fs::canonical(dir_).string() + "\n[-a=7 x]\n[-d=800,600]\n";
    std::string got;
    for (int i = 0; i < 3000 && got != expected; ++i) {
        std::ifstream f(dir_ / "ran.txt");
        got.assign(std::istreambuf_iterator<char>(f), {});
        if (got != expected) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(got, expected) << p.output();
}

// The updater the client starts gets only standard input, output and error: a descriptor the
// client holds open (as it holds its web engine's sockets) stays behind, so the engine's helpers
// see the client end.
TEST_F(Startup, TheUpdaterGetsOnlyTheStandardStreams) {
    // A stand-in that notes its arguments and the descriptors it was given.
    fs::copy_file(fs::path(GC_TEST_BIN_DIR) / "update_fake_client", dir_ / "refitter.exe");
    int held[2];
    ASSERT_EQ(pipe(held), 0);  // inheritable: the client gets it from the test
    ClientProcess p(dir_ / "client.exe", {"-u", "-a=7"}, environment());
    close(held[0]);
    close(held[1]);
    ASSERT_TRUE(p.started());
    ASSERT_TRUE(p.wait(60s)) << p.output();
    EXPECT_EQ(p.exitCode(), 0);
    for (int i = 0; i < 3000 && !fs::exists(dir_ / "client-args.txt"); ++i) std::this_thread::sleep_for(10ms);
    std::ifstream args(dir_ / "client-args.txt");
    std::string text((std::istreambuf_iterator<char>(args)), {});
    EXPECT_EQ(text, "previous-ended=0\n-a=7\n") << p.output();
    std::ifstream fds(dir_ / "client-fds.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(fds)), {}), "") << p.output();
}

}  // namespace
