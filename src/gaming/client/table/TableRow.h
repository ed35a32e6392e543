#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/table/TableKeyData.h"

namespace gaming::client {

// One row of a grid. Row positions count the key as position 0 and the
// grid's columns from 1, in the order of the grid's definition; a cell may be
// missing, which the grid shows as an empty text.
struct TableRow {
    using Cell = std::optional<std::string>;

    std::shared_ptr<TableKeyData> key;
    std::vector<Cell> cells;  // cells[0] is the cell at row position 1

    // Number of row positions, the key included.
    size_t size() const { return cells.size() + 1; }

    // The cell at a row position; nullptr for position 0 (the key is no text)
    // and for a position beyond the row.
    const Cell* cellAt(size_t position) const {
        if (position == 0 || position > cells.size()) return nullptr;
        return &cells[position - 1];
    }
};

}  // namespace gaming::client
