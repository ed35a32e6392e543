#pragma once

#include <cstdint>
#include <memory>

namespace gaming::client {

class FlashHub;
class FlashPanel;
class GameClient;
class GameType;

// Creates the movie panel of a video poker, roulette or Caribbean stud game on the real path.
class CasinoPanels {
public:
    CasinoPanels() = delete;

    // Whether the game type is one of these casino games.
    static bool isCasinoPanelGame(const GameType* gameType);
    // The new panel, or none for another game type.
    static std::shared_ptr<FlashPanel> create(FlashHub* hub, GameClient* client, int64_t instanceId,
                                              int32_t serverId, const GameType* gameType, int32_t windowMode,
                                              int32_t layoutMode);
};

}  // namespace gaming::client
