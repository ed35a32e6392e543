// The real client.exe at the two ends of a session: a crash file left by an earlier run is sent
// and dropped even when the bug-report server refuses it; FIFOs in place of its settings and user
// data hold no start; a remembered player whose password the desktop's secret store cannot give
// is asked for it, his stored choices kept; and a client told
// to close while server notices wait for a window opens none of them and asks the cashier for
// nothing more.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "SiteFixture.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/SingleInstanceLock.h"
#include "support/LoopbackHttpServer.h"

namespace {

using namespace e2e;
using gaming::client::ClientSettings;
using gaming::client::EncryptedProperties;
using gaming::client::ExceptionFile;
using testsupport::TestRouter;

class StartAndCloseTest : public SiteFixture {
protected:
    // The site of SiteFixture, with the changes a test needs; made by the test itself.
    void SetUp() override {}

    void makeSite(const std::function<void(sandbox::SandboxSite::Options&)>& change = {}) {
        ASSERT_TRUE(makeDir("/tmp/gc-sandbox-XXXXXX"));
        sandbox::SandboxSite::Options o = siteIn(dir_);
        o.movieRuntime = std::string(GC_TEST_BIN_DIR) + "/scripted_movie";
        o.movieScripts = std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies";
        if (change) change(o);
        site_ = std::make_unique<sandbox::SandboxSite>(o);
    }

    void waitUntilInLobby() {
        ASSERT_TRUE(site_->router().waitFor(
            [](const auto& r) {
                return hasFunction(r, FunctionNameEnum::LOGIN_USER) &&
                       hasFunction(r, FunctionNameEnum::GET_NOTIFICATIONS);
            },
            120s))
            << clientOutput();
        ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    }

    static EncryptedProperties userData() {
        return EncryptedProperties("DESede", "DESede", GameClientConstants::USER_PROPS_KEY());
    }

    fs::path userFile() const { return site_->clientDir() / std::string(GameClientConstants::USER_PROPS); }
};

TEST_F(StartAndCloseTest, ACrashFileIsDroppedAfterAFailedUpload) {
    testsupport::LoopbackHttpServer refusing([](const testsupport::HttpRequest&) {
        return testsupport::HttpAnswer{500, "not today"};
    });
    makeSite([&](sandbox::SandboxSite::Options& o) { o.extraProperties["url.bugReport"] = refusing.url(); });
    const fs::path crashFile = site_->clientDir() / ExceptionFile::POKER_EXCEPTIONS_FILE;
    ASSERT_TRUE(
        ExceptionFile::writeText(crashFile.string(), "Exception: an earlier run's failure\r\n", false));

    auto client = startClient();
    ASSERT_TRUE(waitUntil([&] { return !refusing.requests().empty(); }, 120s)) << clientOutput();
    EXPECT_EQ(refusing.requests().front().method, "POST");
    // Refused or not, the reports are gone: the next start sends nothing again.
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(crashFile); }, 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("Error sending bug report", 60s)) << clientOutput();

    client->signal(SIGTERM);
    expectCleanExit(*client);
    EXPECT_FALSE(fs::exists(crashFile));
    EXPECT_EQ(refusing.requests().size(), 1u);
}

// True once the process catches SIGTERM (the client's handler is in place): a signal sent earlier
// would end it before it could close its windows.
bool catchesTermination(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1u;
    }
    return false;
}

// A start refused because another client of the user runs ends after its box: its client
// properties never loaded, so it neither takes the crash file (the running client's, with nowhere
// to send it) nor starts the update check.
TEST_F(StartAndCloseTest, AStartRefusedForARunningClientLeavesTheCrashFileAndStartsNothing) {
    std::atomic<int> reports{0};
    testsupport::LoopbackHttpServer bugReports([&](const testsupport::HttpRequest&) {
        ++reports;
        return testsupport::HttpAnswer{200, ""};
    });
    makeSite(
        [&](sandbox::SandboxSite::Options& o) { o.extraProperties["url.bugReport"] = bugReports.url(); });
    const fs::path crashFile = site_->clientDir() / ExceptionFile::POKER_EXCEPTIONS_FILE;
    ASSERT_TRUE(
        ExceptionFile::writeText(crashFile.string(), "Exception: the running client's failure\r\n", false));
    // The running client: it holds the marker in the copy's folder, where the copy looks.
    gaming::client::SingleInstanceLock running;
    ASSERT_EQ(running.tryAcquire(site_->clientDir() / std::string(GameClientConstants::UNIQUE_SHELL_ID)),
              gaming::client::SingleInstanceLock::Result::Acquired);

    auto client = startClient();
    ASSERT_TRUE(waitUntil([&] { return catchesTermination(client->pid()); }, 60s)) << clientOutput();
    // The box of the refused start closes at the signal, as every box does.
    client->signal(SIGTERM);
    expectCleanExit(*client);
    EXPECT_EQ(ExceptionFile::read(crashFile.string()).value_or(""),
              "Exception: the running client's failure\r\n");
    for (const auto& entry : fs::directory_iterator(site_->clientDir()))
        EXPECT_EQ(entry.path().filename().string().find("poker.jex."), std::string::npos) << entry.path();
    EXPECT_TRUE(site_->propertiesServer().requests().empty());
    EXPECT_TRUE(site_->updateServer().requests().empty());
    EXPECT_EQ(reports.load(), 0);
}

// A folder of the installation that no one may write to, not even root: immutable while root runs
// the test, read-only otherwise. The guard gives it back so that the site can be removed.
class LockedFolder {
public:
    explicit LockedFolder(fs::path dir) : dir_(std::move(dir)) {
        if (::geteuid() != 0) {
            fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
            locked_ = true;
            return;
        }
        locked_ = setImmutable(true);
    }
    ~LockedFolder() {
        if (!locked_) return;
        if (::geteuid() == 0)
            setImmutable(false);
        else
            fs::permissions(dir_, fs::perms::owner_all);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    bool locked() const { return locked_; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path dir_;
    bool locked_ = false;
};

// A waiting file left by an earlier update in a folder the client may not write to: the update
// files cannot be cleared, the start ends at its box, and neither the update check, whose manager
// was already made, nor the bug-report sender is started for the ending client. (The check's
// request would be cut short by the client's end in some runs; the sender's line shows in every
// run that starts it.)
TEST_F(StartAndCloseTest, AStartStoppedByUndeletableUpdateFilesAsksForNoManifest) {
    makeSite();
    const fs::path folder = site_->clientDir() / "locked";
    fs::create_directories(folder);
    std::ofstream(folder / "_tmp_left.txt") << "an earlier update's file";
    LockedFolder lock(folder);
    if (!lock.locked()) GTEST_SKIP() << "the file system cannot lock " << folder;
    ASSERT_NE(::access(folder.c_str(), W_OK), 0);

    auto client = startClient();
    ASSERT_TRUE(waitUntil([&] { return catchesTermination(client->pid()); }, 60s)) << clientOutput();
    ASSERT_TRUE(waitForOutput("Unable to delete previous update files", 60s)) << clientOutput();
    // The box of the stopped start closes at the signal, as every box does.
    client->signal(SIGTERM);
    expectCleanExit(*client);
    EXPECT_FALSE(site_->propertiesServer().requests().empty());
    EXPECT_TRUE(site_->updateServer().requests().empty()) << clientOutput();
    // Nor does the bug-report sender of a started client run (it says why it keeps the reports).
    EXPECT_EQ(clientOutput().find("Bug reports kept"), std::string::npos) << clientOutput();
    EXPECT_TRUE(fs::exists(folder / "_tmp_left.txt"));
}

TEST_F(StartAndCloseTest, AStartWithoutASecretServiceAsksForThePasswordAndKeepsAutoLogin) {
    // A login movie that shows the login state and waits for the player, who does not come.
    char scriptsTemplate[] = "/tmp/gc-scripts-XXXXXX";
    ASSERT_NE(mkdtemp(scriptsTemplate), nullptr);
    const fs::path scripts = scriptsTemplate;
    for (const auto& entry : fs::directory_iterator(fs::path(GC_SOURCE_DIR) / "tools/sandbox/movies"))
        fs::copy_file(entry.path(), scripts / entry.path().filename());
    std::ofstream(scripts / "login.script", std::ios::trunc) << "expect ^game state stateInit [13]\n"
                                                                "send system state stateInit Complete\n";
    makeSite([&](sandbox::SandboxSite::Options& o) { o.movieScripts = scripts; });
    // The player chose to log in automatically in an earlier run; his password went to the
    // desktop's secret store, so the file keeps none.
    {
        EncryptedProperties props = userData();
        props.setProperty("username", "sandbox");
        props.setProperty("sandbox_autoLogin", "true");
        props.setProperty("sandbox_savePassword", "false");
        props.setProperty("sandbox_password", "");
        props.store(userFile());
    }

    auto client = startClient({}, {"QT_QPA_PLATFORM=offscreen", "DBUS_SESSION_BUS_ADDRESS="});
    // Asked, not logged in with an empty password: the login state, then the profile with the
    // stored auto-login choice and no password.
    ASSERT_TRUE(waitForTranscriptCount("login", "game state stateUserProfiles ", 1, 120s)) << clientOutput();
    const auto told = transcript("login");
    EXPECT_TRUE(std::find(told.begin(), told.end(), "game state loggingIn") == told.end());
    EXPECT_TRUE(std::find(told.begin(), told.end(), "game state stateUserProfiles 1,%sandbox%,%%,1,0") !=
                told.end())
        << clientOutput();
    EXPECT_FALSE(hasFunction(site_->router().received(), FunctionNameEnum::LOGIN_USER));

    client->signal(SIGTERM);
    expectCleanExit(*client);
    EncryptedProperties stored = userData();
    stored.load(userFile());
    EXPECT_EQ(stored.getProperty("sandbox_autoLogin"), "true");
    fs::remove_all(scripts);
}

TEST_F(StartAndCloseTest, AClosingClientOpensNoWaitingNoticeAndRefreshesNoCashier) {
    makeSite();
    auto client = startClient();
    waitUntilInLobby();

    // Twenty notices open, the rest wait for a place.
    constexpr int COUNT = 60;
    std::vector<std::string> events;
    for (int i = 0; i < COUNT; ++i)
        events.push_back(notifyText(gaming::client::ArgumentCodeEnum::TRANSACTION_APPROVED,
                                    std::to_string(TEST_EVENT_ID + i),
                                    "Deposit number " + std::to_string(i)));
    const size_t receivedBefore = site_->router().received().size();
    site_->router().sendTexts(events);
    ASSERT_TRUE(waitForOutput(
        "Notification waits for a free place: Deposit number " + std::to_string(COUNT - 1), 60s))
        << clientOutput();
    // The cashier is asked again once the notices are shown: the notices that open within a short
    // wait of one another share one request, rather than one for every notice. How many such
    // waits the burst spans is the machine's pace: only fewer requests than notices is certain.
    auto cashierRequests = [&](size_t from) {
        const auto received = site_->router().received();
        int n = 0;
        for (size_t i = from; i < received.size(); ++i)
            if (received[i].message &&
                received[i].message->getFunctionName() == FunctionNameEnum::GET_USER_PAYMENT_OPTIONS)
                ++n;
        return n;
    };
    EXPECT_TRUE(waitUntil([&] { return cashierRequests(receivedBefore) >= 1; }, 60s)) << clientOutput();
    std::this_thread::sleep_for(2s);
    // The burst's notice windows opened in the output from `from` on.
    auto noticesOpened = [&](size_t from) {
        std::istringstream lines(clientOutput().substr(from));
        int n = 0;
        for (std::string line; std::getline(lines, line);)
            n += line.find("Notification window opened: ") != std::string::npos &&
                 line.find("Deposit number") != std::string::npos;
        return n;
    };
    const int shown = noticesOpened(0);
    EXPECT_GE(shown, 2) << clientOutput();
    EXPECT_LT(cashierRequests(receivedBefore), shown) << clientOutput();

    const size_t outputAtClose = clientOutput().size();
    const size_t receivedAtClose = site_->router().received().size();
    client->signal(SIGTERM);
    expectCleanExit(*client);

    // None of the waiting notices opened on the way out (other boxes are not the server's).
    EXPECT_EQ(noticesOpened(outputAtClose), 0) << clientOutput().substr(outputAtClose);
    EXPECT_TRUE(waitForOutput("Notifications not shown, the client is closing: ", 60s)) << clientOutput();
    EXPECT_EQ(cashierRequests(receivedAtClose), 0);
}

// FIFOs planted in place of the settings file and the user data: the client reads neither (nothing
// waits on a writer that never comes), takes its settings from the environment, starts as for a
// new player and logs in; the player's own user data then takes the FIFO's place.
TEST_F(StartAndCloseTest, FifosInPlaceOfTheSettingsAndTheUserDataDoNotHoldTheStart) {
    makeSite();
    const fs::path settings = site_->clientDir() / std::string(ClientSettings::SETTINGS_FILE_NAME);
    // The site's settings go to the client through its environment, which comes first.
    std::vector<std::string> environment = {"QT_QPA_PLATFORM=offscreen"};
    {
        auto trim = [](std::string t) {
            t.erase(t.find_last_not_of(" \t\r") + 1);
            return t.erase(0, t.find_first_not_of(" \t"));
        };
        std::ifstream in(settings);
        for (std::string line; std::getline(in, line);) {
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            environment.push_back(ClientSettings::environmentName(trim(line.substr(0, eq))) + "=" +
                                  trim(line.substr(eq + 1)));
        }
    }
    // The user data's key, read while the site's settings are still a file.
    const std::string userKey = GameClientConstants::USER_PROPS_KEY();
    fs::remove(settings);
    fs::remove(userFile());
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(userFile().c_str(), 0600), 0);

    // A client that waited on either FIFO would never log in, nor end at SIGTERM (the fixture then
    // kills it and fails).
    auto client = startClient({}, environment);
    waitUntilInLobby();
    client->signal(SIGTERM);
    expectCleanExit(*client);

    // The user data that could not be read made a new player: the login movie was told so.
    EXPECT_TRUE(waitForTranscriptMatch("login", "^game state stateInit 3\\|", 60s)) << clientOutput();
    struct stat st {};
    EXPECT_TRUE(::lstat(settings.c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    // The login was recorded in the player's own file.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(userFile())));
    EncryptedProperties stored("DESede", "DESede", userKey);
    stored.load(userFile());
    EXPECT_TRUE(stored.getProperty("username").has_value());
}

// What a newcomer's terminal shows of `scripts/run`: the sandbox program lists its addresses and
// the login hint, and writes what the client asks of the site to traffic.log in its folder.
TEST_F(StartAndCloseTest, TheSandboxProgramWritesTheTrafficToItsLogNotTheTerminal) {
    ASSERT_TRUE(makeDir("/tmp/gc-sandbox-XXXXXX"));
    const fs::path program = fs::path(GC_TEST_BIN_DIR).parent_path() / "tools" / "sandbox_site";
    const fs::path siteDir = dir_ / "site", terminal = dir_ / "terminal.out";
    {
        sandbox::ChildProcess run({program.string(), "--site", siteDir.string(), "--movies", "scripted",
                                   "--runtime", std::string(GC_TEST_BIN_DIR) + "/scripted_movie", "--scripts",
                                   std::string(GC_SOURCE_DIR) + "/tools/sandbox/movies", "--run-client"},
                                  dir_, {"QT_QPA_PLATFORM=offscreen"}, terminal);
        // The scripted login movie logs in by itself.
        EXPECT_TRUE(waitUntil(
            [&] {
                return readFile(siteDir / "traffic.log").find("router <- LOGIN_USER") != std::string::npos;
            },
            120s, 200ms))
            << readFile(terminal);
        run.signal(SIGTERM);
        const auto status = run.wait(90s);
        EXPECT_TRUE(status && status->exited && status->code == 0) << readFile(terminal);
    }
    const std::string out = readFile(terminal);
    EXPECT_NE(out.find("sandbox: any user name, password \"sandbox\""), std::string::npos) << out;
    EXPECT_NE(out.find("sandbox: traffic       " + (siteDir / "traffic.log").string()), std::string::npos)
        << out;
    EXPECT_EQ(out.find(" <- "), std::string::npos) << "the traffic is on the terminal:\n" << out;
}

}  // namespace
