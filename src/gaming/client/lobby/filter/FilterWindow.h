#pragma once

#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/table/TableItemListener.h"

class QCheckBox;
class QDialog;
class QGroupBox;
class QPushButton;
class QWidget;

namespace gaming::client {

class FilterControl;
class GameClient;
class LobbyTablePanel;

// The filter window of the lobby grid shown: the limit types it lists and,
// for each filterable column, an operation and its values. Apply hands the
// new filter to the grid and stores it; nothing changes in the grid until
// every value has been accepted. UI thread.
class FilterWindow : public TableItemListener {
public:
    static constexpr int WIDTH = 615;
    static constexpr int ROW_SPACING = 30;

    FilterWindow(GameClient* client, QWidget* parent, std::shared_ptr<LobbyTablePanel> grid);
    ~FilterWindow() override;

    // Builds and shows the window modally; returns once it is closed.
    void open();
    // Builds the window without running it (tests drive it then).
    void build();
    // Applies the rows; false when a value was refused (the grid keeps its filter).
    bool apply();
    // Applies and closes, unless a value was refused: the window then stays
    // with the player's edit.
    void ok();
    void reset();
    bool parseFilters();
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // rows open nothing here

    QDialog* getShell() const { return shell.data(); }
    const std::map<int, FilterControl*>& getFilterControls() const { return filterControls; }
    QCheckBox* getNoLimit() const { return noLimit; }
    QCheckBox* getPotLimit() const { return potLimit; }
    QCheckBox* getFixedLimit() const { return fixedLimit; }
    const FilterItemOptionData& getSavedFilterValues() const { return savedFilterValues; }
    // The height the filter rows take.
    int getRowsHeight() const { return rowsHeight; }

private:
    int generateFilterContents(bool withStoredItems);

    GameClient* const client;
    QWidget* const parent;
    const std::shared_ptr<LobbyTablePanel> tablePanel;
    FilterItemOptionData savedFilterValues;
    QPointer<QDialog> shell;
    QCheckBox* noLimit = nullptr;
    QCheckBox* potLimit = nullptr;
    QCheckBox* fixedLimit = nullptr;
    QGroupBox* filters = nullptr;
    std::map<int, FilterControl*> filterControls;
    QPushButton* buttons[4] = {};
    int rowsHeight = 0;
};

}  // namespace gaming::client
