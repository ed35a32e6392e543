#include "gaming/client/table/TableComparator.h"

#include <algorithm>
#include <stdexcept>

#include "gaming/client/table/TableUtils.h"

namespace gaming::client {

TableComparator::TableComparator(std::vector<int32_t> columnIds, std::vector<int32_t> columnTypes,
                                 std::vector<bool> reverseSort)
    : columnIds(std::move(columnIds)),
      columnTypes(std::move(columnTypes)),
      reverseSort(std::move(reverseSort)) {}

int TableComparator::compare(const TableRow& rowA, const TableRow& rowB) const {
    try {
        return compareKeys(rowA, rowB);
    } catch (const std::exception&) {
        // A cell that cannot be compared leaves the two rows where the
        // listing put them; failing here would leave the grid unsorted.
        return 0;
    }
}

int TableComparator::compareKeys(const TableRow& rowA, const TableRow& rowB) const {
    if (columnTypes.size() != columnIds.size() || reverseSort.size() != columnIds.size()) return 0;
    for (size_t k = 0; k < columnIds.size(); ++k) {
        const int32_t position = columnIds[k];
        if (position < 0) return 0;
        const TableRow::Cell* cellA = rowA.cellAt(static_cast<size_t>(position));
        const TableRow::Cell* cellB = rowB.cellAt(static_cast<size_t>(position));
        if (!cellA || !cellB) return 0;
        int c = TableUtils::compareColumns(columnTypes[k], *cellA, *cellB);
        if (reverseSort[k]) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

void TableComparator::sort(std::vector<TableRow>& rows) const {
    // The comparison is not a strict weak order (an empty cell equals every
    // other cell); a merge sort stays within the range and keeps equal rows
    // in order whatever it is given.
    std::stable_sort(rows.begin(), rows.end(), *this);
}

}  // namespace gaming::client
