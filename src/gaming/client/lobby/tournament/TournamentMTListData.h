#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// One table of a multi-table tournament.
struct TournamentMTListData {
    int64_t gameInstanceID = 0;
    int32_t gameServerID = 0;
    int32_t gameTypeID = 0;
    int32_t tableNumber = 0;
    int64_t tournamentGameInstanceID = 0;
    int32_t numPlayers = 0;
    std::optional<Decimal> averageStack;
    std::optional<Decimal> highStack;
    std::optional<Decimal> lowStack;
    // The language text "table" and the table number.
    std::string name;

    static constexpr int numberOfListFields() { return 10; }
    // The record of ten fields joined with "|"; none for any other count or
    // a number field that does not parse.
    static std::optional<TournamentMTListData> getListData(std::string_view text);
    // Natural order: ascending table number.
    bool operator<(const TournamentMTListData& other) const { return tableNumber < other.tableNumber; }
};

}  // namespace gaming::client
