#include "gaming/client/messaging/GameRouterProcessor.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ThreadInterrupt.h"
#include "gaming/client/messaging/RouterHub.h"
#include "gaming/client/messaging/RouterSocket.h"
#include "gaming/client/messaging/SSLReader.h"
#include "gaming/client/messaging/SSLWriter.h"
#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

namespace {

std::string opensslError() {
    unsigned long e = ERR_get_error();
    if (e == 0) return "unknown error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return buf;
}

// Every certificate of the PEM file becomes a trust anchor; nothing else is trusted.
X509_STORE* loadTrustStore(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("Unable to open trust store " + path);
    X509_STORE* store = X509_STORE_new();
    int count = 0;
    while (X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr)) {
        if (X509_STORE_add_cert(store, cert) == 1) ++count;
        X509_free(cert);
    }
    std::fclose(f);
    ERR_clear_error();
    if (count == 0) {
        X509_STORE_free(store);
        throw std::runtime_error("Trust store " + path + " holds no certificate");
    }
    // The store's certificates are anchors as they are, whether or not they are self-signed.
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
    return store;
}

}  // namespace

std::array<uint8_t, 4> GameRouterProcessor::Settings::parsePreamble(const std::string& hex) {
    if (hex.size() != 8) throw std::invalid_argument("The router preamble must be eight hex digits");
    std::array<uint8_t, 4> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned value = 0;
        for (std::size_t j = 0; j < 2; ++j) {
            char c = hex[i * 2 + j];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) throw std::invalid_argument("The router preamble must be eight hex digits");
            value = value * 16 + static_cast<unsigned>(digit);
        }
        bytes[i] = static_cast<uint8_t>(value);
    }
    return bytes;
}

GameRouterProcessor::Settings GameRouterProcessor::Settings::fromClientSettings() {
    Settings s;
    s.trustStore = ClientSettings::get("router.truststore", s.trustStore);
    s.preamble = parsePreamble(ClientSettings::get("router.preamble", "52545231"));
    s.connectTimeout = std::chrono::milliseconds(ClientSettings::getInt("router.connecttimeout.ms", 10000));
    s.handshakeTimeout =
        std::chrono::milliseconds(ClientSettings::getInt("router.handshaketimeout.ms", 15000));
    s.keepAliveMs = std::max<int64_t>(1, ClientSettings::getInt("router.keepalive.ms", KEEP_ALIVE_MS));
    s.retryMs = std::max<int64_t>(0, ClientSettings::getInt("router.retry.ms", RETRY_MS));
    int64_t maxBytes = ClientSettings::getInt("router.maxmessagebytes", RouterFrameCodec::DEFAULT_MAX_TEXT);
    if (maxBytes > 0) s.maxMessageBytes = static_cast<std::size_t>(maxBytes);
    return s;
}

GameRouterProcessor::GameRouterProcessor(RouterHub& hub, std::string hostname, int port, Settings settings,
                                         GameClient* parent)
    : ClientThread("GameRouterProcessor", parent),
      hostname(std::move(hostname)),
      port(port),
      hub(hub),
      settings(std::move(settings)) {
    ClientDebugMgr::debug("About to load keystore");
    X509_STORE* store = loadTrustStore(this->settings.trustStore);
    ClientDebugMgr::debug("Successfully loaded keystore");
    sslContext = SSL_CTX_new(TLS_client_method());
    if (!sslContext) {
        X509_STORE_free(store);
        throw std::runtime_error("Unable to create the TLS context: " + opensslError());
    }
    SSL_CTX_set_cert_store(sslContext, store);  // the context owns the store from here
    SSL_CTX_set_min_proto_version(sslContext, TLS1_2_VERSION);
    SSL_CTX_set_verify(sslContext, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_mode(sslContext, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // A connection cut without a TLS close reads as the end of the stream, as a plain socket would.
    SSL_CTX_set_options(sslContext, SSL_OP_IGNORE_UNEXPECTED_EOF);
}

GameRouterProcessor::~GameRouterProcessor() {
    if (sslContext) SSL_CTX_free(sslContext);
}

std::shared_ptr<GameRouterProcessor> GameRouterProcessor::init(RouterHub& hub, const std::string& hostname,
                                                               int port, GameClient* parent) {
    return init(
        std::make_shared<GameRouterProcessor>(hub, hostname, port, Settings::fromClientSettings(), parent));
}

std::shared_ptr<GameRouterProcessor> GameRouterProcessor::init(
    std::shared_ptr<GameRouterProcessor> processor) {
    std::lock_guard lock(instanceLock);
    instance = std::move(processor);
    return instance;
}

std::shared_ptr<GameRouterProcessor> GameRouterProcessor::getInstance() {
    std::lock_guard lock(instanceLock);
    return instance;
}

void GameRouterProcessor::resetForTests() {
    firstConnect.store(true);
    std::lock_guard lock(instanceLock);
    instance.reset();
}

int64_t GameRouterProcessor::steadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<Message> GameRouterProcessor::getKeepAliveMessage() {
    auto m = std::make_shared<Message>();
    m->setType(MessageTypeEnum::REQUEST);
    m->setService(ServiceEnum::SYSTEM);
    m->setId(0);
    m->setSessionId(0);
    m->setFunction(Function(FunctionNameEnum::CHECK));
    return m;
}

void GameRouterProcessor::disconnected() {
    // The reader and the writer may both see the same loss; the hub hears of it once.
    if (connected.exchange(false)) hub.signalDisconnected();
}

void GameRouterProcessor::shutdown() {
    ClientThread::shutdown.store(true);
    interrupt();
}

void GameRouterProcessor::stopReconnecting() {
    {
        std::lock_guard lock(retryLock);
        reconnect.store(false);
    }
    retryWake.notify_all();
}

bool GameRouterProcessor::isPeerSilent(int64_t now) {
    if (!clientSocket) return false;
    // The silence is timed on the keep-alive clock from the turn that first saw the socket's latest
    // receipt: a turn later than the byte at most, which three intervals leave no room to notice.
    const int64_t stamp = clientSocket->lastReceivedMillis();
    if (stamp != heardStamp) {
        heardStamp = stamp;
        heardAt = now;
    }
    // Only while keep-alives go out: the echo of each is what keeps a quiet connection alive.
    return keepAlive.load() && now - heardAt > 3 * settings.keepAliveMs;
}

void GameRouterProcessor::waitBeforeRetry() {
    std::unique_lock lock(retryLock);
    // Throws InterruptedException when the thread is stopped, as the plain sleep did.
    const auto stop = ThreadInterrupt::current();
    retryWake.wait_for(lock, stop, std::chrono::milliseconds(settings.retryMs),
                       [this] { return !reconnect.load(); });
    ThreadInterrupt::check();
}

void GameRouterProcessor::run() {
    if (firstConnect.load() && reconnectAttempts == 0) {
        LogMgr::writeToLog("GameRouter Processor started!!");
    } else {
        LogMgr::writeToLog("GameRouter Processor restarting!!");
        ClientThread::shutdown.store(false);
        reconnectAttempts = 0;
    }
    // Kept across reconnections: a new connection does not bring the next keep-alive forward.
    std::optional<int64_t> lastKeepAlive;
    while (!ClientThread::shutdown.load()) {
        try {
            if (connected.load()) {
                const int64_t now = settings.keepAliveClock();
                if (keepAlive.load() && (!lastKeepAlive || now - *lastKeepAlive >= settings.keepAliveMs)) {
                    lastKeepAlive = now;
                    try {
                        hub.sendSessionCheck(getKeepAliveMessage());
                    } catch (const InterruptedException&) {
                        throw;
                    } catch (...) {
                        LogMgr::writeToLog(std::current_exception());
                    }
                }
                if (isPeerSilent(now)) {
                    // A router that stops answering is noticed as a lost connection; the next
                    // turn reconnects.
                    LogMgr::writeToLog("No data from the router for " +
                                       std::to_string(3 * settings.keepAliveMs) + " ms: connection lost");
                    disconnected();
                    continue;
                }
                ThreadInterrupt::sleep(std::chrono::milliseconds(settings.pollMs));
                continue;
            }
            if (!reconnect.load()) {
                // The client is closing: whatever is left of the connection goes, quietly.
                LogMgr::writeToLog("GameRouter Processor not reconnecting: the client is closing");
                cleanupSocket();
                break;
            }
            ++reconnectAttempts;
            if (firstConnect.load()) {
                hub.signalConnecting();
            } else {
                cleanupSocket();
                hub.signalReconnecting();
            }
            connectSocket();
            if (connected.load()) {
                if (firstConnect.load()) {
                    hub.clientConnected();
                    firstConnect.store(false);
                } else {
                    hub.signalReconnected();
                }
            } else if (reconnectAttempts < settings.retryMax) {
                waitBeforeRetry();
            } else {
                attemptingReconnect.store(false);
                hub.signalMaxRetries();
                if (firstConnect.load()) {
                    hub.signalInitialConnectFailed();
                } else {
                    hub.signalDisconnected();
                }
                LogMgr::writeToLog("Unable to reconnect socket after maximum retries");
                break;
            }
        } catch (const InterruptedException&) {
            ClientThread::shutdown.store(true);
        }
    }
    if (ClientThread::shutdown.load()) cleanupSocket();
    // A worker cannot be started twice, so the context is of no further use. Whoever drops the
    // last reference to this object may be this very thread, after its join has returned; the
    // TLS library is finished with here, while the thread is still waited for.
    SSL_CTX_free(sslContext);
    sslContext = nullptr;
    RouterSocket::releaseThreadState();
    LogMgr::writeToLog("GameRouter Processor exiting!!");
}

std::optional<std::string> GameRouterProcessor::getLocalAddress() const {
    std::lock_guard g(localAddressLock);
    return localAddress;
}

std::optional<std::string> GameRouterProcessor::connectedLocalAddress() {
    auto processor = getInstance();
    if (!processor || !processor->isConnected()) return std::nullopt;
    return processor->getLocalAddress();
}

void GameRouterProcessor::connectSocket() {
    attemptingReconnect.store(true);
    try {
        auto socket = std::make_shared<RouterSocket>(sslContext, hostname, port, settings.connectTimeout,
                                                     settings.handshakeTimeout);
        clientSocket = socket;
        heardStamp.reset();
        {
            std::lock_guard g(localAddressLock);
            localAddress = socket->getLocalAddress();
        }
        socket->write(settings.preamble.data(), settings.preamble.size());
        socket->flush();
        connected.store(true);
        attemptingReconnect.store(false);
        reconnectAttempts = 0;
        auto self = std::static_pointer_cast<GameRouterProcessor>(shared_from_this());
        reader = std::make_shared<SSLReader>(socket, hub, self, settings.maxMessageBytes, getGameClient());
        writer = std::make_shared<SSLWriter>(socket, hub, self, getGameClient());
        reader->start();
        writer->start();
    } catch (const std::exception& e) {
        ClientDebugMgr::debug(std::string("Router connection attempt failed: ") + e.what());
        cleanupSocket();
    }
}

void GameRouterProcessor::cleanupSocket() {
    if (clientSocket && clientSocket->isConnected()) {
        try {
            if (reader && !reader->isShutdown()) reader->shutdown();
            if (writer && !writer->isShutdown()) writer->shutdown();
            // The writer ends as soon as it is interrupted; the reader only once the socket is
            // closed. A writer stuck on a full connection is not waited for beyond a few seconds:
            // closing the socket frees it as well.
            for (int turn = 0;
                 turn < 50 && reader && writer && !reader->isFinished() && !writer->isFinished(); ++turn)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            clientSocket->close();
        } catch (const std::exception& e) {
            LogMgr::writeToLog(std::string("Exception occurred closing socket: ") + e.what());
        }
    }
    // Closed, the socket wakes both; waiting for them leaves no worker of an old connection behind.
    if (clientSocket && clientSocket->isConnected()) clientSocket->close();
    for (const auto& worker :
         {std::shared_ptr<ClientThread>(reader), std::shared_ptr<ClientThread>(writer)}) {
        if (worker && worker.get() != ClientThread::currentThread().get() &&
            !worker->join(std::chrono::seconds(5)))
            LogMgr::writeToLog("Router connection worker " + worker->getName() + " did not end");
    }
    clientSocket.reset();
    {
        std::lock_guard g(localAddressLock);
        localAddress.reset();
    }
    reader.reset();
    writer.reset();
    if (connected.exchange(false) && !ClientThread::shutdown.load()) hub.signalDisconnected();
}

}  // namespace gaming::client
