// The SWF engine runtime: time from loadMovie to the movie's ready report (the first movie of
// the process, which compiles the engine, and later ones, also by SWF version and compression),
// memory (PSS) of the whole process tree with 1, 4 and 8 movies playing, and texts per second over the
// bridged link (movie in the engine, WebSocket, bridge, TCP) against the bridge alone and the floor of
// plain blocking loopback sockets.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/platform/movie/EngineTestMovies.h"
#include "gaming/client/platform/movie/MovieEngine.h"
#include "gaming/client/platform/movie/MovieLinkPort.h"
#include "gaming/client/platform/movie/MovieSocketBridge.h"

using namespace gaming::client;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "movie_engine_bench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qgetenv("GC_MOVIE_ENGINE").isEmpty() || qgetenv("GC_MOVIE_ENGINE") == "none")
        qputenv("GC_MOVIE_ENGINE", GC_INSTALL_DIR "/engine");
    static QApplication instance(argc, argv);
    return instance;
}

template <class Pred>
bool pump(Pred pred, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

struct ReadyListener : FlashPlayerListener {
    std::mutex lock;
    bool ready = false;
    void onFSCommand(const std::string&, const std::string& a) override {
        std::lock_guard g(lock);
        if (a.size() >= 15 && a.compare(a.size() - 15, 15, " ready complete") == 0) ready = true;
    }
    void onFocus() override {}
    void onProgress(int32_t) override {}
    void onReadyStateChange(int32_t) override {}
    bool isReady() {
        std::lock_guard g(lock);
        return ready;
    }
};

const std::string& movieFile() {
    static QTemporaryDir dir;
    static const std::string path = [] {
        std::string p = dir.filePath("linked.dat").toStdString();
        enginetest::linkedMovie("bench").writeFile(p);
        return p;
    }();
    return path;
}

// The linked movie of a version, stored a way.
const std::string& movieFile(int version, swf::Compression how) {
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, std::string> files;
    std::string& path = files[{version, static_cast<int>(how)}];
    if (path.empty()) {
        path = dir.filePath(QStringLiteral("linked-%1-%2.dat").arg(version).arg(static_cast<int>(how)))
                   .toStdString();
        const std::vector<uint8_t> bytes = enginetest::linkedMovie("bench", 400, 300, version).bytes(how);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return path;
}

struct Movie {
    std::shared_ptr<ReadyListener> listener = std::make_shared<ReadyListener>();
    std::unique_ptr<FlashPlayer> player;
    explicit Movie(QWidget* host, const std::string& file = movieFile()) {
        player = std::make_unique<FlashPlayer>(host, 0, listener);
        player->setGeometry(0, 0, 400, 300);
        player->show();
        player->loadMovie(0, "file://" + file);
    }
    ~Movie() {
        player->dispose();
        (void)player.release();  // disposal deletes it
    }
};

// Time to the ready report: the first movie of the process once, later movies repeatedly.
void BM_FirstMovieReady(benchmark::State& state) {
    app();
    QWidget host;
    host.show();
    for (auto _ : state) {
        Movie m(&host);
        if (!pump([&] { return m.listener->isReady(); }))
            state.SkipWithError("the movie never reported ready");
    }
}
BENCHMARK(BM_FirstMovieReady)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LaterMovieReady(benchmark::State& state) {
    app();
    QWidget host;
    host.show();
    Movie warm(&host);  // the engine is up
    pump([&] { return warm.listener->isReady(); });
    for (auto _ : state) {
        // As in the client, where movies open at the player's pace: the engine has its next
        // page ready.
        state.PauseTiming();
        pump([] { return movie::MovieEngine::instance({})->hasReadySpare(); }, 30000);
        state.ResumeTiming();
        Movie m(&host);
        if (!pump([&] { return m.listener->isReady(); }))
            state.SkipWithError("the movie never reported ready");
    }
}
BENCHMARK(BM_LaterMovieReady)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Time to the ready report of a later movie by its version (range 0) and how it is stored
// (range 1: none, zlib, LZMA): what reading, decompressing and changing it costs.
void BM_VersionReady(benchmark::State& state) {
    app();
    QWidget host;
    host.show();
    Movie warm(&host);
    pump([&] { return warm.listener->isReady(); });
    const std::string& file =
        movieFile(static_cast<int>(state.range(0)), static_cast<swf::Compression>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        pump([] { return movie::MovieEngine::instance({})->hasReadySpare(); }, 30000);
        state.ResumeTiming();
        Movie m(&host, file);
        if (!pump([&] { return m.listener->isReady(); }))
            state.SkipWithError("the movie never reported ready");
    }
}
BENCHMARK(BM_VersionReady)
    ->ArgsProduct({{6, 7, 8}, {0, 1, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

std::set<pid_t> treeOf(pid_t root) {
    std::set<pid_t> out{root};
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& e : std::filesystem::directory_iterator("/proc")) {
            const std::string name = e.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(e.path() / "stat");
            std::string line;
            if (!std::getline(stat, line)) continue;
            std::istringstream rest(line.substr(line.rfind(')') + 1));
            char st = 0;
            pid_t ppid = 0;
            rest >> st >> ppid;
            if (out.count(ppid) && out.insert(std::stoi(name)).second) grew = true;
        }
    }
    return out;
}

double pssMegabytes(pid_t root) {
    long kb = 0;
    for (pid_t p : treeOf(root)) {
        std::ifstream in("/proc/" + std::to_string(p) + "/smaps_rollup");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Pss:", 0) == 0) kb += std::stol(line.substr(4));
    }
    return kb / 1024.0;
}

// Memory of the client's whole tree (this process and the engine's) with N movies playing.
void BM_TreePss(benchmark::State& state) {
    app();
    QWidget host;
    host.show();
    double mb = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Movie>> movies;
        for (int i = 0; i < state.range(0); ++i) movies.push_back(std::make_unique<Movie>(&host));
        pump([&] {
            for (auto& m : movies)
                if (!m->listener->isReady()) return false;
            return true;
        });
        // Let the pages settle after their first frames.
        QElapsedTimer t;
        t.start();
        pump([&] { return t.elapsed() > 2000; });
        mb = pssMegabytes(::getpid());
    }
    state.counters["PSS_MB"] = mb;
}
BENCHMARK(BM_TreePss)->Arg(1)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Texts per second, one in flight (as the client's flow control has it): the listener sends a
// text, the movie answers "echo:" and the text.
constexpr int ROUND_TRIPS = 200;

struct ListenerEnd {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool next(QByteArray* out) {
        bool got = false;
        pump(
            [&] {
                if (got) return true;
                buffer += socket->readAll();
                qsizetype nul = buffer.indexOf('\0');
                if (nul < 0) return false;
                *out = buffer.left(nul);
                buffer.remove(0, nul + 1);
                return got = true;
            },
            30000);
        return got;
    }
};

// state.range(0) texts in flight at a time: 1 as the client's flow control has it, or many,
// to see what the way itself carries.
void pingPong(benchmark::State& state, ListenerEnd& end) {
    const QByteArray text = "game state bench text with some words in it";
    const int inFlight = static_cast<int>(state.range(0));
    QByteArray got;
    int64_t n = 0;
    for (auto _ : state) {
        for (int i = 0; i < ROUND_TRIPS; i += inFlight) {
            for (int k = 0; k < inFlight; ++k) end.socket->write(text + QByteArray(1, '\0'));
            for (int k = 0; k < inFlight; ++k) {
                if (!end.next(&got)) {
                    state.SkipWithError("no answer");
                    return;
                }
            }
        }
        n += ROUND_TRIPS;
    }
    state.SetItemsProcessed(n);
}

void BM_BridgedLinkTexts(benchmark::State& state) {
    app();
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    movie::movieLinkPort() = listener.serverPort();
    QWidget host;
    host.show();
    Movie m(&host);
    pump([&] { return m.listener->isReady(); });
    m.player->setVariable("m_sInternalState", "1 " + std::to_string(listener.serverPort()));
    pump([&] { return listener.hasPendingConnections(); });
    ListenerEnd end;
    end.socket = listener.nextPendingConnection();
    QByteArray id;
    end.next(&id);
    pingPong(state, end);
}
BENCHMARK(BM_BridgedLinkTexts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bridge alone: a WebSocket peer in this process, as the engine's page is, answers through
// the bridge; no engine.
void BM_BridgeOnlyTexts(benchmark::State& state) {
    app();
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    movie::movieLinkPort() = listener.serverPort();
    movie::MovieSocketBridge bridge([] { return movie::movieLinkPort().load(); });
    QWebSocket peer;
    QObject::connect(&peer, &QWebSocket::binaryMessageReceived,
                     [&](const QByteArray& m) { peer.sendBinaryMessage("echo:" + m); });
    peer.open(QUrl(bridge.endpointUrl()));
    pump([&] { return listener.hasPendingConnections(); });
    ListenerEnd end;
    end.socket = listener.nextPendingConnection();
    pingPong(state, end);
}
BENCHMARK(BM_BridgeOnlyTexts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor under both links: the same exchange over loopback TCP between plain blocking sockets,
// the peer on its own thread answering each text as it arrives; nothing polls, each side sleeps in
// the kernel until its bytes come.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Blocking reads until `buffer` holds a whole text (up to its NUL); the text, without it, in `out`.
bool readText(int fd, std::string& buffer, std::string* out) {
    char chunk[4096];
    for (size_t nul; (nul = buffer.find('\0')) == std::string::npos;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
    }
    const size_t nul = buffer.find('\0');
    if (out) *out = buffer.substr(0, nul);
    buffer.erase(0, nul + 1);
    return true;
}

void BM_DirectLinkTexts(benchmark::State& state) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(server, 1) != 0 ||
        ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        state.SkipWithError("no loopback socket");
        ::close(server);
        return;
    }
    std::thread peer([address] {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            // Every text that came in one read is answered in one write, as a buffered socket
            // that writes out when its thread is done with the read does.
            std::string buffer, answers;
            char chunk[65536];
            for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
                buffer.append(chunk, static_cast<size_t>(n));
                answers.clear();
                for (size_t nul; (nul = buffer.find('\0')) != std::string::npos; buffer.erase(0, nul + 1))
                    answers += "echo:" + buffer.substr(0, nul + 1);
                if (!sendAll(fd, answers.data(), answers.size())) break;
            }
        }
        ::close(fd);
    });
    const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(server);
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string text = std::string("game state bench text with some words in it") + '\0';
    const int inFlight = static_cast<int>(state.range(0));
    // The texts in flight go out in one write, as the listener's buffered socket sends them.
    std::string batch;
    for (int k = 0; k < inFlight; ++k) batch += text;
    std::string buffer;
    int64_t n = 0;
    bool failed = fd < 0;
    for (auto _ : state) {
        for (int i = 0; i < ROUND_TRIPS && !failed; i += inFlight) {
            failed = !sendAll(fd, batch.data(), batch.size());
            for (int k = 0; k < inFlight && !failed; ++k) failed = !readText(fd, buffer, nullptr);
        }
        if (failed) {
            state.SkipWithError("no answer");
            break;
        }
        n += ROUND_TRIPS;
    }
    state.SetItemsProcessed(n);
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    peer.join();
}
BENCHMARK(BM_DirectLinkTexts)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
