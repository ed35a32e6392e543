#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gaming/client/utils/SWTUtils.h"

extern char** environ;

using gaming::client::SWTUtils;

namespace {

TEST(SWTUtilsTest, OverlapNeedsAPositiveArea) {
    struct Case {
        QRect a, b;
        bool overlap;
    };
    const Case cases[] = {
        {{0, 0, 100, 100}, {50, 50, 100, 100}, true},
        {{0, 0, 100, 100}, {10, 10, 5, 5}, true},
        {{0, 0, 100, 100}, {100, 0, 50, 50}, false},  // touching edges only
        {{0, 0, 100, 100}, {0, 100, 50, 50}, false},
        {{0, 0, 100, 100}, {-50, -50, 50, 50}, false},
        {{0, 0, 100, 100}, {-50, -50, 51, 51}, true},
        {{0, 0, 100, 100}, {10, 10, 0, 20}, false},  // no area
        {{0, 0, 100, 100}, {150, 150, -100, -100}, false},
        // Right edges at the largest coordinate a rectangle can hold: x + width
        // no longer fits in an int.
        {QRect(QPoint(INT32_MAX - 99, 0), QPoint(INT32_MAX, 99)), {0, 0, 100, 100}, false},
        {QRect(QPoint(INT32_MAX - 99, 0), QPoint(INT32_MAX, 99)),
         QRect(QPoint(INT32_MAX - 50, 10), QPoint(INT32_MAX, 19)), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SWTUtils::contains(c.a, c.b), c.overlap);
        EXPECT_EQ(SWTUtils::contains(c.b, c.a), c.overlap);
    }
}

TEST(SWTUtilsTest, ExtensionBarOffsetByMonitorSize) {
    const std::tuple<int, int, int> cases[] = {
        {800, 800, 28},   {1024, 768, 35},  {1152, 864, 40}, {1280, 800, 36}, {1280, 1024, 47},
        {1600, 1200, 55}, {2048, 1536, 71}, {1280, 960, 44}, {800, 600, 28},  {1920, 1080, 50},
        {2560, 1440, 67}, {1366, 768, 35},  {0, 0, 0},       {-10, 768, 0},
    };
    for (const auto& [w, h, offset] : cases) {
        EXPECT_EQ(SWTUtils::extensionBarOffsetFor(w, h), offset) << w << "x" << h;
    }
}

TEST(SWTUtilsTest, MonitorIsTheFirstOverlappedOneElseThePrimary) {
    const std::vector<QRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}, {-1600, 0, 1600, 1200}};
    // Half on the first two monitors: the first in the display's order.
    EXPECT_EQ(SWTUtils::chooseMonitor({900, 100, 300, 300}, monitors, 2), 0u);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({900, 100, 300, 300}, monitors, 2), 35);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({1100, 100, 300, 300}, monitors, 0), 47);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({-1700, 100, 300, 300}, monitors, 0), 55);
    // Off every monitor: the primary one.
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({5000, 5000, 300, 300}, monitors, 1), 47);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({5000, 5000, 300, 300}, {}, 0), 0);
}

TEST(SWTUtilsTest, RealScreensAndWindowFlags) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(SWTUtils::getPrimaryMonitor(screen), QGuiApplication::primaryScreen());
    EXPECT_EQ(SWTUtils::getExtensionBarOffset(screen),
              SWTUtils::extensionBarOffsetFor(screen.width(), screen.height()));

    QWindow window;
    SWTUtils::removeShellDecoration(&window);
    EXPECT_TRUE(window.flags().testFlag(Qt::FramelessWindowHint));
    SWTUtils::restoreShellDecoration(&window);
    EXPECT_FALSE(window.flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(window.flags().testFlag(Qt::WindowMinMaxButtonsHint));
    SWTUtils::removeShellDecoration(nullptr);
}

// A marker held by another process, through the system's flock tool.
class MarkerHolder {
public:
    explicit MarkerHolder(const std::filesystem::path& marker) {
        std::string path = marker.string();
        std::vector<char*> argv = {const_cast<char*>("/usr/bin/flock"), path.data(),
                                   const_cast<char*>("/bin/sleep"), const_cast<char*>("60"), nullptr};
        // Its own process group, so that the tool and its command end together.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawn(&pid_, argv[0], nullptr, &attr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawnattr_destroy(&attr);
    }
    ~MarkerHolder() { stop(); }
    void stop() {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Whether the probe comes to give `expected` within a generous time.
bool awaitProbe(const std::filesystem::path& marker, bool expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (SWTUtils::isClientAlreadyRunning(marker) != expected) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(SWTUtilsTest, SingleInstanceProbe) {
    const auto dir = std::filesystem::temp_directory_path() / ("swtutils-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto marker = dir / "{457E02F3-AD33-420c-A0CC-D55BC3AD018B}";
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));  // no file
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::ofstream(marker).put('x');
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));  // a file nobody holds
    {
        MarkerHolder holder(marker);
        ASSERT_TRUE(holder.started());
        EXPECT_TRUE(awaitProbe(marker, true));
        holder.stop();
        // The lock goes with the process (its last holder ends a moment later).
        EXPECT_TRUE(awaitProbe(marker, false));
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
