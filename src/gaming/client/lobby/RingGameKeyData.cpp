/*
 * Turns the text of a ring-game key into the typed fields of the row. readFields() cuts the text
 * at "|" and passes the pieces to readParts(), which the constructor with ready-made parts calls
 * directly, so both ways fill the fields by the same rules.
 */
#include "gaming/client/lobby/RingGameKeyData.h"

#include <array>
#include <exception>

#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

constexpr size_t KEY_PARTS = std::tuple_size_v<RingGameKeyData::Parts>;

std::string_view ringKeyText(const std::optional<std::string_view>& piece) {
    return piece ? *piece : std::string_view();
}

std::optional<std::string> owned(const std::optional<std::string_view>& piece) {
    return piece ? std::optional<std::string>(std::in_place, *piece) : std::nullopt;
}

}  // namespace

RingGameKeyData::RingGameKeyData(std::string key) : LobbyTableKeyData(std::move(key)) {
    readFields();
}

RingGameKeyData::RingGameKeyData(std::string key, const Parts& parts) : LobbyTableKeyData(std::move(key)) {
    readParts(parts);
}

void RingGameKeyData::updateKey(const std::string& key) {
    // The text must be replaced first, because readFields() takes its pieces from getKey().
    setKey(key);
    readFields();
}

void RingGameKeyData::readFields() {
    // Every ring-game row of a listing makes a key: read the parts where they
    // lie in the key text.
    Parts k;
    size_t parts = 0;
    // Stops after nine pieces, so anything behind a ninth "|" is ignored and does not make the key
    // invalid.
    for (StringUtils::FieldReader reader(getKey(), "|"); reader.hasNext() && parts < KEY_PARTS;)
        k[parts++] = reader.next();
    if (parts == KEY_PARTS) readParts(k);
}

void RingGameKeyData::readParts(const Parts& k) {
    if (auto id = NumberUtils::tryParseLong(ringKeyText(k[0]))) setGameInstanceId(*id);
    if (auto id = NumberUtils::tryParseInt(ringKeyText(k[1]))) setGameServerId(*id);
    if (auto id = NumberUtils::tryParseInt(ringKeyText(k[5]))) setGameTypeId(*id);
    try {
        setMinBet(CurrencyUtils::create(ringKeyText(k[6])));
    } catch (const std::exception&) {
        // an unreadable minimum bet stays unknown
    }
    setPrivateGame(ringKeyText(k[2]) == "P");
    setPlayMoneyGame(ringKeyText(k[3]) == "P");
    setGameLimitType(owned(k[4]));
    setGameName(owned(k[7]));
    // Read last because it may throw: by then the ids, flags, limit type and name have already
    // been taken from the new key.
    setMaxPlayers(NumberUtils::parseInt(ringKeyText(k[8])));
}

}  // namespace gaming::client
