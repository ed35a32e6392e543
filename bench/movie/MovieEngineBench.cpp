// The SWF engine runtime: time from loadMovie to the movie's ready report (the first movie of
// the process, which compiles the engine, and later ones, also by SWF version and compression),
// memory (PSS) of the whole process tree with 1, 4 and 8 movies playing, and texts per second over the
// bridged link (movie in the engine, WebSocket, bridge, TCP), seen and hidden, against the bridge
// alone, each beside the floor of plain blocking loopback sockets.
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
#include <QTimer>
#include <QWebSocket>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "LoopbackFloor.h"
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

// Texts per second over the link, each answered "echo:" and the text: a text goes, the waiter
// sleeps until its answer comes (as the client's link does; a waiter that spins would hide a
// wake-up per text), the answer is checked. Besides the rate: the processor time per text of the
// whole tree (this process, the engine's processes), and the floor of plain blocking sockets
// measured in the same process, round by round, beside it.
constexpr int ROUND_TRIPS = 200;

// Processor time of a process tree so far, in microseconds (the engine's processes are children
// of this one and are not reaped while they run, so their own counts are read).
double treeCpuMicros(pid_t root) {
    static const double tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    double total = 0;
    for (pid_t p : treeOf(root)) {
        std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        // Fields 14 and 15 of the line (user and system time); the rest starts at field 3.
        double user = 0, system = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) user = std::stod(field);
            if (i == 15) system = std::stod(field);
        }
        total += (user + system) / tick * 1e6;
    }
    return total;
}

struct ListenerEnd {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    // Sleeps in the event loop until a whole text has come (or 30 s have passed).
    bool next(QByteArray* out) {
        QElapsedTimer waited;
        waited.start();
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(30000);
        for (;;) {
            buffer += socket->readAll();
            const qsizetype nul = buffer.indexOf('\0');
            if (nul >= 0) {
                *out = buffer.left(nul);
                buffer.remove(0, nul + 1);
                return true;
            }
            if (waited.elapsed() >= 30000) return false;
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
};

// state.range(0) texts in flight at a time: 1 as the client's flow control has it, or many, to
// see what the way itself carries. Each round of texts through the link is followed by as many
// through the floor.
void pingPong(benchmark::State& state, ListenerEnd& end) {
    const QByteArray text = "game state bench text with some words in it";
    const QByteArray answer = "echo:" + text;
    const int inFlight = static_cast<int>(state.range(0));
    benchfloor::LoopbackFloor floor;
    if (!floor.ok()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    QByteArray got;
    int64_t n = 0;
    double linkUs = 0, floorUs = 0, linkCpuUs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        const double cpu = treeCpuMicros(::getpid());
        clock.start();
        for (int i = 0; i < ROUND_TRIPS; i += inFlight) {
            for (int k = 0; k < inFlight; ++k) end.socket->write(text + QByteArray(1, '\0'));
            for (int k = 0; k < inFlight; ++k) {
                if (!end.next(&got)) {
                    state.SkipWithError("no answer");
                    return;
                }
                if (got != answer) {
                    state.SkipWithError(("a wrong answer: " + got.left(80)).constData());
                    return;
                }
            }
        }
        linkUs += static_cast<double>(clock.nsecsElapsed()) / 1000.0;
        linkCpuUs += treeCpuMicros(::getpid()) - cpu;
        clock.start();
        for (int i = 0; i < ROUND_TRIPS; i += inFlight) {
            if (!floor.round(text.toStdString(), inFlight)) {
                state.SkipWithError("the floor got no answer");
                return;
            }
        }
        floorUs += static_cast<double>(clock.nsecsElapsed()) / 1000.0;
        n += ROUND_TRIPS;
    }
    state.SetItemsProcessed(n);
    if (n > 0) {
        state.counters["texts_per_s"] = static_cast<double>(n) / linkUs * 1e6;
        state.counters["floor_texts_per_s"] = static_cast<double>(n) / floorUs * 1e6;
        state.counters["of_floor"] = floorUs / linkUs;
        state.counters["cpu_us_per_text"] = linkCpuUs / static_cast<double>(n);
    }
}

// The link of a movie in the engine; range(1): 1 when nothing of the movie can be seen (its
// window hidden, as a table opened behind another), 0 when it is on the screen.
void bridgedTexts(benchmark::State& state, const std::string& file) {
    app();
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    movie::movieLinkPort() = listener.serverPort();
    QWidget host;
    host.show();
    Movie m(&host, file);
    pump([&] { return m.listener->isReady(); });
    m.player->setVariable("m_sInternalState", "1 " + std::to_string(listener.serverPort()));
    pump([&] { return listener.hasPendingConnections(); });
    ListenerEnd end;
    end.socket = listener.nextPendingConnection();
    QByteArray id;
    if (!end.socket || !end.next(&id)) {
        state.SkipWithError("the movie did not link");
        return;
    }
    if (state.range(1) != 0) {
        host.hide();
        // Its page is told so once the hiding has settled; then it rests a while, as a table
        // behind another does between hands.
        QElapsedTimer t;
        t.start();
        pump([&] { return t.elapsed() > 4000; });
    }
    pingPong(state, end);
}

void BM_BridgedLinkTexts(benchmark::State& state) {
    bridgedTexts(state, movieFile());
}
BENCHMARK(BM_BridgedLinkTexts)
    ->ArgsProduct({{1, 100}, {0, 1}})
    ->ArgNames({"in_flight", "hidden"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A movie that takes its texts as a table's may: on its frames, one a frame (range(2) frames a
// second: the sandbox's tables run 4), whatever it is sent meanwhile.
const std::string& frameMovieFile(int framesPerSecond) {
    static QTemporaryDir dir;
    static std::map<int, std::string> files;
    std::string& path = files[framesPerSecond];
    if (!path.empty()) return path;
    swf::Movie movie(400, 300, 8, framesPerSecond);
    movie.setBackground({0x10, 0x10, 0x10});
    movie.placeBox({0, 0, 400, 300}, enginetest::LINKED_FILL);
    swf::Actions answer;  // if (pend != undefined) { s.send("echo:" + pend); pend = undefined; }
    answer.var("pend").pushUndefined().equals().ifTrue("none");
    answer.push("echo:").var("pend").add().push(1).var("s").push("send").callMethod().pop();
    answer.push("pend").pushUndefined().setVariable();
    answer.label("none");
    swf::Actions first;
    first.var("reported").ifTrue("skip");
    first.push("reported").pushBool(true).setVariable();
    first.fscommand("movie", std::string("bench ready complete"));
    first.label("skip");
    first.append(answer);
    movie.doAction(first);
    movie.showFrame();
    swf::Actions onConnect;  // s.send(parts[0])
    onConnect.var("parts").push(0).getMember().push(1).var("s").push("send").callMethod().pop();
    swf::Actions onData;  // pend = d
    onData.push("pend").var("d").setVariable();
    swf::Actions wait;
    wait.var("started").ifTrue("end");
    wait.var("m_sInternalState").pushUndefined().equals().ifTrue("end");
    wait.push("started").pushBool(true).setVariable();
    enginetest::openLink(wait, onConnect, onData);
    wait.label("end");
    wait.append(answer);
    movie.doAction(wait);
    movie.showFrame();
    path = dir.filePath(QStringLiteral("frames-%1.dat").arg(framesPerSecond)).toStdString();
    movie.writeFile(path);
    return path;
}

void BM_BridgedFrameTexts(benchmark::State& state) {
    bridgedTexts(state, frameMovieFile(static_cast<int>(state.range(2))));
}
BENCHMARK(BM_BridgedFrameTexts)
    ->ArgsProduct({{1}, {0, 1}, {4, 24}})
    ->ArgNames({"in_flight", "hidden", "fps"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
BENCHMARK(BM_BridgeOnlyTexts)
    ->Arg(1)
    ->Arg(100)
    ->ArgNames({"in_flight"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
