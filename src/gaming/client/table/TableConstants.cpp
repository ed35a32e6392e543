/*
 * Defines the grid id list, a vector filled during static initialisation, so initialisers
 * elsewhere cannot count on it.
 */
#include "gaming/client/table/TableConstants.h"

namespace gaming::client {

const std::vector<int32_t> TableConstants::FILTERED_TABLE_IDS = {6, 9, 30, 25};

}  // namespace gaming::client
