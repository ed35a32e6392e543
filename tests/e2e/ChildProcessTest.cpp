// The tests' child processes never outlive them: ending a child ends what it started too, also
// when the child itself ended first, and a child dies with the test process when that is killed
// outright, even when the thread that asked for the child had ended long before.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool alive(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const char state = line[line.rfind(')') + 2];
    return state != 'Z' && state != 'X';
}

bool endsWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (alive(pid)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The number a program wrote to the file, once it is there.
std::optional<pid_t> readPid(const fs::path& file) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(file);
        long pid = 0;
        if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
        std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
}

class ChildProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/gc-child-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(ChildProcessTest, EndingAChildEndsWhatItStartedAlsoWhenTheChildEndedFirst) {
    struct Case {
        const char* name;
        const char* script;  // starts a sleeper in the background and writes its id
        bool childEndsFirst;
    };
    const Case cases[] = {
        {"running child", "sleep 300 & echo $! > grandchild; wait", false},
        {"ended child", "sleep 300 & echo $! > grandchild", true},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "grandchild");
        std::optional<pid_t> grandchild;
        {
            sandbox::ChildProcess child({"/bin/sh", "-c", c.script}, dir_);
            grandchild = readPid(dir_ / "grandchild");
            ASSERT_TRUE(grandchild) << c.name;
            if (c.childEndsFirst) ASSERT_TRUE(child.wait(60s)) << c.name;
            EXPECT_TRUE(alive(*grandchild)) << c.name;
        }
        EXPECT_TRUE(endsWithin(*grandchild, 60s)) << c.name;
    }
}

// Run by the test below as a program of its own: starts a sleeper from a thread that ends at
// once, writes the sleeper's id, and waits to be killed.
TEST_F(ChildProcessTest, HolderOfAChild) {
    const char* report = std::getenv("GC_CHILD_REPORT");
    if (!report) GTEST_SKIP() << "started only by DiesWithTheTestProcessKilledOutright";
    std::unique_ptr<sandbox::ChildProcess> sleeper;
    std::thread([&] {
        sleeper = std::make_unique<sandbox::ChildProcess>(std::vector<std::string>{"/bin/sleep", "300"}, "/");
    }).join();
    // Past the end of the thread that asked for it, the child still runs.
    std::this_thread::sleep_for(300ms);
    if (sleeper->running()) std::ofstream(report) << sleeper->pid();
    std::this_thread::sleep_for(120s);
}

TEST_F(ChildProcessTest, DiesWithTheTestProcessKilledOutright) {
    const fs::path report = dir_ / "sleeper";
    sandbox::ChildProcess holder(
        {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=ChildProcessTest.HolderOfAChild"}, dir_,
        {"GC_CHILD_REPORT=" + report.string()}, dir_ / "holder.out");
    const std::optional<pid_t> sleeper = readPid(report);
    ASSERT_TRUE(sleeper) << "the holder's sleeper did not outlive the thread that started it";
    // As a test runner's time-out does: no chance to clean up.
    ::kill(holder.pid(), SIGKILL);
    ASSERT_TRUE(holder.wait(60s));
    EXPECT_TRUE(endsWithin(*sleeper, 60s));
}

}  // namespace
