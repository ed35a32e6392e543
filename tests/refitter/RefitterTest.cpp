// The updater run against real installation trees: a real process named
// "client.exe", the real refitter.exe program, and strace to kill it in the
// middle of replacing files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "refitter/Refitter.h"
#include "refitter/RefitterExit.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using refitter::Refitter;

extern char** environ;

namespace {

const std::string REFITTER = std::string(GC_INSTALL_DIR) + "/refitter.exe";
const std::string FAKE_CLIENT = std::string(GC_TEST_BIN_DIR) + "/update_fake_client";

void writeFile(const fs::path& p, const std::string& content, mode_t mode = 0644) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    ::chmod(p.c_str(), mode);
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// A throw-away installation folder holding the stand-in client.
class Installation {
public:
    Installation() {
        char pattern[] = "/tmp/refitter-test-XXXXXX";
        root_ = fs::canonical(::mkdtemp(pattern));
        installClient(root_);
    }
    ~Installation() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }
    fs::path operator/(const std::string& rel) const { return root_ / rel; }

    static void installClient(const fs::path& dir) {
        fs::create_directories(dir);
        fs::copy_file(FAKE_CLIENT, dir / "client.exe", fs::copy_options::overwrite_existing);
        ::chmod((dir / "client.exe").c_str(), 0755);
    }

    testsupport::ProcessResult runUpdater(const std::vector<std::string>& args = {}) const {
        std::vector<std::string> argv{REFITTER};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::runProcess(argv, root_.string(), 120);
    }

    // The started client leaves its arguments behind; wait for them.
    std::vector<std::string> clientArgs() const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(root_ / "client-args.txt") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> lines;
        std::ifstream in(root_ / "client-args.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

private:
    fs::path root_;
};

// A client.exe process started from dir that lingers for a while.
class LingeringClient {
public:
    LingeringClient(const fs::path& dir, int millis) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
        std::string program = (dir / "client.exe").string();
        std::string arg = "--linger-ms=" + std::to_string(millis);
        char* argv[] = {program.data(), arg.data(), nullptr};
        EXPECT_EQ(0, ::posix_spawn(&pid_, program.c_str(), &fa, nullptr, argv, environ));
        posix_spawn_file_actions_destroy(&fa);
    }
    ~LingeringClient() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

Refitter::Options optionsFor(const fs::path& root, std::vector<int64_t>* sleeps) {
    Refitter::Options o;
    o.installRoot = root;
    o.uid = ::getuid();
    o.sleep = [sleeps](std::chrono::milliseconds d) { sleeps->push_back(d.count()); };
    return o;
}

}  // namespace

TEST(RefitterRun, ReplacesWaitingFilesOfTheTreeAndStartsTheClientWithItsArguments) {
    Installation inst;
    struct Case {
        std::string path;         // file created before the run
        std::string content;      // its content
        bool expectPresent;       // still there after the run
        std::string expectAfter;  // content after the run when present
    };
    const std::vector<Case> cases = {
        {"a.dat", "old a", true, "new a"},
        {"_tmp_a.dat", "new a", false, ""},
        {"B.dat", "old B", true, "new B"},
        {"_TMP_B.dat", "new B", false, ""},
        {"_tmp_fresh.dat", "fresh", false, ""},
        {"fresh.dat", "", true, "fresh"},  // created by the run
        {"_tmp_refitter.exe", "next updater", true, "next updater"},
        {"_TMP_Refitter.exe.old", "kept", true, "kept"},
        {"c.dat", "root c", true, "root c"},
        {"sub/c.dat", "old sub c", true, "new sub c"},
        {"sub/_tmp_c.dat", "new sub c", false, ""},
        {"sub/deeper/_tmp_d.dat", "new d", false, ""},
        {"history/_tmp_h.dat", "hand history", true, "hand history"},
        {".hidden/_tmp_x.dat", "hidden", true, "hidden"},
        {".dotfile", "dot", true, "dot"},
        {".a.dat.refitting", "stale work copy", false, ""},
    };
    for (const Case& c : cases)
        if (!c.content.empty()) writeFile(inst / c.path, c.content);

    auto r = inst.runUpdater({"-gr=host:1", "two words", "-a=7"});
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(0, r.exitCode) << r.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expectPresent, fs::exists(inst / c.path));
        if (c.expectPresent) {
            EXPECT_EQ(c.expectAfter, readFile(inst / c.path));
        }
    }
    EXPECT_EQ("new d", readFile(inst / "sub/deeper/d.dat"));
    EXPECT_FALSE(fs::exists(inst / "d.dat"));
    // Every argument arrives as it was given, a blank inside one included.
    EXPECT_EQ((std::vector<std::string>{"previous-ended=0", "-gr=host:1", "two words", "-a=7"}),
              inst.clientArgs());
}

TEST(RefitterRun, NewClientProgramKeepsTheOldProgramsModeAndStarts) {
    Installation inst;
    // The installed client is a plain script; the waiting copy (the real
    // program) came down without the executable bit.
    writeFile(inst / "client.exe", "#!/bin/sh\nexit 3\n", 0755);
    fs::copy_file(FAKE_CLIENT, inst / "_tmp_client.exe");
    ::chmod((inst / "_tmp_client.exe").c_str(), 0600);
    writeFile(inst / "tool.sh", "old", 0750);
    writeFile(inst / "_tmp_tool.sh", "new", 0644);

    auto r = inst.runUpdater({"x"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ(0755u, modeOf(inst / "client.exe"));
    EXPECT_EQ(0750u, modeOf(inst / "tool.sh"));
    EXPECT_EQ("new", readFile(inst / "tool.sh"));
    EXPECT_EQ((std::vector<std::string>{"previous-ended=0", "x"}), inst.clientArgs());
}

TEST(RefitterRun, WaitsForTheClientOfThisInstallationOnly) {
    Installation inst;
    Installation other;
    // A client of another installation that stays far longer than the test.
    LingeringClient foreign(other.root(), 600000);
    LingeringClient own(inst.root(), 1500);
    writeFile(inst / "_tmp_a.dat", "new");

    auto r = inst.runUpdater();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("new", readFile(inst / "a.dat"));
    // The new client started only after the old one had ended.
    EXPECT_EQ("previous-ended=1", inst.clientArgs().at(0));
}

TEST(RefitterRun, FailuresEndTheRunWithTheirCodeAndStartNoClient) {
    struct Case {
        std::string name;
        std::function<void(Installation&)> prepare;
        std::vector<std::string> strace;  // run under strace with these options
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"target is a directory",
         [](Installation& i) {
             fs::create_directories(i / "d.dat");
             writeFile(i / "_tmp_d.dat", "x");
         },
         {},
         Refitter::EXIT_COPY_FAILED},
        {"waiting file cannot be deleted",
         [](Installation& i) { writeFile(i / "_tmp_a.dat", "x"); },
         {"-P", "_tmp_a.dat", "-e", "inject=unlink,unlinkat:error=EPERM:when=1"},
         Refitter::EXIT_DELETE_FAILED},
        {"no client program",
         [](Installation& i) { fs::remove(i / "client.exe"); },
         {},
         Refitter::EXIT_START_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        c.prepare(inst);
        // The first waiting file of the listing fails; one in a subfolder
        // visited only afterwards stays waiting.
        writeFile(inst / "zsub/_tmp_z.dat", "z");
        testsupport::ProcessResult r;
        if (c.strace.empty()) {
            r = inst.runUpdater();
        } else {
            std::vector<std::string> argv{"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null"};
            for (const std::string& option : c.strace)
                argv.push_back(option.find('/') == std::string::npos && option.rfind('_', 0) == 0
                                   ? (inst / option).string()
                                   : option);
            argv.push_back(REFITTER);
            // Leak checking cannot run under a tracer (sanitizer builds).
            r = testsupport::runProcess(argv, inst.root().string(), 120, {"ASAN_OPTIONS=detect_leaks=0"});
        }
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(c.exitCode, r.exitCode) << r.err;
        if (c.exitCode != Refitter::EXIT_START_FAILED) {
            EXPECT_TRUE(fs::exists(inst / "zsub/_tmp_z.dat"));
        }
        // A copy that fails replaces nothing at all.
        if (c.exitCode == Refitter::EXIT_COPY_FAILED) EXPECT_FALSE(fs::exists(inst / "zsub/z.dat"));
        EXPECT_FALSE(fs::exists(inst / "client-args.txt"));
    }
}

TEST(RefitterRun, ProcessListAndListingFailuresGiveTheirCodes) {
    Installation inst;
    std::vector<int64_t> sleeps;
    auto o = optionsFor(inst.root(), &sleeps);
    o.procRoot = inst / "no-such-proc";
    EXPECT_EQ(Refitter::EXIT_SNAPSHOT_FAILED, Refitter(o).run({}));

    auto gone = optionsFor(inst / "gone", &sleeps);
    try {
        Refitter(gone).replaceTempFiles(gone.installRoot);
        FAIL() << "listing a missing folder succeeded";
    } catch (const refitter::RefitterExit& e) {
        EXPECT_EQ(Refitter::EXIT_LIST_FAILED, e.code());
    }
}

TEST(RefitterRun, GivesUpAfterTheHundredthCheckWithGrowingWaits) {
    Installation inst;
    LingeringClient own(inst.root(), 600000);
    writeFile(inst / "_tmp_a.dat", "new");
    std::vector<int64_t> sleeps;
    Refitter refitter(optionsFor(inst.root(), &sleeps));
    // The process must be visible before the run counts on it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!refitter.isClientRunning() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    EXPECT_EQ(Refitter::EXIT_CLIENT_STILL_RUNNING, refitter.run({}));
    ASSERT_EQ(100u, sleeps.size());
    int64_t total = 0;
    for (size_t i = 0; i < sleeps.size(); ++i) {
        EXPECT_EQ(static_cast<int64_t>(i) * 250, sleeps[i]);
        total += sleeps[i];
    }
    EXPECT_EQ(1237500, total);
    EXPECT_TRUE(fs::exists(inst / "_tmp_a.dat"));
    EXPECT_FALSE(fs::exists(inst / "a.dat"));
}

TEST(RefitterRun, NoClientRunningMeansNoWait) {
    Installation inst;
    std::vector<int64_t> sleeps;
    Refitter refitter(optionsFor(inst.root(), &sleeps));
    EXPECT_EQ(Refitter::EXIT_OK, refitter.run({}));
    EXPECT_TRUE(sleeps.empty());
}

// Killing the updater at any write, flush, rename or delete leaves the
// installation on one version: every target old, every target new, or, once
// the journal is written, every target new or staged beside it, which the
// next run (or the client, handing over) finishes first. A second run
// finishes the job.
TEST(RefitterRun, KilledMidwayLeavesOneVersionAndASecondRunFinishes) {
    const std::vector<std::string> files = {"big1.dat", "sub/big2.dat", "sub/deeper/big3.dat"};
    auto content = [](const std::string& name, char fill) {
        std::string s(300000, fill);
        s.replace(0, name.size(), name);
        return s;
    };
    struct KillPoint {
        std::string calls;
        int when;
        const char* version;  // what the kill leaves: "old", "new" or "finishable"
    };
    // Three files staged (three opens of a waiting file, three work copies), the journal
    // written (a fourth fsync, the first rename), three renames, the journal gone, the waiting
    // files deleted.
    const std::vector<KillPoint> points = {
        {"openat", 3, "old"},
        {"copy_file_range,write", 1, "old"},
        {"copy_file_range,write", 2, "old"},
        {"fchmod", 1, "old"},
        {"fchmod", 3, "old"},
        {"fsync", 1, "old"},
        {"fsync", 3, "old"},
        {"rename", 1, "old"},
        {"rename", 2, "finishable"},
        {"rename", 3, "finishable"},
        {"rename", 4, "finishable"},
        {"unlink", 1, "finishable"},
        {"unlink", 2, "new"},
        {"unlink", 3, "new"},
    };
    for (const KillPoint& k : points) {
        SCOPED_TRACE(k.calls + " #" + std::to_string(k.when));
        Installation inst;
        for (const auto& f : files) {
            writeFile(inst / f, content(f, 'o'));
            fs::path waiting = (inst / f).parent_path() / ("_tmp_" + fs::path(f).filename().string());
            writeFile(waiting, content(f, 'n'));
        }
        std::vector<std::string> argv{"/usr/bin/strace",
                                      "-f",
                                      "-qq",
                                      "-o",
                                      "/dev/null",
                                      "-e",
                                      "inject=" + k.calls + ":signal=KILL:when=" + std::to_string(k.when),
                                      REFITTER};
        auto killed =
            testsupport::runProcess(argv, inst.root().string(), 120, {"ASAN_OPTIONS=detect_leaks=0"});
        // The kill point was reached: strace passes the tracee's death on.
        ASSERT_EQ(SIGKILL, killed.signal) << killed.err;
        int olds = 0, news = 0, staged = 0;
        for (const auto& f : files) {
            const std::string now = readFile(inst / f);
            const fs::path work =
                (inst / f).parent_path() / ("." + fs::path(f).filename().string() + ".refitting");
            if (now == content(f, 'n')) {
                ++news;
            } else if (now == content(f, 'o')) {
                ++olds;
                if (fs::exists(work) && readFile(work) == content(f, 'n')) ++staged;
            } else {
                ADD_FAILURE() << f << " is torn";
            }
        }
        const bool journal = fs::exists(inst / ".refitter-journal");
        std::string version = olds == 3 && !journal ? "old" : news == 3 && !journal ? "new" : "mixed";
        if (journal && news + staged == 3) version = "finishable";
        EXPECT_EQ(k.version, version) << olds << " old, " << news << " new, " << staged << " staged";

        auto r = inst.runUpdater();
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(0, r.exitCode) << r.err;
        EXPECT_FALSE(fs::exists(inst / ".refitter-journal"));
        for (const auto& f : files) {
            EXPECT_EQ(content(f, 'n'), readFile(inst / f)) << f;
            fs::path dir = (inst / f).parent_path();
            for (const auto& e : fs::directory_iterator(dir)) {
                std::string name = e.path().filename().string();
                EXPECT_NE(0u, name.rfind("_tmp_", 0)) << name << " left waiting";
                EXPECT_EQ(std::string::npos, name.find(".refitting")) << name << " left behind";
                EXPECT_EQ(std::string::npos, name.find(".refitter-journal")) << name << " left behind";
            }
        }
    }
}

// A run cut short after its journal, when the waiting files are gone too (the client deletes
// them at its start): the work copies alone finish the replacement, and a journal that names
// nothing sensible is dropped without touching anything.
TEST(RefitterRun, AJournalLeftBehindIsFinishedFromItsWorkCopies) {
    Installation inst;
    writeFile(inst / "a.dat", "new a");  // already renamed in place
    writeFile(inst / "sub/b.dat", "old b");
    writeFile(inst / "sub/.b.dat.refitting", "new b");
    writeFile(inst / "sub/.c.dat.refitting", "stale, named by no journal");
    // Each path ended by a zero byte.
    auto journalOf = [](const std::vector<std::string>& paths) {
        std::string text;
        for (const auto& p : paths) text += p + std::string(1, '\0');
        return text;
    };
    writeFile(inst / ".refitter-journal", journalOf({"_tmp_a.dat", "a.dat", "sub/_tmp_b.dat", "sub/b.dat"}));
    auto r = inst.runUpdater({"-a=1"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("new a", readFile(inst / "a.dat"));
    EXPECT_EQ("new b", readFile(inst / "sub/b.dat"));
    EXPECT_FALSE(fs::exists(inst / "sub/.b.dat.refitting"));
    EXPECT_FALSE(fs::exists(inst / "sub/.c.dat.refitting"));
    EXPECT_FALSE(fs::exists(inst / ".refitter-journal"));
    EXPECT_EQ((std::vector<std::string>{"previous-ended=0", "-a=1"}), inst.clientArgs());

    // A journal naming a file outside the installation moves nothing there.
    Installation hostile;
    const fs::path outside = hostile.root().string() + "-outside.dat";
    writeFile(outside, "kept");
    writeFile(hostile.root().parent_path() / ("." + outside.filename().string() + ".refitting"), "not moved");
    writeFile(hostile / ".refitter-journal", journalOf({"x", "../" + outside.filename().string()}));
    r = hostile.runUpdater();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode) << r.err;
    EXPECT_EQ("kept", readFile(outside));
    EXPECT_FALSE(fs::exists(hostile / ".refitter-journal"));
    fs::remove(outside);
    fs::remove(hostile.root().parent_path() / ("." + outside.filename().string() + ".refitting"));
}

// The client hands its start over to the updater when it finds a journal: an updater that cannot
// finish that run still starts it, or the user's start would start nothing.
TEST(RefitterRun, AJournalThatCannotBeFinishedStillStartsTheClient) {
    Installation inst;
    fs::create_directories(inst / "d.dat");  // a work copy cannot be renamed onto a folder
    writeFile(inst / ".d.dat.refitting", "new d");
    writeFile(inst / ".refitter-journal", std::string("_tmp_d.dat") + '\0' + "d.dat" + '\0');
    auto r = inst.runUpdater({"-a=1"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(Refitter::EXIT_COPY_FAILED, r.exitCode) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("could not be finished")) << r.err;
    EXPECT_EQ((std::vector<std::string>{"previous-ended=0", "-a=1"}), inst.clientArgs());
    EXPECT_FALSE(fs::exists(inst / ".refitter-journal"));
}

namespace {

// A lock on the installation's lock file, as an updater (exclusive) or a client (shared) holds it.
class InstallationLockHolder {
public:
    InstallationLockHolder(const fs::path& root, short type) {
        fd_ = ::open((root / ".refitter-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        struct flock whole {};
        whole.l_type = type;
        whole.l_whence = SEEK_SET;
        EXPECT_EQ(0, ::fcntl(fd_, F_OFD_SETLK, &whole));
    }
    ~InstallationLockHolder() { release(); }
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::vector<std::string> linesOf(const fs::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// Something under the journal's name that the updater cannot read, or a journal it cannot
// remove: reported once, nothing else is touched, and the client starts on what is there (with
// word that the updater started it, so that it does not hand the journal back).
TEST(RefitterRun, AJournalThatCannotBeReadOrRemovedIsReportedOnceAndTheClientStarts) {
    struct Case {
        std::string name;
        std::function<void(const Installation&)> make;
        std::vector<std::string> around;  // what the updater runs under
        int code;
    };
    const char* asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string leakCheckOff = std::string(asanOptions ? asanOptions : "") + ":detect_leaks=0";
    const std::vector<Case> cases{
        {"a directory",
         [](const Installation& i) { fs::create_directories(i / ".refitter-journal/x"); },
         {},
         Refitter::EXIT_COPY_FAILED},
        {"a FIFO",
         [](const Installation& i) { ::mkfifo((i / ".refitter-journal").c_str(), 0600); },
         {},
         Refitter::EXIT_COPY_FAILED},
        {"a journal that cannot be removed",
         [](const Installation& i) {
             writeFile(i / ".refitter-journal", std::string("_tmp_x.dat") + '\0' + "x.dat" + '\0');
         },
         // The leak checker of a sanitizer build refuses to run under a tracer and ends the
         // program: it stays off there.
         {"/usr/bin/env", "ASAN_OPTIONS=" + leakCheckOff, "/usr/bin/strace", "-qq", "-o", "/dev/null", "-e",
          "inject=unlink,unlinkat:error=EPERM"},
         Refitter::EXIT_DELETE_FAILED},
    };
    for (const auto& c : cases) {
        Installation inst;
        writeFile(inst / "a.dat", "old a");
        writeFile(inst / "_tmp_a.dat", "new a");
        c.make(inst);
        std::vector<std::string> argv = c.around;
        argv.push_back(REFITTER);
        argv.push_back("-a=1");
        auto r = testsupport::runProcess(argv, inst.root().string(), 60);
        ASSERT_TRUE(r.exited) << c.name;
        EXPECT_EQ(c.code, r.exitCode) << c.name << ": " << r.err;
        const std::string report = "could not be finished";
        EXPECT_NE(std::string::npos, r.err.find(report)) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find(report), r.err.rfind(report)) << c.name << ": " << r.err;
        EXPECT_EQ((std::vector<std::string>{"previous-ended=0", "-a=1"}), inst.clientArgs()) << c.name;
        EXPECT_EQ((std::vector<std::string>{"1"}), linesOf(inst / "client-started-by-updater.txt")) << c.name;
        EXPECT_EQ("old a", readFile(inst / "a.dat")) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(inst / ".refitter-journal"))) << c.name;
    }
}

// One updater at a time per installation: a second one started while the first holds the
// installation leaves everything to it; one that finds a client just started (holding its share)
// waits for it like for any running client.
TEST(RefitterRun, OneUpdaterWorksOnAnInstallationAtATime) {
    Installation inst;
    writeFile(inst / "a.dat", "old a");
    writeFile(inst / "_tmp_a.dat", "new a");
    {
        InstallationLockHolder updater(inst.root(), F_WRLCK);
        auto r = inst.runUpdater({"-a=1"});
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(Refitter::EXIT_ANOTHER_UPDATER, r.exitCode) << r.err;
        EXPECT_NE(std::string::npos, r.err.find("Another updater is working on this installation")) << r.err;
        EXPECT_EQ("old a", readFile(inst / "a.dat"));
        EXPECT_TRUE(fs::exists(inst / "_tmp_a.dat"));
        EXPECT_FALSE(fs::exists(inst / "client-args.txt"));
    }

    auto client = std::make_unique<InstallationLockHolder>(inst.root(), F_RDLCK);
    std::vector<int64_t> sleeps;
    Refitter::Options o = optionsFor(inst.root(), &sleeps);
    o.sleep = [&](std::chrono::milliseconds d) {
        sleeps.push_back(d.count());
        // Still there at the first look; ended by the second.
        EXPECT_EQ("old a", readFile(inst / "a.dat"));
        client.reset();
    };
    EXPECT_EQ(Refitter::EXIT_OK, Refitter(o).run({"-a=1"}));
    EXPECT_EQ((std::vector<int64_t>{0}), sleeps);
    EXPECT_EQ("new a", readFile(inst / "a.dat"));
    inst.clientArgs();
}

// The client the updater starts gets only standard input, output and error: nothing the updater
// was given (the old client's sockets to its web engine's helpers) passes on.
TEST(RefitterRun, TheClientGetsOnlyTheStandardStreams) {
    Installation inst;
    int leaked[2];
    ASSERT_EQ(0, ::pipe(leaked));  // inheritable, as a socket of the engine's was
    std::vector<int64_t> sleeps;
    Refitter(optionsFor(inst.root(), &sleeps)).startClient({"-a=1"});
    inst.clientArgs();
    ::close(leaked[0]);
    ::close(leaked[1]);
    EXPECT_EQ(std::vector<std::string>{}, linesOf(inst / "client-fds.txt"));
}
