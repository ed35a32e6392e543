/*
 * Describes one grid through parallel column lists, where index i means the same column in each.
 * The name list alone sets the column count, and lookups outside a list give a default instead of
 * failing. Tooltip and guid can be replaced later, so they are read and written under the lock,
 * while the column getters take none.
 */
#include "gaming/client/table/TableData.h"

namespace gaming::client {

namespace {

// With three values, 0 to 2 pass while -1 and 3 fail; an empty list rejects every index.
template <class T>
bool inside(const std::vector<T>& values, int i) {
    return i >= 0 && static_cast<size_t>(i) < values.size();
}

}  // namespace

// List lengths are not compared: with five names and three widths, column 4 exists but gets width
// 0.
TableData::TableData(int32_t id, TableConstants::Dimensions dimensions, std::vector<std::string> columnNames,
                     std::vector<int32_t> columnWidths, std::vector<int32_t> columnTypes,
                     std::vector<int32_t> columnAlignments, std::vector<std::vector<int32_t>> filters,
                     std::vector<int32_t> sortColumns, std::vector<bool> reverseSort, std::string tooltipText,
                     std::shared_ptr<TableControl> tableControl, std::optional<GameTypes> validGameTypes)
    : id(id),
      dimensions(dimensions),
      columnNames(std::move(columnNames)),
      columnWidths(std::move(columnWidths)),
      columnTypes(std::move(columnTypes)),
      columnAlignments(std::move(columnAlignments)),
      filters(std::move(filters)),
      validGameTypes(std::move(validGameTypes)),
      tableControl(std::move(tableControl)),
      sortColumns(std::move(sortColumns)),
      reverseSort(std::move(reverseSort)),
      tooltipText(std::move(tooltipText)) {}

int32_t TableData::getColumnAlignment(int i) const {
    return inside(columnAlignments, i) ? columnAlignments[i] : TableConstants::LEFT;
}

int TableData::getColumnCount() const {
    return static_cast<int>(columnNames.size());
}

// An empty result means there is no such column, unlike a column with an empty title.
std::optional<std::string> TableData::getColumnName(int i) const {
    if (!inside(columnNames, i)) return std::nullopt;
    return columnNames[i];
}

int32_t TableData::getColumnType(int i) const {
    return inside(columnTypes, i) ? columnTypes[i] : TableConstants::COL_STRING;
}

int32_t TableData::getDefaultColumnWidth(int i) const {
    return inside(columnWidths, i) ? columnWidths[i] : 0;
}

std::any TableData::getGuid() const {
    std::lock_guard guard(lock);
    return guid;
}

int TableData::getNumColumns() const {
    return static_cast<int>(columnNames.size());
}

// Returns a copy made under the lock, so a later setTooltipText cannot change the text the caller
// holds.
std::string TableData::getTooltipText() const {
    std::lock_guard guard(lock);
    return tooltipText;
}

void TableData::setGuid(std::any value) {
    std::lock_guard guard(lock);
    guid = std::move(value);
}

// The argument is built before the lock is taken, leaving only the move inside it.
void TableData::setTooltipText(std::string text) {
    std::lock_guard guard(lock);
    tooltipText = std::move(text);
}

}  // namespace gaming::client
