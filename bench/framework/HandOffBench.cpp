// Post-to-run latency of the UI-thread hand-off: four threads post 100,000
// tasks in all; each task notes how long after its post it ran. The UI
// thread does nothing else. "paced" posters leave a short pause between
// posts (a busy client's rate); "burst" posters post as fast as they can, so
// the latency there includes the wait behind the tasks posted before.
//
// The time reported is processor time (manual time): that of all the
// process's threads over the run, less what the paced posters spent spinning
// in their pauses (the same work in both queues), so that a shared machine's
// load does not enter it as it enters wall time. Each case runs five
// repetitions: read the medians. For the paced case, the latency percentiles
// (p50_us ... max_us) are the figures; in the burst case they include the
// wait behind the earlier posts.
// allocs_per_task counts the calls of operator new made by the posters and
// the consuming thread while the tasks go through, divided by the tasks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "CpuTime.h"
#include "gaming/client/GameClient.h"

using namespace gaming::client;
using Clock = std::chrono::steady_clock;

namespace {
// Per thread, so that counting adds no shared write to what is measured.
thread_local std::uint64_t allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kThreads = 4;
constexpr int kPosts = 100'000;

// Spins for the pause between two posts; what the spinning took is added to `spentMs`.
void pauseFor(std::chrono::microseconds pause, std::atomic<double>& spentMs) {
    if (pause.count() <= 0) return;
    const double from = cputime::threadSeconds() * 1e3;
    const auto until = Clock::now() + pause;
    while (Clock::now() < until) {
    }
    spentMs += cputime::threadSeconds() * 1e3 - from;
}

// One run of a case: `post(i, pauseSpentMs)` is each poster's loop body for task i; `drain`
// returns once every task ran. Reports processor time as the iteration's time.
template <class Start, class Drain>
void measure(benchmark::State& state, std::vector<double>& latencyUs,
             std::atomic<std::uint64_t>& taskAllocations, Start&& startPosters, Drain&& drain) {
    const auto pause = std::chrono::microseconds(state.range(0));
    for (auto _ : state) {
        std::atomic<double> pausedMs{0};
        const double cpuFrom = cputime::processSeconds() * 1e3;
        drain(startPosters(pause, pausedMs));
        state.SetIterationTime((cputime::processSeconds() * 1e3 - cpuFrom - pausedMs.load()) / 1e3);
    }
    std::sort(latencyUs.begin(), latencyUs.end());
    state.counters["p50_us"] = latencyUs[kPosts / 2];
    state.counters["p90_us"] = latencyUs[kPosts * 9 / 10];
    state.counters["p99_us"] = latencyUs[kPosts * 99 / 100];
    state.counters["max_us"] = latencyUs.back();
    state.counters["allocs_per_task"] =
        static_cast<double>(taskAllocations.load()) / (static_cast<double>(kPosts) * state.iterations());
}

void handOff(benchmark::State& state) {
    std::vector<double> latencyUs(kPosts);
    std::atomic<std::uint64_t> taskAllocations{0};
    std::atomic<int> done{0};
    measure(
        state, latencyUs, taskAllocations,
        [&](std::chrono::microseconds pause, std::atomic<double>& pausedMs) {
            done = 0;
            std::vector<std::jthread> posters;
            for (int t = 0; t < kThreads; ++t) {
                posters.emplace_back([&, t, pause] {
                    const std::uint64_t from = allocations;
                    for (int i = t; i < kPosts; i += kThreads) {
                        auto posted = Clock::now();
                        GameClient::forceRunAsAsync("HandOffBench task", [&, i, posted] {
                            latencyUs[i] =
                                std::chrono::duration<double, std::micro>(Clock::now() - posted).count();
                            // The loop below may be waiting for more events.
                            if (done.fetch_add(1, std::memory_order_relaxed) + 1 == kPosts)
                                ClientDisplay::getDefault()->wake();
                        });
                        pauseFor(pause, pausedMs);
                    }
                    taskAllocations += allocations - from;
                });
            }
            return posters;
        },
        [&](std::vector<std::jthread> posters) {
            const std::uint64_t uiAllocations = allocations;
            while (done.load(std::memory_order_relaxed) < kPosts)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            posters.clear();
            taskAllocations += allocations - uiAllocations;
        });
}
BENCHMARK(handOff)
    ->Arg(40)
    ->ArgName("paced_pause_us")
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(handOff)
    ->Arg(0)
    ->ArgName("burst")
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The same load on a bare queue (mutex, condition variable, one consumer
// thread): the floor that the machine's thread wake-ups set, measured in the
// same run for comparison.
void bareQueue(benchmark::State& state) {
    std::vector<double> latencyUs(kPosts);
    std::atomic<std::uint64_t> taskAllocations{0};
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::pair<int, Clock::time_point>> queue;
    measure(
        state, latencyUs, taskAllocations,
        [&](std::chrono::microseconds pause, std::atomic<double>& pausedMs) {
            std::vector<std::jthread> posters;
            for (int t = 0; t < kThreads; ++t) {
                posters.emplace_back([&, t, pause] {
                    const std::uint64_t from = allocations;
                    for (int i = t; i < kPosts; i += kThreads) {
                        {
                            std::lock_guard l(m);
                            queue.emplace_back(i, Clock::now());
                        }
                        cv.notify_one();
                        pauseFor(pause, pausedMs);
                    }
                    taskAllocations += allocations - from;
                });
            }
            return posters;
        },
        [&](std::vector<std::jthread> posters) {
            const std::uint64_t from = allocations;
            for (int n = 0; n < kPosts;) {
                std::unique_lock l(m);
                cv.wait(l, [&] { return !queue.empty(); });
                while (!queue.empty()) {
                    auto [i, posted] = queue.front();
                    queue.pop_front();
                    latencyUs[i] = std::chrono::duration<double, std::micro>(Clock::now() - posted).count();
                    ++n;
                }
            }
            taskAllocations += allocations - from;
            posters.clear();
        });
}
BENCHMARK(bareQueue)
    ->Arg(40)
    ->ArgName("paced_pause_us")
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(bareQueue)
    ->Arg(0)
    ->ArgName("burst")
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
