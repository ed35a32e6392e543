/*
 * Exercises a bounded queue from several threads: order per producer, calls that give up instead
 * of waiting, and blocked calls woken by an item or an interrupt. An interrupt reaches the queue
 * either through the thread's ThreadInterrupt scope or through a stop token passed to the call.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/framework/BlockingQueue.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/ThreadInterrupt.h"

using namespace gaming::client;
using namespace std::chrono_literals;

namespace {

TEST(BlockingQueue, EachProducersItemsArriveOnceAndInOrder) {
    BlockingQueue<std::pair<int, int>> q(16);  // small bound: producers also block
    constexpr int producers = 4, perProducer = 5000;
    std::vector<std::jthread> threads;
    for (int p = 0; p < producers; ++p)
        threads.emplace_back([&q, p] {
            for (int i = 0; i < perProducer; ++i) q.put({p, i});
        });
    // Holds the item number due next from each producer, so a lost, repeated or reordered item
    // fails at once. Order between producers is left open.
    std::vector<int> next(producers, 0);
    for (int n = 0; n < producers * perProducer; ++n) {
        auto [p, i] = q.take();
        ASSERT_EQ(i, next[p]) << "producer " << p;
        ++next[p];
    }
    EXPECT_TRUE(q.isEmpty());
}

TEST(BlockingQueue, PollAndOfferDoNotBlock) {
    BlockingQueue<std::string> q(1);
    EXPECT_FALSE(q.poll().has_value());
    EXPECT_FALSE(q.poll(20ms).has_value());
    EXPECT_TRUE(q.offer("a"));
    EXPECT_FALSE(q.offer("b"));
    // Peeking does not remove the item, so the poll below still gets it.
    EXPECT_EQ(q.peek().value(), "a");
    EXPECT_EQ(q.poll(20ms).value(), "a");
}

TEST(BlockingQueue, InterruptWakesBlockedTakeAndPut) {
    BlockingQueue<int> q(1);
    std::atomic<int> interrupted{0};
    std::stop_source stop;
    std::jthread taker([&] {
        // Ties the token to this thread, which is how take() can be interrupted without being
        // given one.
        ThreadInterrupt::Scope scope(stop.get_token());
        try {
            q.take();
        } catch (const InterruptedException&) {
            ++interrupted;
        }
    });
    std::this_thread::sleep_for(20ms);  // lets it block; the test holds either way
    stop.request_stop();
    taker.join();
    EXPECT_EQ(interrupted.load(), 1);

    q.put(1);  // now full
    std::stop_source stop2;
    std::jthread putter([&] {
        try {
            q.put(2, stop2.get_token());
        } catch (const InterruptedException&) {
            ++interrupted;
        }
    });
    // No pause is needed: a stop requested before the put blocks must also raise.
    stop2.request_stop();
    putter.join();
    EXPECT_EQ(interrupted.load(), 2);
    // The interrupted put has left nothing behind.
    EXPECT_EQ(q.drain(), std::vector<int>{1});
}

TEST(BlockingQueue, ItemPutLaterWakesTaker) {
    BlockingQueue<int> q;
    std::jthread later([&] {
        std::this_thread::sleep_for(30ms);
        q.put(5);
    });
    EXPECT_EQ(q.take(), 5);
}

}  // namespace
