#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/filter/FilterItem.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace gaming::client {

class TableData;

// One column's row of the filter window: the operation, one or two values and
// whether the column filter is active. Value fields take only the keys the
// column's type allows.
class FilterControl : public QWidget {
public:
    FilterControl(QWidget* parent, std::vector<int32_t> filterItem, std::string columnName,
                  int32_t columnType, std::optional<FilterItem> filterValue,
                  std::shared_ptr<TableData> tableData);

    // The row's current values; none when nothing is selected.
    std::optional<FilterItem> getFilterValue() const;

    QCheckBox* getActive() const { return active; }
    const std::string& getColumnName() const { return columnName; }
    int32_t getColumnType() const { return columnType; }
    const std::vector<int32_t>& getFilterItem() const { return filterItem; }
    QComboBox* getOperations() const { return operations; }
    // A QLineEdit or a QComboBox, or null.
    QWidget* getValue1() const { return value1; }
    QWidget* getValue2() const { return value2; }

    // The operation codes listed, in the order shown.
    const std::vector<int32_t>& getListedCodes() const { return listedCodes; }

private:
    bool isListType() const;
    QWidget* makeValue(int x, const std::optional<std::string>& stored, bool second);
    void updateEnabled();
    bool betweenSelected() const;
    static std::string textOf(const QWidget* value);

    const std::vector<int32_t> filterItem;
    const std::string columnName;
    const int32_t columnType;
    const std::optional<FilterItem> filterValue;
    const std::shared_ptr<TableData> tableData;
    std::vector<int32_t> listedCodes;
    QLabel* label = nullptr;
    QComboBox* operations = nullptr;
    QWidget* value1 = nullptr;
    QWidget* value2 = nullptr;
    QCheckBox* active = nullptr;
};

}  // namespace gaming::client
