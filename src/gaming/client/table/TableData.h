#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/table/TableConstants.h"

namespace gaming::client {

class GameType;
class TableControl;

// The definition of one grid: its id, design position, columns (titles,
// widths, types, alignments and the filter operations each offers), default
// sort, tooltip, pop-up menu control and, for filtered grids, the game types
// its filter offers.
//
// Everything but the tooltip and the owner's identifier is fixed by the
// constructor; those two may be changed from any thread. Column indices count
// from 0; sort columns are row positions (1 = first column).
class TableData {
public:
    using GameTypes = std::vector<const GameType*>;

    TableData(int32_t id, TableConstants::Dimensions dimensions, std::vector<std::string> columnNames,
              std::vector<int32_t> columnWidths, std::vector<int32_t> columnTypes,
              std::vector<int32_t> columnAlignments, std::vector<std::vector<int32_t>> filters,
              std::vector<int32_t> sortColumns, std::vector<bool> reverseSort, std::string tooltipText,
              std::shared_ptr<TableControl> tableControl, std::optional<GameTypes> validGameTypes);
    virtual ~TableData() = default;

    TableData(const TableData&) = delete;
    TableData& operator=(const TableData&) = delete;

    // LEFT for a column outside the definition.
    virtual int32_t getColumnAlignment(int i) const;
    virtual int getColumnCount() const;
    // None for a column outside the definition.
    virtual std::optional<std::string> getColumnName(int i) const;
    virtual const std::vector<std::string>& getColumnNames() const { return columnNames; }
    // COL_STRING for a column outside the definition.
    virtual int32_t getColumnType(int i) const;
    virtual const std::vector<int32_t>& getColumnTypes() const { return columnTypes; }
    // 0 for a column outside the definition.
    virtual int32_t getDefaultColumnWidth(int i) const;
    virtual int32_t getDefaultHeight() const { return dimensions[TableConstants::DIMENSION_HEIGHT]; }
    virtual int32_t getDefaultWidth() const { return dimensions[TableConstants::DIMENSION_WIDTH]; }
    virtual int32_t getDefaultXLocation() const { return dimensions[TableConstants::DIMENSION_XPOS]; }
    virtual int32_t getDefaultYLocation() const { return dimensions[TableConstants::DIMENSION_YPOS]; }
    virtual const std::vector<std::vector<int32_t>>& getFilters() const { return filters; }
    virtual std::any getGuid() const;
    virtual int32_t getId() const { return id; }
    virtual int getNumColumns() const;
    virtual const std::vector<bool>& getReverseSort() const { return reverseSort; }
    virtual const std::vector<int32_t>& getSortColumns() const { return sortColumns; }
    virtual const std::shared_ptr<TableControl>& getTableControl() const { return tableControl; }
    virtual std::string getTooltipText() const;
    virtual const std::optional<GameTypes>& getValidGameTypes() const { return validGameTypes; }
    virtual void setGuid(std::any value);
    virtual void setTooltipText(std::string text);

    // The widths, types, alignments and filters as given, beside the titles.
    const std::vector<int32_t>& getColumnWidths() const { return columnWidths; }
    const std::vector<int32_t>& getColumnAlignments() const { return columnAlignments; }
    const TableConstants::Dimensions& getDimensions() const { return dimensions; }

private:
    const int32_t id;
    const TableConstants::Dimensions dimensions;
    const std::vector<std::string> columnNames;
    const std::vector<int32_t> columnWidths;
    const std::vector<int32_t> columnTypes;
    const std::vector<int32_t> columnAlignments;
    const std::vector<std::vector<int32_t>> filters;
    const std::optional<GameTypes> validGameTypes;
    const std::shared_ptr<TableControl> tableControl;
    const std::vector<int32_t> sortColumns;
    const std::vector<bool> reverseSort;

    mutable std::mutex lock;  // guards the two fields below
    std::string tooltipText;
    std::any guid;
};

}  // namespace gaming::client
