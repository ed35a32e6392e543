#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gaming/client/table/TableRow.h"

namespace gaming::client {

// Orders grid rows by one or more sort keys. Key k is the row position
// columnIds[k], compared by TableUtils::compareColumns with the column type
// columnTypes[k], descending when reverseSort[k] is true; the first key that
// tells the rows apart decides.
//
// Rows that cannot be compared (a key on the row key or beyond a row, a cell
// that cannot be read, key lists of different lengths) compare equal, so that
// a stable sort keeps them in the order the listing gave them.
class TableComparator {
public:
    TableComparator(std::vector<int32_t> columnIds, std::vector<int32_t> columnTypes,
                    std::vector<bool> reverseSort);

    // Negative, zero or positive as rowA sorts before, with or after rowB.
    int compare(const TableRow& rowA, const TableRow& rowB) const;

    // A strict "sorts before", for the standard algorithms.
    bool operator()(const TableRow& rowA, const TableRow& rowB) const { return compare(rowA, rowB) < 0; }

    // Sorts the rows in place, keeping the order of rows that compare equal.
    void sort(std::vector<TableRow>& rows) const;
    // The same for rows that stay where they are, ordering pointers to them.
    void sort(std::vector<const TableRow*>& rows) const;

    // Sorts rows given one at a time, as sort() of the rows in the order
    // added would: each row's sort cells are read as it is added, while the
    // caller that picked the row out of a long listing still has it in the
    // cache, instead of in a second pass over the listing. The comparator
    // must outlive it.
    class Collector {
    public:
        // `expected`: how many rows are likely to be added, room made for them.
        Collector(const TableComparator& comparator, size_t expected);
        ~Collector();
        Collector(const Collector&) = delete;
        Collector& operator=(const Collector&) = delete;

        void add(const TableRow* row);
        // The rows added, sorted; the collector is empty afterwards.
        std::vector<const TableRow*> take();

    private:
        struct Exact;
        const TableComparator& comparator;
        std::vector<const TableRow*> rows;
        // The exact keys read so far; null once a row had a sort cell without
        // one, or when the comparator does not sort.
        std::unique_ptr<Exact> exact;
    };

private:
    int compareKeys(const TableRow& rowA, const TableRow& rowB) const;
    // The positions of the n rows in sorted order; `rowAt(i)` gives row i.
    template <class RowAt>
    std::vector<size_t> sortedOrder(size_t n, RowAt rowAt) const;
    // The same when every sort cell of every row has an exact key; none
    // otherwise.
    template <class RowAt>
    std::optional<std::vector<size_t>> sortedByExactKeys(size_t n, RowAt rowAt) const;

    std::vector<int32_t> columnIds;
    std::vector<int32_t> columnTypes;
    std::vector<bool> reverseSort;
};

}  // namespace gaming::client
