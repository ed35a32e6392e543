// The sandbox site itself, without a client. Its end while its threads still work: a table dealing
// as fast as its bots can act, and a seat the waiting list is about to reserve, to a player
// connected on the router; the site ends as the fixture's TearDown and a stopped scripts/run end
// it, and nothing it frees may still be written to (the sanitizer build fails on a write after
// the router's end). The files its manifest lists: the installation's, not the player's.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <atomic>
#include <set>
#include <sstream>
#include <thread>

#include "SandboxPokerTables.h"
#include "SiteFixture.h"
#include "gaming/client/messaging/RouterFrameCodec.h"

namespace e2e {
namespace {

using gaming::client::Message;
using gaming::client::MessageTypeEnum;
using gaming::client::ServiceEnum;
using gaming::client::XMLParser;
using sandbox::SandboxPokerTables;

// A player on the router without a client: a TLS connection that sends the preamble and the
// texts it is given, then reads whatever comes, counting the frames, until the router ends it.
class RouterPlayer {
public:
    explicit RouterPlayer(int port) {
        ctx_ = SSL_CTX_new(TLS_client_method());
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
        ssl_ = SSL_new(ctx_);
        SSL_set_fd(ssl_, fd_);
        if (SSL_connect(ssl_) != 1) return;
        const uint8_t preamble[] = {0x52, 0x54, 0x52, 0x31};
        connected_ = SSL_write(ssl_, preamble, sizeof preamble) == sizeof preamble;
    }
    ~RouterPlayer() {
        if (reader_.joinable()) {
            ::shutdown(fd_, SHUT_RDWR);
            reader_.join();
        }
        if (ssl_) SSL_free(ssl_);
        if (fd_ >= 0) ::close(fd_);
        SSL_CTX_free(ctx_);
        ERR_clear_error();
    }
    bool connected() const { return connected_; }
    // Before reading: one thread uses the connection at a time.
    bool send(const Message& m) {
        const std::string frame = gaming::client::RouterFrameCodec::encode(XMLParser::marshal(m), true);
        return SSL_write(ssl_, frame.data(), static_cast<int>(frame.size())) ==
               static_cast<int>(frame.size());
    }
    void startReading() {
        reader_ = std::thread([this] { read(); });
    }
    int frames() const { return frames_; }

private:
    void read() {
        gaming::client::RouterFrameCodec codec(true);
        char buf[16384];
        for (;;) {
            const int n = SSL_read(ssl_, buf, sizeof buf);
            if (n <= 0) return;
            codec.feed(reinterpret_cast<const uint8_t*>(buf), static_cast<std::size_t>(n));
            while (codec.next()) ++frames_;
        }
    }

    SSL_CTX* ctx_ = nullptr;
    SSL* ssl_ = nullptr;
    int fd_ = -1;
    bool connected_ = false;
    std::atomic<int> frames_{0};
    std::thread reader_;
};

class SandboxSiteTest : public SiteFixture {
protected:
    void TearDown() override {
        SiteFixture::TearDown();
        SandboxPokerTables::configure({});
    }
};

TEST_F(SandboxSiteTest, TheSiteEndsWhileItsTablesDealAndItsWaitingListsReserve) {
    // A table whose bots act without a pause, hand after hand.
    SandboxPokerTables::Settings fast;
    fast.seed = 7;
    fast.botPause = std::chrono::milliseconds(0);
    fast.handPause = std::chrono::milliseconds(0);
    fast.seatPause = std::chrono::milliseconds(0);
    site_.reset();
    SandboxPokerTables::configure(fast);
    site_ = std::make_unique<sandbox::SandboxSite>(scriptedSite());

    const SandboxPokerTables::Listed* table = nullptr;
    for (const auto& t : SandboxPokerTables::listedTables())
        if (!t.full) table = table ? table : &t;
    ASSERT_TRUE(table);

    auto player = std::make_unique<RouterPlayer>(site_->router().port());
    ASSERT_TRUE(player->connected());
    auto toTable = [&](gaming::client::FunctionNameEnum f, int64_t instance, int32_t server) {
        auto m = Message::create(MessageTypeEnum::REQUEST, ServiceEnum::GAME, f);
        m->setInstanceId(instance);
        m->setServerId(server);
        m->setSessionId(testsupport::TestRouter::SESSION_ID);
        return m;
    };
    // Watched, the table deals to the player; a waiting list of a table the lobby does not list
    // reserves its seat from its own thread.
    ASSERT_TRUE(
        player->send(*toTable(gaming::client::FunctionNameEnum::JOIN_GAME, table->id, table->server)));
    ASSERT_TRUE(player->send(*toTable(gaming::client::FunctionNameEnum::ADD_TO_WAITLIST, 777001, 3)));
    player->startReading();
    ASSERT_TRUE(site_->router().waitFor([](const auto& received) { return received.size() >= 2; },
                                        std::chrono::seconds(60)));
    // Hands under way: far more frames than the table's snapshot and the waiting list's answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (player->frames() < 50 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_GE(player->frames(), 50);

    // The site ends under the dealing, the player still connected.
    site_.reset();
    player.reset();
}

TEST_F(SandboxSiteTest, TheManifestListsTheInstallationsFilesNotThePlayers) {
    // What an earlier client left in the copy: the last nickname, an account just made, the
    // player's login and notes.
    site_.reset();
    const std::vector<std::string> players{"ln.dat", "cu.dat", "user.dat", "notes.dat"};
    for (const auto& file : players) std::ofstream(dir_ / "client" / file) << "gina\n";
    site_ = std::make_unique<sandbox::SandboxSite>(scriptedSite());

    std::ifstream in(dir_ / "update" / "files" / "manifest.txt");
    std::set<std::string> targets;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        for (std::string f; std::getline(parts, f, '|');) fields.push_back(f);
        if (fields.size() > 4) targets.insert(fields[4]);
    }
    EXPECT_TRUE(targets.count("client.exe") == 0 &&
                targets.count(std::string(GameClientConstants::STARTUP_PROPS)) == 1)
        << "the installation's data files are listed, its programs are not";
    for (const auto& file : players) EXPECT_EQ(targets.count(file), 0u) << file;
}

}  // namespace
}  // namespace e2e
