/*
 * Splits the "|"-joined key text of a tournament row and stores its parts through the inherited
 * setters. Construction and later updates share one parsing path, so a row built from a text and a
 * row updated to it go through the same checks.
 */
#include "gaming/client/lobby/tournament/TournamentKeyData.h"

#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

constexpr size_t MIN_KEY_PARTS = 7;

// An absent part reads as empty text, so a missing flag compares unequal to "P" and counts as
// false.
std::string_view tournamentKeyText(const std::optional<std::string_view>& piece) {
    return piece ? std::string_view(*piece) : std::string_view();
}

}  // namespace

TournamentKeyData::TournamentKeyData(std::string key) : LobbyTableKeyData(key) {
    setTournament(true);
    updateKey(key);
}

void TournamentKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::PieceViews k = StringUtils::splitViews(key, "|");
    if (k.size() < MIN_KEY_PARTS) return;

    const std::optional<int64_t> instanceId = NumberUtils::tryParseLong(tournamentKeyText(k[0]));
    if (!instanceId) return;
    setGameInstanceId(*instanceId);
    const std::optional<int32_t> serverId = NumberUtils::tryParseInt(tournamentKeyText(k[1]));
    if (!serverId) return;
    setGameServerId(*serverId);
    const std::optional<int64_t> number = NumberUtils::tryParseLong(tournamentKeyText(k[2]));
    if (!number) return;
    setGameNumber(*number);
    setPrivateGame(tournamentKeyText(k[3]) == "P");
    setPlayMoneyGame(tournamentKeyText(k[4]) == "P");
    setGameName(k[5] ? std::optional<std::string>(std::in_place, *k[5]) : std::nullopt);
    setGameLimitType(k[6] ? std::optional<std::string>(std::in_place, *k[6]) : std::nullopt);
    // The eighth part is optional: when it is absent or does not parse, the type id set before
    // stays.
    if (k.size() > 7) {
        if (auto typeId = NumberUtils::tryParseInt(tournamentKeyText(k[7]))) setGameTypeId(*typeId);
    }
}

}  // namespace gaming::client
