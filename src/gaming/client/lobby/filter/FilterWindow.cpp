/*
 * Lets the player edit a grid's filter in a modal dialog and hands the result to the grid and the
 * client. The constructor copies the grid's present filter into savedFilterValues, build fills the
 * widgets from that copy, and parseFilters reads the widgets back, checks them and replaces the
 * copy. Both ok and apply go through parseFilters, while reset touches just the widgets and the
 * copy. One index means the same column throughout: in the filter's slots, in filterControls and
 * in the table data.
 */
#include "gaming/client/lobby/filter/FilterWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyTablePanel.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterControl.h"
#include "gaming/client/lobby/filter/FilterUtils.h"
#include "gaming/client/lobby/filter/FilterValueException.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

using LobbyUi::text;

FilterWindow::FilterWindow(GameClient* client, QWidget* parent, std::shared_ptr<LobbyTablePanel> grid)
    : client(client), parent(parent), tablePanel(std::move(grid)) {
    if (!tablePanel) return;
    // The limit flags are read from the panel itself, so they are filled in even when it has no
    // filter yet.
    savedFilterValues.setShowFixedLimit(tablePanel->showLimit());
    savedFilterValues.setShowPotLimit(tablePanel->showPotLimit());
    savedFilterValues.setShowNoLimit(tablePanel->showNoLimit());
    if (auto current = tablePanel->getFilterValues(); current && !current->getFilterItems().empty())
        savedFilterValues.setFilterItems(current->getFilterItems());
}

FilterWindow::~FilterWindow() {
    // The dialog is a Qt child of parent, which may have destroyed it already. The QPointer is
    // null in that case, so it is not deleted twice.
    if (shell) delete shell.data();
}

void FilterWindow::build() {
    // Built once: a later open shows the same widgets again, with whatever they held when the
    // dialog was closed.
    if (shell) return;
    shell = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell->setObjectName("FilterWindow");
    shell->setWindowModality(Qt::ApplicationModal);
    DialogFrame::useStandardColours(shell);

    auto data = tablePanel ? tablePanel->getTableData() : nullptr;
    const std::string tip = data ? data->getTooltipText() : std::string();
    shell->setWindowTitle(tip.empty() ? text("00531") : QString::fromStdString(tip) + " " + text("00531"));

    auto* limits = new QGroupBox(text("00532"), shell);
    limits->setGeometry(10, 10, 585, 40);
    noLimit = new QCheckBox(text("00533"), limits);
    noLimit->setGeometry(110, 15, 80, 20);
    noLimit->setChecked(savedFilterValues.showNoLimit());
    potLimit = new QCheckBox(text("00534"), limits);
    potLimit->setGeometry(250, 15, 80, 20);
    potLimit->setChecked(savedFilterValues.showPotLimit());
    fixedLimit = new QCheckBox(text("00450"), limits);
    fixedLimit->setGeometry(390, 15, 80, 20);
    fixedLimit->setChecked(savedFilterValues.showFixedLimit());

    // The rows decide where everything below them goes. Three rows give 20 + 3 * 30 = 110: the
    // group box ends at 60 + 120 = 180, the buttons sit at 200 and the dialog is 270 high.
    rowsHeight = generateFilterContents(true);
    const char* keys[4] = {"00137", "00536", "00537", "00129"};
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QPushButton(text(keys[i]), shell);
        buttons[i]->setGeometry(120 + 100 * i, rowsHeight + 90, 80, 20);
    }
    // With shell as the context object these connections end with the dialog, which the destructor
    // deletes, so the captured this is not used after the window is gone.
    QObject::connect(buttons[0], &QPushButton::clicked, shell, [this] { ok(); });
    QObject::connect(buttons[1], &QPushButton::clicked, shell, [this] { apply(); });
    QObject::connect(buttons[2], &QPushButton::clicked, shell, [this] { reset(); });
    // Closes without parseFilters: pending edits do not reach the grid, but what an earlier apply
    // handed over stays in force.
    QObject::connect(buttons[3], &QPushButton::clicked, shell, [this] { shell->reject(); });

    shell->setFixedSize(WIDTH, rowsHeight + 160);
    if (parent) {
        // Centres on the parent's outer frame: a parent at x 100 and 1000 wide puts the dialog at
        // 100 + 385 / 2 = 292.
        const QRect bounds = parent->frameGeometry();
        shell->move(bounds.x() + (bounds.width() - WIDTH) / 2,
                    bounds.y() + (bounds.height() - (rowsHeight + 160)) / 2);
    }
}

// Rebuilds the filter rows and returns the y just below the last one. With withStoredItems false
// the saved items are ignored and the rows start unticked.
int FilterWindow::generateFilterContents(bool withStoredItems) {
    // The rows were created under the old box and filterControls holds bare pointers to them, so
    // the map is emptied together with it. deleteLater leaves the deletion to the event loop,
    // after the click that led here has been handled.
    if (filters) {
        filters->deleteLater();
        filters = nullptr;
    }
    filterControls.clear();
    filters = new QGroupBox(text("00535"), shell);
    auto data = tablePanel ? tablePanel->getTableData() : nullptr;
    int y = 20;
    if (data) {
        const auto& sets = data->getFilters();
        const auto& items = savedFilterValues.getFilterItems();
        for (size_t i = 0; i < sets.size(); ++i) {
            // A column that offers no operations gets no row and takes no space, yet the others
            // keep their own column index. If columns 0 and 2 have operations, their rows are at y
            // 20 and 50 under keys 0 and 2.
            if (sets[i].empty()) continue;
            std::optional<FilterItem> stored;
            // The saved items may be fewer than the columns, or none at all when the grid had no
            // filter, hence the bounds check.
            if (withStoredItems && i < items.size()) stored = items[i];
            auto* row =
                new FilterControl(filters, sets[i], data->getColumnName(static_cast<int>(i)).value_or(""),
                                  data->getColumnType(static_cast<int>(i)), stored, data);
            row->setGeometry(15, y, 560, 30);
            // After a reset no column filters until the player ticks it again.
            if (!withStoredItems && row->getActive()) row->getActive()->setChecked(false);
            filterControls[static_cast<int>(i)] = row;
            y += ROW_SPACING;
        }
    }
    filters->setGeometry(10, 60, 585, y + 10);
    // After a reset the dialog is already visible, and Qt does not show a child added to a visible
    // parent by itself.
    filters->show();
    return y;
}

void FilterWindow::open() {
    build();
    if (shell) shell->exec();
}

bool FilterWindow::apply() {
    return parseFilters();
}

void FilterWindow::ok() {
    // A refused value keeps the window open with the player's edit, so that
    // it can be corrected instead of lost.
    if (parseFilters() && shell) shell->accept();
}

// Changes the check boxes, the rows and the working copy, but not the grid, which keeps its filter
// until the next successful apply. The null checks let it run before build.
void FilterWindow::reset() {
    if (noLimit) noLimit->setChecked(true);
    if (potLimit) potLimit->setChecked(true);
    if (fixedLimit) fixedLimit->setChecked(true);
    savedFilterValues.setShowNoLimit(true);
    savedFilterValues.setShowPotLimit(true);
    savedFilterValues.setShowFixedLimit(true);
    savedFilterValues.setFilterItems({});
    if (shell) rowsHeight = generateFilterContents(false);
}

bool FilterWindow::parseFilters() {
    if (!tablePanel) return false;
    auto data = tablePanel->getTableData();
    FilterItemOptionData filter;
    // Before build there are no check boxes, so the flags fall back to the working copy.
    filter.setShowNoLimit(noLimit ? noLimit->isChecked() : savedFilterValues.showNoLimit());
    filter.setShowPotLimit(potLimit ? potLimit->isChecked() : savedFilterValues.showPotLimit());
    filter.setShowFixedLimit(fixedLimit ? fixedLimit->isChecked() : savedFilterValues.showFixedLimit());

    // Worked on a copy: the grid's filter and the window's working filter
    // change only once every value has been accepted.
    FilterItemOptionData::Items items = savedFilterValues.getFilterItems();
    // FilterUtils::filterMatchesRow passes no row whose cell count differs from the item count, so
    // a new filter starts with one slot per column.
    if (items.empty() && data) items.resize(static_cast<size_t>(data->getColumnCount()));
    if (data) {
        const auto& sets = data->getFilters();
        if (items.size() < sets.size()) items.resize(sets.size());
        for (size_t i = 0; i < sets.size(); ++i) {
            // An empty slot would also make filterMatchesRow refuse the whole row, so a column
            // without a control still gets a default item.
            if (!items[i]) items[i] = FilterItem();
            auto row = filterControls.find(static_cast<int>(i));
            if (row == filterControls.end() || sets[i].empty()) continue;
            std::optional<FilterItem> value = row->second->getFilterValue();
            try {
                if (value)
                    FilterUtils::validateFilterValue(row->second->getColumnType(),
                                                     row->second->getColumnName(), *value);
            } catch (const FilterValueException& e) {
                // The first refused value ends the pass: its row takes the focus, later rows are
                // not checked, and returning here leaves the grid, the working copy and the stored
                // filter as they were.
                row->second->setFocus();
                LogMgr::writeToLog(e);
                LogMgr::displayError(client ? client->getLobby() : nullptr, nullptr,
                                     LanguageMgr::text("00538"));
                return false;
            }
            items[i] = value;
        }
    }
    filter.setFilterItems(items);
    // Reached only with accepted values. The panel, the working copy and the client's store all
    // receive the same filter, so the next apply starts from what the grid now uses.
    tablePanel->setShowLimit(filter.showFixedLimit());
    tablePanel->setShowNoLimit(filter.showNoLimit());
    tablePanel->setShowPotLimit(filter.showPotLimit());
    savedFilterValues = filter;
    tablePanel->setFilterValues(filter, true);
    if (client) client->saveTableFilterValues(tablePanel->getTableId(), filter);
    return true;
}

}  // namespace gaming::client
