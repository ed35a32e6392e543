// Which ends of the renderer every movie shares count against a movie, and for how long.
#include <gtest/gtest.h>

#include "gaming/client/platform/movie/RendererEnds.h"

using gaming::client::movie::RendererEnds;
using namespace std::chrono_literals;

namespace {

TEST(RendererEnds, AnEndCountsAgainstTheMovieThatWasLoadingOrEveryMovieWhenNoneWas) {
    const RendererEnds::Clock::time_point end{100min};
    struct Case {
        const char* what;
        std::optional<RendererEnds::Clock::time_point> lastRequest;
        bool itsOwn;
        bool counts;
    } cases[] = {
        {"it was loading", end - 2s, true, true},
        {"another movie was loading", end - 2s, false, false},
        {"another asked a while before", end - RendererEnds::LOADING_FOR - 1s, false, true},
        {"nobody asked since the last end", std::nullopt, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RendererEnds::countsAgainst(c.lastRequest, c.itsOwn, end), c.counts) << c.what;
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
