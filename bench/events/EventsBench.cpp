// Costs paid on hot paths: redacting a trace line, posting to the event bus
// and delivering to listeners, looking up a language text.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>

#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/framework/Redactor.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

namespace {

// Builds the line once per benchmark, outside the timed loop. The password argument comes last,
// behind eight seat arguments, so a search for it has to pass over all of them first.
std::string routerLine() {
    std::string s =
        R"(Client->Server <message  id="12" service="GAME" type="REQUEST" sessionId="99"><function name="JOIN_GAME">)";
    for (int i = 0; i < 8; ++i)
        s += R"(<argument name="SEAT" code1="DATA" value1="3" code2="DATA" value2="1234567890"/>)";
    s += R"(<argument name="PASSWORD" code1="DATA" value1="secret"/></function></message>)";
    return s;
}

void BM_RedactRouterMessage(benchmark::State& state) {
    const std::string line = routerLine();
    for (auto _ : state) benchmark::DoNotOptimize(Redactor::redact(line));
    // The rate counts the bytes of the input line, not of the redacted result.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_RedactRouterMessage);

void BM_RedactMovieText(benchmark::State& state) {
    const std::string line =
        "Flash->Client game state seatPlayers 1,%bob%,120.50|2,%alice%,99.00|3,%carol%,10.00";
    for (auto _ : state) benchmark::DoNotOptimize(Redactor::redact(line));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_RedactMovieText);

// The count is atomic because the benchmark polls it while events may still be arriving. Relaxed
// order is enough, since only the number is read and no other data depends on it.
class Counter : public ClientEventListener {
public:
    explicit Counter(int64_t id) : id_(id) {}
    int64_t getId() const override { return id_; }
    void handleEvent(const ClientEvent&) override { count.fetch_add(1, std::memory_order_relaxed); }
    std::string toClientEventListenerString() const override { return "counter"; }
    std::atomic<int64_t> count{0};

private:
    int64_t id_;
};

// Posting and delivering one event to ten listeners, one of which is targeted.
void BM_EventBusRoundTrip(benchmark::State& state) {
    auto bus = std::make_shared<ClientEventMgr>();
    bus->start();
    // The bus is given raw pointers, so this vector owns the listeners. Holding them by unique_ptr
    // keeps their addresses fixed as the vector grows.
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < 10; ++i) {
        listeners.push_back(std::make_unique<Counter>(i));
        bus->registerListener(listeners.back().get());
    }
    int64_t posted = 0;
    for (auto _ : state) {
        // The 3 matches the id of listeners[3], whose count is waited for below: after 500 posts
        // the wait ends once it reaches 500.
        bus->createEvent(ClientEventType::ADJUST_VOLUME, 50, int64_t{3});
        ++posted;
    }
    while (listeners[3]->count.load() < posted) std::this_thread::yield();
    // Listeners leave the bus before the vector destroys them.
    for (auto& l : listeners) bus->removeListener(l.get());
    bus->shutdown();
    state.SetItemsProcessed(posted);
}
// Wall time, as the default would count only the processor time of the benchmark's own thread.
BENCHMARK(BM_EventBusRoundTrip)->UseRealTime();

void BM_LanguageLookup(benchmark::State& state) {
    // Constructed before the loop, so only the lookup is timed, with the same key each round.
    LanguageMgr mgr(GC_INSTALL_DIR "/language.dat");
    for (auto _ : state) benchmark::DoNotOptimize(mgr.getText("00888"));
}
BENCHMARK(BM_LanguageLookup);

}  // namespace
