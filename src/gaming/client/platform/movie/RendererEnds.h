#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace gaming::client::movie {

// The renderer every movie shares ends for all of them at once, whoever caused it. A movie stops
// being started again only for ends that are likely its own: an end that came while another
// movie had just asked for a file is that movie's; one that came while none had counts against
// every movie. And only recent ends count: a long session that met a few ends over hours plays on.
class RendererEnds {
public:
    using Clock = std::chrono::steady_clock;
    // More ends than this within WINDOW and the movie is not started again.
    static constexpr int MAX_ENDS = 3;
    static constexpr std::chrono::minutes WINDOW{10};
    // A page that asked for a file this shortly before the end was loading it then.
    static constexpr std::chrono::seconds LOADING_FOR{30};

    // Whether an end at `end` is counted against a movie: when the last request of any page came
    // at `lastRequest` from that movie (`itsOwn`) or from another one.
    static bool countsAgainst(std::optional<Clock::time_point> lastRequest, bool itsOwn,
                              Clock::time_point end) {
        const bool someoneLoading = lastRequest && end - *lastRequest <= LOADING_FOR;
        return !someoneLoading || itsOwn;
    }

    // Counts an end at `now`; false once more than MAX_ENDS came within WINDOW.
    bool count(Clock::time_point now) {
        ends_.push_back(now);
        while (!ends_.empty() && now - ends_.front() > WINDOW) ends_.pop_front();
        return static_cast<int>(ends_.size()) <= MAX_ENDS;
    }
    int recent() const { return static_cast<int>(ends_.size()); }

private:
    std::deque<Clock::time_point> ends_;
};

}  // namespace gaming::client::movie
