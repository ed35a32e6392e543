#include "gaming/client/table/TableComparator.h"

#include <algorithm>
#include <numeric>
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
        const auto cellA = rowA.cellAt(static_cast<size_t>(position));
        const auto cellB = rowB.cellAt(static_cast<size_t>(position));
        if (!cellA || !cellB) return 0;
        int c = TableUtils::compareColumns(columnTypes[k], cellA->value_or(std::string_view()),
                                           cellB->value_or(std::string_view()));
        if (reverseSort[k]) c = -c;
        if (c != 0) return c;
    }
    return 0;
}

template <class RowAt>
std::vector<size_t> TableComparator::sortedOrder(size_t n, RowAt rowAt) const {
    const size_t keys = columnIds.size();

    // Each sort cell is read once, not once per comparison: a sort makes
    // about n log n comparisons, and parsing amounts and folding texts in
    // each of them costs far more than the comparing itself. A key past the
    // end of a row (or on the row key) ends the comparison of that row.
    struct Cell {
        bool missing = true;
        TableUtils::SortKey key;
    };
    std::vector<Cell> cells(n * keys);
    for (size_t i = 0; i < n; ++i) {
        const TableRow& row = rowAt(i);
        for (size_t k = 0; k < keys; ++k) {
            const int32_t position = columnIds[k];
            if (position < 0) continue;
            const auto cell = row.cellAt(static_cast<size_t>(position));
            if (!cell) continue;
            Cell& out = cells[i * keys + k];
            out.missing = false;
            out.key = TableUtils::sortKey(columnTypes[k], cell->value_or(std::string_view()));
        }
    }
    auto compareRows = [&](size_t a, size_t b) {
        try {
            for (size_t k = 0; k < keys; ++k) {
                const Cell& cellA = cells[a * keys + k];
                const Cell& cellB = cells[b * keys + k];
                if (cellA.missing || cellB.missing) return 0;
                int c = TableUtils::compareSortKeys(columnTypes[k], cellA.key, cellB.key);
                if (reverseSort[k]) c = -c;
                if (c != 0) return c;
            }
        } catch (const std::exception&) {
            // as compare(): rows that cannot be compared stay where they are
        }
        return 0;
    };

    // The comparison is not a strict weak order (an empty cell equals every
    // other cell); a merge sort stays within the range and keeps equal rows
    // in order whatever it is given. Sorting the positions makes the same
    // comparisons as sorting the rows themselves, so the order is the same.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compareRows(a, b) < 0; });
    return order;
}

namespace {
// Whether sorting can change anything: with no key, or key lists of
// different lengths, every row compares equal.
bool sorts(size_t n, size_t keys, size_t types, size_t reverse) {
    return n >= 2 && keys != 0 && types == keys && reverse == keys;
}
}  // namespace

void TableComparator::sort(std::vector<TableRow>& rows) const {
    if (!sorts(rows.size(), columnIds.size(), columnTypes.size(), reverseSort.size())) return;
    const std::vector<size_t> order =
        sortedOrder(rows.size(), [&](size_t i) -> const TableRow& { return rows[i]; });
    std::vector<TableRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

void TableComparator::sort(std::vector<const TableRow*>& rows) const {
    if (!sorts(rows.size(), columnIds.size(), columnTypes.size(), reverseSort.size())) return;
    const std::vector<size_t> order =
        sortedOrder(rows.size(), [&](size_t i) -> const TableRow& { return *rows[i]; });
    std::vector<const TableRow*> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order) sorted.push_back(rows[i]);
    rows.swap(sorted);
}

}  // namespace gaming::client
