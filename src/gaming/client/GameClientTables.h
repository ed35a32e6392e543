#pragma once

#include <mutex>

namespace gaming::client {

// How many tables the client has open: games and tournament tables are
// counted apart, the limit spans their sum.
class GameClientTables {
public:
    // Each returns the new count of its kind.
    int openGame();
    int openTournament();
    void closeGame();
    void closeTournament();
    int total() const;

private:
    mutable std::mutex lock;  // both counters: the limit spans their sum
    int games = 0;
    int tournaments = 0;
};

}  // namespace gaming::client
