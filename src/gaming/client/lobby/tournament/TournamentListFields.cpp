/*
 * Converts single pieces of a split record, chosen by index, into numbers, flags and amounts. The
 * number and flag readers share one check that throws for a missing piece, so a caller can reject
 * a whole record with a single catch.
 */
#include "gaming/client/lobby/tournament/TournamentListFields.h"

#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/NumberFormatException.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client::tournament_fields {

namespace {
std::string_view present(const StringUtils::PieceViews& f, size_t i) {
    if (i >= f.size() || !f[i]) throw NumberFormatException("Missing field " + std::to_string(i));
    return *f[i];
}
}  // namespace

int64_t longAt(const StringUtils::PieceViews& f, size_t i) {
    return NumberUtils::parseLong(present(f, i));
}

int32_t intAt(const StringUtils::PieceViews& f, size_t i) {
    return NumberUtils::parseInt(present(f, i));
}

bool flagAt(const StringUtils::PieceViews& f, size_t i) {
    return present(f, i) == "Y";
}

// A missing amount gives none instead of throwing, so it does not cost the record.
std::optional<Decimal> moneyAt(const StringUtils::PieceViews& f, size_t i) {
    if (i >= f.size() || !f[i] || *f[i] == "null") return std::nullopt;
    return CurrencyUtils::create(*f[i]);
}

}  // namespace gaming::client::tournament_fields
