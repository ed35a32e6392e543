// The real client.exe updating itself from the sandbox site: the login movie follows the
// download and is told when a restart is due; a manifest the client refuses says so; an updater
// killed while it puts the new files in place leaves the next start on one whole version; a journal
// the updater cannot handle is reported once; a client never runs while the updater works.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "SiteFixture.h"
#include "support/Process.h"

namespace {

using namespace e2e;

TEST_F(SiteFixture, TheLoginMovieFollowsTheDownloadAndIsToldThatARestartIsDue) {
    // Large enough to arrive in several blocks.
    std::string movie;
    for (int i = 0; movie.size() < 300000; ++i)
        movie += "lobby movie, next release, line " + std::to_string(i) + "\n";
    site_->publishNewerFile("extension/lobby.rcs", movie);
    const std::string size = std::to_string(movie.size());

    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("login", "game state restartRequired", 120s)) << clientOutput();
    const auto lines = transcript("login");
    const auto restart = std::find(lines.begin(), lines.end(), "game state restartRequired");
    // The file's start and its end, whole, come before the restart.
    const std::string started = "game state updateStatus " + size + "|0|extension/lobby.rcs|" + size + "|0";
    const std::string finished =
        "game state updateStatus " + size + "|" + size + "|extension/lobby.rcs|" + size + "|" + size;
    const auto first = std::find(lines.begin(), restart, started);
    const auto last = std::find(lines.begin(), restart, finished);
    EXPECT_NE(first, restart) << ::testing::PrintToString(lines);
    EXPECT_NE(last, restart) << ::testing::PrintToString(lines);
    EXPECT_LT(first, last);
    // The client waits for the player's restart, unconnected.
    EXPECT_FALSE(site_->router().waitForConnections(1, 2s));
    EXPECT_TRUE(fs::exists(site_->clientDir() / "extension" / "_tmp_lobby.rcs"));

    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
}

TEST_F(SiteFixture, AManifestThatReachesOutsideTheInstallationIsRefusedAndNothingIsWritten) {
    site_->addManifestLine("core|1|1|" + site_->updateServer().url("/files/client/extension/lobby.rcs") +
                           "|..\\evil.dat|0123456789abcdef0123456789abcdef|10|0||0|||0|");
    auto client = startClient();
    // The box says the update was refused, not that the server cannot be reached.
    ASSERT_TRUE(waitForOutput("The update server sent an update that the client refused", 120s))
        << clientOutput();
    EXPECT_EQ(clientOutput().find("The update server cannot be reached"), std::string::npos);
    EXPECT_FALSE(site_->router().waitForConnections(1, 2s));
    EXPECT_FALSE(fs::exists(site_->clientDir().parent_path() / "evil.dat"));
    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
}

// A site whose copy's updater starts the client again.
class UpdaterRunTest : public SiteFixture {
protected:
    // Closes every client of the copy (one the updater started again included) and waits until
    // neither a client nor the updater runs.
    void closeEveryClient() {
        EXPECT_TRUE(waitUntil(
            [&] {
                for (pid_t p : site_->runningClients()) ::kill(p, SIGTERM);
                return site_->runningClients(true).empty();
            },
            120s, 500ms))
            << clientOutput();
    }
};

// The site's next release of two of the copy's files, waiting beside them as the client's
// download leaves them, and the copy's updater killed at a chosen step of putting them in place.
class KilledUpdaterTest : public UpdaterRunTest {
protected:
    const std::vector<std::string> files{"extension/lobby.rcs", "extension/cashier.dat"};

    void SetUp() override {
        UpdaterRunTest::SetUp();
        for (const auto& f : files) {
            old_[f] = readFile(site_->clientDir() / f);
            site_->publishNewerFile(f, next(f));
            const fs::path target = site_->clientDir() / f;
            std::ofstream(target.parent_path() / ("_tmp_" + target.filename().string()), std::ios::binary)
                << next(f);
        }
    }

    static std::string next(const std::string& f) { return f + ", next release\n"; }

    void killUpdaterAt(const std::string& calls, int when) {
        auto killed =
            testsupport::runProcess({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-e",
                                     "inject=" + calls + ":signal=KILL:when=" + std::to_string(when),
                                     site_->updaterProgram().string(), "-a=sandbox7"},
                                    site_->clientDir().string(), 120, {"ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(killed.signal, SIGKILL) << killed.err;
    }

    // "old" or "new" when every file is of that release, else "mixed".
    std::string versionOnDisk() const {
        int olds = 0, news = 0;
        for (const auto& f : files) {
            const std::string now = readFile(site_->clientDir() / f);
            olds += now == old_.at(f);
            news += now == next(f);
        }
        return olds == static_cast<int>(files.size())   ? "old"
               : news == static_cast<int>(files.size()) ? "new"
                                                        : "mixed";
    }

    int logins() const { return loginsReceived(*site_); }

    std::map<std::string, std::string> old_;
};

// Killed while the new files were being staged: nothing was replaced, the client starts on the
// old release, drops the waiting files and asks for the update again.
TEST_F(KilledUpdaterTest, KilledWhileStagingTheClientStartsOnTheOldRelease) {
    killUpdaterAt("copy_file_range,write", 2);
    EXPECT_EQ(versionOnDisk(), "old");
    auto client = startClient();
    ASSERT_TRUE(waitForTranscript("login", "game state restartRequired", 120s)) << clientOutput();
    EXPECT_EQ(versionOnDisk(), "old");
    EXPECT_EQ(clientOutput().find("An update was cut short"), std::string::npos);
    client->signal(SIGTERM);
    EXPECT_TRUE(client->wait(90s)) << clientOutput();
    closeEveryClient();
}

// Killed between two renames: the client started next finds the journal and hands over to the
// updater, which finishes the replacement and starts it again on the new release.
TEST_F(KilledUpdaterTest, KilledWhileRenamingTheNextStartFinishesAndRunsTheNewRelease) {
    // The first rename puts the journal in place, the second the first file; the kill comes as
    // the third begins.
    killUpdaterAt("rename", 3);
    EXPECT_EQ(versionOnDisk(), "mixed");
    auto client = startClient({"-a=sandbox7"});
    ASSERT_TRUE(waitUntil([&] { return logins() > 0; }, 120s)) << clientOutput();
    EXPECT_EQ(versionOnDisk(), "new");
    const std::string output = clientOutput();
    EXPECT_NE(output.find("An update was cut short: the updater finishes it"), std::string::npos) << output;
    // The client that logged in is the one the updater started again, with the arguments given.
    auto status = client->wait(30s);
    ASSERT_TRUE(status) << output;
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    const auto running = site_->runningClients();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_NE(commandLine(running.front()).find("client.exe -a=sandbox7"), std::string::npos);
    EXPECT_FALSE(fs::exists(site_->clientDir() / ".refitter-journal"));
    for (const auto& f : files) {
        const fs::path target = site_->clientDir() / f;
        EXPECT_FALSE(fs::exists(target.parent_path() / ("_tmp_" + target.filename().string())));
        EXPECT_FALSE(fs::exists(target.parent_path() / ("." + target.filename().string() + ".refitting")));
    }
    closeEveryClient();
}

// Under the journal's name something the updater cannot read (a directory), or a journal it
// cannot remove: the client hands its start over once, the updater reports it once and starts the
// client again, which runs on what is there and logs in, instead of the two starting each other.
TEST_F(UpdaterRunTest, AJournalTheUpdaterCannotReadOrRemoveIsReportedOnceAndTheClientLogsIn) {
    const fs::path journal = site_->clientDir() / ".refitter-journal";
    const fs::path realUpdater = dir_ / "real" / "refitter.exe";
    fs::create_directories(realUpdater.parent_path());
    fs::copy_file(site_->updaterProgram(), realUpdater);
    struct Case {
        std::string name;
        std::function<void()> make;
        // The updater's removals fail, as on a file the user may not remove.
        bool removalsFail;
    };
    const std::vector<Case> cases{
        {"a directory", [&] { fs::create_directories(journal / "x"); }, false},
        {"a journal that cannot be removed",
         [&] { std::ofstream(journal, std::ios::binary) << "_tmp_x.dat" << '\0' << "x.dat" << '\0'; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "client.out");
        const int loginsBefore = loginsReceived(*site_);
        c.make();
        if (c.removalsFail) {
            fs::remove(site_->updaterProgram());
            std::ofstream(site_->updaterProgram())
                << "#!/bin/sh\nexec /usr/bin/strace -qq -o /dev/null -e inject=unlink,unlinkat:error=EPERM '"
                << realUpdater.string() << "' \"$@\"\n";
            fs::permissions(site_->updaterProgram(), fs::perms::owner_all);
        }
        auto client = startClient({"-a=sandbox7"});
        ASSERT_TRUE(waitUntil([&] { return loginsReceived(*site_) > loginsBefore; }, 120s)) << clientOutput();
        const std::string output = clientOutput();
        EXPECT_EQ(countOf(output, "An update was cut short: the updater finishes it"), 1) << output;
        EXPECT_EQ(countOf(output, "An interrupted update could not be finished"), 1) << output;
        // The first client handed over and ended; the one that logged in is the updater's.
        expectCleanExit(*client);
        EXPECT_EQ(site_->runningClients().size(), 1u);
        EXPECT_TRUE(fs::exists(fs::symlink_status(journal)));
        closeEveryClient();
        fs::remove_all(journal);
    }
}

// The lock an updater holds on the installation while it puts files in place.
class HeldByAnUpdater {
public:
    explicit HeldByAnUpdater(const fs::path& root)
        : fd_(::open((root / ".refitter-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &whole), 0);
    }
    ~HeldByAnUpdater() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A client started while an updater puts files in place waits for it, then runs on the new files;
// one whose own program the updater replaced meanwhile says so and ends, as the updater starts the
// new one.
TEST_F(SiteFixture, AClientStartedWhileTheUpdaterWorksWaitsAndNeverRunsTheOldProgram) {
    {
        HeldByAnUpdater updater(site_->clientDir());
        auto client = startClient();
        ASSERT_TRUE(waitForOutput("An update is being put in place: the client waits for it", 60s))
            << clientOutput();
        EXPECT_EQ(site_->router().received().size(), 0u);
        // The new client program, renamed over the old one as the updater does.
        const fs::path next = site_->clientDir() / ".client.exe.refitting";
        fs::copy_file(site_->clientProgram(), next);
        fs::rename(next, site_->clientProgram());
        updater.release();
        expectCleanExit(*client);
        EXPECT_NE(clientOutput().find("An update replaced the client's program as it started"),
                  std::string::npos)
            << clientOutput();
        EXPECT_EQ(loginsReceived(*site_), 0);
    }
    fs::remove(dir_ / "client.out");
    HeldByAnUpdater updater(site_->clientDir());
    auto client = startClient();
    ASSERT_TRUE(waitForOutput("An update is being put in place: the client waits for it", 60s))
        << clientOutput();
    updater.release();
    ASSERT_TRUE(waitUntil([&] { return loginsReceived(*site_) > 0; }, 120s)) << clientOutput();
    client->signal(SIGTERM);
    expectCleanExit(*client);
}

}  // namespace
