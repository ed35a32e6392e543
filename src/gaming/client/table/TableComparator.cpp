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

// An amount at a larger scale, where it fits.
std::optional<int64_t> atScale(const Decimal& amount, int scale) {
    __int128 value = amount.unscaledValue();
    for (int s = amount.scale(); s < scale; ++s) {
        value *= 10;
        if (value > INT64_MAX || value < INT64_MIN) return std::nullopt;
    }
    return static_cast<int64_t>(value);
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
// keep 128 bytes per sort cell, far more than the cache holds. Only the column
// types whose comparison of two readable cells is one order on one value
// (TableUtils::compareSortKeys) have exact keys.
class ExactColumn {
public:
    // `partial`: a cell without an exact key leaves only its own row without
    // one; otherwise it ends the column's use.
    explicit ExactColumn(int32_t type, size_t n, bool partial = false) : type(type), partial(partial) {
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
        if (partial) known.reserve(n);
    }

    // Whether every cell added so far has an exact key (a partial column:
    // whether the column's type has them).
    bool ok() const { return usable; }

    // Reads the next row's cell; false once a cell has no exact key.
    bool add(const std::string_view cell) { return add(TableUtils::sortKey(type, cell), cell); }

    // The same for a cell whose sort key is read already. The folded text of
    // a text column is kept as a view of `cell` when the two are equal, so
    // `cell` must then outlive the column.
    bool add(const TableUtils::SortKey& key, const std::string_view cell) {
        if (key.state != TableUtils::SortKey::State::READY) return skip();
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
                        folded.push_back(key.lowered);
                        kept = folded.back();
                    }
                    at = ids.emplace(kept, static_cast<int64_t>(ids.size())).first;
                }
                return read(at->second);
            }
            case TableConstants::COL_INT:
            case TableConstants::COL_PERCENTAGE:
                if (!key.number) return skip();
                return read(*key.number);
            case TableConstants::COL_PLAYERS:
                // Both counts of "seated/seats", the first one first.
                if (!key.number || !key.twoParts || !key.second) return skip();
                return read(static_cast<int64_t>(*key.number) * (int64_t{1} << 32) +
                            (static_cast<int64_t>(*key.second) - INT32_MIN));
            case TableConstants::COL_DECIMAL:
            case TableConstants::COL_STAKES:
            case TableConstants::COL_TOURNAMENT_STAKES:
                if (!key.money) return skip();
                scale = std::max(scale, key.money->scale());
                amounts.push_back(*key.money);
                if (partial) known.push_back(true);
                return true;
            default:
                return usable = false;
        }
    }

    // The next row has no exact key in this column.
    bool skip() {
        if (!partial || !usable) return usable = false;
        // A place holder keeps the rows in step.
        if (isAmount())
            amounts.emplace_back();
        else
            values.push_back(0);
        known.push_back(false);
        return true;
    }

    // The rows' exact keys, in row order; none where one does not fit (a
    // partial column: that row then has none, see has()).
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
                for (size_t i = 0; i < values.size(); ++i) {
                    if (has(i)) values[i] = rankOf[static_cast<size_t>(values[i])];
                }
                return std::move(values);
            }
            case TableConstants::COL_DECIMAL:
            case TableConstants::COL_STAKES:
            case TableConstants::COL_TOURNAMENT_STAKES: {
                // Amounts at the column's largest scale, where they fit.
                values.reserve(amounts.size());
                for (size_t i = 0; i < amounts.size(); ++i) {
                    const std::optional<int64_t> value = has(i) ? atScale(amounts[i], scale) : std::nullopt;
                    if (!value && !partial) return std::nullopt;
                    if (!value && partial) known[i] = false;
                    values.push_back(value.value_or(0));
                }
                return std::move(values);
            }
            default:
                return std::move(values);
        }
    }

    // Whether row i has an exact key (all rows have one in a column that is
    // not partial and finished).
    bool has(size_t i) const { return !partial || known[i]; }

private:
    bool isAmount() const {
        return type == TableConstants::COL_DECIMAL || type == TableConstants::COL_STAKES ||
               type == TableConstants::COL_TOURNAMENT_STAKES;
    }

    bool read(int64_t value) {
        values.push_back(value);
        if (partial) known.push_back(true);
        return true;
    }

    int32_t type;
    bool partial;
    bool usable = true;
    std::vector<int64_t> values;
    std::vector<Decimal> amounts;
    std::vector<bool> known;
    int scale = 0;
    std::unordered_map<std::string_view, int64_t> ids;
    std::deque<std::string> folded;
};

// The exact keys of column `k` of the n rows' sort cells (`keys` per row);
// cells without one keep theirs unknown.
void readExactKeys(int32_t type, size_t n, size_t keys, size_t k, const std::vector<SortCell>& cells,
                   std::vector<ExactKey>& exact) {
    ExactColumn column(type, n, true);
    if (!column.ok()) return;
    for (size_t i = 0; i < n; ++i) {
        const SortCell& cell = cells[i * keys + k];
        if (isReady(cell)) {
            column.add(cell.key, cell.key.lowered);
        } else {
            column.skip();
        }
    }
    const std::optional<std::vector<int64_t>> values = column.finish();
    if (!values) return;
    for (size_t i = 0; i < n; ++i) {
        if (column.has(i)) exact[i * keys + k] = ExactKey{(*values)[i], true};
    }
}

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
    for (size_t k = 0; k < keys; ++k) table_sort::readExactKeys(columnTypes[k], n, keys, k, cells, exact);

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
