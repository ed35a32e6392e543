// The filter window over a lobby grid filled from the sandbox's listing.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

#include "LobbyFixture.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/filter/FilterControl.h"
#include "gaming/client/lobby/filter/FilterWindow.h"
#include "gaming/client/table/TableConstants.h"

namespace lobbytest {
namespace {

// The row of the first column of that type, or null.
FilterControl* rowOfType(const FilterWindow& window, int32_t type) {
    for (const auto& [index, row] : window.getFilterControls())
        if (row->getColumnType() == type) return row;
    return nullptr;
}

void choose(FilterControl* row, int32_t code) {
    const auto& codes = row->getListedCodes();
    const auto at = std::find(codes.begin(), codes.end(), code);
    ASSERT_NE(at, codes.end());
    row->getOperations()->setCurrentIndex(static_cast<int>(at - codes.begin()));
}

class FilterWindowTest : public LobbyFixture {
protected:
    void SetUp() override {
        // No filter saved by an earlier test.
        Shared::get().hub->getOptionsData()->setTableFilter({});
        LobbyFixture::SetUp();
        // The filtered hold'em grid lists the three hold'em categories: nine games.
        grid = showTab("gamelist,texas,filter", TableConstants::LOBBY_POKERTABLES_HOLDEM_FILTERED_ID, 9);
        ASSERT_TRUE(grid);
        window = std::make_unique<FilterWindow>(hub, nullptr, grid);
        window->build();
        name = rowOfType(*window, TableConstants::COL_STRING);
        ASSERT_TRUE(name);
        nameField = qobject_cast<QLineEdit*>(name->getValue1());
        ASSERT_TRUE(nameField);
        // A fresh window has every column active with its first choices; only the name counts here.
        for (const auto& [index, row] : window->getFilterControls())
            if (row != name && row->getActive()) row->getActive()->setChecked(false);
    }
    void TearDown() override {
        window.reset();
        LobbyFixture::TearDown();
    }
    int shown() {
        QApplication::processEvents();
        return grid->getTable()->rowCount();
    }

    std::shared_ptr<LobbyTablePanel> grid;
    std::unique_ptr<FilterWindow> window;
    FilterControl* name = nullptr;
    QLineEdit* nameField = nullptr;
};

TEST_F(FilterWindowTest, ApplyFiltersTheGridAndStoresTheFilter) {
    choose(name, FilterConstants::OPERATION_CONTAINS);
    nameField->setText("Copper");
    name->getActive()->setChecked(true);
    ASSERT_TRUE(window->apply());
    EXPECT_TRUE(
        await([&] { return column(grid->getTable(), 0) == std::vector<std::string>{"Copper Kettle"}; }));
    EXPECT_FALSE(hub->getOptionsData()->getTableFilters().empty());

    // A cleared check box keeps the values but the grid ignores the column.
    name->getActive()->setChecked(false);
    EXPECT_FALSE(nameField->isEnabled());
    ASSERT_TRUE(window->apply());
    EXPECT_TRUE(await([&] { return grid->getTable()->rowCount() == 9; })) << grid->getTable()->rowCount();

    // Limit types: the two no-limit games go.
    window->getNoLimit()->setChecked(false);
    ASSERT_TRUE(window->apply());
    EXPECT_TRUE(await([&] { return grid->getTable()->rowCount() == 7; })) << grid->getTable()->rowCount();
}

TEST_F(FilterWindowTest, ARefusedValueChangesNothingAndOkKeepsTheWindowWithTheEdit) {
    choose(name, FilterConstants::OPERATION_CONTAINS);
    nameField->setText("Copper");
    ASSERT_TRUE(window->apply());
    ASSERT_TRUE(await([&] { return grid->getTable()->rowCount() == 1; }));
    const auto before = grid->getFilterValues();

    // Limits switched and a stakes value, then a name with a comma, which the stored filter cannot
    // hold: nothing of it reaches the grid.
    window->getNoLimit()->setChecked(false);
    // Set directly: typing a comma is refused by the field itself.
    nameField->setValidator(nullptr);
    nameField->setText("Cop,per");
    EXPECT_FALSE(window->apply());
    EXPECT_EQ(grid->getFilterValues(), before);
    EXPECT_TRUE(grid->showNoLimit());
    EXPECT_EQ(shown(), 1);

    window->getShell()->show();
    window->ok();
    EXPECT_TRUE(window->getShell()->isVisible());
    EXPECT_EQ(nameField->text(), "Cop,per");
    EXPECT_EQ(grid->getFilterValues(), before);
}

TEST_F(FilterWindowTest, ResetThenApplyShowsEveryRow) {
    choose(name, FilterConstants::OPERATION_CONTAINS);
    nameField->setText("Copper");
    ASSERT_TRUE(window->apply());
    ASSERT_TRUE(await([&] { return grid->getTable()->rowCount() == 1; }));
    window->reset();
    EXPECT_EQ(grid->getTable()->rowCount(), 1) << "reset alone changes the grid";
    ASSERT_TRUE(window->apply());
    EXPECT_TRUE(await([&] { return grid->getTable()->rowCount() == 9; }));
}

TEST_F(FilterWindowTest, FieldsRefuseKeysTheirColumnCannotTake) {
    FilterControl* amount = rowOfType(*window, TableConstants::COL_DECIMAL);
    ASSERT_TRUE(amount);
    auto* field = qobject_cast<QLineEdit*>(amount->getValue1());
    ASSERT_TRUE(field);
    struct Case {
        QString typed;
        bool accepted;
    };
    for (const Case& c :
         std::vector<Case>{{"12", true}, {"12.5", true}, {"12.50", true}, {"12.505", false}, {"1a", false}}) {
        QString text = c.typed;
        int pos = text.size();
        EXPECT_EQ(field->validator()->validate(text, pos) == QValidator::Acceptable, c.accepted)
            << c.typed.toStdString();
    }
}

TEST_F(FilterWindowTest, TheWindowsHeightFollowsItsRows) {
    // Six filterable columns: rows at 20 to 170, the window 360 high.
    EXPECT_EQ(window->getFilterControls().size(), 6u);
    EXPECT_EQ(window->getRowsHeight(), 200);
    EXPECT_EQ(window->getShell()->height(), 360);
    // A grid that offers no column filter: only the limit types.
    FilterWindow plain(hub, nullptr, panel->getTable(TableConstants::LOBBY_POKERTABLES_HOLDEM_NL_ID));
    plain.build();
    EXPECT_TRUE(plain.getFilterControls().empty());
    EXPECT_EQ(plain.getShell()->height(), 180);
}

}  // namespace
}  // namespace lobbytest
