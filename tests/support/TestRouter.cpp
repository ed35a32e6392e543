/*
 * Runs a TLS server on a loopback port, on one thread that accepts a connection, serves it to its
 * end and only then accepts the next. Test threads steer it through flags and queues guarded by
 * one mutex, and write to an event descriptor so that the server thread stops polling and looks at
 * them. The server thread reports back by changing the shared records and notifying a condition
 * variable, on which the waiting methods sleep. On a connection the handshake comes first, then
 * the four preamble bytes, then a loop that sends queued bytes, reads frames, records them and
 * answers. Answers are chosen outside the lock, so test callbacks never run while it is held.
 */
#include "support/TestRouter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "gaming/client/messaging/RouterFrameCodec.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/Process.h"

namespace testsupport {

using namespace gaming::client;

namespace {

// Makes a self-signed certificate and its key as two PEM files in dir. The key is written without
// a passphrase (-nodes), so serverContext can load it with nobody there to type one.
void makeCertificate(const std::string& dir, const std::string& name, std::string& cert, std::string& key) {
    cert = dir + "/" + name + ".pem";
    key = dir + "/" + name + ".key";
    auto r = runProcess(
        {"/usr/bin/openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + name},
        dir, 60);
    if (!r.exited || r.exitCode != 0) throw std::runtime_error("openssl req failed: " + r.err);
}

// The caller owns the returned context; the router frees both of its contexts in its destructor,
// after its thread has ended.
SSL_CTX* serverContext(const std::string& cert, const std::string& key) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_file(ctx, cert.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("test router certificate not usable");
    return ctx;
}

// Adds one to the event counter, which makes a poll on it return. Several wakes before the next
// read merge into one, which is enough because the reader then looks at all the flags. The result
// is ignored: a write refused because the counter is full still leaves the descriptor readable.
void wake(int fd) {
    uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
}

}  // namespace

// The local static is built on the first call, and other threads calling meanwhile wait for it, so
// all routers of a process share one pair of certificates. If making them throws, the next call
// tries again.
const RouterCertificates& RouterCertificates::get() {
    static const RouterCertificates certs = [] {
        RouterCertificates c;
        char tmpl[] = "/tmp/gc-router-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
        c.dir = tmpl;
        makeCertificate(c.dir, "trusted-router", c.trustedCert, c.trustedKey);
        makeCertificate(c.dir, "untrusted-router", c.untrustedCert, c.untrustedKey);
        return c;
    }();
    return certs;
}

// The socket listens before the thread starts, so once the constructor returns port() is known and
// a client can connect, even if the thread has not run yet.
TestRouter::TestRouter(Options options) : options_(options) {
    const auto& certs = RouterCertificates::get();
    trustedCtx_ = serverContext(certs.trustedCert, certs.trustedKey);
    untrustedCtx_ = serverContext(certs.untrustedCert, certs.untrustedKey);
    untrusted_ = options.untrustedCertificate;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    listenOn(0);
    thread_ = std::thread([this] { serve(); });
}

// The thread must be joined before anything is closed or freed, as it uses the descriptors and
// contexts without the lock. A silent connection does not look at stop_, so the join then lasts
// until the client closes or sends nothing for ten seconds.
TestRouter::~TestRouter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake(wakeFd_);
    thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    if (heldFd_ >= 0) ::close(heldFd_);
    ::close(wakeFd_);
    SSL_CTX_free(trustedCtx_);
    SSL_CTX_free(untrustedCtx_);
}

namespace {
// A socket bound to the loopback address's port (0: one the system chooses); -1 when it cannot be.
int boundSocket(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    // Lets the port be bound by number again while earlier connections on it still linger in the
    // system's closing states.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
}  // namespace

// Port 0 lets the system choose, so the real number is read back with getsockname and kept in
// port_ for clients and for later binding by number. Up to about eight clients can wait in the
// backlog while the thread is busy with another connection.
void TestRouter::listenOn(int port) {
    const int fd = boundSocket(port);
    if (fd < 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("test router cannot listen");
    }
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listenFd_ = fd;
    boundByNumber_ = port != 0;
}

// A refused connection finds the port bound but nobody listening there, and the port is never
// given up meanwhile: a port let go while the client retried could be taken by another program's
// socket (the tests run many at once), and the router could not listen on it again.
void TestRouter::stopListening() {
    if (boundByNumber_) {
        // A socket bound by number keeps its port when it stops listening, and can listen again.
        ::shutdown(listenFd_, SHUT_RDWR);
        heldFd_ = listenFd_;
    } else {
        // The first listening socket took a port the system chose, which it gives up: another
        // takes its place, by number, at once.
        ::close(listenFd_);
        heldFd_ = boundSocket(port_);
    }
    listenFd_ = -1;
}

// Turns the held socket back into the listening one. When there is none, or it cannot listen, the
// same port is bound afresh; listenOn throws if that fails too.
void TestRouter::listenAgain() {
    if (heldFd_ >= 0 && ::listen(heldFd_, 8) == 0) {
        listenFd_ = heldFd_;
        heldFd_ = -1;
        boundByNumber_ = true;
        return;
    }
    if (heldFd_ >= 0) ::close(heldFd_);
    heldFd_ = -1;
    listenOn(port_);
}

void TestRouter::setScript(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
}

void TestRouter::addResponder(Responder responder) {
    std::lock_guard lock(mutex_);
    responders_.push_back(std::move(responder));
}

void TestRouter::setCannedAnswer(FunctionNameEnum function, std::string text) {
    std::lock_guard lock(mutex_);
    canned_[function] = std::move(text);
}

void TestRouter::setPassword(std::string password) {
    std::lock_guard lock(mutex_);
    password_ = std::move(password);
}

// Returns once the listening socket is gone (refuse) or back (allow), or after ten seconds. During
// a framed connection a refusal is carried out by its loop, but listening resumes only in serve,
// after that connection has ended.
void TestRouter::refuseConnections(bool refuse) {
    std::unique_lock lock(mutex_);
    refuse_ = refuse;
    wake(wakeFd_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return (listenFd_ < 0) == refuse_; });
}

void TestRouter::presentUntrustedCertificate(bool untrusted) {
    std::lock_guard lock(mutex_);
    untrusted_ = untrusted;
}

std::string TestRouter::frame(const std::string& text) const {
    return RouterFrameCodec::encode(text, options_.compress);
}

// PerFrame queues one entry for each text, and each entry is written by itself. The other two join
// all frames into a single entry: three texts make three entries with PerFrame but one with Glued,
// so frame borders and writes no longer coincide.
void TestRouter::sendTexts(const std::vector<std::string>& texts, Delivery delivery) {
    std::string bytes;
    if (delivery == Delivery::PerFrame) {
        for (const auto& t : texts) sendRaw(frame(t), delivery);
        return;
    }
    for (const auto& t : texts) bytes += frame(t);
    sendRaw(std::move(bytes), delivery);
}

// Returns when the bytes are queued, not when they are written. Bytes queued while no connection
// is open stay in the queue and go to the next one after its preamble.
void TestRouter::sendRaw(std::string bytes, Delivery delivery) {
    std::lock_guard lock(mutex_);
    outgoing_.push_back({std::move(bytes), delivery});
    wake(wakeFd_);
}

// The flag is cleared after the wait, so that it does not cut the next connection as well. With no
// connection open the wait ends at once.
void TestRouter::cutConnection() {
    std::unique_lock lock(mutex_);
    cut_ = true;
    wake(wakeFd_);
    changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !connectionOpen_; });
    cut_ = false;
}

// Freezes by number: if the second connection is the latest, frozen_ becomes 2, and the third is
// served normally. The queue is emptied because a frozen connection no longer takes from it, and
// the next one would otherwise receive texts meant for this one.
void TestRouter::freezeConnection() {
    std::lock_guard lock(mutex_);
    frozen_ = connections_;
    outgoing_.clear();
}

void TestRouter::cutAfter(std::optional<FunctionNameEnum> function) {
    std::lock_guard lock(mutex_);
    cutAfter_ = function;
}

std::vector<TestRouter::Received> TestRouter::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::array<uint8_t, 4>> TestRouter::preambles() const {
    std::lock_guard lock(mutex_);
    return preambles_;
}

int TestRouter::connectionCount() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

int TestRouter::handshakesFailed() const {
    std::lock_guard lock(mutex_);
    return handshakesFailed_;
}

// The predicate runs with the mutex held, so it must look only at the list it is given; calling a
// router method that locks would deadlock.
bool TestRouter::waitFor(const std::function<bool(const std::vector<Received>&)>& pred,
                         std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return pred(received_); });
}

// Beyond the count of accepted connections this needs at least one complete preamble on record,
// which means that some handshake has succeeded; waitForAccepted asks for the count alone.
bool TestRouter::waitForConnections(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return connections_ >= count && !preambles_.empty(); });
}

bool TestRouter::waitForAccepted(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return connections_ >= count; });
}

bool TestRouter::waitForHandshakesFailed(int count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return handshakesFailed_ >= count; });
}

bool TestRouter::waitForDisconnect(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return !connectionOpen_; });
}

std::string TestRouter::expireSession(const std::optional<std::string>& serverTime) {
    std::string time;
    if (serverTime) {
        time = *serverTime;
    } else {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The format yields fourteen digits, and with the closing null fifteen characters, so
        // sixteen are enough.
        char text[16];
        std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
        time = text;
    }
    auto m =
        Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::EXPIRE_SESSION);
    m->getFunction()->getArgument().push_back(Argument::data(ArgumentNameEnum::SERVER_TIME, time));
    return XMLParser::marshal(*m);
}

// Picks the answer in a fixed order: a script decides alone, then the first responder that returns
// a value, then a canned text, then the built-in answers. The settings are copied under the lock
// and the callbacks run without it, so a script or responder may itself call the router, for
// instance to queue more texts.
std::vector<std::string> TestRouter::answer(const Message& m) {
    Script script;
    std::vector<Responder> responders;
    std::string password;
    std::optional<std::string> canned;
    {
        std::lock_guard lock(mutex_);
        script = script_;
        responders = responders_;
        password = password_;
        if (auto f = m.getFunctionName(); f && canned_.count(*f)) canned = canned_[*f];
    }
    if (script) return script(m);
    // An empty list is a value too: it ends the search and nothing is sent back.
    for (const auto& responder : responders)
        if (auto texts = responder(m)) return *texts;
    if (canned) return {*canned};
    auto f = m.getFunctionName();
    if (f == FunctionNameEnum::CHECK) return {expireSession()};
    if (f == FunctionNameEnum::LOGIN_USER) {
        auto r =
            Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::LOGIN_USER);
        r->setId(m.getId());
        const Argument* pw = XMLParser::getArgument(m, ArgumentNameEnum::PASSWORD);
        auto& args = r->getFunction()->getArgument();
        // A login without a password argument is refused like one with a wrong password.
        if (pw && pw->getValue1() == password) {
            r->setSessionId(SESSION_ID);
            Argument result(ArgumentNameEnum::RESULT);
            result.setCode1(ArgumentCodeEnum::SUCCESS);
            args.push_back(result);
            args.push_back(Argument::data(ArgumentNameEnum::SESSION_ID, std::to_string(SESSION_ID)));
        } else {
            Argument result(ArgumentNameEnum::RESULT);
            result.setCode1(ArgumentCodeEnum::FAILED);
            Argument reason(ArgumentNameEnum::REASON);
            reason.setCode1(ArgumentCodeEnum::INVALID_USER_OR_PASSWORD);
            args.push_back(result);
            args.push_back(reason);
        }
        return {XMLParser::marshal(*r)};
    }
    return {};
}

// Goes on after a partial write until everything is out. False means the connection can no longer
// be written to; a size of zero succeeds without calling SSL_write.
bool TestRouter::writeAll(SSL* ssl, const char* data, std::size_t size) {
    while (size > 0) {
        int n = SSL_write(ssl, data, static_cast<int>(size));
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void TestRouter::serve() {
    // Writes to a client that has gone raise SIGPIPE on this thread only; it is held back here,
    // so that the client's own handling of the signal stays under test.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    while (true) {
        {
            std::unique_lock lock(mutex_);
            if (stop_) return;
            if (refuse_ && listenFd_ >= 0) {
                stopListening();
                changed_.notify_all();
            } else if (!refuse_ && listenFd_ < 0) {
                listenAgain();
                changed_.notify_all();
            }
        }
        // While connections are refused listenFd_ is -1, which poll skips, leaving its revents at
        // 0. The 100 ms limit makes the loop look at the flags again even without a wake.
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        ::poll(p, 2, 100);
        if (p[1].revents & POLLIN) {
            uint64_t v;
            // Reading sets the counter back to zero; otherwise each later poll would return at
            // once.
            [[maybe_unused]] auto n = ::read(wakeFd_, &v, sizeof v);
        }
        if (listenFd_ >= 0 && (p[0].revents & POLLIN)) {
            int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) handleConnection(fd);
        }
    }
}

void TestRouter::handleConnection(int fd) {
    SSL_CTX* ctx;
    int connection;
    {
        std::lock_guard lock(mutex_);
        // The certificate is chosen here, once, so a later change of untrusted_ affects only
        // connections accepted after it.
        ctx = untrusted_ ? untrustedCtx_ : trustedCtx_;
        connection = ++connections_;
        connectionOpen_ = true;
        changed_.notify_all();
    }
    // Bounds the handshake and the preamble for a client that sends nothing: the TLS call then
    // fails after ten seconds. The frame loop polls before it reads, so an idle connection is not
    // ended by this limit.
    timeval tv{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    int one = 1;
    // Sends small writes at once; otherwise the system could hold back and join the pieces of a
    // byte-by-byte delivery.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (options_.silent) {
        // Holds the connection open, unanswered, until the client gives up on it.
        pollfd p{fd, POLLIN, 0};
        char byte;
        // Throws away what the client sends, and ends when it closes, on an error, or after ten
        // seconds without a byte.
        while (::poll(&p, 1, 10000) > 0 && ::recv(fd, &byte, 1, 0) > 0) {
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        // Counted as a failed handshake, so that waitForHandshakesFailed can tell a test when the
        // client has given up.
        ++handshakesFailed_;
        connectionOpen_ = false;
        changed_.notify_all();
        return;
    }
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    bool cut = false;
    // Every way out after this point goes through here. A cut skips SSL_shutdown, so the client
    // gets no TLS close message. SSL_free does not close a descriptor set with SSL_set_fd, hence
    // the separate close. connectionOpen_ changes last, so whoever waits for the end finds the
    // socket already closed.
    auto finish = [&] {
        if (!cut) SSL_shutdown(ssl);
        SSL_free(ssl);
        ::close(fd);
        ERR_clear_error();
        std::lock_guard lock(mutex_);
        connectionOpen_ = false;
        changed_.notify_all();
    };
    if (SSL_accept(ssl) != 1) {
        {
            std::lock_guard lock(mutex_);
            ++handshakesFailed_;
            changed_.notify_all();
        }
        // SSL_shutdown must not be called after a failed handshake.
        cut = true;
        finish();
        return;
    }
    // The preamble comes first, before any frame.
    std::array<uint8_t, 4> preamble{};
    std::size_t got = 0;
    // A read may return fewer bytes than asked for: after 3, the next asks for 1 at offset 3.
    // Never asking for more than is left keeps the first frame's bytes for the loop below.
    while (got < preamble.size()) {
        int n = SSL_read(ssl, preamble.data() + got, static_cast<int>(preamble.size() - got));
        if (n <= 0) {
            finish();
            return;
        }
        got += static_cast<std::size_t>(n);
    }
    {
        // Recorded before it is checked, so a test can also see a preamble that was turned down.
        std::lock_guard lock(mutex_);
        preambles_.push_back(preamble);
        changed_.notify_all();
    }
    if (preamble != options_.preamble) {
        finish();
        return;
    }
    RouterFrameCodec frames(options_.compress);
    char buf[16384];
    while (true) {
        std::deque<Outgoing> out;
        bool frozen = false;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            frozen = frozen_ == connection;
            if (cut_) {
                cut = true;
                break;
            }
            // serve does not run while a connection is open, so the refusal is carried out here;
            // refuseConnections waits for the -1.
            if (refuse_ && listenFd_ >= 0) {
                ::close(listenFd_);
                listenFd_ = -1;
                changed_.notify_all();
            }
            // Takes the whole queue under the lock and writes it later without, so tests can go on
            // queueing during a slow write.
            if (!frozen) out.swap(outgoing_);
        }
        bool writeFailed = false;
        for (const auto& o : out) {
            if (o.delivery == Delivery::ByteByByte) {
                for (char c : o.bytes) writeFailed = writeFailed || !writeAll(ssl, &c, 1);
            } else {
                writeFailed = writeFailed || !writeAll(ssl, o.bytes.data(), o.bytes.size());
            }
        }
        if (writeFailed) break;
        // Bytes already decrypted inside the SSL object do not make the socket readable. If the
        // preamble and a 26-byte frame came in one record, 4 bytes have been read and 26 are
        // pending, and a poll would wait for data that is already here.
        if (SSL_pending(ssl) == 0) {
            pollfd p[2] = {{fd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
            ::poll(p, 2, 100);
            if (p[1].revents & POLLIN) {
                uint64_t v;
                [[maybe_unused]] auto n = ::read(wakeFd_, &v, sizeof v);
            }
            // After a wake or a time-out the flags and the queue are looked at again. A hang-up or
            // error goes on to SSL_read, whose failure ends the loop.
            if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        }
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        frames.feed(reinterpret_cast<const uint8_t*>(buf), static_cast<std::size_t>(n));
        try {
            // One read can complete several frames, or none.
            while (auto text = frames.next()) {
                Received r;
                r.connection = connection;
                r.text = *text;
                r.at = std::chrono::steady_clock::now();
                try {
                    // A text that does not parse leaves the message null; it is still recorded,
                    // but gets no answer.
                    r.message = XMLParser::unmarshal(*text);
                } catch (const std::exception&) {
                }
                std::vector<std::string> answers;
                bool cutNow = false;
                {
                    std::lock_guard lock(mutex_);
                    // Looked at again for each frame, since the test may have frozen the
                    // connection after this pass began.
                    frozen = frozen_ == connection;
                    cutNow = !frozen && r.message && cutAfter_ && r.message->getFunctionName() == *cutAfter_;
                }
                // Called without the mutex, which answer takes itself.
                if (r.message && !frozen) answers = answer(*r.message);
                {
                    std::lock_guard lock(mutex_);
                    // Recorded after the answer is chosen but before it is written: a test woken
                    // by this may run before the client has the answer.
                    received_.push_back(r);
                    changed_.notify_all();
                }
                for (const auto& a : answers) {
                    std::string f = frame(a);
                    writeAll(ssl, f.data(), f.size());
                }
                // The answer has been written by now. Frames that arrived behind this one are
                // dropped unrecorded.
                if (cutNow) {
                    cut = true;
                    break;
                }
            }
        } catch (const std::exception&) {
            break;  // a frame the client should never send ends the connection
        }
        // The break above leaves only the loop over frames; this one ends the connection.
        if (cut) break;
    }
    finish();
}

}  // namespace testsupport
