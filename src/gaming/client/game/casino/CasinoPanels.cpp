/*
 * Picks the panel class for a casino game type and builds the panel with a hub adapter of its own.
 * isCasinoPanelGame and create test the types separately, sharing only isVideoPoker, so a type
 * added to one has to be added to the other as well.
 */
#include "gaming/client/game/casino/CasinoPanels.h"

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/casino/CaribbeanStudFlashPanel.h"
#include "gaming/client/game/casino/GameClientCasinoHub.h"
#include "gaming/client/game/casino/RouletteFlashPanel.h"
#include "gaming/client/game/casino/VideoPokerFlashPanel.h"

namespace gaming::client {

namespace {

bool isVideoPoker(const GameType* type) {
    // Types are matched by the address of the shared GameType objects, so null or a copy of one
    // matches none.
    return type == &GameType::JACKS_OR_BETTER || type == &GameType::JOKER_POKER ||
           type == &GameType::DEUCES_WILD;
}

}  // namespace

bool CasinoPanels::isCasinoPanelGame(const GameType* gameType) {
    return isVideoPoker(gameType) || gameType == &GameType::ROULETTE || gameType == &GameType::CARIBBEAN_STUD;
}

std::shared_ptr<FlashPanel> CasinoPanels::create(FlashHub* hub, GameClient* client, int64_t instanceId,
                                                 int32_t serverId, const GameType* gameType,
                                                 int32_t windowMode, int32_t layoutMode) {
    // Checked before the type, so a null hub throws even for a type that would only give null.
    if (!hub) throw std::runtime_error("No movie hub for the casino game");
    auto casino = std::make_shared<GameClientCasinoHub>(client);
    // The window goes in as null because a panel gets its window later, through
    // CasinoHub::placePanel.
    if (isVideoPoker(gameType))
        return std::make_shared<VideoPokerFlashPanel>(hub, casino, nullptr, instanceId, serverId, gameType,
                                                      windowMode, layoutMode);
    if (gameType == &GameType::ROULETTE)
        return std::make_shared<RouletteFlashPanel>(hub, casino, nullptr, instanceId, serverId, gameType,
                                                    windowMode, layoutMode);
    if (gameType == &GameType::CARIBBEAN_STUD)
        return std::make_shared<CaribbeanStudFlashPanel>(hub, casino, nullptr, instanceId, serverId, gameType,
                                                         windowMode, layoutMode);
    return nullptr;
}

}  // namespace gaming::client
