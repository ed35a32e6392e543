// Post-to-run latency of the UI-thread hand-off: four threads post 100,000
// tasks in all; each task notes how long after its post it ran. The UI
// thread does nothing else. "paced" posters leave a short pause between
// posts (a busy client's rate); "burst" posters post as fast as they can, so
// the latency there includes the wait behind the tasks posted before.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "gaming/client/GameClient.h"

using namespace gaming::client;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kThreads = 4;
constexpr int kPosts = 100'000;

void handOff(benchmark::State& state) {
    const auto pause = std::chrono::microseconds(state.range(0));
    std::vector<double> latencyUs(kPosts);
    for (auto _ : state) {
        std::atomic<int> done{0};
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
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
            });
        }
        while (done.load(std::memory_order_relaxed) < kPosts)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::sort(latencyUs.begin(), latencyUs.end());
    state.counters["p50_us"] = latencyUs[kPosts / 2];
    state.counters["p99_us"] = latencyUs[kPosts * 99 / 100];
    state.counters["max_us"] = latencyUs.back();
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
    for (auto _ : state) {
        std::mutex m;
        std::condition_variable cv;
        std::deque<std::pair<int, Clock::time_point>> queue;
        std::jthread consumer([&] {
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
        });
        std::vector<std::jthread> posters;
        for (int t = 0; t < kThreads; ++t) {
            posters.emplace_back([&, t] {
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
            });
        }
    }
    std::sort(latencyUs.begin(), latencyUs.end());
    state.counters["p50_us"] = latencyUs[kPosts / 2];
    state.counters["p99_us"] = latencyUs[kPosts * 99 / 100];
    state.counters["max_us"] = latencyUs.back();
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
