#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "gaming/client/utils/Decimal.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client::tournament_fields {

// Field readers shared by the tournament records. Numbers and flags must be
// present; money may be empty or "null" for none. A flag is "Y" for true,
// any other text for false.
int64_t longAt(const StringUtils::PieceViews& f, size_t i);
int32_t intAt(const StringUtils::PieceViews& f, size_t i);
bool flagAt(const StringUtils::PieceViews& f, size_t i);
std::optional<Decimal> moneyAt(const StringUtils::PieceViews& f, size_t i);

}  // namespace gaming::client::tournament_fields
