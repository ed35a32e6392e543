#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "gaming/client/game/casino/CasinoFlashPanel.h"

namespace gaming::client {

// A casino game whose state is one record of its own type (`Record`, a CasinoGameData): the
// panel holds the record the shared panel reads and hands out copies of it.
template <class Record>
class CasinoRecordPanel : public CasinoFlashPanel {
public:
    CasinoRecordPanel(FlashHub* hub, std::shared_ptr<CasinoHub> casino, FlashWindow* window,
                      int64_t instanceId, int32_t serverId, const GameType* gameType, GameNames names,
                      int windowMode, int layoutMode)
        : CasinoFlashPanel(hub, std::move(casino), window, instanceId, serverId, gameType, std::move(names),
                           windowMode, layoutMode) {
        data.setGameType(gameType);
    }

    // A copy of the record (tests).
    Record getGameData() const {
        std::lock_guard<std::recursive_mutex> g(recordLock);
        return data;
    }

protected:
    CasinoGameData& gameData() override { return data; }
    const CasinoGameData& gameData() const override { return data; }

    // Read and written only while recordLock is held.
    Record data;
};

}  // namespace gaming::client
