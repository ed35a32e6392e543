#include "gaming/client/lobby/RingGameKeyData.h"

#include <exception>

#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

constexpr size_t KEY_PARTS = 9;

std::string_view text(const StringUtils::Piece& piece) {
    return piece ? std::string_view(*piece) : std::string_view();
}

}  // namespace

RingGameKeyData::RingGameKeyData(std::string key) : LobbyTableKeyData(key) {
    updateKey(key);
}

void RingGameKeyData::updateKey(const std::string& key) {
    setKey(key);
    const StringUtils::Pieces k = StringUtils::split(key, "|");
    if (k.size() < KEY_PARTS) return;

    if (auto id = NumberUtils::tryParseLong(text(k[0]))) setGameInstanceId(*id);
    if (auto id = NumberUtils::tryParseInt(text(k[1]))) setGameServerId(*id);
    if (auto id = NumberUtils::tryParseInt(text(k[5]))) setGameTypeId(*id);
    try {
        setMinBet(CurrencyUtils::create(text(k[6])));
    } catch (const std::exception&) {
        // an unreadable minimum bet stays unknown
    }
    setPrivateGame(text(k[2]) == "P");
    setPlayMoneyGame(text(k[3]) == "P");
    setGameLimitType(k[4]);
    setGameName(k[7]);
    setMaxPlayers(NumberUtils::parseInt(text(k[8])));
}

}  // namespace gaming::client
