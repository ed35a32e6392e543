// The start-up check against a real nginx update server: manifests, whole,
// patched and LZMA-compressed downloads, failures and their boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/ResourceDownloader.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/update/UpdateUtils.h"
#include "support/NginxServer.h"
#include "support/ScriptedHttpServer.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Script that turns the bsdiff tool's output into the form served to the client as a patch; it
// takes the bsdiff file and then the path to write.
const std::string CONVERTER = std::string(GC_SOURCE_DIR) + "/tests/tools/bsdiff_to_container.py";

// Records what the update manager asks of the hub, the lobby and the boxes.
class RecordingHost : public UpdateMgrHost {
public:
    // Not guarded by the mutex, unlike the two lists, so a test sets it before the manager starts.
    bool maintenance = false;

    // Gives a copy made under the lock, so a test can walk the list while the manager's thread
    // goes on adding to it.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // One progress report. The first two numbers belong to the whole group of files, the last two
    // to the single file that is named.
    struct Status {
        int32_t total, received;
        std::string name;
        int32_t size, got;
    };
    std::vector<Status> statuses() const {
        std::lock_guard lock(mutex_);
        return statuses_;
    }
    // Matches the whole recorded text, arguments included: "displayError" alone finds nothing when
    // the entry is "displayError 00795 00796 X". Texts with a varying end are compared by their
    // start instead.
    bool called(const std::string& call) const {
        auto c = calls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }

    bool isInMaintenanceMode() override { return maintenance; }
    // A fixed value that turns up again in the recorded "startMaintenanceMode 7".
    int getMaintenanceModeMinutesRemaining() override { return 7; }
    void startSSLProcessor() override { add("startSSLProcessor"); }
    void restartRequired() override { add("restartRequired"); }
    void clearRestartRequired() override { add("clearRestartRequired"); }
    void closeClient() override { add("closeClient"); }
    // Records just that it was asked to write; the exception itself is dropped.
    void writeExceptionFile(std::exception_ptr) override { add("writeExceptionFile"); }
    // The UI thread's part: the task runs at once, on the caller's thread.
    void runAsAsync(std::shared_ptr<ClientRunnable> task) override {
        // The name is recorded before the task runs, and add() has let go of the lock by then. A
        // task that calls back into this host would otherwise block on a mutex its own thread
        // holds.
        add("runAsAsync " + task->getName());
        task->run();
    }
    void hideJoining() override { add("hideJoining"); }
    void sendFinishedDownloadingResourceToMovie(const std::string& identifier) override {
        add("sendFinishedDownloadingResourceToMovie " + identifier);
    }
    void showUpdatingDialog() override { add("showUpdatingDialog"); }
    void clearUpdatingDialog() override { add("clearUpdatingDialog"); }
    void signalCheckingForUpdates() override { add("signalCheckingForUpdates"); }
    void signalDownloadingUpdates() override { add("signalDownloadingUpdates"); }
    void signalRestartRequired() override { add("signalRestartRequired"); }
    void startMaintenanceMode(int minutes) override {
        add("startMaintenanceMode " + std::to_string(minutes));
    }
    // Progress goes into a list of its own. How many reports arrive depends on how the bytes come
    // in, and mixed into calls_ they would upset the tests that compare the exact sequence of
    // calls.
    void updateStatus(int32_t total, int32_t received, const std::string& name, int32_t size,
                      int32_t got) override {
        std::lock_guard lock(mutex_);
        statuses_.push_back({total, received, name, size, got});
    }
    // The arguments are joined by single spaces, title first and the callback last, for example
    // "displayMessage 00866 00867 shutdown".
    void displayMessage(const std::string& title, const std::string& message,
                        const std::string& callBack) override {
        add("displayMessage " + title + " " + message + " " + callBack);
    }
    void displayError(const std::string& title, const std::string& message,
                      const std::optional<std::string>& filename) override {
        add("displayError " + title + " " + message + " " + filename.value_or("<none>"));
    }

private:
    void add(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    // Guards both lists. Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<Status> statuses_;
};

// One manifest entry, written as its line.
struct Entry {
    // With these defaults an entry is a required, uncompressed file of the group CORE with no
    // patch. A test changes just the fields its case is about.
    std::string identifiers = "CORE";
    bool required = true;
    int type = 1;
    std::string url;
    std::string target;
    std::string checksum;
    // Here and in the other sizes, -1 stands for "not given" and leaves the field empty in the
    // line.
    int size = -1;
    std::string patchCRC;
    std::string patchURL;
    int patchSize = -1;
    bool compressed = false;
    int compressedSize = -1;
    bool patchCompressed = false;

    // Writes fourteen fields parted by "|", and their order is what the client's parser depends
    // on. With url u, target a.dat, checksum c and size 5, the rest at their defaults, the line is
    // "CORE|1|1|u|a.dat|c|5|0||0|||0|".
    std::string line() const {
        // A negative number becomes an empty field, while 0 is written as "0".
        auto n = [](int v) { return v < 0 ? std::string() : std::to_string(v); };
        return identifiers + "|" + (required ? "1" : "0") + "|" + std::to_string(type) + "|" + url + "|" +
               target + "|" + checksum + "|" + n(size) + "|0|" + patchCRC + "|" +
               (patchCompressed ? "1" : "0") + "|" + patchURL + "|" + n(patchSize) + "|" +
               (compressed ? "1" : "0") + "|" + n(compressedSize);
    }
};

// Every waiting file, patch file or hidden work file under root.
std::vector<std::string> leftovers(const fs::path& root) {
    // Collects what a failed or finished download must not leave behind. The tests compare the
    // result with an empty list, so the order in which the folders are walked doesn't matter.
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = e.path().filename().string();
        // The prefixes are matched in lower case and at the start of the name. The last condition
        // catches hidden files of other names too, but not a hidden folder itself, whose contents
        // are still walked.
        if (name.starts_with("_tmp_") || name.starts_with("._tmp_") || name.ends_with(".patch") ||
            (name.starts_with(".") && e.is_regular_file()))
            found.push_back(fs::relative(e.path(), root).string());
    }
    // Relative paths keep the temporary root out of a failure's output.
    return found;
}

// A task that notes that it ran.
struct Task {
    // The counter is shared with the runnables made from it, and atomic because a download may run
    // the task on another thread. A runnable that outlives its Task still has a valid counter to
    // add to.
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<ClientRunnable> runnable(const std::string& name = "open game") const {
        return ClientRunnable::make(name, [r = runs] { ++*r; });
    }
    int count() const { return runs->load(); }
};

// Polls f every 20 milliseconds and returns false once the time is up. After the last sleep f is
// asked again before the clock is looked at, so a condition that came true during that sleep still
// counts. f runs on the test's thread and has to read shared state through something locked or
// atomic.
template <typename F>
bool eventually(F f, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!f()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Gives each test a running server, an empty installation and a recording host. The usual path is
// entry() for the files, manifest() for the text that lists them, check() to run the manager to
// its end, and then a look at the host's calls, the server's log and the installation.
class UpdateMgrTest : public ::testing::Test {
protected:
    // The server's root. Files meant for download go under files/; the top level also takes
    // scratch files, such as the inputs of the patch tools. It is declared before the server, so
    // the server is destroyed first and its folder outlives it.
    UpdateTempDir served;
    UpdateTempDir install;
    std::unique_ptr<NginxServer> server;
    // Shared with the managers built from it. A test with several cases puts a new one here before
    // each, so a case sees just its own calls.
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();

    void SetUp() override {
        fs::create_directories(served / "files");
        server = std::make_unique<NginxServer>(served.path());
        // A fatal failure in SetUp keeps the test's body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(server->isRunning());
    }

    // Puts a file on the server; returns its address.
    std::string serve(const std::string& name, const std::string& content) {
        updateWriteFile(served / ("files/" + name), content);
        return server->url("/files/" + name);
    }
    // md5sumOf works on a file, so the content is written to a scratch file first. The static
    // counter gives each call a new name (md5-1, md5-2 and so on), and the files lie outside
    // files/, away from the downloads.
    std::string md5(const std::string& content) {
        static int n = 0;
        fs::path p = served / ("md5-" + std::to_string(++n));
        updateWriteFile(p, content);
        return md5sumOf(p);
    }
    // Writes one line per entry, in the order given, which the tests on group order rely on. A
    // second call with the same name replaces the first manifest; a test that needs two at once
    // passes another name.
    std::string manifest(const std::vector<Entry>& entries, const std::string& name = "manifest.txt") {
        std::string text;
        for (const Entry& e : entries) text += e.line() + "\n";
        return serve(name, text);
    }
    // Puts the content on the server as name and describes it as a file to be installed at target,
    // a path with backslashes below the installation. Checksum and size come from content, so a
    // test that later changes only the url gets an entry whose promise the served bytes may not
    // keep.
    Entry entry(const std::string& target, const std::string& content, const std::string& name) {
        Entry e;
        e.url = serve(name, content);
        e.target = target;
        e.checksum = md5(content);
        e.size = static_cast<int>(content.size());
        return e;
    }
    // Short pauses and three attempts let a failing download end quickly. Plain http has to be
    // allowed because the fixture's server addresses are http.
    UpdateMgr::Options options() {
        UpdateMgr::Options o;
        o.installRoot = install.path();
        o.retryInterval = std::chrono::milliseconds(20);
        o.maxAttempts = 3;
        o.http.connectTimeoutMs = 5000;
        // The low-speed limit stays the client's own (a hang's margin): a test server that a busy
        // machine leaves unscheduled for a second is no slow network. The case of a slow body
        // sets its own.
        o.allowPlainHttp = true;
        return o;
    }
    // Runs a whole start-up check and returns once it has ended, so the host's record can be
    // compared as it stands. The host is the one the fixture holds at the moment of the call;
    // replace it before, not after. Without options of its own the check takes those of options().
    std::shared_ptr<UpdateMgr> check(std::optional<std::string> primary,
                                     std::optional<std::string> backup = {}, bool local = false,
                                     std::optional<UpdateMgr::Options> with = std::nullopt) {
        auto mgr =
            std::make_shared<UpdateMgr>(primary, backup, nullptr, local, host, with ? *with : options());
        mgr->start();
        // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
        // value. After a timeout the test therefore goes on with a check that is still running.
        EXPECT_TRUE(mgr->join(std::chrono::seconds(120)));
        return mgr;
    }
    // An address where no server listens, so the connection fails before there is any HTTP answer.
    std::string closedUrl() const {
        return "http://127.0.0.1:" + std::to_string(NginxServer::closedPort()) + "/manifest.txt";
    }
    // Counts the log entries equal to path; each comparison adds 0 or 1. The log covers the whole
    // test, so looped cases take the difference between two counts.
    int requestsFor(const std::string& path) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r == path;
        return n;
    }
};

}  // namespace

// With local resources the check is skipped: the client goes straight to connecting or to the
// maintenance notice.
TEST_F(UpdateMgrTest, LocalResourcesConnectOrShowMaintenanceWithoutAskingTheServer) {
    for (bool maintenance : {false, true}) {
        SCOPED_TRACE(maintenance);
        host = std::make_shared<RecordingHost>();
        host->maintenance = maintenance;
        check(server->url("/files/manifest.txt"), std::nullopt, true);
        // The list has to match exactly, so even "signalCheckingForUpdates" would be one call too
        // many here.
        EXPECT_EQ(std::vector<std::string>{maintenance ? "startMaintenanceMode 7" : "startSSLProcessor"},
                  host->calls());
    }
    // A real server address was passed both times, so an empty log shows it was left unused.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpdateMgrTest, CurrentFilesMeanNoDownloadAndTheClientConnects) {
    // The served file's content is the same as the installed one's, so checksum and size agree and
    // nothing has to be fetched.
    Entry current = entry("movies\\lobby.swf", "lobby movie", "lobby.swf");
    updateWriteFile(install / "movies/lobby.swf", "lobby movie");
    // Not installed, but not required either: its absence must not start a download at start-up.
    Entry optional = entry("game.swf", "game", "game.swf");
    optional.required = false;
    auto mgr = check(manifest({current, optional}));
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
    // The manifest is the sole request; neither file was asked for.
    EXPECT_EQ((std::vector<std::string>{"/files/manifest.txt"}), server->requests());
    // The optional entry is still known to the manager under the same identifier, although nothing
    // was done with it.
    EXPECT_EQ(2u, mgr->getManifest().resources("CORE").size());
}

TEST_F(UpdateMgrTest, ABrokenPrimaryManifestFallsBackToTheBackup) {
    // Lists one file that is already installed, so a check that reaches this manifest ends in a
    // plain connect.
    const std::string good = manifest({entry("a.dat", "a", "a.dat")});
    updateWriteFile(install / "a.dat", "a");
    // A target that climbs out of the installation makes the manifest count as unreadable, just as
    // a failed download would. It is served as bad.txt so that it doesn't replace the good
    // manifest.
    Entry climbing = entry("..\\outside.dat", "x", "x.dat");
    const std::vector<std::pair<std::string, std::string>> primaries = {
        {"unreachable", closedUrl()},
        {"404", server->url("/missing/manifest.txt")},
        {"500", server->url("/broken/manifest.txt")},
        {"unreadable line", manifest({climbing}, "bad.txt")},
    };
    for (const auto& [name, primary] : primaries) {
        SCOPED_TRACE(name);
        host = std::make_shared<RecordingHost>();
        check(primary, good);
        // The same two calls as with a working primary: the player is told nothing of the
        // fallback.
        EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
    }
}

TEST_F(UpdateMgrTest, NoManifestAnywhereOffersOnlyToCloseTheClient) {
    // The primary answers 404 and the backup's port is closed, so both ways of getting a manifest
    // fail.
    auto mgr = check(server->url("/missing/m.txt"), closedUrl());
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "clearRestartRequired",
                                        "displayMessage 00866 00867 shutdown"}),
              host->calls());
    // The manager gets back the callback name it passed with the box. Any other name, like this
    // one, must not close the client.
    mgr->buttonPressed("other");
    EXPECT_FALSE(host->called("closeClient"));
    mgr->buttonPressed("shutdown");
    EXPECT_TRUE(host->called("closeClient"));
}

TEST_F(UpdateMgrTest, OutOfDateFilesWaitBesideTheirTargetsAndTheNewUpdaterIsPutInPlace) {
    updateWriteFile(install / "movies/lobby.swf", "old lobby");
    updateWriteFile(install / "refitter.exe", "old updater");
    ::chmod((install / "refitter.exe").c_str(), 0755);
    // The target exists with other content, so the new file has to wait beside it and may not
    // replace it yet.
    Entry lobby = entry("movies\\lobby.swf", "new lobby", "lobby.swf");

    std::string big;
    // Numbered, repetitive lines: large enough to arrive in more than a token download, and they
    // pack well.
    for (int i = 0; i < 5000; ++i) big += "packed line " + std::to_string(i) + "\n";
    updateWriteFile(served / "files/big.dat", big);
    // xz replaces big.dat with big.dat.lzma. The plain file is gone from the server afterwards,
    // which is why the checksum and size below come from the string in memory.
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/big.dat").string()}));
    Entry packed;
    packed.identifiers = "GAME";
    packed.url = server->url("/files/big.dat.lzma");
    packed.target = "data\\big.dat";
    // Checksum and size describe the unpacked content, compressedSize the bytes that travel.
    // Mixing them up would make an intact download fail its checks.
    packed.checksum = md5(big);
    packed.size = static_cast<int>(big.size());
    packed.compressed = true;
    packed.compressedSize = static_cast<int>(fs::file_size(served / "files/big.dat.lzma"));

    Entry updater = entry("refitter.exe", "#!/bin/sh\necho new updater\n", "refitter.exe");
    // Type 3 marks the updater, which the check puts in place itself. The other entries here have
    // type 1 and are left waiting.
    updater.type = 3;

    check(manifest({lobby, packed, updater}));
    // Three files but two download signals: the files come under two identifiers, CORE and GAME.
    // The restart is asked for after both groups.
    EXPECT_EQ(
        (std::vector<std::string>{"signalCheckingForUpdates", "signalDownloadingUpdates",
                                  "signalDownloadingUpdates", "restartRequired", "signalRestartRequired"}),
        host->calls());
    // A waiting file lies in its target's folder under the target's name with "_tmp_" in front,
    // and the installed file keeps its old content until the updater runs.
    EXPECT_EQ("new lobby", updateReadFile(install / "movies/_tmp_lobby.swf"));
    EXPECT_EQ("old lobby", updateReadFile(install / "movies/lobby.swf"));
    EXPECT_EQ(big, updateReadFile(install / "data/_tmp_big.dat"));
    // No earlier version was installed, so the target must not exist at all yet.
    EXPECT_FALSE(fs::exists(install / "data/big.dat"));
    // The updater is replaced at once and stays runnable; its waiting copy
    // is left for the next start to delete.
    EXPECT_EQ("#!/bin/sh\necho new updater\n", updateReadFile(install / "refitter.exe"));
    // The old updater was given mode 0755 above. Were the mode lost in the exchange, the new one
    // could not be started.
    EXPECT_EQ(fs::perms(0755), fs::status(install / "refitter.exe").permissions() & fs::perms::mask);
    EXPECT_TRUE(fs::exists(install / "_tmp_refitter.exe"));

    // Every file ends with a report of its whole size; identifiers come in
    // manifest order, so the last file is the second identifier's.
    auto statuses = host->statuses();
    // front() and back() on an empty vector are undefined, so the test has to stop here if no
    // report came.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ("data\\big.dat", statuses.back().name);
    EXPECT_EQ(statuses.back().size, statuses.back().got);
}

TEST_F(UpdateMgrTest, GroupTotalsRunOnAcrossIdentifiers) {
    // Two files of 100 and 200 bytes under different identifiers, so that they form two groups.
    Entry first = entry("a.dat", std::string(100, 'a'), "a.dat");
    Entry second = entry("b.dat", std::string(200, 'b'), "b.dat");
    second.identifiers = "SECOND";
    check(manifest({first, second}));
    auto statuses = host->statuses();
    ASSERT_FALSE(statuses.empty());
    // The first report knows just the first group, 100 bytes. By the last one the second group is
    // added: 100 + 200 = 300. A total that started afresh would show 200.
    EXPECT_EQ(100, statuses.front().total);
    EXPECT_EQ("b.dat", statuses.back().name);
    EXPECT_EQ(300, statuses.back().total);
}

TEST_F(UpdateMgrTest, PatchesApplyToAMatchingInstalledFileElseTheWholeFileComes) {
    // Random-looking content, so that two calls with different second arguments give files with
    // nothing useful in common.
    const std::string oldContent = updateRandomBytes(60000, 11);
    std::string newContent = oldContent;
    // Twenty bytes make way for a text of 21, so the new file is 60001 bytes long. The patch must
    // handle a change of length as well as of content.
    newContent.replace(30000, 20, "patched in the middle");
    updateWriteFile(served / "old", oldContent);
    updateWriteFile(served / "new", newContent);
    updateWriteFile(served / "other", updateRandomBytes(60000, 12));
    // The tool takes old file, new file and the patch to write, in that order.
    ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (served / "old").string(), (served / "new").string(),
                               (served / "good.bsdiff").string()}));
    // A well-formed patch for the right old file that leads to other content. It applies without
    // trouble, so just the checksum of the result can give it away.
    ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (served / "old").string(), (served / "other").string(),
                               (served / "wrong.bsdiff").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/python3", CONVERTER, (served / "good.bsdiff").string(),
                               (served / "files/good.patch").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/python3", CONVERTER, (served / "wrong.bsdiff").string(),
                               (served / "files/wrong.patch").string()}));
    // Begins like a bsdiff file, so it can't be turned down for its first bytes alone.
    updateWriteFile(served / "files/corrupt.patch", "BSDIFF40 and nothing else of use here at all");
    // xz removes its input, so it gets a copy. good.patch itself is still needed by two of the
    // cases.
    fs::copy_file(served / "files/good.patch", served / "files/packed.patch");
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/packed.patch").string()}));

    struct Case {
        std::string name;
        std::string patch;
        std::string installed;
        // Whether the whole file has to be requested because the patch could not be used.
        bool wholeFetched;
    };
    const std::vector<Case> cases = {
        {"installed file matches", "good.patch", oldContent, false},
        {"patch gives another file", "wrong.patch", oldContent, true},
        {"corrupt patch", "corrupt.patch", oldContent, true},
        {"installed file differs", "good.patch", "locally changed", true},
        {"LZMA-compressed patch", "packed.patch.lzma", oldContent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh installation for each case, so no waiting file of the case before can satisfy
        // the checks.
        UpdateTempDir root;
        host = std::make_shared<RecordingHost>();
        updateWriteFile(root / "movies/table.swf", c.installed);
        Entry e = entry("movies\\table.swf", newContent, "table.swf");
        // The checksum of the installed file the patch was made for, not of the patch. With
        // "locally changed" installed it doesn't match, and the patch isn't even requested.
        e.patchCRC = md5(oldContent);
        e.patchURL = server->url("/files/" + c.patch);
        // The size as served: for the packed patch that is the size of the .lzma file.
        e.patchSize = static_cast<int>(fs::file_size(served / ("files/" + c.patch)));
        e.patchCompressed = c.patch.ends_with(".lzma");
        // Both counts are taken before the run because the server's log spans the cases;
        // good.patch is used by more than one of them.
        const int before = requestsFor("/files/table.swf");
        const int patchesBefore = requestsFor("/files/" + c.patch);
        auto o = options();
        o.installRoot = root.path();
        auto mgr = std::make_shared<UpdateMgr>(manifest({e}), std::nullopt, nullptr, false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));

        EXPECT_TRUE(host->called("restartRequired"));
        // The same result whichever way the file came, patched or whole.
        EXPECT_EQ(newContent, updateReadFile(root / "movies/_tmp_table.swf"));
        EXPECT_EQ(c.installed, updateReadFile(root / "movies/table.swf"));
        // The downloaded patch is a work file and must be gone, whether or not it could be
        // applied.
        EXPECT_FALSE(fs::exists(root / "movies/table.swf.patch"));
        // One request for the whole file when the patch fell through, none when it worked.
        EXPECT_EQ(c.wholeFetched ? 1 : 0, requestsFor("/files/table.swf") - before);
        // The patch is requested once if the installed file is the one it was made for, and
        // otherwise not at all.
        EXPECT_EQ(c.installed == oldContent ? 1 : 0, requestsFor("/files/" + c.patch) - patchesBefore);
    }
}

TEST_F(UpdateMgrTest, DownloadFailuresShowTheDownloadErrorBox) {
    // At the 16 bytes a second of the slow address these 4000 bytes would take 250 seconds, so the
    // low-speed limit strikes long before the end.
    updateWriteFile(served / "files/slow.dat", std::string(4000, 's'));
    struct Case {
        std::string name;
        std::string url;
        std::string content;   // what the manifest's checksum describes
        std::string fileText;  // the start of the text put in place of %filename%
        int attempts;          // requests for the path
        std::string path;
        // Below 100 bytes a second for a second fails: the slow path's 16 bytes a second never
        // reach it, however busy the machine.
        bool lowSpeedLimit = false;
    };
    // "tampered" and "tempered" are both 8 bytes long, so the first case passes a check of size
    // and fails just on the checksum. Wrong content and a 404 are asked for once; a 500 and a
    // stalled body use up the three attempts that options() allows.
    const std::vector<Case> cases = {
        {"wrong checksum", serve("bad.dat", "tampered"), "tempered",
         "Invalid CRC for resource : CORE and file src: ", 1, "/files/bad.dat"},
        {"404 is not retried", server->url("/missing/a.dat"), "a", "Exception downloading resource : CORE", 1,
         "/missing/a.dat"},
        {"500 is retried a few times", server->url("/broken/a.dat"), "a",
         "Exception downloading resource : CORE", 3, "/broken/a.dat"},
        {"a body slower than the low-speed limit", server->url("/slow/slow.dat"), std::string(4000, 's'),
         "Exception downloading resource : CORE", 3, "/slow/slow.dat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_shared<RecordingHost>();
        Entry e;
        e.url = c.url;
        e.target = "res\\a.dat";
        // Describes what the file should be. For the error answers it plays no part, since no body
        // is accepted.
        e.checksum = md5(c.content);
        e.size = static_cast<int>(c.content.size());
        UpdateMgr::Options o = options();
        if (c.lowSpeedLimit) {
            o.http.lowSpeedBytes = 100;
            o.http.lowSpeedTimeSec = 1;
        }
        check(manifest({e}), std::nullopt, false, o);
        auto calls = host->calls();
        // Fixes the number of calls, so the indexes below are valid and nothing follows the box.
        // ASSERT, because a shorter list would be read past its end.
        ASSERT_EQ(5u, calls.size());
        // The restart flag is cleared and the exception written before the box appears, in that
        // order.
        EXPECT_EQ("clearRestartRequired", calls[2]);
        EXPECT_EQ("writeExceptionFile", calls[3]);
        // rfind with position 0 tells whether the text starts this way. The rest of the message
        // differs from case to case.
        EXPECT_EQ(0u, calls[4].rfind("displayError 00795 00796 " + c.fileText, 0)) << calls[4];
        EXPECT_FALSE(host->called("restartRequired"));
        EXPECT_FALSE(host->called("startSSLProcessor"));
        // Nothing is left that the updater would install, not even empty.
        EXPECT_EQ(std::vector<std::string>{}, leftovers(install.path()));
        // The server logs a request only once it has finished with it, which
        // for a body cut short by the low-speed limit can be a little later.
        for (int i = 0; i < 200 && requestsFor(c.path) < c.attempts; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(c.attempts, requestsFor(c.path));
    }
}

// A file server that is away (every connection closed unanswered) for longer than a dozen
// attempts: the download is tried again after each pause until the server is back, and then
// completes with no error box; the pause is the client's 5 seconds shortened here. While the
// server stays away the check goes on trying until the client closes.
TEST_F(UpdateMgrTest, ADownloadWaitsForTheServerToComeBack) {
    // Both cases ask for this one file; its checksum is worked out once.
    const std::string content = "the file after the outage";
    const std::string checksum = md5(content);
    for (bool comesBack : {true, false}) {
        SCOPED_TRACE(comesBack ? "the server comes back" : "the client closes");
        host = std::make_shared<RecordingHost>();
        // Raised by the server's handler and read by the test at the same time, hence atomic. It
        // is declared before the server, like manifestText, so it outlives the handler that refers
        // to it.
        std::atomic<int> refused{0};
        const int away = 30;
        // Still empty when the server is built, because the file's address, which contains the
        // port, is known just afterwards. The handler holds a reference and sees the text that is
        // filled in before the manager starts.
        std::string manifestText;
        ScriptedHttpServer files([&](const ScriptedHttpServer::Request& r) {
            // The manifest is answered throughout, so the outage concerns the file alone.
            if (r.target == "/manifest.txt") return ScriptedHttpServer::Answer::respond(200, manifestText);
            // Requests 1 to 30 find the count at 0 to 29 and are closed unanswered; request 31
            // finds 30 and gets the file. In the second case the outage has no end.
            if (!comesBack || refused.load() < away) {
                ++refused;
                return ScriptedHttpServer::Answer::close();
            }
            return ScriptedHttpServer::Answer::respond(200, content);
        });
        Entry e;
        e.url = files.url("/files/a.dat");
        e.target = "a.dat";
        e.checksum = checksum;
        e.size = static_cast<int>(content.size());
        manifestText = e.line() + "\n";
        UpdateMgr::Options o = options();
        // Takes away the limit of three attempts from options(). With it the download would fail
        // long before request 31.
        o.maxAttempts.reset();
        auto mgr =
            std::make_shared<UpdateMgr>(files.url("/manifest.txt"), std::nullopt, nullptr, false, host, o);
        mgr->start();
        if (comesBack) {
            ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));
            EXPECT_TRUE(host->called("restartRequired"));
            EXPECT_EQ(content, updateReadFile(install / "_tmp_a.dat"));
            // Exact, not just a minimum: the count stops once the server answers, so each refusal
            // was followed by another attempt.
            EXPECT_EQ(refused.load(), away);
        } else {
            // Well past the dozen attempts of old; then the player closes the client.
            for (int i = 0; i < 2400 && refused.load() < away; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_GE(refused.load(), away);
            // Thirty refusals must not have ended the check; it is still alive and trying.
            EXPECT_TRUE(mgr->isAlive()) << "the check gave up";
            // The interrupt has to get through even during a pause between attempts, and the check
            // then ends without asking for a restart.
            mgr->interrupt();
            ASSERT_TRUE(mgr->join(std::chrono::seconds(60)));
            EXPECT_FALSE(host->called("restartRequired"));
        }
        // Holds for both endings: neither an outage that passes nor a closing client is an error
        // to show.
        for (const auto& call : host->calls())
            EXPECT_EQ(call.rfind("displayError", 0), std::string::npos) << call;
        // The installation is shared by both cases, so the first one's waiting file is removed.
        // The error code overload doesn't throw if the removal fails.
        std::error_code ec;
        fs::remove(install / "_tmp_a.dat", ec);
    }
}

TEST_F(UpdateMgrTest, RedirectsAreFollowed) {
    Entry e = entry("a.dat", "moved content", "a.dat");
    // The server sends this address on to another one. Checksum and size still describe the final
    // content, so an accepted redirect body would not pass for it.
    e.url = server->url("/moved/a.dat");
    check(manifest({e}));
    EXPECT_TRUE(host->called("restartRequired"));
    EXPECT_EQ("moved content", updateReadFile(install / "_tmp_a.dat"));
}

// Needs a server that also speaks https, so it builds its own instead of using the fixture.
TEST(UpdateMgrHttps, RedirectsNeverGoFromHttpsDownToHttp) {
    UpdateTempDir served;
    UpdateTempDir install;
    updateWriteFile(served / "files/a.dat", "secure content");
    NginxServer server(served.path(), true);
    ASSERT_TRUE(server.isRunning());
    const std::string md5 = md5sumOf(served / "files/a.dat");
    struct Case {
        std::string name;
        std::string url;
        bool fetched;
    };
    // The addresses under /up/ are sent on to https and those under /down/ to plain http. Just the
    // step down is refused.
    const std::vector<Case> cases = {
        {"https", server.httpsUrl("/files/a.dat"), true},
        {"http up to https", server.url("/up/a.dat"), true},
        {"https down to http", server.httpsUrl("/down/a.dat"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = std::make_shared<RecordingHost>();
        Entry e;
        e.url = c.url;
        e.target = "a.dat";
        e.checksum = md5;
        // The length of "secure content": 6 + 1 + 7 = 14 bytes.
        e.size = 14;
        updateWriteFile(served / "files/manifest.txt", e.line() + "\n");
        UpdateMgr::Options o;
        o.installRoot = install.path();
        o.maxAttempts = 2;
        o.retryInterval = std::chrono::milliseconds(10);
        // The test server's own certificate, which the system's authorities don't vouch for.
        // Without it even the first case would fail.
        o.http.caFile = server.certificateFile().string();
        // The manifest comes over https here, so it is accepted with this off. The file's plain
        // http address in the second case is still fetched.
        o.allowPlainHttp = false;
        std::error_code ec;
        // The cases share one installation. A waiting file from the case before would make the
        // refused download look as if it had succeeded.
        fs::remove(install / "_tmp_a.dat", ec);
        // The log runs on across the cases; entries from this index on belong to the present one.
        const size_t before = server.requests().size();
        auto mgr = std::make_shared<UpdateMgr>(server.httpsUrl("/files/manifest.txt"), std::nullopt, nullptr,
                                               false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));
        EXPECT_EQ(c.fetched, host->called("restartRequired"));
        // Size is asked for after existence, because file_size throws for a missing file.
        EXPECT_EQ(c.fetched,
                  fs::exists(install / "_tmp_a.dat") && fs::file_size(install / "_tmp_a.dat") == 14);
        if (!c.fetched) {
            // Refused before any plain request went out, and not retried. The
            // server logs a request once it has finished with it: give it a moment.
            for (int i = 0; i < 100 && server.requests().size() < before + 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto requests = server.requests();
            // Exactly two entries: the manifest and the one attempt at /down/. A followed redirect
            // would add a third, and so would a second try, which maxAttempts would have allowed.
            EXPECT_EQ((std::vector<std::string>{"/files/manifest.txt", "/down/a.dat"}),
                      std::vector<std::string>(requests.begin() + static_cast<long>(before), requests.end()));
        }
    }
}

// The authorities the client's downloads trust: those of the setting update.caFile when it names
// a file, the system's otherwise; a named file that cannot be read trusts nothing.
TEST(ResourceHttpClientTrust, TheCaFileSettingDecidesWhichServersAreTrusted) {
    UpdateTempDir served;
    updateWriteFile(served / "files/a.dat", "secure content");
    NginxServer server(served.path(), true);
    ASSERT_TRUE(server.isRunning());
    // An absent setting means the environment variable is removed, not set to an empty text.
    struct Case {
        const char* name;
        std::optional<std::string> setting;
        bool fetched;
    } cases[] = {
        {"the server's certificate", server.certificateFile().string(), true},
        {"no setting: the system's authorities", std::nullopt, false},
        {"a file that is not there", (served / "none.pem").string(), false},
    };
    // The environment variable through which the test sets update.caFile. It belongs to the whole
    // process, so it is removed after each request and can't reach other tests.
    const std::string variable = "GC_UPDATE_CAFILE";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting) {
            ::setenv(variable.c_str(), c.setting->c_str(), 1);
        } else {
            ::unsetenv(variable.c_str());
        }
        std::string body;
        std::string error;
        // The client reports an untrusted server by throwing. The message is kept so that a wrong
        // outcome can be printed below.
        try {
            // The body may come in several pieces, so the sink appends. The client is built here,
            // after the variable has been set.
            ResourceHttpClient().get(server.httpsUrl("/files/a.dat"), [&](std::span<const uint8_t> bytes) {
                body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            });
        } catch (const std::exception& e) {
            error = e.what();
        }
        ::unsetenv(variable.c_str());
        // For an untrusted server not a single byte may have reached the sink.
        EXPECT_EQ(c.fetched ? "secure content" : "", body);
        // An error has to be there exactly when the file was not to be fetched. The last case
        // shows that an unreadable file doesn't fall back to the system's authorities.
        EXPECT_EQ(c.fetched, error.empty()) << error;
    }
}

// A POST carries its body and type to the server and gives the answer; a type that could add a
// header of its own is refused before anything is sent.
TEST(ResourceHttpClientPost, TheBodyAndItsTypeReachTheServer) {
    UpdateTempDir served;
    updateWriteFile(served / "files/answer.txt", "reply=pong");
    NginxServer server(served.path());
    ASSERT_TRUE(server.isRunning());
    std::string answer;
    auto sink = [&](std::span<const uint8_t> bytes) {
        answer.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    // The address under form/ makes the server keep the request's body and type for bodies(), and
    // answers with files/answer.txt.
    ResourceHttpClient().post(server.url("/files/form/answer.txt"),
                              {"greeting=hello&n=2", "application/x-www-form-urlencoded"}, sink);
    EXPECT_EQ("reply=pong", answer);
    // The line break would end the type's header and start another, X-Extra. The call throws
    // before the request goes out.
    EXPECT_THROW(ResourceHttpClient().post(server.url("/files/form/answer.txt"),
                                           {"a=1", "text/plain\r\nX-Extra: 1"}, sink),
                 std::invalid_argument);
    // nginx logs a request once it has finished with it.
    for (int i = 0; i < 100 && server.bodies().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A single entry, that of the first post: method, path, type and body. The refused one has
    // left no trace.
    EXPECT_EQ((std::vector<std::string>{
                  "POST /files/form/answer.txt application/x-www-form-urlencoded greeting=hello&n=2"}),
              server.bodies());
}

TEST_F(UpdateMgrTest, ALinkOnTheWayIsAPermissionError) {
    UpdateTempDir elsewhere;
    // The folder for the target is a link that leads out of the installation. Writing through it
    // would put the file somewhere the client has no business to write.
    fs::create_directory_symlink(elsewhere.path(), install / "movies");
    check(manifest({entry("movies\\a.swf", "a", "a.swf")}));
    // The box for missing permission, with the target as the manifest spells it, instead of the
    // general download error.
    EXPECT_TRUE(host->called("displayError 00868 00869 movies\\a.swf"));
    // Looks at the link's far end: neither the file nor a work file was written there.
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(UpdateMgrLeftovers, WaitingFilesAreDeletedOutsideHistoryAndHiddenFolders) {
    UpdateTempDir root;
    // Each path with whether it survives. The prefix counts in either case and at any depth, but
    // just at the start of a name, so keep_tmp_.dat stays. Folders named history or starting with
    // a dot are passed over with their contents. A leftover work file such as ._tmp_d.dat.Xa12bc
    // goes too.
    const std::vector<std::pair<std::string, bool>> files = {
        {"_tmp_a.dat", false},
        {"_TMP_b.dat", false},
        {"sub/deeper/_tmp_c.dat", false},
        {"a.dat", true},
        {"history/_tmp_h.dat", true},
        {"sub/history/_tmp_h.dat", true},
        {".hidden/_tmp_x.dat", true},
        {"sub/keep_tmp_.dat", true},
        {"sub/._tmp_d.dat.Xa12bc", false},
    };
    for (const auto& [path, kept] : files) updateWriteFile(root / path, "x");
    UpdateMgr::Options o;
    o.installRoot = root.path();
    // The manager is never started, so the address is not contacted and the host can be null; the
    // deletion is called directly.
    auto mgr = std::make_shared<UpdateMgr>("http://127.0.0.1:1/m", std::nullopt, nullptr, false, nullptr, o);
    mgr->deletePreviousUpdateFiles();
    for (const auto& [path, kept] : files) EXPECT_EQ(kept, fs::exists(root / path)) << path;
}

TEST(UpdateMgrInit, ThePrimaryLocationIsRequiredAndTheInstanceIsKept) {
    UpdateTempDir root;
    UpdateMgr::Options o;
    o.installRoot = root.path();
    // With no instance yet, a missing primary location is refused, even though a backup is given.
    EXPECT_THROW(UpdateMgr::init(std::nullopt, "http://b", nullptr, false, nullptr, o),
                 std::invalid_argument);
    // The failed call must not leave a half-made instance behind. This also requires that nothing
    // else in the same process has called init before.
    EXPECT_EQ(nullptr, UpdateMgr::getInstance());
    updateWriteFile(root / "_tmp_a.dat", "x");
    // Deletes the leftovers of the last start on its way, without the check being started.
    auto first = UpdateMgr::init("http://a", std::nullopt, nullptr, false, nullptr, o);
    EXPECT_FALSE(fs::exists(root / "_tmp_a.dat"));
    updateWriteFile(root / "_tmp_b.dat", "x");
    // Every call deletes leftovers; the instance stays the first one.
    EXPECT_EQ(first, UpdateMgr::init(std::nullopt, std::nullopt, nullptr, false, nullptr, o));
    EXPECT_FALSE(fs::exists(root / "_tmp_b.dat"));
    EXPECT_EQ(first, UpdateMgr::getInstance());
}

// The client's downloads and the updater agree on every name: what the check
// leaves waiting, refitter.exe puts in place, and the next start cleans up.
TEST_F(UpdateMgrTest, TheUpdaterFinishesWhatTheCheckDownloaded) {
    fs::copy_file(std::string(GC_TEST_BIN_DIR) + "/update_fake_client", install / "client.exe");
    // The real updater, run against the files the real check has left waiting.
    fs::copy_file(std::string(GC_INSTALL_DIR) + "/refitter.exe", install / "refitter.exe");
    updateWriteFile(install / "movies/lobby.swf", "old lobby");
    // Bears the prefix of a waiting file but lies in history, so neither the check nor the updater
    // may touch it.
    updateWriteFile(install / "history/_tmp_hand.txt", "a hand history, never touched");
    Entry lobby = entry("movies\\lobby.swf", "new lobby", "lobby.swf");
    // A file in a folder that doesn't exist yet, with capitals that have to survive in the
    // installed path.
    Entry fresh = entry("Data\\Cards.dat", "new cards", "cards.dat");
    check(manifest({lobby, fresh}));
    ASSERT_TRUE(host->called("restartRequired"));

    // Run inside the installation. The argument is meant for the client, and the updater has to
    // hand it on.
    auto r = runProcess({(install / "refitter.exe").string(), "-gr=host:1"}, install.path().string(), 120);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("new lobby", updateReadFile(install / "movies/lobby.swf"));
    EXPECT_EQ("new cards", updateReadFile(install / "Data/Cards.dat"));
    // The waiting file is gone once it has been put in place; otherwise it would still be there
    // for a later run.
    EXPECT_FALSE(fs::exists(install / "movies/_tmp_lobby.swf"));
    EXPECT_TRUE(fs::exists(install / "history/_tmp_hand.txt"));
    // The updater may end before the client it started has written its file, so the test waits for
    // that file for up to 30 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(install / "client-args.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The argument reached the restarted client unchanged.
    EXPECT_EQ("previous-ended=0\n-gr=host:1\n", updateReadFile(install / "client-args.txt"));

    // The restarted client's check finds everything current.
    host = std::make_shared<RecordingHost>();
    // The manifest from above is still on the server, so the same entries are now compared with
    // the files the updater has installed.
    check(server->url("/files/manifest.txt"));
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
}

// ---------------------------------------------------------------------------------------------
// A game's files, fetched the first time the game is opened.

namespace {

// Adds a manager whose start-up check is over and entries that belong to a game. The tests then
// open the game through runAferResourceValidation, which returns true while a download for the
// identifier is under way and false when there is none.
class OnDemandTest : public UpdateMgrTest {
protected:
    // The start-up check has read a manifest whose start-up files are current.
    std::shared_ptr<UpdateMgr> checked(const std::vector<Entry>& entries, UpdateMgr::Options o) {
        // The one required file is installed in its current form, so the start-up check downloads
        // nothing and ends in a connect instead of a restart.
        Entry core = entry("core.dat", "core", "core.dat");
        updateWriteFile(install / "core.dat", "core");
        std::vector<Entry> all{core};
        all.insert(all.end(), entries.begin(), entries.end());
        auto mgr = std::make_shared<UpdateMgr>(manifest(all), std::nullopt, nullptr, false, host, o);
        mgr->start();
        EXPECT_TRUE(mgr->join(std::chrono::seconds(60)));
        // Guards the starting point: had the check asked for a restart, what follows would not be
        // about opening a game.
        EXPECT_TRUE(host->called("startSSLProcessor"));
        return mgr;
    }
    std::shared_ptr<UpdateMgr> checked(const std::vector<Entry>& entries) {
        return checked(entries, options());
    }
    // Like entry(), but under the game's identifier and not required, so that the start-up check
    // leaves it alone.
    Entry game(const std::string& target, const std::string& content, const std::string& name) {
        Entry e = entry(target, content, name);
        e.identifiers = "BLACKJACK_RESOURCES";
        e.required = false;
        return e;
    }
    // Waits until the manager has let go of the game's download. That can come after the task has
    // run or the error box has appeared, so tests wait for it before they look for leftovers.
    static bool ended(const std::shared_ptr<UpdateMgr>& mgr) {
        return eventually([&] { return mgr->getActiveDownload("BLACKJACK_RESOURCES") == nullptr; },
                          std::chrono::seconds(60));
    }
};

}  // namespace

TEST_F(OnDemandTest, TheFirstOpenFetchesTheGamesFilesAndTheSecondFetchesNothing) {
    std::string cards;
    for (int i = 0; i < 3000; ++i) cards += "card " + std::to_string(i) + "\n";
    updateWriteFile(served / "files/cards.dat", cards);
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/cards.dat").string()}));
    // The plain content is served under a name nobody asks for; this call is just for the checksum
    // and size. The address is then pointed at the packed file.
    Entry packed = game("games\\blackjack\\cards.dat", cards, "unused-cards.dat");
    packed.url = server->url("/files/cards.dat.lzma");
    packed.compressed = true;
    packed.compressedSize = static_cast<int>(fs::file_size(served / "files/cards.dat.lzma"));
    auto mgr = checked({game("games\\blackjack\\table.swf", "blackjack movie", "table.swf"), packed});
    // Neither of the game's files, nor even their folder, came with the start-up check.
    EXPECT_FALSE(fs::exists(install / "games"));

    Task first;
    mgr->runAferResourceValidation("BLACKJACK_RESOURCES", first.runnable(), false);
    // The download runs on a thread of its own, so the task's run has to be waited for. On failure
    // the host's calls are printed.
    ASSERT_TRUE(eventually([&] { return first.count() == 1; })) << ::testing::PrintToString(host->calls());
    // On-demand files go straight to their targets once they have passed their checks; no restart
    // is needed, unlike at start-up.
    EXPECT_EQ("blackjack movie", updateReadFile(install / "games/blackjack/table.swf"));
    EXPECT_EQ(cards, updateReadFile(install / "games/blackjack/cards.dat"));
    EXPECT_TRUE(mgr->hasResourceBeenDownloaded("BLACKJACK_RESOURCES"));
    EXPECT_TRUE(ended(mgr));
    EXPECT_EQ(std::vector<std::string>{}, leftovers(install.path()));
    EXPECT_FALSE(host->called("displayError 00795 00796 BLACKJACK_RESOURCES"));

    const size_t requests = server->requests().size();
    Task second;
    // Everything is current by now, so the task has already run when the call returns, and the
    // result says that no download was started.
    EXPECT_FALSE(mgr->runAferResourceValidation("BLACKJACK_RESOURCES", second.runnable(), false));
    EXPECT_EQ(1, second.count());
    EXPECT_EQ(nullptr, mgr->getActiveDownload("BLACKJACK_RESOURCES"));
    EXPECT_EQ(requests, server->requests().size());
    // The checking window came and went around each check.
    auto calls = host->calls();
    // Two checks, two windows shown and two cleared: the second open checks the files as well,
    // although it fetches nothing.
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "showUpdatingDialog"));
    EXPECT_EQ(2, std::count(calls.begin(), calls.end(), "clearUpdatingDialog"));
}

TEST_F(OnDemandTest, WithoutADownloadTheTaskRunsAtOnce) {
    struct Case {
        std::string name;
        std::optional<std::string> identifier;
        bool local;
    };
    // Three ways to have nothing to fetch: the files are current, there is no identifier to look
    // up, or the client works with local resources.
    const std::vector<Case> cases = {
        {"files already current", "BLACKJACK_RESOURCES", false},
        {"no identifier (a game carried in the client)", std::nullopt, false},
        {"local resources", "BLACKJACK_RESOURCES", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTempDir root;
        host = std::make_shared<RecordingHost>();
        auto o = options();
        o.installRoot = root.path();
        // Both files are installed as the manifest describes them. The first case depends on this.
        updateWriteFile(root / "core.dat", "core");
        updateWriteFile(root / "bj.swf", "blackjack");
        Entry core = entry("core.dat", "core", "core.dat");
        auto mgr = std::make_shared<UpdateMgr>(manifest({core, game("bj.swf", "blackjack", "bj.swf")}),
                                               std::nullopt, nullptr, c.local, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(60)));
        Task task;
        EXPECT_FALSE(mgr->runAferResourceValidation(c.identifier, task.runnable(), false));
        EXPECT_EQ(1, task.count());
        EXPECT_EQ(nullptr, mgr->getActiveDownload("BLACKJACK_RESOURCES"));
        // A caller with nothing to run may pass null; the validation still works.
        EXPECT_FALSE(mgr->runAferResourceValidation(c.identifier, nullptr, false));
    }
}

TEST_F(OnDemandTest, AnIdentifierTheManifestDoesNotListIsToldToThePlayer) {
    // The manifest lists just the core file, so the identifier asked for below is unknown to it.
    auto mgr = checked({});
    Task task;
    EXPECT_FALSE(mgr->runAferResourceValidation("ROULETTE_RESOURCES", task.runnable(), false));
    // The task is not run, as the game's files can't be vouched for. The player gets the error box
    // with the identifier in it, and the joining notice goes away.
    EXPECT_EQ(0, task.count());
    EXPECT_TRUE(host->called("hideJoining"));
    EXPECT_TRUE(host->called("displayError 00795 00796 ROULETTE_RESOURCES"));
}

TEST_F(OnDemandTest, ASecondOpenDuringTheDownloadIsDroppedAndACancelLeavesNoFile) {
    // At the server's 16 bytes a second this takes ten minutes: only the cancel ends it in time.
    const std::string big(16 * 600, 'b');
    updateWriteFile(served / "files/big.swf", big);
    Entry slow = game("games\\big.swf", big, "unused-big.swf");
    slow.url = server->url("/slow/big.swf");
    auto mgr = checked({slow});

    Task first;
    Task second;
    Task joined;
    EXPECT_TRUE(mgr->runAferResourceValidation("BLACKJACK_RESOURCES", first.runnable(), false));
    // Keeps the download's object alive after the manager has dropped it, so that its end can be
    // waited for further down.
    auto downloader = mgr->getActiveDownload("BLACKJACK_RESOURCES");
    ASSERT_NE(nullptr, downloader);
    // One download per identifier: a second opener is dropped, or joins when it asks to.
    EXPECT_TRUE(mgr->runAferResourceValidation("BLACKJACK_RESOURCES", second.runnable(), false));
    EXPECT_TRUE(mgr->runAferResourceValidation("BLACKJACK_RESOURCES", joined.runnable("joined"), true));
    EXPECT_EQ(downloader, mgr->getActiveDownload("BLACKJACK_RESOURCES"));
    // The first opener and the one that asked to join. The second, which passed false, was told
    // that a download is under way but its task was not kept.
    EXPECT_EQ(2u, downloader->getRunnables().size());

    // Some bytes are on their way when the player cancels.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    mgr->cancelActiveDownload("BLACKJACK_RESOURCES");
    ASSERT_TRUE(ended(mgr));
    // The manager may have dropped the download while its thread is still finishing. The files are
    // looked at once that thread has ended.
    ASSERT_TRUE(downloader->join(std::chrono::seconds(60)));
    // After a cancel none of the three tasks may run, joined or not.
    EXPECT_EQ(0, first.count() + second.count() + joined.count());
    EXPECT_FALSE(fs::exists(install / "games/big.swf"));
    EXPECT_EQ(std::vector<std::string>{}, leftovers(install.path()));
    // Silent: the lobby movie was told by the lobby itself.
    EXPECT_FALSE(host->called("displayError 00795 00796 BLACKJACK_RESOURCES"));
    EXPECT_FALSE(mgr->hasResourceBeenDownloaded("BLACKJACK_RESOURCES"));
}

TEST_F(OnDemandTest, AFailedDownloadIsReportedToTheLobbyAndLeavesNothingThatLooksCurrent) {
    // 20 << 20 is 20,971,520 zero bytes, which pack into a small file. A limit on the bytes
    // received would not stop it; the decoded bytes have to be counted.
    updateWriteFile(served / "files/bomb", std::string(20 << 20, '\0'));
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/bomb").string()}));
    struct Case {
        std::string name;
        Entry second;
    };
    // In each of these entries checksum and size describe the genuine content, and the address is
    // then pointed at something else.
    Entry tampered = game("games\\rules.dat", "genuine rules", "unused-rules.dat");
    tampered.url = serve("rules.dat", "tampered rules");
    Entry missing = game("games\\rules.dat", "rules", "unused-rules.dat");
    missing.url = server->url("/missing/rules.dat");
    Entry bomb = game("games\\rules.dat", "small", "unused-rules.dat");
    bomb.url = server->url("/files/bomb.lzma");
    // The length of "small". The decoded content goes past it almost at once.
    bomb.size = 5;
    bomb.compressed = true;
    bomb.compressedSize = static_cast<int>(fs::file_size(served / "files/bomb.lzma"));
    // Declares the 5 bytes of "rules" while the server sends 100,000.
    Entry longer = game("games\\rules.dat", "rules", "unused-rules.dat");
    longer.url = serve("long-rules.dat", std::string(100000, 'r'));
    const std::vector<Case> cases = {
        {"a file that fails its MD5", tampered},
        {"a file the server does not have", missing},
        {"a compressed file that decodes past its declared size", bomb},
        {"a file longer than its declared size", longer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTempDir root;
        host = std::make_shared<RecordingHost>();
        auto o = options();
        o.installRoot = root.path();
        // An old copy of the failing file stays as it was.
        updateWriteFile(root / "games/rules.dat", "old rules");
        updateWriteFile(root / "core.dat", "core");
        Entry core = entry("core.dat", "core", "core.dat");
        // The order of the entries matters: table.swf comes before the failing file, so it is
        // already installed when the group fails.
        auto mgr = std::make_shared<UpdateMgr>(
            manifest({core, game("games\\table.swf", "table", "table.swf"), c.second}), std::nullopt, nullptr,
            false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(60)));

        Task task;
        mgr->runAferResourceValidation("BLACKJACK_RESOURCES", task.runnable(), false);
        // The box names the whole group by its identifier, not the file that failed.
        ASSERT_TRUE(eventually([&] { return host->called("displayError 00795 00796 BLACKJACK_RESOURCES"); }));
        ASSERT_TRUE(ended(mgr));
        EXPECT_TRUE(host->called("hideJoining"));
        // The lobby movie hears that the download is over even when it failed, so it isn't left
        // waiting.
        EXPECT_TRUE(host->called("sendFinishedDownloadingResourceToMovie BLACKJACK_RESOURCES"));
        EXPECT_EQ(0, task.count());
        EXPECT_FALSE(mgr->hasResourceBeenDownloaded("BLACKJACK_RESOURCES"));
        // The first file of the group is in place; the failing one was never installed.
        EXPECT_EQ("table", updateReadFile(root / "games/table.swf"));
        EXPECT_EQ("old rules", updateReadFile(root / "games/rules.dat"));
        EXPECT_EQ(std::vector<std::string>{}, leftovers(root.path()));
    }
}

TEST_F(UpdateMgrTest, GetFileFromServerGivesTheFileOnlyWhenItArrivedIntact) {
    const std::string picture = "a table background";
    // The server gives a .jpg the type image/jpeg, which the content type cases rely on.
    serve("bg.jpg", picture);
    const std::string good = md5(picture);
    struct Case {
        std::string name;
        std::optional<std::string> checksum;
        std::optional<std::string> contentType;
        bool given;
    };
    const std::vector<Case> cases = {
        {"matching checksum", good, std::nullopt, true},
        {"checksum in upper case",
         [&] {
             std::string u = good;
             // The cast to unsigned char is needed because toupper is undefined for negative
             // values.
             for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
             return u;
         }(),
         std::nullopt, true},
        {"content type as asked", good, "image/jpeg", true},
        {"another content type", good, "image/png", false},
        {"wrong checksum", md5("something else"), std::nullopt, false},
        {"no checksum", std::nullopt, std::nullopt, false},
    };
    // The file's path is taken relative to this root and may not leave it.
    UpdateUtils::FileServerOptions o;
    o.root = install.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back before each case, since an accepted download has replaced it. A refused one
        // must leave exactly this text.
        updateWriteFile(install / "extension/bg.jpg", "old background");
        auto file = UpdateUtils::getFileFromServer(server->url("/files/bg.jpg"), "extension/bg.jpg",
                                                   c.checksum, c.contentType, o);
        // A mismatch in checksum or content type gives an empty result and no exception, and so
        // does a missing checksum, since then nothing vouches for the file.
        EXPECT_EQ(c.given, file.has_value());
        EXPECT_EQ(c.given ? picture : "old background", updateReadFile(install / "extension/bg.jpg"));
        if (file) EXPECT_EQ(install / "extension/bg.jpg", *file);
        EXPECT_EQ(std::vector<std::string>{}, leftovers(install.path()));
    }
    // A path that climbs out of the root is an exception, not an empty result, even with the right
    // checksum.
    EXPECT_THROW(
        UpdateUtils::getFileFromServer(server->url("/files/bg.jpg"), "../bg.jpg", good, std::nullopt, o),
        UpdateException);
    // A failed request is reported by an exception too; an empty result is kept for files that
    // came but were not accepted.
    EXPECT_THROW(UpdateUtils::getFileFromServer(server->url("/missing/bg.jpg"), "extension/bg.jpg", good,
                                                std::nullopt, o),
                 std::runtime_error);
}

// ---------------------------------------------------------------------------------------------
// A hostile update server: nothing it sends is installed, and no waiting file is left for the
// updater to install at the next restart.

TEST_F(UpdateMgrTest, AHostileManifestInstallsNothing) {
    updateWriteFile(served / "files/bomb", std::string(20 << 20, '\0'));
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/bomb").string()}));
    // The entry promises the 5 bytes of "small", but its address is changed to a packed file that
    // decodes to 20 MiB.
    Entry bomb = entry("res\\a.dat", "small", "unused.dat");
    bomb.url = server->url("/files/bomb.lzma");
    bomb.size = 10;
    bomb.compressed = true;
    bomb.compressedSize = static_cast<int>(fs::file_size(served / "files/bomb.lzma"));
    Entry longer = entry("res\\a.dat", "a", "unused.dat");
    longer.url = serve("long.dat", std::string(100000, 'x'));
    // Right checksum and size, so just the target, one level above the installation, speaks
    // against it.
    Entry climbing = entry("..\\refitter.exe", "#!/bin/sh\n", "evil.exe");
    Entry unchecked = entry("res\\a.dat", "a", "a.dat");
    // Without a checksum a required file can't be verified.
    unchecked.checksum = "";

    struct Case {
        std::string name;
        std::vector<Entry> entries;
        bool allowPlainHttp;
        std::string box;
    };
    // What can be judged from the manifest or its address is refused before any file is fetched,
    // with a box that offers to close the client. What shows just in the bytes ends in the
    // download error box.
    const std::vector<Case> cases = {
        {"LZMA bomb", {bomb}, true, "displayError 00795 00796 Exception downloading resource : CORE"},
        {"body past its declared size",
         {longer},
         true,
         "displayError 00795 00796 Exception downloading resource : CORE"},
        {"target outside the installation", {climbing}, true, "displayMessage 00795 00872 shutdown"},
        {"required file without MD5", {unchecked}, true, "displayMessage 00795 00872 shutdown"},
        {"manifest over plain http without the setting",
         {entry("res\\a.dat", "a", "a.dat")},
         false,
         "displayMessage 00795 00872 shutdown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTempDir root;
        host = std::make_shared<RecordingHost>();
        auto o = options();
        o.installRoot = root.path();
        o.allowPlainHttp = c.allowPlainHttp;
        const std::string address = manifest(c.entries);
        const size_t before = server->requests().size();
        // The same address serves as primary and backup, so there is no good manifest to fall back
        // to.
        auto mgr = std::make_shared<UpdateMgr>(address, address, nullptr, false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));
        auto calls = host->calls();
        ASSERT_FALSE(calls.empty());
        // Compares the start of the last call, since the download errors go on with more text.
        EXPECT_EQ(0u, calls.back().rfind(c.box, 0)) << calls.back();
        EXPECT_FALSE(host->called("restartRequired"));
        EXPECT_FALSE(host->called("startSSLProcessor"));
        EXPECT_FALSE(fs::exists(root / "res/a.dat"));
        // The place where the climbing target would have ended up.
        EXPECT_FALSE(fs::exists(root.path().parent_path() / "refitter.exe"));
        EXPECT_EQ(std::vector<std::string>{}, leftovers(root.path()));
        // Without the setting a plain http address is not contacted at all, not even for the
        // manifest.
        if (!c.allowPlainHttp) EXPECT_EQ(before, server->requests().size());
    }
}

TEST_F(UpdateMgrTest, AnOnDemandEntryWithoutMD5IsRefusedAloneAndTheClientConnects) {
    Entry core = entry("core.dat", "core", "core.dat");
    updateWriteFile(install / "core.dat", "core");
    Entry unchecked = entry("games\\bj.swf", "bj", "bj.swf");
    unchecked.identifiers = "BLACKJACK_RESOURCES";
    unchecked.required = false;
    // No checksum again, but on an entry that isn't required. In a required one this would refuse
    // the whole manifest; here just the entry is dropped.
    unchecked.checksum = "";
    Entry fine = entry("games\\vp.swf", "vp", "vp.swf");
    fine.identifiers = "JACKS_OR_BETTER_RESOURCES";
    fine.required = false;
    auto mgr = check(manifest({core, unchecked, fine}));
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
    // The dropped entry leaves its identifier with no files, while the other game's entry is kept.
    EXPECT_TRUE(mgr->getManifest().resources("BLACKJACK_RESOURCES").empty());
    EXPECT_EQ(1u, mgr->getManifest().resources("JACKS_OR_BETTER_RESOURCES").size());
    Task task;
    // The identifier now has nothing to offer, and opening the game must not count that as
    // "everything is current": the task is not run.
    EXPECT_FALSE(mgr->runAferResourceValidation("BLACKJACK_RESOURCES", task.runnable(), false));
    EXPECT_EQ(0, task.count());
    EXPECT_FALSE(fs::exists(install / "games/bj.swf"));
    EXPECT_EQ(0, requestsFor("/files/bj.swf"));
}

TEST_F(UpdateMgrTest, APatchThatFailsItsChecksumLeavesNoWaitingFileWhenTheWholeFileCannotCome) {
    const std::string oldContent = updateRandomBytes(20000, 21);
    updateWriteFile(served / "old", oldContent);
    updateWriteFile(served / "other", updateRandomBytes(20000, 22));
    // Applies to the installed file but leads to other content, so the client has a finished file
    // in hand that fails its checksum.
    ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (served / "old").string(), (served / "other").string(),
                               (served / "wrong.bsdiff").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/python3", CONVERTER, (served / "wrong.bsdiff").string(),
                               (served / "files/wrong.patch").string()}));
    updateWriteFile(install / "a.dat", oldContent);
    Entry e = entry("a.dat", "the new file", "unused.dat");
    // Takes away the way out: the whole file that should replace the failed patch answers 404.
    e.url = server->url("/missing/a.dat");
    // Matches the installed file, so the patch is really fetched and applied before it fails.
    e.patchCRC = md5(oldContent);
    e.patchURL = server->url("/files/wrong.patch");
    e.patchSize = static_cast<int>(fs::file_size(served / "files/wrong.patch"));
    check(manifest({e}));
    EXPECT_TRUE(host->called("writeExceptionFile"));
    EXPECT_FALSE(host->called("restartRequired"));
    EXPECT_EQ(oldContent, updateReadFile(install / "a.dat"));
    // The patched result must not be left under the waiting name, or the updater would install it
    // at the next restart.
    EXPECT_EQ(std::vector<std::string>{}, leftovers(install.path()));
}
