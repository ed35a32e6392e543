// One exchange with a game-list server: the request text and its frame, values that would add
// fields, and a server that misbehaves.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "gaming/client/messaging/GameListException.h"
#include "gaming/client/messaging/GameListProcessor.h"
#include "support/GameListServer.h"

using gaming::client::GameListException;
using gaming::client::GameListProcessor;
using testsupport::GameListServer;

namespace {

using Items = GameListProcessor::Items;

// One row of the request table: name labels a failure, id to items are the arguments of
// buildRequest in their order, and text is the exact string expected back.
struct RequestCase {
    const char* name;
    int32_t id;
    const char* code;
    int64_t session;
    std::vector<std::string> params;
    // Absent and empty differ on the wire: std::nullopt adds no field, while an empty vector still
    // adds its separator, as in "Q|3|P|5|1|".
    Items items;
    const char* text;
};

TEST(GameListRequest, TextAndFrame) {
    const RequestCase cases[] = {
        {"params and items", 7, "P", 12, {"1", "2"}, std::vector<std::string>{"3", "4"}, "Q|7|P|12|1|2|3,4"},
        {"no items", 0, "Y", 0, {}, std::nullopt, "Q|0|Y|0"},
        {"empty items leave a trailing bar", 3, "P", 5, {"1"}, std::vector<std::string>{}, "Q|3|P|5|1|"},
        {"empty param kept as an empty field", 1, "V", 2, {"", "9"}, std::nullopt, "Q|1|V|2||9"},
        {"utf-8 value", 2, "T", 2, {"J\xc3\xb6rg"}, std::nullopt, "Q|2|T|2|J\xc3\xb6rg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = GameListProcessor::buildRequest(c.id, c.code, c.session, c.params, c.items);
        EXPECT_EQ(text, c.text);
        const std::string framed = GameListProcessor::frame(text);
        // The length field counts its own six digits as well as the text. "Q|7|P|12|1|2|3,4" has
        // 16 bytes, so the field is 16 + 6 = 22, written "000022". Bytes are counted, not
        // characters: the two-byte letter in the UTF-8 row adds 2.
        const std::string length = std::to_string(text.size() + 6);
        EXPECT_EQ(framed, std::string(6 - length.size(), '0') + length + text);
    }
    EXPECT_EQ(GameListProcessor::frame("Q|7|P|12|1|2|3,4"), "000022Q|7|P|12|1|2|3,4");
    // The field has six digits, so 999999 is the largest length it can hold. 999994 + 6 = 1000000
    // needs a seventh digit and must throw; 999993 + 6 = 999999 just fits.
    EXPECT_THROW(GameListProcessor::frame(std::string(999994, 'x')), GameListException);
    EXPECT_NO_THROW(GameListProcessor::frame(std::string(999993, 'x')));
}

TEST(GameListRequest, ValueHoldingADelimiterIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> params;
        Items items;
    };
    // The bar separates fields and the comma separates items within the last field. An item may
    // therefore hold neither, while a parameter is barred only from the bar: "bob|1" would
    // otherwise reach the server as two fields.
    const Case cases[] = {
        {"bar in a parameter", {"bob|1"}, std::nullopt},
        {"bar in an item", {"1"}, std::vector<std::string>{"a|b"}},
        {"comma in an item", {"1"}, std::vector<std::string>{"a,b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(GameListProcessor::buildRequest(1, "T", 1, c.params, c.items), GameListException);
    }
    // A comma is an ordinary character of a parameter.
    EXPECT_EQ(GameListProcessor::buildRequest(1, "AC", 1, {"1,2"}, std::nullopt), "Q|1|AC|1|1,2");
}

TEST(GameListExchange, ServerReceivesTheFrameAndTheAnswerFollowsTheLength) {
    GameListServer server;
    GameListServer::Reply reply;
    // Only data is set here; the rest of the answer comes from the server, which repeats the
    // request's id 7 and code P in front of "listing".
    reply.data = "listing";
    server.setReply(reply);
    GameListProcessor processor(std::string("127.0.0.1"), server.port());
    auto answer =
        processor.sendMessageToGameListServer(7, "P", 12, {"1", "2"}, std::vector<std::string>{"3", "4"});
    // A fatal check, because the next line dereferences the answer.
    ASSERT_TRUE(answer);
    // The answer is handed over without its length field: the first byte is the "A" of the text.
    EXPECT_EQ(std::string(answer->begin(), answer->end()), "A|7|P|0|U|0|listing");
    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].lengthField, "000022");
    EXPECT_EQ(got[0].text, "Q|7|P|12|1|2|3,4");
}

// Suites side by side on one machine reuse each other's ports: a client of another one may reach
// this server with its own protocol. The server drops it and goes on serving.
TEST(GameListExchange, AStrayPeersBytesLeaveTheServerServing) {
    GameListServer server;
    // The last two are exactly as long as a length field and look like numbers to a lenient
    // parser, one through its sign and one through its hex prefix. The first begins with letters.
    for (const char* stray : {"GET /files/manifest.txt HTTP/1.1\r\n\r\n", "-12345", "0x0010"}) {
        SCOPED_TRACE(stray);
        // A raw socket is used because GameListProcessor would put a proper frame around whatever
        // it sends.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(server.port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ASSERT_GT(::send(fd, stray, std::strlen(stray), 0), 0);
        char byte;
        // recv blocks until the server acts: 0 means it closed the connection, -1 that the
        // connection was reset. Either is fine, since no byte came back.
        EXPECT_LE(::recv(fd, &byte, 1, 0), 0) << "the server answered a stray peer";
        ::close(fd);
    }
    // A normal exchange after all three strays shows that dropping them did not end the server's
    // accepting.
    GameListProcessor processor(std::string("127.0.0.1"), server.port());
    EXPECT_TRUE(processor.sendMessageToGameListServer(0, "Y", 0, {}, std::nullopt));
}

TEST(GameListExchange, MissingHostMeansLoopback) {
    GameListServer server;
    GameListProcessor processor(std::nullopt, server.port());
    EXPECT_TRUE(processor.sendMessageToGameListServer(0, "Y", 0, {}, std::nullopt));
}

TEST(GameListExchange, Misbehaviour) {
    using B = GameListServer::Behaviour;
    struct Case {
        const char* name;
        B behaviour;
        bool answered;
    };
    // Failures must come back as an empty optional, not as an exception. Only the split length is
    // still a valid answer, which the client has to piece together from several reads.
    const Case cases[] = {
        {"length split across reads", B::SplitLength, true},
        {"hang until the read time-out", B::Hang, false},
        {"close without answer", B::CloseWithoutAnswer, false},
        {"length over 100000", B::OverLimit, false},
        {"truncated body", B::TruncatedBody, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps its request count and behaviour apart from the other
        // rows.
        GameListServer server;
        GameListServer::Reply reply;
        reply.data = "rows";
        server.setReply(reply);
        server.setBehaviour(c.behaviour);
        GameListProcessor processor(std::string("127.0.0.1"), server.port());
        // Keeps the hang row short; without it that row would wait for the default time-out.
        processor.setReadTimeoutMillis(500);
        // Each exchange ends by itself, the hang at its read time-out.
        auto answer = processor.sendMessageToGameListServer(1, "D", 1, {"5"}, std::nullopt);
        EXPECT_EQ(answer.has_value(), c.answered);
        if (answer) {
            EXPECT_EQ(std::string(answer->begin(), answer->end()), "A|1|D|0|U|0|rows");
        }
        // Exactly one request even where no answer came: a failed exchange is not sent again.
        EXPECT_EQ(server.requestCount(), 1);
    }
}

TEST(GameListExchange, EachReadWaitsAtMostTheSettingsTimeOut) {
    ::unsetenv("GC_GAMELIST_READTIMEOUT_MS");
    // The variable is cleared first so that a value from the surrounding environment cannot hide
    // the default. Port 1 is only a placeholder, as nothing is sent through this object.
    EXPECT_EQ(GameListProcessor(std::string("127.0.0.1"), 1).getReadTimeoutMillis(), 30000);

    // A server that accepts and never answers holds the caller only that long.
    ::setenv("GC_GAMELIST_READTIMEOUT_MS", "300", 1);
    GameListServer server;
    server.setBehaviour(GameListServer::Behaviour::Hang);
    // The setting is taken at construction: the variable is removed right after this line, and the
    // object must still report 300.
    GameListProcessor processor(std::string("127.0.0.1"), server.port());
    ::unsetenv("GC_GAMELIST_READTIMEOUT_MS");
    EXPECT_EQ(processor.getReadTimeoutMillis(), 300);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(processor.sendMessageToGameListServer(1, "X", 1, {"1"}, std::nullopt).has_value());
    // Only a stalled machine takes this long over 300 ms; the default time-out would be longer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(25));
}

TEST(GameListExchange, RefusedConnectionGivesNone) {
    // Declared outside the block so that the number outlives the server. Once the server is gone
    // nothing should listen there, and the connection is refused.
    int port;
    {
        GameListServer server;
        port = server.port();
    }
    GameListProcessor processor(std::string("127.0.0.1"), port);
    EXPECT_FALSE(processor.sendMessageToGameListServer(1, "Y", 1, {}, std::nullopt));
}

// A server whose accept queue is full never completes the handshake: the connect time-out ends
// the wait long before the read time-out would.
TEST(GameListExchange, ConnectTimeOut) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system choose a free one; getsockname below writes the chosen port
    // back into addr for the fillers and the processor.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    // Fill the queue with connections nobody accepts.
    std::vector<int> fillers;
    // Several are needed because a backlog of 0 can still admit a connection. The sockets are
    // non-blocking, so a connect that cannot complete returns at once instead of stalling the
    // test, and its result is ignored on purpose.
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        // The descriptors stay open until the measurement is over, since closing them earlier
        // could free places in the queue.
        fillers.push_back(fd);
    }
    GameListProcessor processor(std::string("127.0.0.1"), ntohs(addr.sin_port));
    processor.setConnectTimeoutMillis(300);
    // Set far above the 50-second bound checked below, so that a client waiting on the wrong
    // time-out fails the test.
    processor.setReadTimeoutMillis(60000);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(processor.sendMessageToGameListServer(1, "Y", 1, {}, std::nullopt));
    // Only a stalled machine takes this long over 300 ms; the read time-out would be longer.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50));
    for (int fd : fillers) ::close(fd);
    ::close(listener);
}

TEST(GameListExchange, AnswerOfExactlyTheLimitIsRead) {
    GameListServer server;
    GameListServer::Reply reply;
    const std::string header = "A|1|P|0|U|0|";
    // The limit of 100000 includes the six length digits. The header has 12 characters, which
    // leaves 100000 - 6 - 12 = 99982 for the data.
    reply.data = std::string(100000 - 6 - header.size(), 'r');
    server.setReply(reply);
    GameListProcessor processor(std::string("127.0.0.1"), server.port());
    auto answer = processor.sendMessageToGameListServer(1, "P", 1, {}, std::nullopt);
    ASSERT_TRUE(answer);
    // The returned text is 12 + 99982 = 99994 bytes, the limit less the length field that is not
    // handed over.
    EXPECT_EQ(answer->size(), 100000u - 6);
}

}  // namespace
