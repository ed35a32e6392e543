/*
 * Checks crash and warning reports, from the text of a single report up to the enciphered files
 * that hold several. The layout tests build a report straight from an exception and a context. The
 * fixture tests write through ExceptionFile into a temporary folder and read the result back, in
 * one case with the openssl tool as well, so that the format is not judged by its own reader
 * alone. The write switch, the context provider and the log's warning writer are static, so a test
 * sets them before it writes and they are reset afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <future>
#include <regex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "CrashTestSupport.h"
#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/ExceptionReport.h"
#include "gaming/client/framework/LogMgr.h"

using namespace gaming::client;
using crashtest::TempDir;

namespace {

// Gives each test its own empty folder and a known writer state. The googletest framework makes a
// new fixture object per test, so files never carry over from one test to the next.
class ReportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be on before any report is written: while it is off, writeReport leaves no file
        // behind.
        ExceptionFile::setWriteDebug(true);
        ExceptionFile::setContextProvider(nullptr);
    }
    void TearDown() override {
        ExceptionFile::setWriteDebug(false);
        ExceptionFile::setContextProvider(nullptr);
    }
    // Makes the exception pointer without a throw at the call site, so a test can hand a failure
    // over in a single expression.
    static std::exception_ptr failure(const std::string& text) {
        return std::make_exception_ptr(std::runtime_error(text));
    }
    TempDir dir;
};

// Counts matches that do not overlap, because each search resumes behind the previous match. The
// part must not be empty, since its length is the step forward.
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
    return n;
}

}  // namespace

TEST(ExceptionReportLayout, LinesInOrderWithHubFactsAndNestedCause) {
    ExceptionReportContext ctx;
    ctx.userName = "alice";
    ctx.connected = true;
    ctx.loggedIn = true;
    ctx.openGames = 3;
    ctx.threadNames = {"ClientEventMgr", "UpdateMgr"};
    std::exception_ptr e;
    try {
        try {
            throw std::logic_error("inner");
        } catch (...) {
            // This has to be called inside the handler, because the nested exception it attaches
            // is the one being handled at that moment, here the logic_error.
            std::throw_with_nested(std::runtime_error("outer"));
        }
    } catch (...) {
        e = std::current_exception();
    }
    std::string r = ExceptionReport::build(e, ctx, std::chrono::system_clock::now());
    // The dot does not match a line break in this regex grammar, so each ".*" stays within its own
    // line. It is needed around runtime_error because throw_with_nested throws a library type
    // derived from it, whose name is longer. The inner exception was thrown plainly, so its type
    // name can be matched exactly.
    std::regex layout(
        "Username: alice\r\n"
        "Connected: true\r\n"
        "Logged In: true\r\n"
        "Logging In: false\r\n"
        "Num Open Games: 3\r\n"
        "Free memory: [0-9]+\r\n"
        "Max memory: -?[0-9]+\r\n"
        "Active threads: \r\n"
        "Thread: ClientEventMgr\r\n"
        "Thread: UpdateMgr\r\n"
        "Occurred: [A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [A-Za-z0-9+-]+ "
        "[0-9]{4}\r\n"
        "Exception: .*runtime_error.*: outer\r\n"
        ".*runtime_error.*: outer\r\n"
        "Caused by: std::logic_error: inner\r\n"
        "\r\n");
    EXPECT_TRUE(std::regex_match(r, layout)) << r;
}

TEST(ExceptionReportLayout, WithoutHubTheUserIsUnknownAndFlagsFalse) {
    // An int is not a std::exception and has no message, so the report's exception line consists
    // of the type name alone.
    std::string r = ExceptionReport::build(std::make_exception_ptr(42), {}, std::chrono::system_clock::now());
    // Calling rfind with position 0 can match only at the very start, so a result of 0 means that
    // the report begins with this text.
    EXPECT_EQ(r.rfind("Username: unknown\r\nConnected: false\r\nLogged In: false\r\nLogging In: false\r\n"
                      "Num Open Games: 0\r\n",
                      0),
              0u)
        << r;
    EXPECT_NE(r.find("Exception: int\r\n"), std::string::npos) << r;
}

TEST(ExceptionReportLayout, SecretsInExceptionTextsAreHidden) {
    auto e = std::make_exception_ptr(std::runtime_error("login refused: password=hunter2"));
    std::string r = ExceptionReport::build(e, {}, std::chrono::system_clock::now());
    EXPECT_EQ(r.find("hunter2"), std::string::npos) << r;
    // Only the secret's value may go; the rest of the message has to survive, or the report would
    // lose its use.
    EXPECT_NE(r.find("login refused"), std::string::npos) << r;
}

TEST_F(ReportFiles, TwoAppendedReportsAreSeparateStreamsThatOpensslReadsBack) {
    std::string file = dir.file("poker.jex");
    ExceptionFile::setContextProvider([] {
        ExceptionReportContext c;
        c.userName = "bob";
        return c;
    });
    ExceptionFile::writeReport(failure("first failure"), file, true);
    // The size after the first write marks the byte where the second report starts, which lets the
    // test cut the two apart below.
    size_t firstSize = crashtest::slurp(file).size();
    ExceptionFile::writeReport(failure("second failure"), file, true);
    std::string bytes = crashtest::slurp(file);
    // Triple DES works on blocks of 8 bytes, so each padded report must end on a block boundary.
    // Otherwise the next one would start mid-block and could not be deciphered.
    ASSERT_EQ(firstSize % 8, 0u);
    ASSERT_EQ(bytes.size() % 8, 0u);
    ASSERT_GT(bytes.size(), firstSize);

    // Each report alone is a complete padded stream.
    crashtest::spit(dir.file("second.bin"), bytes.substr(firstSize));
    // Deciphering the tail alone works only if the second report carries nothing over from the
    // first, as holds for ECB, where each block stands by itself.
    auto second = crashtest::opensslDecipher(dir.file("second.bin"), ExceptionFile::getKey());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out.rfind("Username: bob\r\n", 0), 0u);
    EXPECT_NE(second.out.find("second failure"), std::string::npos);

    // The whole file as one stream: both reports, the first one's padding between them.
    auto whole = crashtest::opensslDecipher(file, ExceptionFile::getKey());
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    size_t firstEnd = whole.out.find("\r\n\r\n") + 4;
    // The search starts at 1 to step over the "Username: " at offset 0, which belongs to the first
    // report.
    size_t secondStart = whole.out.find("Username: ", 1);
    ASSERT_LT(firstEnd, secondStart);
    std::string padding = whole.out.substr(firstEnd, secondStart - firstEnd);
    // Padding of n bytes consists of n bytes of value n, so five missing bytes are filled with
    // five bytes of value 5. The tool strips only the padding at the end of the stream, which is
    // why the first report's padding is still visible here.
    EXPECT_EQ(padding, std::string(padding.size(), static_cast<char>(padding.size())));
    EXPECT_NE(whole.out.find("first failure"), std::string::npos);

    // Reading back gives both reports without the padding bytes between them.
    auto text = ExceptionFile::read(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(count(*text, "Username: bob\r\n"), 2u);
    EXPECT_NE(text->find("first failure"), std::string::npos);
    // The blank line that closes the first report must be followed directly by the second report's
    // first line; one padding byte left in between would break this match.
    EXPECT_NE(text->find("\r\n\r\nUsername: bob"), std::string::npos) << "padding left between reports";
    EXPECT_EQ(text->substr(text->size() - 4), "\r\n\r\n");
}

TEST_F(ReportFiles, ReplacingStartsAfreshAndNothingIsWrittenWhileOff) {
    std::string file = dir.file("warn.jex");
    ExceptionFile::writeReport(failure("old one"), file, true);
    // The last argument chooses between appending (true) and replacing (false), so this call must
    // drop the report written just before.
    ExceptionFile::writeReport(failure("new one"), file, false);
    auto text = ExceptionFile::read(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("old one"), std::string::npos);
    EXPECT_NE(text->find("new one"), std::string::npos);

    // Switching off has two effects to check: an existing file gains nothing, and a file that is
    // not there is not created.
    ExceptionFile::setWriteDebug(false);
    ExceptionFile::writeReport(failure("while off"), file, true);
    EXPECT_EQ(ExceptionFile::read(file)->find("while off"), std::string::npos);
    ExceptionFile::writeReport(failure("while off"), dir.file("none.jex"), true);
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.jex")));
}

// Reports are readable by their owner only, also in a crash or warning file an earlier version left
// readable to others, appended to or replaced.
TEST_F(ReportFiles, AReportLeavesItsFileReadableByItsOwnerOnly) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        bool existed;
        bool append;
    } cases[] = {{"new.jex", false, true}, {"poker.jex", true, true}, {"warn.jex", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.file(c.name);
        if (c.existed) {
            crashtest::spit(file, "");
            // Setting the mode explicitly makes the starting point independent of the umask under
            // which the file was created.
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read);
        }
        ExceptionFile::writeReport(failure("a report"), file, c.append);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // A missing file becomes an empty string here, so the check fails in the normal way
        // instead of dereferencing an empty optional.
        EXPECT_NE(ExceptionFile::read(file).value_or("").find("a report"), std::string::npos);
    }
}

// A link planted under the crash or warning file's name is not followed: its target keeps its
// bytes and its mode, appended to or replaced; a file of another kind takes no report either.
TEST_F(ReportFiles, ALinkOrOtherFileUnderTheReportsNameIsLeftAlone) {
    namespace fs = std::filesystem;
    const std::string target = dir.file("target.txt");
    const std::string kept = "thirty-three bytes of someone's data";  // not a multiple of a block
    const fs::perms readable =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    for (bool append : {true, false}) {
        SCOPED_TRACE(append ? "appended" : "replaced");
        // Both rounds share one target, so its bytes and mode are set anew before each of them.
        crashtest::spit(target, kept);
        fs::permissions(target, readable);
        const std::string link = dir.file(append ? "poker.jex" : "warn.jex");
        fs::create_symlink(target, link);
        ExceptionFile::writeReport(failure("a report"), link, append);
        EXPECT_EQ(crashtest::slurp(target), kept);
        // Here status follows links and so reports the target's mode, while is_symlink below looks
        // at the link itself and would notice if a regular file had taken its place.
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, readable);
        EXPECT_TRUE(fs::is_symlink(link));
    }
    const std::string pipe = dir.file("fifo.jex");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Returns at once: nothing waits for a reader that never comes.
    ExceptionFile::writeReport(failure("a report"), pipe, true);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(ReportFiles, MissingFileReadsAsNone) {
    EXPECT_FALSE(ExceptionFile::read(dir.file("absent.jex")));
}

TEST_F(ReportFiles, DamagedFilesKeepWhatCanBeRead) {
    std::string file = dir.file("poker.jex");
    ExceptionFile::writeReport(failure("before damage"), file, true);
    std::string good = crashtest::slurp(file);

    // A report cut off mid-block by a killed process: the whole blocks before
    // it are read, and a report written afterwards is still readable.
    crashtest::spit(file, good + good.substr(0, 13));
    auto cut = ExceptionFile::read(file);
    ASSERT_TRUE(cut);
    EXPECT_NE(cut->find("before damage"), std::string::npos);
    ExceptionFile::writeReport(failure("after damage"), file, true);
    auto later = ExceptionFile::read(file);
    ASSERT_TRUE(later);
    EXPECT_NE(later->find("before damage"), std::string::npos);
    EXPECT_NE(later->find("after damage"), std::string::npos);

    // A file whose end is lost: the text before the damage comes back.
    crashtest::spit(file, good.substr(0, good.size() - 16));
    // Sixteen bytes are the last two blocks, and the padding goes with them. The reader must still
    // return the start of the report although the stream has no proper end.
    auto truncated = ExceptionFile::read(file);
    ASSERT_TRUE(truncated);
    EXPECT_EQ(truncated->rfind("Username: unknown\r\n", 0), 0u);
}

TEST_F(ReportFiles, ConcurrentWritersNeverInterleaveReports) {
    std::string file = dir.file("warn.jex");
    constexpr int threads = 4, each = 25;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < each; ++i)
                ExceptionFile::writeReport(
                    failure("writer " + std::to_string(t) + " report " + std::to_string(i)), file, true);
        });
    // Every writer has to be finished before the file is read, or the counts below would depend on
    // timing.
    for (auto& w : writers) w.join();
    auto text = ExceptionFile::read(file);
    ASSERT_TRUE(text);
    // Four threads with 25 reports each give 100 reports, and so 100 user name lines.
    EXPECT_EQ(count(*text, "Username: unknown\r\n"), static_cast<size_t>(threads * each));
    // An exception's text stands twice in its report, on the "Exception:" line and on the line
    // after it, hence 2. The line end in the search text keeps "report 1" from also matching
    // "report 10".
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < each; ++i)
            EXPECT_EQ(count(*text, "writer " + std::to_string(t) + " report " + std::to_string(i) + "\r\n"),
                      2u);
}

TEST(ExceptionFileLines, LinesEndWithCrLfWhateverTheirEnding) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    // A CR directly followed by LF counts as one ending, so "a\r\n\r\n" remains two lines. A last
    // line without an ending gets one, but empty input stays empty.
    for (const auto& c : cases) EXPECT_EQ(ExceptionFile::normaliseLines(c.in), c.out) << c.in;
}

TEST_F(ReportFiles, LoggedWarningsReplaceTheWarningFileOncePerRun) {
    std::string file = dir.file("warn.jex");
    // Stands in for a file left by an earlier run; the first logged warning must replace it, and
    // the later ones must append.
    ExceptionFile::writeReport(failure("from an earlier run"), file, true);
    ExceptionFile::installAsWarningWriter(file);
    bool wasOn = LogMgr::getShowMessages();
    LogMgr::setShowMessages(false);
    // The counter is static, so exceptions logged by earlier tests in the same process would
    // otherwise still be in it.
    LogMgr::foundExceptions = 0;
    for (const char* text : {"warning one", "warning two", "warning three"})
        LogMgr::writeToLog(std::runtime_error(text));
    LogMgr::writeToLog("plain text goes nowhere");
    LogMgr::setShowMessages(wasOn);
    // The writer is cleared before the fixture removes the folder that holds its file.
    LogMgr::setWarningWriter(nullptr);

    auto text = ExceptionFile::read(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("from an earlier run"), std::string::npos);
    EXPECT_EQ(count(*text, "Username: "), 3u);
    size_t one = text->find("warning one"), two = text->find("warning two"),
           three = text->find("warning three");
    // A text that is not found yields npos, the largest size_t. The strict order together with the
    // check that the third is not npos therefore proves that all three are present.
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    EXPECT_NE(three, std::string::npos);
    EXPECT_EQ(text->find("plain text"), std::string::npos);
}
