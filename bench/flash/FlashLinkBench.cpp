// Texts per second through one movie link with immediate acknowledgement, beside the floor of
// plain loopback sockets, and the cost of the pending list under four producer threads.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "CpuTime.h"
#include "LoopbackFloor.h"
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

// Context switches of the whole process so far (every thread): those where a
// thread went to sleep, and those where another took its processor.
struct Switches {
    double slept = 0;
    double preempted = 0;
};
Switches contextSwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return {static_cast<double>(usage.ru_nvcsw), static_cast<double>(usage.ru_nivcsw)};
}

// Processor time of the whole process so far, in microseconds.
double cpuMicros() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto us = [](const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

template <class Pred>
bool pump(Pred pred) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!pred() && std::chrono::steady_clock::now() < end) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return pred();
}

// A panel whose movie has started and is linked to the client's listener;
// the movie is `link`, which the benchmark answers from.
struct LinkedPanel {
    // The application comes first: the host widget needs it.
    const bool appMade = (app(), true);
    TestHub hub;
    std::shared_ptr<FlashListener> listener;
    QTemporaryDir dir;
    QWidget host;
    std::shared_ptr<TestPanel> panel;
    testsupport::MovieLink link;
    const int id;

    explicit LinkedPanel(int panelId) : id(panelId) {
        listener = std::make_shared<FlashListener>(&hub);
        hub.port = listener->getPort();
        listener->start();
        const std::string movie = dir.filePath("bench.dat").toStdString();
        {
            QFile f(QString::fromStdString(movie));
            f.open(QIODevice::WriteOnly);
            f.write("x");
        }
        panel = std::make_shared<TestPanel>(&hub, id);
        hub.add(panel);
        panel->createFlashPlayer(&host, movie, 0, 0, 800, 600);
        panel->onFSCommand("movie", "bench ready complete");
        pump([&] { return !panel->isInitialMessage(); });
    }
    // Links the movie once its answer to each text is set.
    void connect() {
        link.connect(hub.port);
        link.send(std::to_string(id));
        pump([&] { return panel->getFlashProcessor() != nullptr; });
    }
    ~LinkedPanel() {
        panel->disposeFlashPlayer();
        panel->shutdown();
        link.close();
        listener->shutdown();
        listener->join(std::chrono::seconds(5));
    }
};

// Texts through the link, one in flight as the flow control has it: a batch is queued, and the
// waiter sleeps until the movie has had the last of them (as the client's threads sleep between
// texts; a waiter that spins would hide a wake-up per text). Every text the movie gets is checked.
// Each batch is followed by as many round trips through the floor of plain blocking sockets, in
// this process; the processor time per text is the whole process's during the link's batches.
void BM_LinkRoundTrip(benchmark::State& state) {
    LinkedPanel linked(1);
    const std::shared_ptr<TestPanel>& panel = linked.panel;
    const std::string text = "game state bench text";
    std::mutex lock;
    std::condition_variable arrived;
    size_t received = 0, wrong = 0;
    linked.link.setOnText([&](const std::string& got) {
        {
            std::lock_guard g(lock);
            ++received;
            if (got != text) ++wrong;
        }
        arrived.notify_one();
        linked.link.send("game state ok complete");
    });
    linked.connect();
    benchfloor::LoopbackFloor floor;
    if (!floor.ok()) {
        state.SkipWithError("no loopback socket");
        return;
    }

    constexpr int batch = 100;  // stays below the lag bound
    size_t expected = 0;
    double linkSeconds = 0, floorSeconds = 0, linkCpu = 0;
    const Switches switchesBefore = contextSwitches();
    for (auto _ : state) {
        const double cpu = cputime::processSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) panel->addMessageToList(text);
        expected += batch;
        {
            std::unique_lock g(lock);
            if (!arrived.wait_for(g, std::chrono::seconds(30), [&] { return received >= expected; })) {
                state.SkipWithError("the movie did not get every text");
                return;
            }
        }
        linkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        linkCpu += cputime::processSeconds() - cpu;
        const auto floorStart = std::chrono::steady_clock::now();
        for (int i = 0; i < batch; ++i) {
            if (!floor.round(text, 1)) {
                state.SkipWithError("the floor got no answer");
                return;
            }
        }
        floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - floorStart).count();
    }
    if (wrong > 0) state.SkipWithError("the movie got texts it was not sent");
    state.SetItemsProcessed(static_cast<int64_t>(expected));
    if (expected > 0) {
        const double n = static_cast<double>(expected);
        state.counters["texts_per_s"] = n / linkSeconds;
        state.counters["floor_texts_per_s"] = n / floorSeconds;
        state.counters["of_floor"] = floorSeconds / linkSeconds;
        state.counters["cpu_us_per_text"] = linkCpu / n * 1e6;
        // Steadier than the rate on a shared machine: what each text costs in thread switches.
        const Switches after = contextSwitches();
        state.counters["sleeps_per_text"] = (after.slept - switchesBefore.slept) / n;
        state.counters["preempted_per_text"] = (after.preempted - switchesBefore.preempted) / n;
    }
}
BENCHMARK(BM_LinkRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

// A link used now and then: one text, its acknowledgement, then a pause of
// range(0) microseconds. Reports the processor time the whole process spends
// per text (the waiting thread sleeps), which a thread that stays awake for
// the next task would raise. With range(1) the text is queued by the panel's
// worker, which then looks for the answer before it sleeps.
void BM_LinkSparseCpu(benchmark::State& state) {
    LinkedPanel linked(3);
    const std::shared_ptr<TestPanel>& panel = linked.panel;
    std::mutex lock;
    std::condition_variable arrived;
    size_t received = 0;
    linked.link.setOnText([&](const std::string&) {
        {
            std::lock_guard g(lock);
            ++received;
        }
        arrived.notify_one();
        linked.link.send("game state ok complete");
    });
    linked.connect();

    const auto pause = std::chrono::microseconds(state.range(0));
    size_t expected = received;
    double cpu = 0;
    for (auto _ : state) {
        const double start = cpuMicros();
        if (state.range(1) != 0) {
            panel->execute(ClientRunnable::make(
                "bench text", [&panel] { panel->addMessageToList(std::string("game state bench text")); }));
        } else {
            panel->addMessageToList(std::string("game state bench text"));
        }
        ++expected;
        {
            std::unique_lock g(lock);
            if (!arrived.wait_for(g, std::chrono::seconds(10), [&] { return received >= expected; })) {
                state.SkipWithError("the movie got no text");
                break;
            }
        }
        // The acknowledgement is handled on the worker after the movie got the text.
        std::this_thread::sleep_for(pause);
        cpu += cpuMicros() - start;
    }
    if (state.iterations() > 0)
        state.counters["cpu_us_per_text"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LinkSparseCpu)->ArgsProduct({{50, 2000}, {0, 1}})->Unit(benchmark::kMicrosecond)->UseRealTime();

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
