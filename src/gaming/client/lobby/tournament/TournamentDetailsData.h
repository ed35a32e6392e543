#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/tournament/TournamentMTListData.h"
#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"

namespace gaming::client {

// The details of one multi-table tournament. The detail fields are kept as
// the listing gives them; the tournament details window reads them by
// position.
struct TournamentDetailsData {
    std::vector<std::optional<std::string>> fields;
    std::vector<TournamentMTListData> tables;
    std::vector<TournamentPlayerOrResultListData> players;
    std::vector<TournamentPlayerOrResultListData> results;

    static constexpr int numberOfListFields() { return 53; }
    // The 53 detail fields joined with "|"; none for any other count.
    static std::optional<TournamentDetailsData> getListData(const std::string& text);
};

}  // namespace gaming::client
