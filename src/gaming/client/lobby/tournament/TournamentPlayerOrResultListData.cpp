#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"

#include <algorithm>
#include <cctype>

#include "gaming/client/lobby/tournament/TournamentListFields.h"

namespace gaming::client {

std::optional<TournamentPlayerOrResultListData> TournamentPlayerOrResultListData::getListData(
    std::string_view text) {
    using namespace tournament_fields;
    const StringUtils::PieceViews f = StringUtils::splitViews(text, "|");
    if (static_cast<int>(f.size()) != numberOfListFields()) return std::nullopt;
    try {
        TournamentPlayerOrResultListData d;
        d.tournamentId = longAt(f, 0);
        d.gameNumber = longAt(f, 1);
        d.userNickname = f[2];
        d.table = intAt(f, 3);
        d.seat = intAt(f, 4);
        d.chips = moneyAt(f, 5);
        d.positionFinished = intAt(f, 6);
        d.winnings = moneyAt(f, 7);
        d.couponDescription = f[8];
        d.refund = flagAt(f, 9);
        return d;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool TournamentPlayerOrResultListData::operator<(const TournamentPlayerOrResultListData& other) const {
    // A lexicographic order on (finished, place or chips, has a nickname,
    // nickname ignoring case, nickname): a strict weak ordering whatever the
    // records hold, so that sorting can never run off the list.
    const bool finished = positionFinished > 0;
    const bool otherFinished = other.positionFinished > 0;
    if (finished != otherFinished) return finished;
    if (finished) {
        if (positionFinished != other.positionFinished) return positionFinished < other.positionFinished;
    } else {
        const Decimal zero = Decimal::valueOf(0);
        const Decimal a = chips.value_or(zero);
        const Decimal b = other.chips.value_or(zero);
        if (a != b) return b < a;
    }
    // A record without a nickname follows those with one.
    if (userNickname.has_value() != other.userNickname.has_value()) return userNickname.has_value();
    if (!userNickname) return false;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string a = lower(*userNickname);
    const std::string b = lower(*other.userNickname);
    if (a != b) return a < b;
    return *userNickname < *other.userNickname;
}

}  // namespace gaming::client
