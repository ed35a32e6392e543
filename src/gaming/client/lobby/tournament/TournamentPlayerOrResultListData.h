#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// One player still in a tournament, or one finishing result.
struct TournamentPlayerOrResultListData {
    int64_t tournamentId = 0;
    int64_t gameNumber = 0;
    std::optional<std::string> userNickname;
    int32_t table = 0;
    int32_t seat = 0;
    std::optional<Decimal> chips;
    // Above 0 for a result; 0 or less while the player is still in.
    int32_t positionFinished = 0;
    std::optional<Decimal> winnings;
    std::optional<std::string> couponDescription;
    bool refund = false;

    static constexpr int numberOfListFields() { return 10; }
    static std::optional<TournamentPlayerOrResultListData> getListData(std::string_view text);
    // Natural order: results before players; results by finishing place;
    // players by chips, most first; then by nickname ignoring case, records
    // without one last.
    bool operator<(const TournamentPlayerOrResultListData& other) const;
};

}  // namespace gaming::client
