#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QPixmap;

namespace gaming::client {

// What the listing parsers and the row keys ask of the lobby panel: the
// player's own games and tournaments, and the tags he gave other players.
// The lobby panel answers them; the parsers take it through this view so
// that they run without a lobby (every flag then stays false).
class LobbyPanelQueries {
public:
    virtual ~LobbyPanelQueries() = default;

    // The player is on the waiting list of the game.
    virtual bool isWaiting(int64_t instanceId) = 0;
    // The player is seated at the game.
    virtual bool isGamePlaying(int64_t instanceId) = 0;
    // The player's games hold the tournament.
    virtual bool isTournamentPlaying(int64_t instanceId, int64_t tournamentNumber) = 0;
    // The player's games hold the tournament as registered.
    virtual bool isTournamentRegistered(int64_t instanceId, int64_t tournamentNumber) = 0;
    // "tag" followed by the tag number the player gave that nickname, or none.
    virtual std::optional<std::string> getPlayerTag(const std::string& nickname) = 0;
    // The image of a tag number, or nullptr.
    virtual std::shared_ptr<QPixmap> getTagImage(int32_t tagNumber) = 0;
};

}  // namespace gaming::client
