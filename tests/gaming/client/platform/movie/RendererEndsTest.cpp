// Which ends of the renderer every movie shares count against a movie, and for how long.
#include <gtest/gtest.h>

#include <functional>

#include "gaming/client/platform/movie/RendererEnds.h"

using gaming::client::movie::RendererEnds;
using namespace std::chrono_literals;

namespace {

// An end counts against a movie only when it was the one movie busy then: starting (until a while
// after its ready report) or loading a file it asked for. An end while no movie was busy (the
// system's), or while several were, counts against none.
TEST(RendererEnds, AnEndCountsOnlyAgainstTheOneMovieBusyThen) {
    using Clock = RendererEnds::Clock;
    const Clock::time_point t{100min};
    struct Case {
        const char* what;
        std::function<void(RendererEnds::Activity&)> before;
        Clock::time_point end;
        bool busy;
    } cases[] = {
        {"never started", [](auto&) {}, t, false},
        {"starting, not ready yet", [](auto& a) { a.started(); }, t + 1h, true},
        {"ready a moment before",
         [&](auto& a) {
             a.started();
             a.ready(t);
         },
         t + RendererEnds::SETTLE, true},
        {"ready a while before",
         [&](auto& a) {
             a.started();
             a.ready(t);
         },
         t + RendererEnds::SETTLE + 1s, false},
        {"asked for a file", [&](auto& a) { a.asked(t); }, t + RendererEnds::LOADING_FOR, true},
        {"asked for a file a while before", [&](auto& a) { a.asked(t); }, t + RendererEnds::LOADING_FOR + 1s,
         false},
        {"asked, then ready: the later holds",
         [&](auto& a) {
             a.asked(t);
             a.started();
             a.ready(t + 1s);
         },
         t + 20s, true},
        {"stopped for a start again",
         [&](auto& a) {
             a.started();
             a.stopped();
         },
         t, false},
    };
    for (const Case& c : cases) {
        RendererEnds::Activity a;
        c.before(a);
        EXPECT_EQ(a.busyAt(c.end), c.busy) << c.what;
    }
    EXPECT_TRUE(RendererEnds::countsAgainst(true, 1));
    EXPECT_FALSE(RendererEnds::countsAgainst(true, 2)) << "another movie was busy too";
    EXPECT_FALSE(RendererEnds::countsAgainst(false, 1)) << "another movie was busy";
    EXPECT_FALSE(RendererEnds::countsAgainst(false, 0)) << "no movie was busy: the system's end";
}

TEST(RendererEnds, OnlyEndsWithinTheWindowStopAMovie) {
    RendererEnds ends;
    RendererEnds::Clock::time_point now{};
    // Ends far apart, all session long: the movie plays on.
    for (int i = 0; i < 10; ++i) {
        now += RendererEnds::WINDOW + 1s;
        EXPECT_TRUE(ends.count(now)) << i;
    }
    // Then MAX_ENDS more in quick succession still start it again; one more does not.
    for (int i = 1; i < RendererEnds::MAX_ENDS; ++i) EXPECT_TRUE(ends.count(now += 5s)) << i;
    EXPECT_FALSE(ends.count(now += 5s));
    EXPECT_EQ(ends.recent(), RendererEnds::MAX_ENDS + 1);
}

}  // namespace
