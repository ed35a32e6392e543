/*
 * Parses one listing entry into a stakes record and gives such records an ordering and a stricter
 * equality, so that a caller can sort levels with compareTo and drop repeats with equals.
 */
#include "gaming/client/game/GameStakesData.h"

#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberFormatException.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

constexpr const char* LIST_FIELD_DELIMITER = "|";

int32_t readNumber(const std::optional<std::string_view>& field) {
    // A missing number throws, whereas amount() lets a missing amount through as none.
    if (!field) throw NumberFormatException("For input string: \"\"");
    return NumberUtils::parseInt(*field);
}

std::optional<Decimal> amount(const std::optional<std::string_view>& field) {
    if (!field) return std::nullopt;
    return CurrencyUtils::create(*field);
}

// A missing amount sorts before any present one, and two missing amounts tie,
// so that the order stays a strict weak ordering whatever the server sends.
int compareAmounts(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
    // With a missing and b present this gives 0 - 1 = -1; with both missing it gives 0.
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    return a->compareTo(*b);
}

}  // namespace

std::optional<GameStakesData> GameStakesData::getListData(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const StringUtils::PieceViews fields = StringUtils::splitViews(*text, LIST_FIELD_DELIMITER);
    // The count is checked before any indexing, so "7|1|2.00" yields none and fields[3] stays
    // within range.
    if (fields.size() != static_cast<size_t>(numberOfListFields())) return std::nullopt;
    GameStakesData data;
    data.gameTypeId = readNumber(fields[0]);
    data.numberOfHands = readNumber(fields[1]);
    data.minBet = amount(fields[2]);
    data.maxBet = amount(fields[3]);
    return data;
}

int GameStakesData::compareTo(const GameStakesData& other) const {
    if (gameTypeId != other.gameTypeId) return gameTypeId < other.gameTypeId ? -1 : 1;
    if (numberOfHands != other.numberOfHands) return numberOfHands < other.numberOfHands ? -1 : 1;
    if (int c = compareAmounts(minBet, other.minBet); c != 0) return c;
    return compareAmounts(maxBet, other.maxBet);
}

bool GameStakesData::equals(const GameStakesData& other) const {
    // A record with a missing amount equals nothing, not even a copy of itself, although compareTo
    // gives 0 for that pair. The test also guards the dereferences below.
    if (!minBet || !maxBet || !other.minBet || !other.maxBet) return false;
    return gameTypeId == other.gameTypeId && numberOfHands == other.numberOfHands &&
           *minBet == *other.minBet && *maxBet == *other.maxBet;
}

}  // namespace gaming::client
