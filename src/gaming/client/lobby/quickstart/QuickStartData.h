#pragma once

#include <span>
#include <string>

namespace gaming::client {

class GameStakesType;
class GameType;

// One combination of game and limit that quick start offers, with the game
// list it searches and the table sizes it has.
class QuickStartData {
public:
    QuickStartData(const GameType* gameType, const GameStakesType* stakesType, std::string listType,
                   int fullTable, int shortHanded, bool headsUp)
        : gameType(gameType),
          stakesType(stakesType),
          listType(std::move(listType)),
          fullTable(fullTable),
          shortHanded(shortHanded),
          headsUp(headsUp) {}

    int getFullTable() const { return fullTable; }
    const GameType* getGameType() const { return gameType; }
    const std::string& getListType() const { return listType; }
    // 0 where no short-handed table is offered.
    int getShortHanded() const { return shortHanded; }
    const GameStakesType* getStakesType() const { return stakesType; }
    bool isHeadsUp() const { return headsUp; }

    // The 39 rows, in the order the game-type list shows them.
    static std::span<const QuickStartData> table();

private:
    const GameType* gameType;
    const GameStakesType* stakesType;
    std::string listType;
    int fullTable;
    int shortHanded;
    bool headsUp;
};

}  // namespace gaming::client
