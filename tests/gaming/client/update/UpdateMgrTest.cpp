// The start-up check against a real nginx update server: manifests, whole,
// patched and LZMA-compressed downloads, failures and their boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/update/FilePermissionException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "support/NginxServer.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

const std::string CONVERTER = std::string(GC_SOURCE_DIR) + "/tests/tools/bsdiff_to_container.py";

// Records what the update manager asks of the hub, the lobby and the boxes.
class RecordingHost : public UpdateMgrHost {
public:
    bool maintenance = false;

    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    struct Status {
        int32_t total, received;
        std::string name;
        int32_t size, got;
    };
    std::vector<Status> statuses() const {
        std::lock_guard lock(mutex_);
        return statuses_;
    }
    bool called(const std::string& call) const {
        auto c = calls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }

    bool isInMaintenanceMode() override { return maintenance; }
    int getMaintenanceModeMinutesRemaining() override { return 7; }
    void startSSLProcessor() override { add("startSSLProcessor"); }
    void restartRequired() override { add("restartRequired"); }
    void clearRestartRequired() override { add("clearRestartRequired"); }
    void closeClient() override { add("closeClient"); }
    void writeExceptionFile(std::exception_ptr) override { add("writeExceptionFile"); }
    void signalCheckingForUpdates() override { add("signalCheckingForUpdates"); }
    void signalDownloadingUpdates() override { add("signalDownloadingUpdates"); }
    void signalRestartRequired() override { add("signalRestartRequired"); }
    void startMaintenanceMode(int minutes) override {
        add("startMaintenanceMode " + std::to_string(minutes));
    }
    void updateStatus(int32_t total, int32_t received, const std::string& name, int32_t size,
                      int32_t got) override {
        std::lock_guard lock(mutex_);
        statuses_.push_back({total, received, name, size, got});
    }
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
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<Status> statuses_;
};

// One manifest entry, written as its line.
struct Entry {
    std::string identifiers = "CORE";
    bool required = true;
    int type = 1;
    std::string url;
    std::string target;
    std::string checksum;
    int size = -1;
    std::string patchCRC;
    std::string patchURL;
    int patchSize = -1;
    bool compressed = false;
    int compressedSize = -1;
    bool patchCompressed = false;

    std::string line() const {
        auto n = [](int v) { return v < 0 ? std::string() : std::to_string(v); };
        return identifiers + "|" + (required ? "1" : "0") + "|" + std::to_string(type) + "|" + url + "|" +
               target + "|" + checksum + "|" + n(size) + "|0|" + patchCRC + "|" +
               (patchCompressed ? "1" : "0") + "|" + patchURL + "|" + n(patchSize) + "|" +
               (compressed ? "1" : "0") + "|" + n(compressedSize);
    }
};

class UpdateMgrTest : public ::testing::Test {
protected:
    UpdateTempDir served;
    UpdateTempDir install;
    std::unique_ptr<NginxServer> server;
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();

    void SetUp() override {
        fs::create_directories(served / "files");
        server = std::make_unique<NginxServer>(served.path());
        ASSERT_TRUE(server->isRunning());
    }

    // Puts a file on the server; returns its address.
    std::string serve(const std::string& name, const std::string& content) {
        updateWriteFile(served / ("files/" + name), content);
        return server->url("/files/" + name);
    }
    std::string md5(const std::string& content) {
        static int n = 0;
        fs::path p = served / ("md5-" + std::to_string(++n));
        updateWriteFile(p, content);
        return md5sumOf(p);
    }
    std::string manifest(const std::vector<Entry>& entries, const std::string& name = "manifest.txt") {
        std::string text;
        for (const Entry& e : entries) text += e.line() + "\n";
        return serve(name, text);
    }
    Entry entry(const std::string& target, const std::string& content, const std::string& name) {
        Entry e;
        e.url = serve(name, content);
        e.target = target;
        e.checksum = md5(content);
        e.size = static_cast<int>(content.size());
        return e;
    }
    UpdateMgr::Options options() {
        UpdateMgr::Options o;
        o.installRoot = install.path();
        o.retryInterval = std::chrono::milliseconds(20);
        o.maxAttempts = 3;
        o.http.connectTimeoutMs = 5000;
        o.http.lowSpeedBytes = 100;
        o.http.lowSpeedTimeSec = 1;
        return o;
    }
    std::shared_ptr<UpdateMgr> check(std::optional<std::string> primary,
                                     std::optional<std::string> backup = {}, bool local = false) {
        auto mgr = std::make_shared<UpdateMgr>(primary, backup, nullptr, local, host, options());
        mgr->start();
        EXPECT_TRUE(mgr->join(std::chrono::seconds(120)));
        return mgr;
    }
    std::string closedUrl() const {
        return "http://127.0.0.1:" + std::to_string(NginxServer::closedPort()) + "/manifest.txt";
    }
    int requestsFor(const std::string& path) const {
        int n = 0;
        for (const auto& r : server->requests()) n += r == path;
        return n;
    }
};

}  // namespace

TEST_F(UpdateMgrTest, LocalResourcesConnectOrShowMaintenanceWithoutAskingTheServer) {
    for (bool maintenance : {false, true}) {
        SCOPED_TRACE(maintenance);
        host = std::make_shared<RecordingHost>();
        host->maintenance = maintenance;
        check(server->url("/files/manifest.txt"), std::nullopt, true);
        EXPECT_EQ(std::vector<std::string>{maintenance ? "startMaintenanceMode 7" : "startSSLProcessor"},
                  host->calls());
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpdateMgrTest, CurrentFilesMeanNoDownloadAndTheClientConnects) {
    Entry current = entry("movies\\lobby.swf", "lobby movie", "lobby.swf");
    updateWriteFile(install / "movies/lobby.swf", "lobby movie");
    Entry optional = entry("game.swf", "game", "game.swf");
    optional.required = false;
    auto mgr = check(manifest({current, optional}));
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
    EXPECT_EQ((std::vector<std::string>{"/files/manifest.txt"}), server->requests());
    EXPECT_EQ(2u, mgr->getManifest().resources("CORE").size());
}

TEST_F(UpdateMgrTest, ABrokenPrimaryManifestFallsBackToTheBackup) {
    const std::string good = manifest({entry("a.dat", "a", "a.dat")});
    updateWriteFile(install / "a.dat", "a");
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
        EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
    }
}

TEST_F(UpdateMgrTest, NoManifestAnywhereOffersOnlyToCloseTheClient) {
    auto mgr = check(server->url("/missing/m.txt"), closedUrl());
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "clearRestartRequired",
                                        "displayMessage 00866 00867 shutdown"}),
              host->calls());
    mgr->buttonPressed("other");
    EXPECT_FALSE(host->called("closeClient"));
    mgr->buttonPressed("shutdown");
    EXPECT_TRUE(host->called("closeClient"));
}

TEST_F(UpdateMgrTest, OutOfDateFilesWaitBesideTheirTargetsAndTheNewUpdaterIsPutInPlace) {
    updateWriteFile(install / "movies/lobby.swf", "old lobby");
    updateWriteFile(install / "refitter.exe", "old updater");
    ::chmod((install / "refitter.exe").c_str(), 0755);
    Entry lobby = entry("movies\\lobby.swf", "new lobby", "lobby.swf");

    std::string big;
    for (int i = 0; i < 5000; ++i) big += "packed line " + std::to_string(i) + "\n";
    updateWriteFile(served / "files/big.dat", big);
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/big.dat").string()}));
    Entry packed;
    packed.identifiers = "GAME";
    packed.url = server->url("/files/big.dat.lzma");
    packed.target = "data\\big.dat";
    packed.checksum = md5(big);
    packed.size = static_cast<int>(big.size());
    packed.compressed = true;
    packed.compressedSize = static_cast<int>(fs::file_size(served / "files/big.dat.lzma"));

    Entry updater = entry("refitter.exe", "#!/bin/sh\necho new updater\n", "refitter.exe");
    updater.type = 3;

    check(manifest({lobby, packed, updater}));
    EXPECT_EQ(
        (std::vector<std::string>{"signalCheckingForUpdates", "signalDownloadingUpdates",
                                  "signalDownloadingUpdates", "restartRequired", "signalRestartRequired"}),
        host->calls());
    EXPECT_EQ("new lobby", updateReadFile(install / "movies/_tmp_lobby.swf"));
    EXPECT_EQ("old lobby", updateReadFile(install / "movies/lobby.swf"));
    EXPECT_EQ(big, updateReadFile(install / "data/_tmp_big.dat"));
    EXPECT_FALSE(fs::exists(install / "data/big.dat"));
    // The updater is replaced at once and stays runnable; its waiting copy
    // is left for the next start to delete.
    EXPECT_EQ("#!/bin/sh\necho new updater\n", updateReadFile(install / "refitter.exe"));
    EXPECT_EQ(fs::perms(0755), fs::status(install / "refitter.exe").permissions() & fs::perms::mask);
    EXPECT_TRUE(fs::exists(install / "_tmp_refitter.exe"));

    // Every file ends with a report of its whole size; identifiers come in
    // manifest order, so the last file is the second identifier's.
    auto statuses = host->statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ("data\\big.dat", statuses.back().name);
    EXPECT_EQ(statuses.back().size, statuses.back().got);
}

TEST_F(UpdateMgrTest, GroupTotalsRunOnAcrossIdentifiers) {
    Entry first = entry("a.dat", std::string(100, 'a'), "a.dat");
    Entry second = entry("b.dat", std::string(200, 'b'), "b.dat");
    second.identifiers = "SECOND";
    check(manifest({first, second}));
    auto statuses = host->statuses();
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(100, statuses.front().total);
    EXPECT_EQ("b.dat", statuses.back().name);
    EXPECT_EQ(300, statuses.back().total);
}

TEST_F(UpdateMgrTest, PatchesApplyToAMatchingInstalledFileElseTheWholeFileComes) {
    const std::string oldContent = updateRandomBytes(60000, 11);
    std::string newContent = oldContent;
    newContent.replace(30000, 20, "patched in the middle");
    updateWriteFile(served / "old", oldContent);
    updateWriteFile(served / "new", newContent);
    updateWriteFile(served / "other", updateRandomBytes(60000, 12));
    ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (served / "old").string(), (served / "new").string(),
                               (served / "good.bsdiff").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (served / "old").string(), (served / "other").string(),
                               (served / "wrong.bsdiff").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/python3", CONVERTER, (served / "good.bsdiff").string(),
                               (served / "files/good.patch").string()}));
    ASSERT_TRUE(updateRunTool({"/usr/bin/python3", CONVERTER, (served / "wrong.bsdiff").string(),
                               (served / "files/wrong.patch").string()}));
    updateWriteFile(served / "files/corrupt.patch", "BSDIFF40 and nothing else of use here at all");
    fs::copy_file(served / "files/good.patch", served / "files/packed.patch");
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", (served / "files/packed.patch").string()}));

    struct Case {
        std::string name;
        std::string patch;
        std::string installed;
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
        UpdateTempDir root;
        host = std::make_shared<RecordingHost>();
        updateWriteFile(root / "movies/table.swf", c.installed);
        Entry e = entry("movies\\table.swf", newContent, "table.swf");
        e.patchCRC = md5(oldContent);
        e.patchURL = server->url("/files/" + c.patch);
        e.patchSize = static_cast<int>(fs::file_size(served / ("files/" + c.patch)));
        e.patchCompressed = c.patch.ends_with(".lzma");
        const int before = requestsFor("/files/table.swf");
        const int patchesBefore = requestsFor("/files/" + c.patch);
        auto o = options();
        o.installRoot = root.path();
        auto mgr = std::make_shared<UpdateMgr>(manifest({e}), std::nullopt, nullptr, false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));

        EXPECT_TRUE(host->called("restartRequired"));
        EXPECT_EQ(newContent, updateReadFile(root / "movies/_tmp_table.swf"));
        EXPECT_EQ(c.installed, updateReadFile(root / "movies/table.swf"));
        EXPECT_FALSE(fs::exists(root / "movies/table.swf.patch"));
        EXPECT_EQ(c.wholeFetched ? 1 : 0, requestsFor("/files/table.swf") - before);
        EXPECT_EQ(c.installed == oldContent ? 1 : 0, requestsFor("/files/" + c.patch) - patchesBefore);
    }
}

TEST_F(UpdateMgrTest, DownloadFailuresShowTheDownloadErrorBox) {
    updateWriteFile(served / "files/slow.dat", std::string(4000, 's'));
    struct Case {
        std::string name;
        std::string url;
        std::string content;   // what the manifest's checksum describes
        std::string fileText;  // the start of the text put in place of %filename%
        int attempts;          // requests for the path
        std::string path;
    };
    const std::vector<Case> cases = {
        {"wrong checksum", serve("bad.dat", "tampered"), "genuine",
         "Invalid CRC for resource : CORE and file src: ", 1, "/files/bad.dat"},
        {"404 is not retried", server->url("/missing/a.dat"), "a", "Exception downloading resource : CORE", 1,
         "/missing/a.dat"},
        {"500 is retried a few times", server->url("/broken/a.dat"), "a",
         "Exception downloading resource : CORE", 3, "/broken/a.dat"},
        {"a body slower than the low-speed limit", server->url("/slow/slow.dat"), std::string(4000, 's'),
         "Exception downloading resource : CORE", 3, "/slow/slow.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host = std::make_shared<RecordingHost>();
        Entry e;
        e.url = c.url;
        e.target = "res\\a.dat";
        e.checksum = md5(c.content);
        e.size = static_cast<int>(c.content.size());
        check(manifest({e}));
        auto calls = host->calls();
        ASSERT_EQ(5u, calls.size());
        EXPECT_EQ("clearRestartRequired", calls[2]);
        EXPECT_EQ("writeExceptionFile", calls[3]);
        EXPECT_EQ(0u, calls[4].rfind("displayError 00795 00796 " + c.fileText, 0)) << calls[4];
        EXPECT_FALSE(host->called("restartRequired"));
        EXPECT_FALSE(host->called("startSSLProcessor"));
        // Nothing is left that the updater would install.
        EXPECT_FALSE(fs::exists(install / "res/_tmp_a.dat") && fs::file_size(install / "res/_tmp_a.dat") > 0);
        // The server logs a request only once it has finished with it, which
        // for a body cut short by the low-speed limit can be a little later.
        for (int i = 0; i < 200 && requestsFor(c.path) < c.attempts; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(c.attempts, requestsFor(c.path));
    }
}

TEST_F(UpdateMgrTest, RedirectsAreFollowed) {
    Entry e = entry("a.dat", "moved content", "a.dat");
    e.url = server->url("/moved/a.dat");
    check(manifest({e}));
    EXPECT_TRUE(host->called("restartRequired"));
    EXPECT_EQ("moved content", updateReadFile(install / "_tmp_a.dat"));
}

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
        e.size = 14;
        updateWriteFile(served / "files/manifest.txt", e.line() + "\n");
        UpdateMgr::Options o;
        o.installRoot = install.path();
        o.maxAttempts = 2;
        o.retryInterval = std::chrono::milliseconds(10);
        o.http.caFile = server.certificateFile().string();
        std::error_code ec;
        fs::remove(install / "_tmp_a.dat", ec);
        const size_t before = server.requests().size();
        auto mgr = std::make_shared<UpdateMgr>(server.httpsUrl("/files/manifest.txt"), std::nullopt, nullptr,
                                               false, host, o);
        mgr->start();
        ASSERT_TRUE(mgr->join(std::chrono::seconds(120)));
        EXPECT_EQ(c.fetched, host->called("restartRequired"));
        EXPECT_EQ(c.fetched,
                  fs::exists(install / "_tmp_a.dat") && fs::file_size(install / "_tmp_a.dat") == 14);
        if (!c.fetched) {
            // Refused before any plain request went out, and not retried. The
            // server logs a request once it has finished with it: give it a moment.
            for (int i = 0; i < 100 && server.requests().size() < before + 2; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            auto requests = server.requests();
            EXPECT_EQ((std::vector<std::string>{"/files/manifest.txt", "/down/a.dat"}),
                      std::vector<std::string>(requests.begin() + static_cast<long>(before), requests.end()));
        }
    }
}

TEST_F(UpdateMgrTest, ALinkOnTheWayIsAPermissionError) {
    UpdateTempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), install / "movies");
    check(manifest({entry("movies\\a.swf", "a", "a.swf")}));
    EXPECT_TRUE(host->called("displayError 00868 00869 movies\\a.swf"));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(UpdateMgrLeftovers, WaitingFilesAreDeletedOutsideHistoryAndHiddenFolders) {
    UpdateTempDir root;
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
    auto mgr = std::make_shared<UpdateMgr>("http://127.0.0.1:1/m", std::nullopt, nullptr, false, nullptr, o);
    mgr->deletePreviousUpdateFiles();
    for (const auto& [path, kept] : files) EXPECT_EQ(kept, fs::exists(root / path)) << path;
}

TEST(UpdateMgrInit, ThePrimaryLocationIsRequiredAndTheInstanceIsKept) {
    UpdateTempDir root;
    UpdateMgr::Options o;
    o.installRoot = root.path();
    EXPECT_THROW(UpdateMgr::init(std::nullopt, "http://b", nullptr, false, nullptr, o),
                 std::invalid_argument);
    EXPECT_EQ(nullptr, UpdateMgr::getInstance());
    updateWriteFile(root / "_tmp_a.dat", "x");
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
    fs::copy_file(std::string(GC_INSTALL_DIR) + "/refitter.exe", install / "refitter.exe");
    updateWriteFile(install / "movies/lobby.swf", "old lobby");
    updateWriteFile(install / "history/_tmp_hand.txt", "a hand history, never touched");
    Entry lobby = entry("movies\\lobby.swf", "new lobby", "lobby.swf");
    Entry fresh = entry("Data\\Cards.dat", "new cards", "cards.dat");
    check(manifest({lobby, fresh}));
    ASSERT_TRUE(host->called("restartRequired"));

    auto r = runProcess({(install / "refitter.exe").string(), "-gr=host:1"}, install.path().string(), 120);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(0, r.exitCode);
    EXPECT_EQ("new lobby", updateReadFile(install / "movies/lobby.swf"));
    EXPECT_EQ("new cards", updateReadFile(install / "Data/Cards.dat"));
    EXPECT_FALSE(fs::exists(install / "movies/_tmp_lobby.swf"));
    EXPECT_TRUE(fs::exists(install / "history/_tmp_hand.txt"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(install / "client-args.txt") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ("previous-ended=0\n-gr=host:1\n", updateReadFile(install / "client-args.txt"));

    // The restarted client's check finds everything current.
    host = std::make_shared<RecordingHost>();
    check(server->url("/files/manifest.txt"));
    EXPECT_EQ((std::vector<std::string>{"signalCheckingForUpdates", "startSSLProcessor"}), host->calls());
}
