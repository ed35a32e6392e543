/*
 * Checks what LogMgr prints, what it hands to the warning writer, and how it masks and escapes
 * text on the way. The fixture installs a writer that records its calls, so the fixture's tests
 * need no warning file, while Captured and PieceBuffer take the place of the console's stream
 * buffers. The message flag, the exception count and the writer are static state shared by the
 * process, so tests set them first and the fixture puts the writer and flag back. The last test
 * goes through the default writer to a real file in a temporary directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QtGlobal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/ExceptionFile.h"
#include "gaming/client/framework/LogMgr.h"

using gaming::client::ExceptionFile;
using gaming::client::LogMgr;

namespace {

// Captures what LogMgr prints to standard output and error.
class Captured {
public:
    // Swaps the stream buffers and keeps the old ones for the destructor. Captures may nest if
    // they are destroyed in reverse order, as locals are.
    Captured() : oldOut_(std::cout.rdbuf(out_.rdbuf())), oldErr_(std::cerr.rdbuf(err_.rdbuf())) {}
    ~Captured() {
        std::cout.rdbuf(oldOut_);
        std::cerr.rdbuf(oldErr_);
    }
    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }

private:
    // Must stay declared before the saved pointers: members are initialised in this order, and
    // initialising the pointers already uses these streams' buffers.
    std::ostringstream out_, err_;
    std::streambuf* oldOut_;
    std::streambuf* oldErr_;
};

// One call of the warning writer: the described exception, and whether it is to be added to the
// file or to replace it.
struct WarningCall {
    std::string what;
    bool append;
};

class LogMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The count outlives a test. Without this reset, the first report of a test would no
        // longer be the one that arrives with append false.
        LogMgr::foundExceptions = 0;
        LogMgr::setShowMessages(false);
        // The writer captures this, so TearDown has to replace it before the fixture object is
        // gone. It locks because one test logs from several threads.
        LogMgr::setWarningWriter([this](std::exception_ptr e, bool append) {
            std::lock_guard lock(mutex);
            calls.push_back({LogMgr::describe(e), append});
        });
    }
    void TearDown() override {
        LogMgr::setWarningWriter(LogMgr::defaultWarningWriter());
        LogMgr::setShowMessages(false);
    }
    // Guards calls while threads are logging; tests read calls without it once those threads are
    // joined.
    std::mutex mutex;
    std::vector<WarningCall> calls;
};

}  // namespace

// Of the five calls, two reach the writer. With the console off, plain text and a null exception
// leave no trace, and the final false keeps "skipped" out of both the writer and the count.
TEST_F(LogMgrTest, ConsoleOffFirstExceptionReplacesLaterOnesAppendAndTextIsSilent) {
    Captured cap;
    LogMgr::writeToLog("plain text");
    LogMgr::writeToLog(std::runtime_error("first"));
    LogMgr::writeToLog("context", std::make_exception_ptr(std::logic_error("second")));
    LogMgr::writeToLog("ignored", std::make_exception_ptr(std::runtime_error("skipped")), false);
    LogMgr::writeToLog(std::exception_ptr());

    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(cap.err(), "");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].what.find("first"), std::string::npos);
    EXPECT_FALSE(calls[0].append);
    // An exact match: the "context" text given with the exception isn't passed on to the writer.
    EXPECT_EQ(calls[1].what, "second");
    EXPECT_TRUE(calls[1].append);
    EXPECT_EQ(LogMgr::foundExceptions.load(), 2);
}

TEST_F(LogMgrTest, ConsoleOnPrintsAndNeverWritesTheWarningFile) {
    LogMgr::setShowMessages(true);
    Captured cap;
    LogMgr::writeToLog("hello");
    LogMgr::writeToLog("while reading", std::make_exception_ptr(std::out_of_range("bad index")));
    EXPECT_EQ(cap.out(), "hello\n");
    EXPECT_NE(cap.err().find("while reading\n"), std::string::npos);
    // The console line puts the exception's type name ahead of its what() text.
    EXPECT_NE(cap.err().find("std::out_of_range: bad index"), std::string::npos);
    EXPECT_TRUE(calls.empty());
}

// Keeps each piece that reaches the stream by itself: on the real console each piece is one
// write of the shared output, and another thread's output can land between two pieces.
class PieceBuffer : public std::streambuf {
public:
    std::vector<std::string> pieces;

protected:
    // Block writes arrive here whole. No put area is set, so single characters go to overflow
    // instead, and a newline sent by itself would show up as a piece of its own.
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pieces.emplace_back(s, static_cast<size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pieces.emplace_back(1, traits_type::to_char_type(c));
        // Returns a value other than eof, which tells the stream that the write succeeded.
        return traits_type::not_eof(c);
    }
};

// A console line of the log reaches the output in one piece with its end: a line that a test or
// a person looks for is never cut by what another thread prints at the same moment.
TEST_F(LogMgrTest, EachConsoleLineReachesTheOutputInOnePiece) {
    LogMgr::setShowMessages(true);
    PieceBuffer out, err;
    std::streambuf* oldOut = std::cout.rdbuf(&out);
    std::streambuf* oldErr = std::cerr.rdbuf(&err);
    LogMgr::writeToLog("Lobby grid " + std::to_string(6) + " listed " + std::to_string(9) + " rows");
    LogMgr::writeToLog("Movie login.dat shows a placeholder",
                       std::make_exception_ptr(std::runtime_error("it did not report ready")));
    // The old buffers go back before out and err leave scope; otherwise the global streams would
    // point at destroyed objects.
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    EXPECT_EQ(out.pieces, std::vector<std::string>{"Lobby grid 6 listed 9 rows\n"});
    // An exception logged with a context makes two pieces, one for each line, and each carries its
    // own newline.
    EXPECT_EQ(err.pieces, (std::vector<std::string>{"Movie login.dat shows a placeholder\n",
                                                    "std::runtime_error: it did not report ready\n"}));
}

TEST_F(LogMgrTest, PlantedSecretsNeverReachTheConsole) {
    LogMgr::setShowMessages(true);
    Captured cap;
    LogMgr::writeToLog(R"(Client->Server <argument name="PASSWORD" code1="DATA" value1="Pl4nted!"/>)");
    LogMgr::writeToLog("Flash->Client system action requestLogin bob,Pl4nted!,1");
    LogMgr::writeToLog(std::runtime_error("login failed for token=Pl4nted!"));
    EXPECT_EQ(cap.out().find("Pl4nted!"), std::string::npos) << cap.out();
    EXPECT_EQ(cap.err().find("Pl4nted!"), std::string::npos) << cap.err();
    // The action name has to survive, so dropping the whole line wouldn't pass as masking.
    EXPECT_NE(cap.out().find("requestLogin"), std::string::npos);
}

// With 8 threads of 50 reports, 400 calls must arrive and just the one at index 0 may replace the
// file. Counting a report and writing it therefore have to act as one step: a replace that came
// late would wipe reports already appended.
TEST_F(LogMgrTest, ConcurrentExceptionsReplaceTheFileExactlyOnceAndFirst) {
    constexpr int kThreads = 8, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kEach; ++i) LogMgr::writeToLog(std::runtime_error("x"));
        });
    for (auto& t : threads) t.join();
    ASSERT_EQ(calls.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_FALSE(calls[0].append);
    for (size_t i = 1; i < calls.size(); ++i) ASSERT_TRUE(calls[i].append) << i;
}

namespace {
struct FakeEnum {
    std::string text;
    std::string toString() const { return text; }
};
// outputIncomingMsg takes this type for its members alone: getType, getFunctionName and toString.
// One getter returns a reference and the other a value, so both forms have to work.
struct FakeMessage {
    std::optional<FakeEnum> type;
    std::optional<FakeEnum> function;
    // Makes toString throw, to reach the trace's error branch.
    bool broken = false;
    std::string text = R"(<argument name=PASSWORD code1=DATA value1=zzz />)";
    const std::optional<FakeEnum>& getType() const { return type; }
    std::optional<FakeEnum> getFunctionName() const { return function; }
    std::string toString() const {
        if (broken) throw std::runtime_error("cannot print");
        return text;
    }
};
}  // namespace

TEST_F(LogMgrTest, IncomingMessageTrace) {
    LogMgr::setShowMessages(true);
    Captured cap;
    LogMgr::outputIncomingMsg(FakeMessage{FakeEnum{"RESPONSE"}, FakeEnum{"LOGIN_USER"}});
    // Missing enums print as UNKNOWN. The exception from toString doesn't reach the caller; its
    // text goes into the trace line instead.
    LogMgr::outputIncomingMsg(FakeMessage{std::nullopt, std::nullopt, true});
    EXPECT_NE(cap.out().find("Server->Client - RESPONSE (LOGIN_USER) : <argument name=PASSWORD"),
              std::string::npos)
        << cap.out();
    EXPECT_EQ(cap.out().find("zzz"), std::string::npos);
    EXPECT_NE(
        cap.out().find("Server->Client - UNKNOWN (UNKNOWN) : Error interpreting message (cannot print)"),
        std::string::npos)
        << cap.out();
}

// A server's value with line breaks and other control characters in it stays on its console
// line, escaped, in a message's trace as in any other line (a notice's text); the site's ordinary
// texts ("," "#" "%" "'", non-ASCII names) pass as they are.
TEST_F(LogMgrTest, EveryConsoleLineIsOneLine) {
    LogMgr::setShowMessages(true);
    Captured cap;
    FakeMessage notice{FakeEnum{"NOTIFY"}, FakeEnum{"NOTIFY"}};
    // Newline, carriage return and tab become \n, \r and \t in the output; other control
    // characters become \x and two upper-case hex digits, so byte 1b prints as \x1B and 7f as
    // \x7F.
    notice.text = "<argument value3=\"Welcome\nmovie.runtime=/tmp/planted\r\n\tbye\x1b[2J\x7f\"/>";
    LogMgr::outputIncomingMsg(notice);
    FakeMessage ordinary{FakeEnum{"RESPONSE"}, FakeEnum{"GET_TABLES"}};
    // The bytes c3 a9 are one UTF-8 letter. They lie above the ASCII control range and must come
    // through unchanged.
    ordinary.text = "<argument value1=\"O'Brien, #1 100% Jos\xc3\xa9 1,250.00\"/>";
    LogMgr::outputIncomingMsg(ordinary);
    EXPECT_EQ(cap.out(),
              "Server->Client - NOTIFY (NOTIFY) : <argument value3=\"Welcome\\nmovie.runtime=/tmp/planted"
              "\\r\\n\\tbye\\x1B[2J\\x7F\"/>\n"
              "Server->Client - RESPONSE (GET_TABLES) : <argument value1=\"O'Brien, #1 100% Jos\xc3\xa9 "
              "1,250.00\"/>\n");
    // Nested over cap, so what follows lands here and the text in cap stays as checked.
    Captured plain;
    LogMgr::writeToLog("Notification window opened: Welcome\nmovie.runtime=/tmp/planted\n");
    LogMgr::writeToLog("A failure", std::runtime_error("bad answer\r\nX-Injected: 1"));
    // The newline that ends the text is escaped too; the real one after it is the line end that
    // LogMgr adds.
    EXPECT_EQ(plain.out(), "Notification window opened: Welcome\\nmovie.runtime=/tmp/planted\\n\n");
    // rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(plain.err().rfind("A failure\n", 0), 0u) << plain.err();
    EXPECT_NE(plain.err().find(": bad answer\\r\\nX-Injected: 1\n"), std::string::npos) << plain.err();
    const std::string err = plain.err();
    // Two real newlines, one after the context and one after the exception, show that the breaks
    // inside the message were escaped.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
}

// Qt's messages, which carry the movie pages' console (a movie's own texts), are console lines of
// the client once it takes them: one escaped line each, on standard error.
TEST_F(LogMgrTest, QtMessagesAreConsoleLinesOfTheirOwn) {
    // SetUp turned the message flag off, yet the Qt lines are still expected on standard error.
    LogMgr::takeQtMessages(true);
    Captured cap;
    // The text goes in as an argument of "%s", so a percent sign in it, as in the next message,
    // isn't read as a format.
    qInfo("%s", "12.345 movie page: Ann\nServer->Client - forged");
    qWarning("%s", "O'Brien, #1 100% Jos\xc3\xa9 1,250.00");
    LogMgr::takeQtMessages(false);
    EXPECT_EQ(cap.err(),
              "12.345 movie page: Ann\\nServer->Client - forged\n"
              "O'Brien, #1 100% Jos\xc3\xa9 1,250.00\n");
}

// Uses no fixture, because it needs the default writer, which the fixture's TearDown leaves
// installed.
TEST(LogMgrWarningFileTest, FirstReportOfTheRunReplacesTheFileAndEachReportIsWhole) {
    namespace fs = std::filesystem;
    // mkdtemp overwrites the XXXXXX in place, so this has to be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/logmgr_warn_XXXXXX";
    fs::path dir = mkdtemp(tmpl);
    fs::path old = fs::current_path();
    // The report goes to warn.jex in the current directory. That directory belongs to the whole
    // process, so it is put back before the checks.
    fs::current_path(dir);
    std::ofstream("warn.jex") << "left over from an earlier run";
    LogMgr::foundExceptions = 0;
    LogMgr::setShowMessages(false);
    ExceptionFile::setWriteDebug(true);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 5; ++i)
                LogMgr::writeToLog(
                    std::runtime_error("failure " + std::to_string(t) + "-" + std::to_string(i)));
        });
    for (auto& t : threads) t.join();
    ExceptionFile::setWriteDebug(false);

    // The name is relative, so the file is read before the directory changes back.
    auto text = ExceptionFile::read("warn.jex");
    // Clean-up comes before ASSERT_TRUE, which leaves the test on failure and would skip it.
    fs::current_path(old);
    fs::remove_all(dir);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->find("left over"), std::string::npos);
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(text->find("failure " + std::to_string(t) + "-" + std::to_string(i) + "\r\n"),
                      std::string::npos)
                << t << "-" << i;
}
