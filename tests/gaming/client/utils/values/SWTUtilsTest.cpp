/*
 * Checks window and monitor helpers, then the probe that tells whether a client already runs. The
 * geometry tests use plain rectangles and need no display, while one test asks Qt for the real
 * primary screen. The probe tests need rival processes, so they fork children that take the
 * marker's lock and report back through a pipe or an exit status.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <fstream>

#include "gaming/client/utils/SWTUtils.h"
#include "gaming/client/utils/SingleInstanceLock.h"

using gaming::client::SWTUtils;

namespace {

TEST(SWTUtilsTest, OverlapNeedsAPositiveArea) {
    struct Case {
        QRect a, b;
        bool overlap;
    };
    // Rectangles are x, y, width, height. The one at -50 with width 50 ends just before 0, and
    // width 51 reaches one unit inside, which is enough. A negative size counts as no area,
    // although swapping its corners would give a rectangle that overlaps.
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
        // Overlap has no direction, so each pair is asked both ways round.
        EXPECT_EQ(SWTUtils::contains(c.b, c.a), c.overlap);
    }
}

TEST(SWTUtilsTest, ExtensionBarOffsetByMonitorSize) {
    // Neither side decides alone: height 800 gives 28 or 36 depending on the width, and width 1280
    // gives 36, 44 or 47 depending on the height. A zero or negative width gives 0.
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
    // The third monitor lies to the left of the first, so its x coordinates are negative.
    const std::vector<QRect> monitors = {{0, 0, 1024, 768}, {1024, 0, 1280, 1024}, {-1600, 0, 1600, 1200}};
    // Half on the first two monitors: the first in the display's order.
    EXPECT_EQ(SWTUtils::chooseMonitor({900, 100, 300, 300}, monitors, 2), 0u);
    // The last argument is the index of the primary monitor. It is 2 here, which would give 55, so
    // 35 shows that an overlapped monitor wins over the primary one.
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({900, 100, 300, 300}, monitors, 2), 35);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({1100, 100, 300, 300}, monitors, 0), 47);
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({-1700, 100, 300, 300}, monitors, 0), 55);
    // Off every monitor: the primary one.
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({5000, 5000, 300, 300}, monitors, 1), 47);
    // With no monitors there is nothing to fall back on, so the index must not be used and the
    // offset is 0.
    EXPECT_EQ(SWTUtils::getExtensionBarOffset({5000, 5000, 300, 300}, {}, 0), 0);
}

TEST(SWTUtilsTest, RealScreensAndWindowFlags) {
    // Fatal, because the next line dereferences the screen.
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
    // A null window is accepted and nothing happens. The check is simply that the call returns.
    SWTUtils::removeShellDecoration(nullptr);
}

// A marker held by another process the way a running client holds it.
class MarkerHolder {
public:
    // The child takes the lock, sends one byte saying whether it succeeded and then sleeps with
    // the lock held. The parent blocks on that byte, so once the constructor returns the lock's
    // state is settled and no delay has to be guessed.
    explicit MarkerHolder(const std::filesystem::path& marker) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            gaming::client::SingleInstanceLock lock;
            const char held = lock.tryAcquire(marker) == gaming::client::SingleInstanceLock::Result::Acquired;
            // Must come after tryAcquire, since this byte releases the waiting parent. The child
            // leaves with _exit so that it does not run exit handlers or flush buffers copied from
            // the test process.
            if (::write(ready[1], &held, 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char held = 0;
        // The parent has closed its own write end by now. If the child dies before writing, read
        // therefore returns 0 instead of blocking forever, and held_ stays false.
        held_ = pid_ > 0 && ::read(ready[0], &held, 1) == 1 && held;
        ::close(ready[0]);
    }
    ~MarkerHolder() { stop(); }
    // SIGKILL leaves the child no chance to clean up, as in a crash, so the system has to release
    // the lock. Waiting for the child ensures that it is gone before the next probe.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // Makes a second call harmless: the destructor also calls stop(), and by then the
            // process id could belong to another process.
            pid_ = -1;
        }
    }
    bool holds() const { return held_; }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// What another process gets when it tries to take the marker.
gaming::client::SingleInstanceLock::Result tryFromAnotherProcess(const std::filesystem::path& marker) {
    // The attempt runs in a child so that the lock sees a different owner. Its result travels back
    // as the exit status, which carries 8 bits, enough for a small enum value.
    const pid_t child = ::fork();
    if (child == 0) {
        gaming::client::SingleInstanceLock lock;
        ::_exit(static_cast<int>(lock.tryAcquire(marker)));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<gaming::client::SingleInstanceLock::Result>(WEXITSTATUS(status));
}

TEST(SWTUtilsTest, SingleInstanceProbe) {
    using gaming::client::SingleInstanceLock;
    const auto dir = std::filesystem::temp_directory_path() / ("swtutils-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto marker = dir / "{457E02F3-AD33-420c-A0CC-D55BC3AD018B}";
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));  // no file
    // Asking must not create the marker as a side effect.
    EXPECT_FALSE(std::filesystem::exists(marker));
    // The temporary stream closes at the end of the statement, so the file exists but nobody has
    // it open.
    std::ofstream(marker).put('x');
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));  // a file nobody holds
    {
        MarkerHolder holder(marker);
        ASSERT_TRUE(holder.holds());
        EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker));
        // Called before the scope ends so that the probe below runs after the holder's death.
        holder.stop();
        // The lock goes with the process.
        EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker));
    }
    {
        // Asked inside the client that holds the marker: it runs, and keeps its lock.
        SingleInstanceLock own;
        ASSERT_EQ(own.tryAcquire(marker), SingleInstanceLock::Result::Acquired);
        EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker));
        // Asked twice because the first probe could have cost the client its own lock: with POSIX
        // record locks, closing any descriptor of the file drops the locks the process holds on
        // it. The attempt from another process below confirms that the lock is still in force.
        EXPECT_TRUE(SWTUtils::isClientAlreadyRunning(marker));
        EXPECT_EQ(tryFromAnotherProcess(marker), SingleInstanceLock::Result::HeldElsewhere);
    }
    // The lock object has gone out of scope while this process lives on, so its destructor must
    // have released the marker.
    EXPECT_EQ(tryFromAnotherProcess(marker), SingleInstanceLock::Result::Acquired);
    // A marker that cannot be asked (its folder is a file) is no client.
    EXPECT_FALSE(SWTUtils::isClientAlreadyRunning(marker / "inside"));
    std::filesystem::remove_all(dir);
}

}  // namespace
