#pragma once
// What the table command tests share: a table of a game type, and a short name for none.
#include <optional>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerTableState.h"

namespace pokertest {

inline constexpr std::nullopt_t NONE = std::nullopt;

// A table of one game type; a mixed table also names the game now played.
inline gaming::client::PokerTableState tableOf(const gaming::client::GameType& type,
                                               const gaming::client::GameType* current = nullptr) {
    gaming::client::PokerTableState state;
    state.gameType = &type;
    state.multiGameType = current;
    return state;
}

}  // namespace pokertest
