#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// The blackjack movie's autoplay as the client sees it: whether a run is on, whether the
// strategy table has gone to the server with a deal in this run, and the built-in strategy
// table. Which move a hand takes is decided from the table by the movie and the server.
//
// The flags are read on the panel's worker (deals) and written there too (the movie's
// commands); they are atomic because the panel is shared with other threads.
class BlackjackAutoPlay {
public:
    // A table is 32 rows joined by "|", each row 10 cells joined by "," (the dealer's up-card
    // 2 to 10, then the ace); a cell is move, card count and the move otherwise, each followed
    // by ":". Rows 0-13 hard 18 down to 5, 14-21 soft 20 down to 13, 22 aces, 23 tens, 24-31
    // nines down to twos.
    static constexpr std::size_t ROWS = 32;
    static constexpr std::size_t CELLS_PER_ROW = 10;
    static constexpr std::size_t DEFAULT_STRATEGY_LENGTH = 1992;
    // The default table, one row a line, so that a row can be read against the dealer's cards.
    static constexpr std::array<std::string_view, ROWS> DEFAULT_STRATEGY_ROWS{
        // hard 18
        "S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::",
        // hard 17
        "S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::",
        // hard 16
        "S:#::,S:#::,S:#::,S:#::,S:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 15
        "S:#::,S:#::,S:#::,S:#::,S:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 14
        "S:#::,S:#::,S:#::,S:#::,S:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 13
        "S:#::,S:#::,S:#::,S:#::,S:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 12
        "H:#::,H:#::,S:#::,S:#::,S:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 11
        "D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,H:#::",
        // hard 10
        "D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,D:2:H:,H:#::,H:#::",
        // hard 9
        "H:#::,D:2:H:,D:2:H:,D:2:H:,D:2:H:,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 8
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 7
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 6
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // hard 5
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // soft 20 (ace, 9)
        "S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::",
        // soft 19 (ace, 8)
        "S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::",
        // soft 18 (ace, 7)
        "S:#::,H:#::,H:#::,H:#::,H:#::,S:#::,S:#::,H:#::,H:#::,H:#::",
        // soft 17 (ace, 6)
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // soft 16 (ace, 5)
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // soft 15 (ace, 4)
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // soft 14 (ace, 3)
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // soft 13 (ace, 2)
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // two aces
        "P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:",
        // two tens
        "S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::,S:#::",
        // two nines
        "P:2:S:,P:2:S:,P:2:S:,P:2:S:,P:2:S:,S:#::,P:2:S:,P:2:S:,S:#::,S:#::",
        // two eights
        "P:2:S:,P:2:S:,P:2:S:,P:2:S:,P:2:S:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:",
        // two sevens
        "P:2:S:,P:2:S:,P:2:S:,P:2:S:,P:2:S:,P:2:H:,H:#::,H:#::,H:#::,H:#::",
        // two sixes
        "P:2:H:,P:2:H:,P:2:S:,P:2:S:,P:2:S:,H:#::,H:#::,H:#::,H:#::,H:#::",
        // two fives
        "H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::,H:#::",
        // two fours
        "H:#::,H:#::,H:#::,P:2:H:,P:2:H:,H:#::,H:#::,H:#::,H:#::,H:#::",
        // two threes
        "P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,H:#::,H:#::,H:#::,H:#::",
        // two twos
        "P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,P:2:H:,H:#::,H:#::,H:#::,H:#::",
    };

    // The default table as the movie and the server read it: the rows joined by "|".
    static const std::string& defaultStrategy();

    // "system state saveautoplayoptions": a new run; its first deal carries the table.
    void start();
    // "system state stopautoplay".
    void stop();
    bool isAutoPlay() const { return autoPlay.load(); }
    bool isStrategySent() const { return strategySent.load(); }

    // What the next deal carries: whether it is marked as autoplay, and the table it sends (the
    // stored one, else the default), once per run. Marks the table as sent.
    struct DealMarks {
        bool autoPlay = false;
        std::optional<std::string> strategy;
    };
    DealMarks nextDeal(const std::optional<std::string>& storedStrategy);

private:
    std::atomic<bool> autoPlay{false};
    // True while no run waits for its table (also when autoplay is off).
    std::atomic<bool> strategySent{true};
};

}  // namespace gaming::client
