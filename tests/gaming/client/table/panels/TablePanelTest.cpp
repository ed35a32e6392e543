// The grid panels: filtering, money rows, header sorting, rows replaced in
// place, the placeholder row, geometry, saved filters, double clicks and
// repopulating from another thread, on real table views.
#include <gtest/gtest.h>

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPixmap>
#include <QWidget>
#include <thread>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyPanelQueries.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/FlashTablePanel.h"
#include "gaming/client/table/TableItemListener.h"
#include "gaming/client/table/panels/GridFixture.h"
#include "gaming/client/window/ClientWindow.h"
#include "support/InstallationFolder.h"

namespace {

using namespace gridtest;
using gaming::client::Casino;
using gaming::client::DialogTablePanel;
using gaming::client::FilterConstants;
using gaming::client::FilterItem;
using gaming::client::FilterItemOptionData;
using gaming::client::FlashTablePanel;
using gaming::client::GridView;
using gaming::client::LanguageMgr;

const auto* const folder =
    ::testing::AddGlobalTestEnvironment(new testsupport::InstallationFolder("table-panels-test"));

class RecordingWindow : public gaming::client::ClientWindow {
public:
    RecordingWindow() : ClientWindow(nullptr, nullptr) {}
    void tableItemDoubleClicked(int32_t id, const std::shared_ptr<TableKeyData>& key) override {
        clicks.emplace_back(id, key);
    }
    std::vector<std::pair<int32_t, std::shared_ptr<TableKeyData>>> clicks;
};

// A movie panel that holds grids, as the lobby's does: it takes their double
// clicks and answers for the rows' images.
class GridHoldingPanel : public gaming::client::FlashPanel,
                         public gaming::client::TableItemListener,
                         public gaming::client::LobbyPanelQueries {
public:
    GridHoldingPanel() : FlashPanel(nullptr, nullptr, -1, -1) {}
    ~GridHoldingPanel() override { shutdown(); }
    int64_t getId() const override { return -1; }
    std::string getName() const override { return "grids"; }
    int32_t getServerId() const override { return -1; }
    void init() override {}
    bool initDone() const override { return true; }
    void close() override {}
    void dispose() override { shutdown(); }
    void onTop(bool) override {}
    void onFocus() override {}
    void processMessage(const std::shared_ptr<gaming::client::Message>&) override {}
    void resize(int, int) override {}
    int32_t getGameTypeId() const override { return 0; }
    bool isRealMoney() const override { return false; }

    void tableItemDoubleClicked(int32_t id, const std::shared_ptr<TableKeyData>& key) override {
        clicks.emplace_back(id, key ? key->getKey() : "");
    }
    bool isWaiting(int64_t) override { return false; }
    bool isGamePlaying(int64_t) override { return false; }
    bool isTournamentPlaying(int64_t, int64_t) override { return false; }
    bool isTournamentRegistered(int64_t, int64_t) override { return false; }
    std::optional<std::string> getPlayerTag(const std::string&) override { return std::nullopt; }
    std::shared_ptr<QPixmap> getTagImage(int32_t) override { return nullptr; }

    std::vector<std::pair<int32_t, std::string>> clicks;
};

class TablePanelTest : public ::testing::Test {
protected:
    void TearDown() override { Casino::reset(); }

    std::shared_ptr<DialogTablePanel> makePanel(std::shared_ptr<TableData> grid,
                                                gaming::client::GameClient* client = nullptr) {
        return std::make_shared<DialogTablePanel>(&window, &container, client, std::move(grid), nullptr);
    }

    QWidget container;
    RecordingWindow window;
};

std::shared_ptr<TableKeyData> key(const std::string& text) {
    return std::make_shared<PlainKey>(text);
}

TEST_F(TablePanelTest, FilterDropsRowsOfAnotherShapeAndRowsThatDoNotMatch) {
    auto grid = makeGrid(6, {{"Name"}, {"Game"}, {"Seats", TableConstants::COL_INT}});
    auto panel = makePanel(grid);
    FilterItemOptionData filter;
    filter.setFilterItems({FilterItem(FilterConstants::OPERATION_EQUALS, "Holdem", std::nullopt, true),
                           FilterItem(FilterConstants::OPERATION_EQUALS, "ignored", std::nullopt, false),
                           FilterItem()});
    panel->setFilterValues(filter, false);
    panel->repopulate(rows({
        row(key("a"), {"Holdem", "x", "9"}),
        row(key("b"), {"Omaha", "x", "9"}),            // does not match
        row(key("c"), {"Holdem", "x"}),                // one cell short
        row(key("d"), {"Holdem", "x", "9", "extra"}),  // one cell over
        row(key("e"), {"holdem", "y", "6"}),
    }));
    EXPECT_EQ(column(panel->getTable(), 2), (std::vector<std::string>{"9", "6"}));
    EXPECT_EQ(panel->getItemAt(0)->getKey(), "a");
    EXPECT_EQ(panel->getItemAt(1)->getKey(), "e");
    // The unfiltered rows stay the panel's rows: dropping the filter shows them all.
    panel->setFilterValues(std::nullopt, true);
    EXPECT_EQ(panel->getTable()->rowCount(), 5);
}

TEST_F(TablePanelTest, RealMoneyRowsShowOnlyOnRealMoneySites) {
    const std::string play = LanguageMgr::text("00152");
    auto grid = makeGrid(2, {{"Name"}, {TableConstants::COLUMN_MONEY()}});
    struct Case {
        bool realMoneySite;
        std::vector<std::string> shown;
    };
    for (const Case& c : {Case{false, {"none", "p", "short"}}, Case{true, {"none", "p", "r", "short"}}}) {
        Casino::CASINO_REAL_MONEY = c.realMoneySite;
        auto panel = makePanel(grid);
        EXPECT_EQ(panel->getMoneyColumn(), 2);
        panel->repopulate(rows({row(key("p"), {"p", play}), row(key("r"), {"r", "Real Money"}),
                                row(key("none"), {"none", std::nullopt}), row(key("short"), {"short"})}));
        EXPECT_EQ(column(panel->getTable(), 0), c.shown) << "real money site " << c.realMoneySite;
    }
}

TEST_F(TablePanelTest, HeaderClicksSortByTheirColumnAndReverseOnTheSecondClick) {
    // Two default sort keys: by seats descending, then by name.
    auto grid = makeGrid(2, {{"Name"}, {"Seats", TableConstants::COL_INT}}, {2, 1}, {true, false});
    auto panel = makePanel(grid);
    auto other = makePanel(grid);
    auto list = rows({row(key("b"), {"b", "10"}), row(key("a"), {"a", "9"}), row(key("c"), {"c", "9"})});
    panel->repopulate(list);
    other->repopulate(list);
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"b", "a", "c"}));

    panel->headerClicked(1);  // another column: ascending by it, one key only
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(panel->getSortColumns(), std::vector<int32_t>{1});
    panel->headerClicked(1);  // the same column: descending
    EXPECT_EQ(column(panel->getTable(), 0), (std::vector<std::string>{"c", "b", "a"}));
    panel->headerClicked(2);  // numbers compare as numbers, ascending first
    EXPECT_EQ(column(panel->getTable(), 1), (std::vector<std::string>{"9", "9", "10"}));

    // A click reaches the panel through the widget's header too.
    emit panel->getTable()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(column(panel->getTable(), 1), (std::vector<std::string>{"10", "9", "9"}));

    // The definition and the other grid built from it keep their own order.
    EXPECT_EQ(grid->getSortColumns(), (std::vector<int32_t>{2, 1}));
    other->refresh();
    EXPECT_EQ(column(other->getTable(), 0), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(TablePanelTest, PlaceholderUntilTheFirstRowsAndClearEmptiesTheGrid) {
    auto panel = makePanel(makeGrid(2, {{"Name"}, {"Game"}}));
    ASSERT_TRUE(panel->hasLoadingRow());
    EXPECT_EQ(column(panel->getTable(), 0), std::vector<std::string>{LanguageMgr::text("00405") + "..."});
    EXPECT_EQ(panel->getItemAt(0), nullptr);

    panel->repopulate(rows({row(key("a"), {"a", "x"})}));
    EXPECT_FALSE(panel->hasLoadingRow());
    EXPECT_EQ(column(panel->getTable(), 0), std::vector<std::string>{"a"});

    panel->clear();
    EXPECT_EQ(panel->getTable()->rowCount(), 0);
    EXPECT_EQ(panel->getTableRowData(), nullptr);

    auto fresh = makePanel(makeGrid(2, {{"Name"}}));
    fresh->clear();  // the placeholder goes too
    EXPECT_EQ(fresh->getTable()->rowCount(), 0);
}

TEST_F(TablePanelTest, RowsAreReplacedInPlaceAndDecorationsFollowTheKey) {
    auto panel = makePanel(makeGrid(2, {{"Name"}, {"Game"}}));
    const QColor red(255, 0, 0);
    panel->repopulate(rows({row(std::make_shared<PlainKey>("a", red), {"a", "x"}), row(key("b"), {"b", "y"}),
                            row(key("c"), {"c", std::nullopt})}));
    GridView* table = panel->getTable();
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color(), red);
    table->selectRow(0);
    EXPECT_EQ(column(table, 1), (std::vector<std::string>{"x", "y", ""}));

    // Fewer rows: the first row is written over (keeping the selection), the
    // surplus removed, and a key without colours clears the colour the row had.
    panel->repopulate(rows({row(key("d"), {"d", "z"}), row(nullptr, {"e", std::nullopt})}));
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->currentRow(), 0);
    EXPECT_EQ(panel->getCurrentlySelectedItem()->getKey(), "d");
    EXPECT_EQ(column(table, 0), (std::vector<std::string>{"d", "e"}));
    EXPECT_EQ(column(table, 1), (std::vector<std::string>{"z", ""}));
    EXPECT_FALSE(table->model()->index(0, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_EQ(panel->getItemAt(1), nullptr);  // a row without a key is still shown
    EXPECT_EQ(panel->getItemAt(5), nullptr);
}

TEST_F(TablePanelTest, ResizeScalesTheDesignGeometryAndColumnsFitTheirHeadersAndValues) {
    // The second column is designed far narrower than its header.
    auto panel =
        makePanel(makeGrid(2, {{"Name", TableConstants::COL_STRING, 294}, {"Real Money Hands/hour", 1, 20}}));
    panel->resize(800, 600, 1024, 768);
    auto* table = panel->getTable();
    EXPECT_EQ(table->geometry(), QRect(266, 232, 752, 435));
    const QFontMetrics header = table->horizontalHeader()->fontMetrics();
    // The column at the left stays as designed (294 / 314 of 752 leaves room); the narrow one fits
    // its header.
    EXPECT_EQ(table->columnWidth(0), 376);
    EXPECT_GT(table->columnWidth(1), header.horizontalAdvance("Real Money Hands/hour"));

    // A value wider than its column widens it; the grid then scrolls rather than cut it.
    const std::string wide(120, 'W');
    panel->repopulate(rows({row(key("a"), {wide, "9"})}));
    EXPECT_GT(table->columnWidth(0), table->fontMetrics().horizontalAdvance(QString::fromStdString(wide)));
}

// A row whose key shows an image before its first cell (a waiting list's clock, a lock).
class ImageKey : public PlainKey {
public:
    using PlainKey::PlainKey;
    std::shared_ptr<QPixmap> getRowImage(gaming::client::LobbyPanelQueries*) const override {
        auto image = std::make_shared<QPixmap>(16, 16);
        image->fill(Qt::blue);
        return image;
    }
};

TEST_F(TablePanelTest, AColumnFitsTheImageBeforeItsTextToo) {
    auto panel = makePanel(makeGrid(2, {{"T", TableConstants::COL_STRING, 40}, {"Game", 1, 548}}));
    panel->resize(800, 600, 800, 600);
    auto* table = panel->getTable();
    const std::string name = "Quiet Orchard";
    panel->repopulate(rows({row(key("a"), {name, "x"})}));
    const int textOnly = table->columnWidth(0);
    EXPECT_GT(textOnly, table->fontMetrics().horizontalAdvance(QString::fromStdString(name)));
    panel->repopulate(rows({row(std::make_shared<ImageKey>("a"), {name, "x"})}));
    EXPECT_GE(table->columnWidth(0), textOnly + 16);
}

TEST_F(TablePanelTest, AColumnTooNarrowTakesItsRoomFromTheColumnsAtItsRight) {
    // The columns fill the grid's design width of 588.
    auto panel =
        makePanel(makeGrid(2, {{"Real Money Hands/hour", TableConstants::COL_STRING, 20}, {"Name", 1, 568}}));
    panel->resize(800, 600, 1024, 768);
    auto* table = panel->getTable();
    const QFontMetrics header = table->horizontalHeader()->fontMetrics();
    EXPECT_GT(table->columnWidth(0), header.horizontalAdvance("Real Money Hands/hour"));
    EXPECT_LT(table->columnWidth(1), 726);  // 568 / 588 of 752, less what the first one took
    // The grid keeps its width: no scrolling for a header that fits once the room is shared.
    EXPECT_NEAR(table->columnWidth(0) + table->columnWidth(1), 25 + 726, 2);
}

TEST_F(TablePanelTest, TextsANarrowGridCannotHoldAtItsFontFitAtASmallerOneBeforeItScrolls) {
    auto panel = makePanel(
        makeGrid(3, {{"Table", TableConstants::COL_STRING, 196}, {"Game", 1, 196}, {"Waiting", 2, 196}}));
    panel->resize(800, 600, 800, 600);
    auto* table = panel->getTable();
    const QFont designed = table->font();
    ASSERT_GT(designed.pointSize(), 8);
    const int inner = table->width() - 2 * table->frameWidth();
    // Each value a little wider than a third of the grid at its own font, but not at two points
    // less.
    std::string value;
    while (QFontMetrics(designed).horizontalAdvance(QString::fromStdString(value)) < inner / 3 + 10)
        value += 'M';
    panel->repopulate(rows({row(key("a"), {value, value, value})}));
    EXPECT_LT(table->font().pointSize(), designed.pointSize());
    // No wider than designed: the grid does not scroll.
    EXPECT_LE(table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2), std::max(inner, 588));
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(table->columnWidth(c),
                  table->fontMetrics().horizontalAdvance(QString::fromStdString(value)));

    // Short values again: the grid's own font comes back.
    panel->repopulate(rows({row(key("a"), {"x", "y", "z"})}));
    EXPECT_EQ(table->font().pointSize(), designed.pointSize());
}

// Columns designed to fill the grid, with texts that fit them: the grid's frame takes a little of
// that width, and the columns give it up rather than make the grid scroll sideways.
TEST_F(TablePanelTest, ColumnsDesignedToFillTheGridLeaveRoomForItsFrame) {
    auto panel = makePanel(
        makeGrid(3, {{"Table", TableConstants::COL_STRING, 196}, {"Game", 1, 196}, {"Waiting", 2, 196}}));
    panel->resize(800, 600, 800, 600);
    panel->repopulate(rows({row(key("a"), {"Copper Kettle", "PL Texas Hold'em", "0"})}));
    auto* table = panel->getTable();
    ASSERT_GT(table->frameWidth(), 0);
    const int inner = table->width() - 2 * table->frameWidth();
    EXPECT_LE(table->columnWidth(0) + table->columnWidth(1) + table->columnWidth(2), inner);
    // The leftmost columns keep their designed width; the room comes off the rightmost.
    EXPECT_EQ(table->columnWidth(0), 196);
    EXPECT_LT(table->columnWidth(2), 196);
}

TEST_F(TablePanelTest, SavedFilterOfTheGridIsAppliedAtConstruction) {
    hubtest::TempDir dir("tablepanels_filter");
    hubtest::TestHub hub(dir.path);
    FilterItemOptionData saved;
    saved.setFilterItems({FilterItem(FilterConstants::OPERATION_EQUALS, "a", std::nullopt, true)});
    hub.getOptionsData()->setTableFilter({{"6", saved}});

    auto filtered = makePanel(makeGrid(6, {{"Name"}}), &hub);
    auto unfiltered = makePanel(makeGrid(7, {{"Name"}}), &hub);
    ASSERT_TRUE(filtered->getFilterValues().has_value());
    EXPECT_EQ(*filtered->getFilterValues(), saved);
    EXPECT_FALSE(unfiltered->getFilterValues().has_value());
    auto list = rows({row(key("a"), {"a"}), row(key("b"), {"b"})});
    filtered->repopulate(list);
    unfiltered->repopulate(list);
    EXPECT_EQ(column(filtered->getTable(), 0), std::vector<std::string>{"a"});
    EXPECT_EQ(unfiltered->getTable()->rowCount(), 2);
}

TEST_F(TablePanelTest, DoubleClickReportsTheSelectedRowToTheWindow) {
    auto panel = makePanel(makeGrid(44, {{"Name"}}));
    panel->repopulate(rows({row(key("a"), {"a"}), row(key("b"), {"b"})}));
    emit panel->getTable()->cellDoubleClicked(0, 0);  // nothing selected yet
    selectRow(panel->getTable(), 1);
    EXPECT_EQ(panel->getCurrentlySelectedItem()->getKey(), "b");
    emit panel->getTable()->cellDoubleClicked(1, 0);
    ASSERT_EQ(window.clicks.size(), 2u);
    EXPECT_EQ(window.clicks[0].second, nullptr);
    EXPECT_EQ(window.clicks[1].first, 44);
    EXPECT_EQ(window.clicks[1].second->getKey(), "b");
}

TEST_F(TablePanelTest, GridOverAMoviePanelReportsDoubleClicksToIt) {
    auto movie = std::make_shared<GridHoldingPanel>();
    auto panel =
        std::make_shared<FlashTablePanel>(movie, nullptr, &container, makeGrid(5, {{"Name"}}), nullptr);
    EXPECT_EQ(panel->getLobbyQueries(), std::static_pointer_cast<gaming::client::LobbyPanelQueries>(movie));
    panel->repopulate(rows({row(key("a"), {"a"})}));
    selectRow(panel->getTable(), 0);
    emit panel->getTable()->cellDoubleClicked(0, 0);
    EXPECT_EQ(movie->clicks, (std::vector<std::pair<int32_t, std::string>>{{5, "a"}}));
}

TEST_F(TablePanelTest, RepopulatesFromAnotherThreadShowTheLastRowsInOrder) {
    auto panel = std::make_shared<FlashTablePanel>(
        nullptr, nullptr, &container, makeGrid(2, {{"Name"}, {"N", TableConstants::COL_INT}}), nullptr);
    constexpr int CALLS = 40;
    std::thread refresher([&] {
        for (int i = 1; i <= CALLS; ++i) {
            std::vector<TableRow> list;
            for (int k = 0; k < i % 7 + 1; ++k)
                list.push_back(row(key(std::to_string(k)), {"r", std::to_string(i)}));
            panel->repopulate(rows(std::move(list)));
        }
        panel->show(true);
    });
    refresher.join();
    ASSERT_TRUE(await([&] { return panel->isTableVisible(); }));
    EXPECT_TRUE(panel->getTable()->isVisibleTo(&container));
    const int last = CALLS % 7 + 1;
    EXPECT_EQ(panel->getTable()->rowCount(), last);
    EXPECT_EQ(column(panel->getTable(), 1), std::vector<std::string>(last, std::to_string(CALLS)));
    EXPECT_EQ(panel->getTableRowData()->size(), static_cast<size_t>(last));

    panel->show(false);
    EXPECT_FALSE(panel->isTableVisible());
    EXPECT_FALSE(panel->getTable()->isVisibleTo(&container));
}

TEST_F(TablePanelTest, TasksOfADisposedPanelFindNothing) {
    auto panel =
        std::make_shared<FlashTablePanel>(nullptr, nullptr, &container, makeGrid(2, {{"Name"}}), nullptr);
    std::thread([&] { panel->repopulate(rows({row(key("a"), {"a"})})); }).join();
    panel->dispose();
    EXPECT_EQ(panel->getTable(), nullptr);
    std::weak_ptr<FlashTablePanel> weak = panel;
    std::thread([&] { panel->repopulate(rows({row(key("b"), {"b"})})); }).join();
    panel.reset();
    QApplication::processEvents();
    EXPECT_TRUE(weak.expired());
}

}  // namespace
