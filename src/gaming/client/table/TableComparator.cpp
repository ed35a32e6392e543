#include "gaming/client/table/TableComparator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <deque>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableUtils.h"

namespace gaming::client {

namespace {

// One sort cell as a number whose order is the column's order: two cells
// that both have one compare exactly as their numbers do (equal numbers,
// equal cells). Cells that compare in any other way (empty, unreadable, a
// count that is no number ...) have none, and rows with such a cell are
// compared in full.
struct ExactKey {
    int64_t value = 0;
    bool known = false;
};

// A sort cell read by TableUtils::sortKey; missing when the row has no cell
// at the key's position.
struct SortCell {
    bool missing = true;
    TableUtils::SortKey key;
};

bool isReady(const SortCell& cell) {
    return !cell.missing && cell.key.state == TableUtils::SortKey::State::READY;
}

// The exact keys of column `k` of the n rows' sort cells (`keys` per row),
// for the column types whose comparison of two readable cells is one order
// on one value (TableUtils::compareSortKeys).
void readExactKeys(int32_t type, size_t n, size_t keys, size_t k, const std::vector<SortCell>& cells,
                   std::vector<ExactKey>& exact) {
    using T = TableConstants;
    auto cellOf = [&](size_t i) -> const SortCell& { return cells[i * keys + k]; };
    auto set = [&](size_t i, int64_t value) { exact[i * keys + k] = ExactKey{value, true}; };
    switch (type) {
        case T::COL_STRING:
        case T::COL_GAME_TYPE: {
            // Folded texts compared as texts: their ranks among the column's
            // distinct texts.
            std::unordered_map<std::string_view, int64_t> ranks;
            for (size_t i = 0; i < n; ++i) {
                if (isReady(cellOf(i))) ranks.try_emplace(cellOf(i).key.lowered, 0);
            }
            std::vector<std::string_view> distinct;
            distinct.reserve(ranks.size());
            for (const auto& [text, rank] : ranks) distinct.push_back(text);
            std::sort(distinct.begin(), distinct.end());
            for (size_t r = 0; r < distinct.size(); ++r) ranks[distinct[r]] = static_cast<int64_t>(r);
            for (size_t i = 0; i < n; ++i) {
                if (isReady(cellOf(i))) set(i, ranks[cellOf(i).key.lowered]);
            }
            break;
        }
        case T::COL_INT:
        case T::COL_PERCENTAGE:
            for (size_t i = 0; i < n; ++i) {
                if (isReady(cellOf(i)) && cellOf(i).key.number) set(i, *cellOf(i).key.number);
            }
            break;
        case T::COL_PLAYERS:
            // Both counts of "seated/seats", the first one first.
            for (size_t i = 0; i < n; ++i) {
                const SortCell& cell = cellOf(i);
                if (!isReady(cell) || !cell.key.number || !cell.key.twoParts || !cell.key.second) continue;
                set(i, static_cast<int64_t>(*cell.key.number) * (int64_t{1} << 32) +
                           (static_cast<int64_t>(*cell.key.second) - INT32_MIN));
            }
            break;
        case T::COL_DECIMAL:
        case T::COL_STAKES:
        case T::COL_TOURNAMENT_STAKES: {
            // Amounts at the column's largest scale, where they fit.
            int scale = 0;
            for (size_t i = 0; i < n; ++i) {
                if (isReady(cellOf(i)) && cellOf(i).key.money)
                    scale = std::max(scale, cellOf(i).key.money->scale());
            }
            for (size_t i = 0; i < n; ++i) {
                const SortCell& cell = cellOf(i);
                if (!isReady(cell) || !cell.key.money) continue;
                __int128 value = cell.key.money->unscaledValue();
                bool fits = true;
                for (int s = cell.key.money->scale(); s < scale && fits; ++s) {
                    value *= 10;
                    fits = value <= INT64_MAX && value >= INT64_MIN;
                }
                if (fits) set(i, static_cast<int64_t>(value));
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace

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

// Named rather than anonymous: the collector of TableComparator keeps these.
namespace table_sort {

// The exact keys of one sort column, read one row at a time without keeping
// the rows' sort cells: a listing of a hundred thousand rows would otherwise
// keep 128 bytes per sort cell, far more than the cache holds.
class ExactColumn {
public:
    explicit ExactColumn(int32_t type, size_t n) : type(type) {
        switch (type) {
            case TableConstants::COL_STRING:
            case TableConstants::COL_GAME_TYPE:
            case TableConstants::COL_INT:
            case TableConstants::COL_PERCENTAGE:
            case TableConstants::COL_PLAYERS:
                values.reserve(n);
                break;
            case TableConstants::COL_DECIMAL:
            case TableConstants::COL_STAKES:
            case TableConstants::COL_TOURNAMENT_STAKES:
                amounts.reserve(n);
                break;
            default:
                usable = false;
                break;
        }
    }

    // Whether every cell added so far has an exact key.
    bool ok() const { return usable; }

    // Reads the next row's cell; false once a cell has no exact key (as
    // readExactKeys decides it).
    bool add(const std::string_view cell) {
        TableUtils::SortKey key = TableUtils::sortKey(type, cell);
        if (key.state != TableUtils::SortKey::State::READY) return usable = false;
        switch (type) {
            case TableConstants::COL_STRING:
            case TableConstants::COL_GAME_TYPE: {
                // The folded text's place among the distinct texts: ranked
                // once all are known. The folded text usually is the cell
                // itself, which outlives the sort; of the others one copy of
                // each distinct text is kept.
                const std::string_view text = key.lowered == cell ? cell : std::string_view(key.lowered);
                auto at = ids.find(text);
                if (at == ids.end()) {
                    std::string_view kept = cell;
                    if (text != cell) {
                        folded.push_back(std::move(key.lowered));
                        kept = folded.back();
                    }
                    at = ids.emplace(kept, static_cast<int64_t>(ids.size())).first;
                }
                values.push_back(at->second);
                return true;
            }
            case TableConstants::COL_INT:
            case TableConstants::COL_PERCENTAGE:
                if (!key.number) return usable = false;
                values.push_back(*key.number);
                return true;
            case TableConstants::COL_PLAYERS:
                if (!key.number || !key.twoParts || !key.second) return usable = false;
                values.push_back(static_cast<int64_t>(*key.number) * (int64_t{1} << 32) +
                                 (static_cast<int64_t>(*key.second) - INT32_MIN));
                return true;
            case TableConstants::COL_DECIMAL:
            case TableConstants::COL_STAKES:
            case TableConstants::COL_TOURNAMENT_STAKES:
                if (!key.money) return usable = false;
                scale = std::max(scale, key.money->scale());
                amounts.push_back(*key.money);
                return true;
            default:
                return usable = false;
        }
    }

    // The rows' exact keys, in row order; none where one does not fit.
    std::optional<std::vector<int64_t>> finish() {
        if (!usable) return std::nullopt;
        switch (type) {
            case TableConstants::COL_STRING:
            case TableConstants::COL_GAME_TYPE: {
                std::vector<std::pair<std::string_view, int64_t>> distinct(ids.begin(), ids.end());
                std::sort(distinct.begin(), distinct.end());
                std::vector<int64_t> rankOf(distinct.size());
                for (size_t r = 0; r < distinct.size(); ++r)
                    rankOf[static_cast<size_t>(distinct[r].second)] = static_cast<int64_t>(r);
                for (int64_t& value : values) value = rankOf[static_cast<size_t>(value)];
                return std::move(values);
            }
            case TableConstants::COL_DECIMAL:
            case TableConstants::COL_STAKES:
            case TableConstants::COL_TOURNAMENT_STAKES: {
                // Amounts at the column's largest scale, where they fit.
                values.reserve(amounts.size());
                for (const Decimal& amount : amounts) {
                    __int128 value = amount.unscaledValue();
                    for (int s = amount.scale(); s < scale; ++s) {
                        value *= 10;
                        if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
                    }
                    values.push_back(static_cast<int64_t>(value));
                }
                return std::move(values);
            }
            default:
                return std::move(values);
        }
    }

private:
    int32_t type;
    bool usable = true;
    std::vector<int64_t> values;
    std::vector<Decimal> amounts;
    int scale = 0;
    std::unordered_map<std::string_view, int64_t> ids;
    std::deque<std::string> folded;
};

// Stable LSD radix sort of (key, position) pairs by key, 11 bits a pass over
// the low `bits` bits of the keys.
void radixSort(std::vector<std::pair<uint64_t, size_t>>& items, int bits) {
    constexpr int DIGIT = 11;
    constexpr size_t BUCKETS = size_t{1} << DIGIT;
    std::vector<std::pair<uint64_t, size_t>> other(items.size());
    std::vector<size_t> counts(BUCKETS);
    for (int shift = 0; shift < bits; shift += DIGIT) {
        std::fill(counts.begin(), counts.end(), 0);
        for (const auto& item : items) ++counts[(item.first >> shift) & (BUCKETS - 1)];
        size_t total = 0;
        for (size_t& count : counts) total += std::exchange(count, total);
        for (const auto& item : items) other[counts[(item.first >> shift) & (BUCKETS - 1)]++] = item;
        items.swap(other);
    }
}

// The exact keys of the sort columns, read one row after the other.
class ExactReader {
public:
    ExactReader(const std::vector<int32_t>& columnIds, const std::vector<int32_t>& columnTypes, size_t n)
        : columnIds(columnIds) {
        columns.reserve(columnIds.size());
        for (size_t k = 0; k < columnIds.size(); ++k) {
            if (columnIds[k] < 0) {
                usable = false;
                return;
            }
            columns.emplace_back(columnTypes[k], n);
            if (!columns.back().ok()) {
                usable = false;
                return;
            }
        }
    }

    // Whether every row added so far has an exact key in every sort cell.
    bool ok() const { return usable; }

    // Reads the next row's sort cells; false once one has no exact key.
    bool add(const TableRow& row) {
        for (size_t k = 0; k < columns.size(); ++k) {
            const auto cell = row.cellAt(static_cast<size_t>(columnIds[k]));
            // A row without the cell compares equal to every row.
            if (!cell || !columns[k].add(cell->value_or(std::string_view()))) return usable = false;
        }
        return true;
    }

    // The positions of the n rows added in sorted order; none when a key
    // does not fit a number.
    std::optional<std::vector<size_t>> order(size_t n, const std::vector<bool>& reverseSort) {
        const size_t keys = columns.size();
        std::vector<std::vector<int64_t>> values;
        values.reserve(keys);
        for (ExactColumn& column : columns) {
            auto read = column.finish();
            if (!read) return std::nullopt;
            values.push_back(std::move(*read));
        }

        // With every key exact the comparison is a strict order on the keys, and
        // a stable sort by it puts the rows in order of their keys, equal keys in
        // listing order: the rows' keys as one number, and that number sorted
        // with the positions, give that order in time linear in the rows.
        std::vector<uint64_t> low(keys), span(keys);
        int bits = 0;
        for (size_t k = 0; k < keys; ++k) {
            const auto [min, max] = std::minmax_element(values[k].begin(), values[k].end());
            low[k] = static_cast<uint64_t>(*min);
            span[k] = static_cast<uint64_t>(*max) - low[k];
            bits += span[k] == 0 ? 0 : std::bit_width(span[k]);
        }
        std::vector<size_t> order(n);
        std::iota(order.begin(), order.end(), size_t{0});
        if (bits > 64) {
            // Too wide for one number: the keys compared one by one.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                for (size_t k = 0; k < keys; ++k) {
                    if (values[k][a] != values[k][b])
                        return reverseSort[k] ? values[k][a] > values[k][b] : values[k][a] < values[k][b];
                }
                return false;
            });
            return order;
        }
        std::vector<std::pair<uint64_t, size_t>> items(n);
        for (size_t i = 0; i < n; ++i) {
            uint64_t packed = 0;
            for (size_t k = 0; k < keys; ++k) {
                if (span[k] == 0) continue;
                const uint64_t offset = static_cast<uint64_t>(values[k][i]) - low[k];
                const int width = std::bit_width(span[k]);
                packed = (width == 64 ? 0 : packed << width) | (reverseSort[k] ? span[k] - offset : offset);
            }
            items[i] = {packed, i};
        }
        // A small list sorts faster compared; the positions make every pair
        // distinct, so the order is the stable one either way.
        if (n < 256) {
            std::sort(items.begin(), items.end());
        } else {
            radixSort(items, bits);
        }
        for (size_t i = 0; i < n; ++i) order[i] = items[i].second;
        return order;
    }

private:
    const std::vector<int32_t>& columnIds;
    std::vector<ExactColumn> columns;
    bool usable = true;
};

}  // namespace table_sort

template <class RowAt>
std::optional<std::vector<size_t>> TableComparator::sortedByExactKeys(size_t n, RowAt rowAt) const {
    table_sort::ExactReader reader(columnIds, columnTypes, n);
    if (!reader.ok()) return std::nullopt;
    for (size_t i = 0; i < n; ++i) {
        if (!reader.add(rowAt(i))) return std::nullopt;
    }
    return reader.order(n, reverseSort);
}

template <class RowAt>
std::vector<size_t> TableComparator::sortedOrder(size_t n, RowAt rowAt) const {
    if (auto order = sortedByExactKeys(n, rowAt)) return std::move(*order);
    const size_t keys = columnIds.size();

    // Each sort cell is read once, not once per comparison: a sort makes
    // about n log n comparisons, and parsing amounts and folding texts in
    // each of them costs far more than the comparing itself. A key past the
    // end of a row (or on the row key) ends the comparison of that row.
    using Cell = SortCell;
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
    // Most comparisons are decided by the exact keys alone, which lie close
    // together: the sort cells of a large listing do not fit in the cache,
    // and a comparison that reads them waits for memory.
    std::vector<ExactKey> exact(n * keys);
    for (size_t k = 0; k < keys; ++k) readExactKeys(columnTypes[k], n, keys, k, cells, exact);

    auto compareCells = [&](size_t a, size_t b) {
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
    // The same result as compareCells.
    auto compareRows = [&](size_t a, size_t b) {
        const ExactKey* exactA = &exact[a * keys];
        const ExactKey* exactB = &exact[b * keys];
        for (size_t k = 0; k < keys; ++k) {
            if (!exactA[k].known || !exactB[k].known) return compareCells(a, b);
            if (exactA[k].value != exactB[k].value) {
                const int c = exactA[k].value < exactB[k].value ? -1 : 1;
                return reverseSort[k] ? -c : c;
            }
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

struct TableComparator::Collector::Exact {
    table_sort::ExactReader reader;
};

TableComparator::Collector::Collector(const TableComparator& comparator, size_t expected)
    : comparator(comparator) {
    rows.reserve(expected);
    const size_t keys = comparator.columnIds.size();
    if (!sorts(2, keys, comparator.columnTypes.size(), comparator.reverseSort.size())) return;
    exact.reset(new Exact{table_sort::ExactReader(comparator.columnIds, comparator.columnTypes, expected)});
    if (!exact->reader.ok()) exact.reset();
}

TableComparator::Collector::~Collector() = default;

void TableComparator::Collector::add(const TableRow* row) {
    rows.push_back(row);
    if (exact && !exact->reader.add(*row)) exact.reset();
}

std::vector<const TableRow*> TableComparator::Collector::take() {
    std::vector<const TableRow*> taken = std::move(rows);
    rows.clear();
    const size_t n = taken.size();
    std::unique_ptr<Exact> read = std::move(exact);
    if (!sorts(n, comparator.columnIds.size(), comparator.columnTypes.size(), comparator.reverseSort.size()))
        return taken;
    // The keys read as the rows came, or, when a row had a sort cell without
    // an exact key, the rows sorted as sort() sorts them.
    std::optional<std::vector<size_t>> order;
    if (read) order = read->reader.order(n, comparator.reverseSort);
    if (!order) order = comparator.sortedOrder(n, [&](size_t i) -> const TableRow& { return *taken[i]; });
    std::vector<const TableRow*> sorted;
    sorted.reserve(n);
    for (size_t i : *order) sorted.push_back(taken[i]);
    return sorted;
}

}  // namespace gaming::client
