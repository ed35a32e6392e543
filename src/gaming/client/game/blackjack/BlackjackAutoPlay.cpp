/*
 * Tracks one autoplay run: start arms the strategy table, the run's first nextDeal hands it out
 * and marks it sent, and stop disarms it.
 */
#include "gaming/client/game/blackjack/BlackjackAutoPlay.h"

namespace gaming::client {

const std::string& BlackjackAutoPlay::defaultStrategy() {
    static const std::string table = [] {
        std::string joined;
        for (std::string_view row : DEFAULT_STRATEGY_ROWS) {
            if (!joined.empty()) joined += '|';
            joined += row;
        }
        return joined;
    }();
    return table;
}

void BlackjackAutoPlay::start() {
    autoPlay = true;
    strategySent = false;
}

void BlackjackAutoPlay::stop() {
    autoPlay = false;
    strategySent = true;
}

BlackjackAutoPlay::DealMarks BlackjackAutoPlay::nextDeal(const std::optional<std::string>& storedStrategy) {
    DealMarks marks;
    if (!autoPlay) return marks;
    marks.autoPlay = true;
    // The exchange tests and sets the mark in one step, so two deals at once can't both carry the
    // table.
    if (!strategySent.exchange(true))
        marks.strategy = storedStrategy && !storedStrategy->empty() ? *storedStrategy : defaultStrategy();
    return marks;
}

}  // namespace gaming::client
