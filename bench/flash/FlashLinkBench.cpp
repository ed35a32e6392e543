// Texts per second through one movie link with immediate acknowledgement,
// and the cost of the pending list under four producer threads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <thread>

#include "gaming/client/flash/FlashListener.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "support/MovieLink.h"

using namespace gaming::client;
using namespace movietest;

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "flash_bench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication instance(argc, argv);
    return instance;
}

template <class Pred>
bool pump(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return pred();
}

void BM_LinkRoundTrip(benchmark::State& state) {
    app();
    TestHub hub;
    auto listener = std::make_shared<FlashListener>(&hub);
    hub.port = listener->getPort();
    listener->start();
    QTemporaryDir dir;
    std::string movie = dir.filePath("bench.dat").toStdString();
    {
        QFile f(QString::fromStdString(movie));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    QWidget host;
    auto panel = std::make_shared<TestPanel>(&hub, 1);
    hub.add(panel);
    panel->createFlashPlayer(&host, movie, 0, 0, 800, 600);
    panel->onFSCommand("movie", "bench ready complete");
    pump([&] { return !panel->isInitialMessage(); });

    testsupport::MovieLink link;
    std::atomic<size_t> received{0};
    link.setOnText([&](const std::string&) {
        ++received;
        link.send("game state ok complete");
    });
    link.connect(hub.port);
    link.send("1");
    pump([&] { return panel->getFlashProcessor() != nullptr; });

    constexpr int batch = 100;  // stays below the lag bound
    size_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) panel->addMessageToList(std::string("game state bench text"));
        expected += batch;
        while (received.load() < expected) std::this_thread::yield();
    }
    state.SetItemsProcessed(static_cast<int64_t>(expected));
    panel->disposeFlashPlayer();
    panel->shutdown();
    link.close();
    listener->shutdown();
    listener->join(std::chrono::seconds(5));
}
BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every text waits in the pending list (nothing is acknowledged); past the
// bound the list is reset, as in the client.
void BM_PendingListFourProducers(benchmark::State& state) {
    static TestHub hub;
    static const std::shared_ptr<TestPanel> panel = std::make_shared<TestPanel>(&hub, 2);
    const std::string text = "game state pending text";
    for (auto _ : state) panel->addMessageToList(text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PendingListFourProducers)->Threads(4)->UseRealTime();

}  // namespace
