#pragma once

namespace gaming::client {

class GameType;

// What a player chose for a new game, from his request until the creation
// message has gone to the servers. The base of every kind of creation record;
// the game processor keeps them by pointer to this base and finds the kind
// with dynamic_cast. Plain values: setters take what they are given.
class ClientGameData {
public:
    ClientGameData() = default;
    virtual ~ClientGameData() = default;

    const GameType* getGameType() const { return gameType; }
    bool isRealMoney() const { return realMoney; }
    void setGameType(const GameType* type) { gameType = type; }
    void setRealMoney(bool real) { realMoney = real; }

protected:
    ClientGameData(const ClientGameData&) = default;
    ClientGameData& operator=(const ClientGameData&) = default;

private:
    const GameType* gameType = nullptr;
    bool realMoney = false;
};

}  // namespace gaming::client
