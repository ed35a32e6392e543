// Post-to-run latency of the UI-thread hand-off: four threads post 100,000
// tasks in all; each task notes how long after its post it ran. The UI
// thread does nothing else. "paced" posters leave a short pause between
// posts (a busy client's rate); "burst" posters post as fast as they can, so
// the latency there includes the wait behind the tasks posted before.
//
// process_cpu_ms is the CPU time of all the process's threads over the run
// (less sensitive than wall time to a shared machine's load).
// allocs_per_task counts the calls of operator new made by the posters and
// the consuming thread while the tasks go through, divided by the tasks.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

constexpr int kThreads = 4;
constexpr int kPosts = 100'000;

void handOff(benchmark::State& state) {
    const auto pause = std::chrono::microseconds(state.range(0));
    std::vector<double> latencyUs(kPosts);
    std::atomic<std::uint64_t> taskAllocations{0};
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuFrom = processCpuMs();
        std::atomic<int> done{0};
        std::vector<std::jthread> posters;
        const std::uint64_t uiAllocations = allocations;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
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
                    if (pause.count() > 0) {
                        auto until = Clock::now() + pause;
                        while (Clock::now() < until) {
                        }
                    }
                }
                taskAllocations += allocations - from;
            });
        }
        while (done.load(std::memory_order_relaxed) < kPosts)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        posters.clear();
        taskAllocations += allocations - uiAllocations;
        cpuMs += processCpuMs() - cpuFrom;
    }
    std::sort(latencyUs.begin(), latencyUs.end());
    state.counters["p50_us"] = latencyUs[kPosts / 2];
    state.counters["p99_us"] = latencyUs[kPosts * 99 / 100];
    state.counters["max_us"] = latencyUs.back();
    state.counters["process_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["allocs_per_task"] =
        static_cast<double>(taskAllocations.load()) / (static_cast<double>(kPosts) * state.iterations());
}
BENCHMARK(handOff)
    ->Arg(40)
    ->ArgName("paced_pause_us")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(handOff)->Arg(0)->ArgName("burst")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same load on a bare queue (mutex, condition variable, one consumer
// thread): the floor that the machine's thread wake-ups set, measured in the
// same run for comparison.
void bareQueue(benchmark::State& state) {
    const auto pause = std::chrono::microseconds(state.range(0));
    std::vector<double> latencyUs(kPosts);
    std::atomic<std::uint64_t> taskAllocations{0};
    double cpuMs = 0;
    for (auto _ : state) {
        const double cpuFrom = processCpuMs();
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::pair<int, Clock::time_point>> queue;
        std::jthread consumer([&] {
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
        });
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
                const std::uint64_t from = allocations;
                for (int i = t; i < kPosts; i += kThreads) {
                    {
                        std::lock_guard l(m);
                        queue.emplace_back(i, Clock::now());
                    }
                    cv.notify_one();
                    if (pause.count() > 0) {
                        auto until = Clock::now() + pause;
                        while (Clock::now() < until) {
                        }
                    }
                }
                taskAllocations += allocations - from;
            });
        }
        posters.clear();
        consumer.join();
        cpuMs += processCpuMs() - cpuFrom;
    }
    std::sort(latencyUs.begin(), latencyUs.end());
    state.counters["p50_us"] = latencyUs[kPosts / 2];
    state.counters["p99_us"] = latencyUs[kPosts * 99 / 100];
    state.counters["max_us"] = latencyUs.back();
    state.counters["process_cpu_ms"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["allocs_per_task"] =
        static_cast<double>(taskAllocations.load()) / (static_cast<double>(kPosts) * state.iterations());
}
BENCHMARK(bareQueue)
    ->Arg(40)
    ->ArgName("paced_pause_us")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(bareQueue)->Arg(0)->ArgName("burst")->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
