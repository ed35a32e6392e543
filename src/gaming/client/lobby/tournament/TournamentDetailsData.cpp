#include "gaming/client/lobby/tournament/TournamentDetailsData.h"

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

std::optional<TournamentDetailsData> TournamentDetailsData::getListData(const std::string& text) {
    auto f = StringUtils::split(text, "|");
    if (static_cast<int>(f.size()) != numberOfListFields()) return std::nullopt;
    TournamentDetailsData d;
    d.fields = std::move(f);
    return d;
}

}  // namespace gaming::client
