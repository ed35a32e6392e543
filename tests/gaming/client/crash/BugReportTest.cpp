/*
 * Runs BugReportSender::submit against an HTTP server on the loopback interface and checks both
 * what is sent and what is left on disk. The fixture writes reports with ExceptionFile into a
 * temporary crash file; submit takes them under a pending name, sends them with machine data and
 * user properties, and removes them whether or not the upload succeeds. The body is decoded by
 * command-line tools, so an encoding mistake in the client cannot cancel itself out. The last two
 * tests check the key filter and the form encoding on their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>

#include "CrashTestSupport.h"
#include "gaming/client/framework/BugReportSender.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "support/LoopbackHttpServer.h"
#include "support/PlantedFifo.h"

using namespace gaming::client;
using crashtest::TempDir;
using testsupport::HttpAnswer;
using testsupport::HttpRequest;
using testsupport::LoopbackHttpServer;

namespace {

// The debug switch and the context provider are static settings of ExceptionFile, so TearDown has
// to undo them for the tests that follow.
class BugReports : public ::testing::Test {
protected:
    void SetUp() override {
        ExceptionFile::setWriteDebug(true);
        ExceptionFile::setContextProvider([] {
            ExceptionReportContext c;
            c.userName = "carol";
            return c;
        });
    }
    void TearDown() override {
        ExceptionFile::setWriteDebug(false);
        ExceptionFile::setContextProvider(nullptr);
    }

    // Reports add up in the one file: two calls leave both texts in it, which the upload test
    // relies on.
    void crash(const std::string& text) {
        ExceptionFile::writeReport(std::make_exception_ptr(std::runtime_error(text)), crashFile, true);
    }

    BugReportSender::Request request(const std::string& url) {
        BugReportSender::Request r;
        r.crashFile = crashFile;
        r.url = url;
        // The password and the session token must be held back, and the other three entries must
        // be sent. Both kinds are needed to show that the filter neither leaks nor drops too much.
        r.userProperties = {{"username", "carol"},
                            {"carol_password", "hunter2"},
                            {"carol_autoLogin", "true"},
                            {"session.token", "tok-123"},
                            {"affiliate.session.id", "aff7"}};
        r.machineSpecs = [] { return std::string("CPU: test machine"); };
        r.connectTimeoutSeconds = 10;
        r.totalTimeoutSeconds = 60;
        return r;
    }

    // URL-decode, base64 -d, inflate and openssl enc -d, each by a standard tool.
    std::string decodeWithTools(const std::string& body) {
        // The body travels in a file so that none of its characters need shell quoting. The script
        // names it relatively and so has to run in this directory.
        crashtest::spit(dir.file("body.txt"), body);
        // The steps undo the client's in reverse: form encoding, base64, zlib and triple DES. The
        // Python step also insists on the "DATA=" field name and stops if it is missing.
        std::string script =
            "python3 -c 'import sys,urllib.parse; d=sys.stdin.read(); assert d.startswith(\"DATA=\"); "
            "sys.stdout.write(urllib.parse.unquote_plus(d[5:]))' < body.txt | base64 -d | "
            "python3 -c 'import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))' "
            "| "
            "openssl enc -d -des-ede3 -K " +
            crashtest::hex(ExceptionFile::getKey());
        auto r = crashtest::shell(script, dir.path());
        // A failing pipeline is reported here but does not stop the caller, which then compares
        // whatever output there was.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    TempDir dir;
    std::string crashFile = dir.file("poker.jex");
};

}  // namespace

TEST_F(BugReports, UploadCarriesSpecsUserDataAndBothReportsThenDeletesTheFile) {
    crash("first crash");
    crash("second crash");
    // Read before submitting, since a finished upload deletes the file.
    std::string expectedCrash = *ExceptionFile::read(crashFile);
    LoopbackHttpServer server([](const HttpRequest&) { return HttpAnswer{200, "thanks"}; });

    EXPECT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::Sent);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/bugreport");
    EXPECT_EQ(requests[0].headers["content-type"], "application/x-www-form-urlencoded");
    std::string plain = decodeWithTools(requests[0].body);
    // The cipher text was zero-padded to whole blocks before enciphering.
    while (!plain.empty() && plain.back() == '\0') plain.pop_back();
    // The order is fixed: machine specs, the permitted properties in the order given, a blank
    // line, then the reports exactly as they read from the file.
    EXPECT_EQ(plain,
              "CPU: test machine\n"
              "username=carol\n"
              "carol_autoLogin=true\n"
              "affiliate.session.id=aff7\n"
              "\n" +
                  expectedCrash);
    EXPECT_NE(plain.find("first crash"), std::string::npos);
    EXPECT_NE(plain.find("second crash"), std::string::npos);
    EXPECT_EQ(plain.find("hunter2"), std::string::npos);
    EXPECT_EQ(plain.find("tok-123"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(crashFile));
    EXPECT_FALSE(std::filesystem::exists(BugReportSender::pendingFileName(crashFile)));
}

// A refused or impossible upload still drops the reports: kept, they would
// be appended to and sent again at every start.
TEST_F(BugReports, FailedUploadsStillDeleteTheFile) {
    struct Case {
        const char* name;
        int status;     // answer of the server; 0 = no server at that address
        bool emptyUrl;  // "url.bugReport" missing
    } cases[] = {
        {"server error", 500, false},   {"not found", 404, false}, {"redirect", 302, false},
        {"nobody listening", 0, false}, {"no address", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(crashFile);
        crash("dropped crash");
        std::string url;
        {
            // The server is started even for the cases without one, to obtain an address with a
            // real port. It closes at the end of this block, so for "nobody listening" the later
            // submit finds that port shut.
            LoopbackHttpServer server([&](const HttpRequest&) { return HttpAnswer{c.status, "no"}; });
            url = server.url();
            if (c.status != 0) {
                EXPECT_EQ(BugReportSender::submit(request(url)), BugReportSender::Result::NotSent);
                // One request only: a failed upload is not tried again within the same call.
                EXPECT_EQ(server.requests().size(), 1u);
            }
        }
        if (c.status == 0) {
            EXPECT_EQ(BugReportSender::submit(request(c.emptyUrl ? "" : url)),
                      BugReportSender::Result::NotSent);
        }
        EXPECT_FALSE(std::filesystem::exists(crashFile));
        EXPECT_FALSE(std::filesystem::exists(BugReportSender::pendingFileName(crashFile)));
    }
}

TEST_F(BugReports, CrashFileIsNotLockedDuringTheUpload) {
    // A report written while the upload is under way must neither wait for it
    // nor be lost: whatever the server answers, it stays for the next start
    // and the reports that were being sent are gone.
    for (int status : {500, 200}) {
        SCOPED_TRACE(status);
        std::filesystem::remove(crashFile);
        crash("sent crash");
        bool writerFinished = false;
        LoopbackHttpServer server([&](const HttpRequest&) {
            // The report is written on a second thread while submit is still waiting for this
            // answer. If the crash file were locked for the upload, the writer could not finish
            // and the wait would time out after 30 seconds.
            auto done = std::async(std::launch::async, [&] { crash("written during upload"); });
            writerFinished = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            // Leaving the handler destroys the future, which waits for the writer, so the new
            // report is complete before the answer goes out.
            return HttpAnswer{status, ""};
        });
        // The result differs between the two statuses and does not matter here; only the files are
        // checked.
        BugReportSender::submit(request(server.url()));
        EXPECT_TRUE(writerFinished);
        auto text = ExceptionFile::read(crashFile);
        ASSERT_TRUE(text);
        size_t sent = text->find("sent crash"), during = text->find("written during upload");
        EXPECT_NE(during, std::string::npos);
        EXPECT_EQ(sent, std::string::npos);
    }
}

TEST_F(BugReports, PendingReportsLeftByAnInterruptedRunGoFirst) {
    crash("interrupted run");
    // Recreates what a run leaves behind when it ends in mid-upload: reports already under the
    // pending name, with no crash file yet.
    std::filesystem::rename(crashFile, BugReportSender::pendingFileName(crashFile));
    crash("this run");
    LoopbackHttpServer server([](const HttpRequest&) { return HttpAnswer{200, ""}; });
    ASSERT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::Sent);
    ASSERT_EQ(server.requests().size(), 1u);
    std::string plain = decodeWithTools(server.requests()[0].body);
    size_t older = plain.find("interrupted run"), newer = plain.find("this run");
    ASSERT_NE(older, std::string::npos);
    ASSERT_NE(newer, std::string::npos);
    // Both sets go out in a single request, with the older reports ahead of the newer.
    EXPECT_LT(older, newer);
    EXPECT_FALSE(std::filesystem::exists(BugReportSender::pendingFileName(crashFile)));
}

TEST_F(BugReports, NothingIsSentWithoutReports) {
    LoopbackHttpServer server([](const HttpRequest&) { return HttpAnswer{200, ""}; });
    EXPECT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::NothingToSend);
    // The first attempt had no file at all; now it exists but is empty, and that must count as no
    // report too.
    crashtest::spit(crashFile, "");
    EXPECT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::NothingToSend);
    EXPECT_TRUE(server.requests().empty());
}

// A link planted under the crash file's name, or under the name it has while it is sent, hands
// over nothing of the file it leads to, even one that reads as a crash file; a FIFO there is left
// alone without waiting for a writer. Either is no report: nothing is sent, and it stays.
TEST_F(BugReports, ALinkOrFifoUnderTheCrashFilesNameSendsNothing) {
    namespace fs = std::filesystem;
    const std::string secret = dir.file("private.jex");
    // The private text is written in the crash file's own format, so the content alone would give
    // no reason to turn it down; the refusal has to come from the link.
    ASSERT_TRUE(ExceptionFile::writeText(secret, "Exception: someone's private text\r\n", false));
    const std::string secretBytes = crashtest::slurp(secret);
    LoopbackHttpServer server([](const HttpRequest&) { return HttpAnswer{200, ""}; });
    for (bool pendingName : {false, true}) {
        SCOPED_TRACE(pendingName ? "link as the pending file" : "link as the crash file");
        const std::string link = pendingName ? BugReportSender::pendingFileName(crashFile) : crashFile;
        fs::create_symlink(secret, link);
        EXPECT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::NothingToSend);
        // Asks about the link itself, not its target, so it shows that the link was neither
        // removed nor moved.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(crashtest::slurp(secret), secretBytes);
        fs::remove(link);
    }
    {
        testsupport::PlantedFifo fifo(crashFile);
        ASSERT_TRUE(fifo.made());
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here,
        // so a plain open would hang the test.
        EXPECT_EQ(BugReportSender::submit(request(server.url())), BugReportSender::Result::NothingToSend);
        EXPECT_TRUE(fifo.inPlace());
        // The status is taken without following links, so anything at all under the pending name
        // would be found. The FIFO must not have been renamed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(BugReportSender::pendingFileName(crashFile))));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(BugReports, FailingMachineSpecsStillSendTheReport) {
    crash("specs missing");
    LoopbackHttpServer server([](const HttpRequest&) { return HttpAnswer{200, ""}; });
    auto r = request(server.url());
    // Stands for a machine where the specs cannot be collected; the exception must not cost the
    // report.
    r.machineSpecs = []() -> std::string { throw std::runtime_error("no program"); };
    ASSERT_EQ(BugReportSender::submit(r), BugReportSender::Result::Sent);
    std::string plain = decodeWithTools(server.requests().at(0).body);
    // Searching backwards from position 0 matches only at the very start. The text begins with the
    // line break that would have ended the specs, so they are empty and the rest is in place.
    EXPECT_EQ(plain.rfind("\nusername=carol\n", 0), 0u);
    EXPECT_NE(plain.find("specs missing"), std::string::npos);
}

TEST(BugReportText, SecretEntriesAreLeftOut) {
    // The match ignores case and looks inside the key, so "bob_savePassword" is held back although
    // it reads like a setting, while "affiliate.session.id" passes because "session" alone is not
    // a reason.
    struct Case {
        const char* key;
        bool secret;
    } cases[] = {{"password", true},       {"bob_password", true},     {"Bob_PassWord", true},
                 {"session.token", true},  {"authToken", true},        {"username", false},
                 {"bob_autoLogin", false}, {"bob_savePassword", true}, {"affiliate.session.id", false}};
    for (const auto& c : cases) EXPECT_EQ(BugReportSender::isSecretKey(c.key), c.secret) << c.key;
}

TEST(BugReportText, FormEncodingMatchesFormRules) {
    EXPECT_EQ(BugReportSender::formEncode("aZ09.-*_"), "aZ09.-*_");
    // These are the base64 characters that form encoding would damage: a bare "+" would be read
    // back as a space.
    EXPECT_EQ(BugReportSender::formEncode("a+b/c=="), "a%2Bb%2Fc%3D%3D");
    // A space becomes "+", and the two UTF-8 bytes of the accented letter are escaped one by one.
    EXPECT_EQ(BugReportSender::formEncode("a b\xC3\xA9"), "a+b%C3%A9");
}
