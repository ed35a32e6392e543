#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

class GameStatusType;
class GameType;

// What the game processor asks of the lobby panel when an answer or a notice
// arrives for a game that has no table open here: the player's own games,
// the tournament buttons and the resource-download indication of the lobby
// movie. The lobby panel answers them; the processor finds it through this
// view, so that it runs (and does nothing to the lobby) while there is none.
class LobbyGameActions {
public:
    virtual ~LobbyGameActions() = default;

    // The player's own games. A view that keeps no games list has nothing to note for a table
    // opened or left, hence the empty defaults.
    virtual void playGame(int64_t, const std::optional<std::string>&, int32_t, const GameType*,
                          const GameStatusType*) {}
    virtual void leaveGame(int64_t) {}
    virtual void joinWaitingList(int64_t instanceId, int32_t serverId, const GameType* gameType,
                                 const std::optional<std::string>& name, const std::string& limit,
                                 const Decimal& minStake, bool realMoney) = 0;
    virtual void leaveWaitingList(int64_t instanceId) = 0;
    virtual void registerTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                    const std::optional<std::string>& name) = 0;
    virtual void playTournament(int64_t instanceId, int64_t gameNumber, int32_t serverId,
                                const std::optional<std::string>& name) = 0;
    virtual void endTournament(int64_t instanceId, int64_t gameNumber) = 0;
    virtual void refreshMyGames() = 0;
    // The player is seated at the game.
    virtual bool isGamePlaying(int64_t instanceId) = 0;

    // The tournament buttons and the registering box.
    virtual void hideRegistering() = 0;
    virtual void setRegisteredForTournament(bool registered) = 0;
    virtual void setTournamentRegisterable() = 0;
    virtual void setTournamentDeregisterable() = 0;
    virtual void setTournamentActionsDisabled(int64_t instanceId, int64_t gameNumber) = 0;
    virtual void refreshCurrentTable() = 0;

    // The lobby movie's indication of a game's resources being fetched.
    virtual void sendStartDownloadingResourceToMovie(const GameType& gameType) = 0;
    virtual void sendFinishedDownloadingResourceToMovie(const GameType& gameType) = 0;
    virtual void setBackgammonDownloading(bool downloading) = 0;
    virtual void showHideGrid(const std::optional<std::string>& gridKey, const std::string& command) = 0;
};

}  // namespace gaming::client
