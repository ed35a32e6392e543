#pragma once
// Small grids for the panel tests: definitions of a few columns, rows built
// from texts, the texts a table widget shows, and a wait for the UI tasks
// that another thread posted.
#include <QApplication>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/table/TableRow.h"
#include "support/GridText.h"

namespace gridtest {

using gaming::client::TableConstants;
using gaming::client::TableData;
using gaming::client::TableKeyData;
using gaming::client::TablePanel;
using gaming::client::TableRow;

// A plain key with colours of its own.
class PlainKey : public TableKeyData {
public:
    explicit PlainKey(std::string key, std::optional<QColor> fg = std::nullopt)
        : TableKeyData(std::move(key), false), fg(fg) {}
    void updateKey(const std::string&) override {}
    std::optional<QColor> getRowForeground() const override { return fg; }
    std::optional<QColor> fg;
};

struct Column {
    std::string title;
    int32_t type = TableConstants::COL_STRING;
    int32_t width = 100;
};

inline std::shared_ptr<TableData> makeGrid(
    int32_t id, const std::vector<Column>& columns, std::vector<int32_t> sort = {1},
    std::vector<bool> reverse = {false},
    TableConstants::Dimensions dims = TableConstants::LOBBY_STANDARD_TABLE_DIMENSIONS) {
    std::vector<std::string> names;
    std::vector<int32_t> widths, types, alignments;
    std::vector<std::vector<int32_t>> filters;
    for (const Column& c : columns) {
        names.push_back(c.title);
        widths.push_back(c.width);
        types.push_back(c.type);
        alignments.push_back(TableConstants::LEFT);
        filters.push_back({});
    }
    return std::make_shared<TableData>(id, dims, names, widths, types, alignments, filters, std::move(sort),
                                       std::move(reverse), "tip", nullptr, std::nullopt);
}

inline TableRow row(std::shared_ptr<TableKeyData> key, std::vector<std::optional<std::string>> cells) {
    return TableRow{std::move(key), std::move(cells)};
}

inline TablePanel::RowsPtr rows(std::vector<TableRow> list) {
    return std::make_shared<const TablePanel::Rows>(std::move(list));
}

using testsupport::column;

// Runs the UI thread's events until the condition holds (at most 20 s).
inline bool await(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Selects a row as a click would.
inline void selectRow(gaming::client::GridView* table, int r) {
    table->selectRow(r);
}

}  // namespace gridtest
