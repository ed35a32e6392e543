#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace gaming::client::movie {

// The renderer every movie shares ends for all of them at once, whoever caused it: a movie, or
// something outside every movie (the system short of memory, a driver, a signal). An end counts
// against a movie only when it is shown to be its own: the movie was the one movie busy then, that
// is starting (from its load until SETTLE after its ready report) or loading a file it asked for
// (LOADING_FOR after the request). An end while no movie or several were busy counts against none:
// the movies start again one at a time (MovieEngine), so that a movie that ends the renderer as
// it starts is alone when it does so again. And only recent ends count: a long session that met a
// few ends over hours plays on.
class RendererEnds {
public:
    using Clock = std::chrono::steady_clock;
    // More ends than this within WINDOW and the movie is not started again.
    static constexpr int MAX_ENDS = 3;
    static constexpr std::chrono::minutes WINDOW{10};
    // A page that asked for a file this shortly before the end was loading it then.
    static constexpr std::chrono::seconds LOADING_FOR{30};
    // A movie is still starting this long after its ready report (its first frames).
    static constexpr std::chrono::seconds SETTLE{5};

    // When one movie is busy.
    class Activity {
    public:
        // Its movie was handed to the engine: starting until its ready report.
        void started() { starting_ = true; }
        void ready(Clock::time_point now) {
            starting_ = false;
            keep(now + SETTLE);
        }
        // It asked for a file.
        void asked(Clock::time_point now) { keep(now + LOADING_FOR); }
        // It has no page (before a start again).
        void stopped() {
            starting_ = false;
            until_.reset();
        }
        bool busyAt(Clock::time_point t) const { return starting_ || (until_ && t <= *until_); }

    private:
        void keep(Clock::time_point until) {
            if (!until_ || until > *until_) until_ = until;
        }
        bool starting_ = false;
        std::optional<Clock::time_point> until_;
    };

    // Whether an end counts against a movie: it was busy then, and the only one.
    static bool countsAgainst(bool itWasBusy, int busyMovies) { return itWasBusy && busyMovies == 1; }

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
