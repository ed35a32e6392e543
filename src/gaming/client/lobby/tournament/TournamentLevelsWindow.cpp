/*
 * Lays out a dialog for one tournament's levels, fetches the listing on a worker thread and turns
 * its text into grid rows. Opening goes through display, which sizes the dialog, rebuilds the grid
 * if the columns differ, shows it and starts a fetch, then waits in a nested event loop until the
 * dialog is hidden. The game group and the fixed-limit flag together choose the headers, cell
 * order and widths, which have to agree with one another. A shared generation counter lets a
 * worker find out that its result has been superseded.
 */
#include "gaming/client/lobby/tournament/TournamentLevelsWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/tournament/HidingDialog.h"
#include "gaming/client/lobby/tournament/TournamentLevelKeyData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableControl.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

namespace {

using TC = TableConstants;

const GameType* orHoldem(const GameType* type) {
    return type ? type : &GameType::TEXAS_HOLDEM_MTT;
}

bool isFixed(const std::string& limit) {
    return limit == "F";
}

}  // namespace

// Types are compared by address, so callers have to pass the shared GameType constants; a copy of
// a stud type would land in BLIND. Null matches nothing and gives BLIND too.
TournamentLevelsWindow::Group TournamentLevelsWindow::groupOf(const GameType* type) {
    for (const GameType* mixed : {&GameType::HORSE_MTT, &GameType::HOSE_MTT, &GameType::SHOE_MTT,
                                  &GameType::HAR_MTT, &GameType::RASH_MTT})
        if (type == mixed) return Group::MIXED;
    for (const GameType* stud : {&GameType::SEVEN_CARD_STUD_MTT, &GameType::SEVEN_CARD_STUD_HILO_MTT,
                                 &GameType::RAZZ_MTT, &GameType::FIVE_CARD_STUD_MTT})
        if (type == stud) return Group::STUD;
    // Every other game, ring-game hold'em included, shows the blind columns.
    return Group::BLIND;
}

// The names have to keep the length and order of cellOrder for the same arguments, because a row's
// cells are matched to the columns by position. The result has four to seven names, the counts for
// which createLevelTable has widths.
std::vector<std::string> TournamentLevelsWindow::columnNames(Group group, bool fixedLimit) {
    std::vector<std::string> names;
    switch (group) {
        case Group::MIXED:
            names = {TC::COLUMN_LEVEL(),     TC::COLUMN_ANTE(),     TC::COLUMN_SMALL_BLIND(),
                     TC::COLUMN_STUD_ANTE(), TC::COLUMN_BRING_IN(), TC::COLUMN_BB_MIN_BET()};
            break;
        case Group::STUD:
            names = {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_BRING_IN(), TC::COLUMN_MIN_BET()};
            break;
        case Group::BLIND:
            names = {TC::COLUMN_LEVEL(), TC::COLUMN_ANTE(), TC::COLUMN_SMALL_BLIND(),
                     fixedLimit ? TC::COLUMN_BB_MIN_BET() : TC::COLUMN_BIG_BLIND()};
            break;
    }
    if (fixedLimit) names.push_back(TC::COLUMN_MAX_BET());
    return names;
}

// The numbers index the eight cells of a listing line. For a line a^b^c^d^e^f^g^h, BLIND without a
// fixed limit gives a, d, b, c, and a fixed limit appends h as the maximum bet. A change here
// needs the same change in columnNames.
std::vector<int> TournamentLevelsWindow::cellOrder(Group group, bool fixedLimit) {
    std::vector<int> order;
    switch (group) {
        case Group::MIXED:
            order = {0, 3, 1, 4, 5, 6};
            break;
        case Group::STUD:
            order = {0, 4, 5, 6};
            break;
        case Group::BLIND:
            order = {0, 3, 1, 2};
            break;
    }
    if (fixedLimit) order.push_back(7);
    return order;
}

// BLIND and STUD share a width because both have four columns, or five with a fixed limit. A
// different column count or width has to be matched here.
int TournamentLevelsWindow::shellWidth(Group group, bool fixedLimit) {
    if (group == Group::MIXED) return fixedLimit ? 464 : 399;
    return fixedLimit ? 334 : 267;
}

// Levels are separated by "#" and their cells by "^". With BLIND and no fixed limit,
// "1^10^20^5^0^0^0^0" becomes the row 1, 5, 10, 20. It works on its arguments alone and touches no
// window state, which lets the refresh worker call it.
TablePanel::Rows TournamentLevelsWindow::parseLevels(const std::string& text, Group group, bool fixedLimit) {
    TablePanel::Rows rows;
    const std::vector<int> order = cellOrder(group, fixedLimit);
    for (const auto& line : StringUtils::split(text, "#")) {
        if (!line) continue;
        const auto cells = StringUtils::split(*line, "^");
        // The exact count keeps the indexes from cellOrder, which go up to 7, within the line; a
        // line of another length is skipped and the rest are still read.
        if (cells.size() != 8) continue;
        TableRow row;
        row.key = std::make_shared<TournamentLevelKeyData>();
        for (int cell : order) row.cells.push_back(cells[cell]);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The width and height arguments are ignored, since the size follows from the game and limit. A
// failure while building is logged and not passed on, so the shell, button or grid may be null
// afterwards and the other methods test for that.
TournamentLevelsWindow::TournamentLevelsWindow(GameClient* client, QWidget* parentShell, int, int,
                                               const GameType* type, std::optional<std::string> limit)
    : ClientWindow(client ? client->getDisplay() : nullptr, parentShell), client(client) {
    gameType = orHoldem(type);
    gameLimitType = limit.value_or("N");
    // The exception for a missing list manager is thrown on the worker, where refreshLevelDetails
    // catches and logs it.
    levelSource = [](int32_t id) -> std::optional<std::string> {
        auto lists = GameListMgr::getInstance();
        if (!lists) throw std::runtime_error("No game-list connection for the tournament levels");
        return lists->getTournamentLevels(id);
    };
    try {
        // The dialog's callback and the close button both lead to show(false), which clears the
        // displayed flag and so ends the wait in open.
        shell = new HidingDialog(parentShell, [this] { show(false); });
        shell->setObjectName("tournamentLevelsWindow");
        shell->setWindowTitle(QString::fromStdString(LanguageMgr::text("00539")));
        if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
        DialogFrame::useStandardColours(shell);
        closeButton = new QPushButton(QString::fromStdString(LanguageMgr::text("00129")), shell);
        closeButton->setObjectName("close");
        QObject::connect(closeButton.data(), &QPushButton::clicked, shell.data(), [this] { show(false); });
        // The button has to exist by now, because the resize also places it.
        resizeForGameLimitType(gameType, gameLimitType);
        createLevelTable(gameType, gameLimitType);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

TournamentLevelsWindow::~TournamentLevelsWindow() {
    // A fetch still waiting for the server finds the window gone and drops what it gets.
    ++*refreshGeneration;
    if (tournamentLevels) tournamentLevels->dispose();
    if (shell) shell->deleteLater();
}

void TournamentLevelsWindow::setLevelSource(LevelSource source) {
    levelSource = std::move(source);
}

// Centres the dialog over its parent, 50 pixels below the middle. With a parent at (100, 0) of
// 1000 by 800 and a width of 267, the dialog goes to x = 100 + 733 / 2 = 466 and y = 0 + 200 + 50
// = 250, and the button to x = 133 - 40 = 93.
void TournamentLevelsWindow::resizeForGameLimitType(const GameType* type, const std::string& limit) {
    if (!shell) return;
    const int width = shellWidth(groupOf(type), isFixed(limit));
    shell->setFixedSize(width, HEIGHT);
    if (QWidget* parent = getParentShell()) {
        const QRect r = parent->geometry();
        shell->move(r.x() + (r.width() - width) / 2, r.y() + (r.height() - HEIGHT) / 2 + 50);
    }
    if (closeButton)
        closeButton->setGeometry(width / 2 - CLOSE_BUTTON_WIDTH / 2, CLOSE_BUTTON_Y, CLOSE_BUTTON_WIDTH,
                                 CLOSE_BUTTON_HEIGHT);
}

void TournamentLevelsWindow::createLevelTable(const GameType* type, const std::string& limit) {
    if (!shell) return;
    const Group group = groupOf(type);
    const bool fixed = isFixed(limit);
    std::vector<std::string> names = columnNames(group, fixed);
    const size_t n = names.size();
    std::vector<int32_t> widths;
    // Each list needs one width per column. The sums are 242, 309, 374 and 439, each 17 less than
    // the grid's width, which is the shell width less 8: for four columns 267 - 8 = 259.
    if (n == 4) widths = {47, 65, 65, 65};
    if (n == 5) widths = {47, 65, 65, 67, 65};
    if (n == 6) widths = {47, 65, 65, 65, 67, 65};
    if (n == 7) widths = {47, 65, 65, 65, 65, 67, 65};
    std::vector<int32_t> types(n, TC::COL_DECIMAL);
    types[0] = TC::COL_INT;
    const TC::Dimensions dimensions{330, shellWidth(group, fixed) - 8, 2, 0};
    auto data = std::make_shared<TableData>(
        TC::TOURNAMENT_LEVELS_ID, dimensions, std::move(names), std::move(widths), std::move(types),
        std::vector<int32_t>(n, TC::LEFT), std::vector<std::vector<int32_t>>(n), std::vector<int32_t>{1},
        std::vector<bool>{false}, TableDefinitions::getTooltipText(TC::TOURNAMENT_LEVELS_ID).value_or(""),
        std::make_shared<TableControl>(), std::nullopt);
    if (tournamentLevels) tournamentLevels->dispose();
    tournamentLevels = std::make_shared<DialogTablePanel>(this, shell, client, data, shell);
    if (GridView* table = tournamentLevels->getTable())
        table->setGeometry(dimensions[TC::DIMENSION_XPOS], dimensions[TC::DIMENSION_YPOS],
                           dimensions[TC::DIMENSION_WIDTH], dimensions[TC::DIMENSION_HEIGHT]);
    tournamentLevels->show(true);
}

// The flag is set before the shell is tested, so isDisplayed and the loop in open follow the
// request even without a dialog.
void TournamentLevelsWindow::show(bool visible) {
    displayed = visible;
    if (!shell) return;
    if (visible) {
        shell->show();
        shell->raise();
        shell->activateWindow();
    } else {
        shell->hide();
    }
}

void TournamentLevelsWindow::display(int32_t id, const GameType* type, std::optional<std::string> limit) {
    type = type ? type : &GameType::TEXAS_HOLDEM;
    const std::string limitType = limit.value_or("N");
    resizeForGameLimitType(type, limitType);
    // This compares with the game shown last, so it has to run before the members are overwritten
    // below. Going from limit "N" to "P" keeps the grid but still fetches; going from "N" to "F"
    // also rebuilds it for the extra column.
    const bool columnsChanged =
        groupOf(type) != groupOf(gameType) || isFixed(limitType) != isFixed(gameLimitType);
    if (columnsChanged) createLevelTable(type, limitType);
    // Showing comes before the fetch because refreshLevelDetails returns at once while the window
    // is not displayed. It also reads the level id, game and limit from the members, so these are
    // stored before the call.
    show(true);
    if (levelId == -1 || id != levelId || type != gameType || limitType != gameLimitType) {
        levelId = id;
        gameType = type;
        gameLimitType = limitType;
        if (tournamentLevels) tournamentLevels->repopulate(nullptr);
        refreshLevelDetails(id);
    }
}

void TournamentLevelsWindow::open(int32_t id, const std::optional<std::string>&, const GameType* type,
                                  std::optional<std::string> limit) {
    display(id, type, std::move(limit));
    // The details window waits here while the player reads the levels.
    while (displayed.load() && shell && shell->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // Brings the flag back in step when the dialog was hidden without going through show.
    show(false);
}

// The argument is not used; the stored level id decides what is fetched. The worker gets copies
// and no pointer to the window, so it can outlast it.
void TournamentLevelsWindow::refreshLevelDetails(int32_t) {
    if (!displayed.load() || levelId == -1) return;
    // The UI thread never waits for the server: an earlier fetch still under way is left to end
    // on its own, and only the newest one fills the grid.
    const uint64_t generation = ++*refreshGeneration;
    // Sharing ownership of the counter keeps it readable for the worker after the window is
    // destroyed.
    std::shared_ptr<const std::atomic<uint64_t>> latest = refreshGeneration;
    const int32_t id = levelId;
    const Group group = groupOf(gameType);
    const bool fixed = isFixed(gameLimitType);
    std::weak_ptr<DialogTablePanel> weakGrid = tournamentLevels;
    LevelSource source = levelSource;
    auto thread = ClientThread::startNew(
        "TournamentLevelsWindow (refreshLevelDetails)", client,
        [id, group, fixed, weakGrid, source, latest, generation] {
            try {
                const std::optional<std::string> text = source(id);
                // Tested after the source returns, as that is the long wait. If fetch 1 is still
                // waiting when fetch 2 starts, the counter reads 2 and fetch 1 drops its text.
                if (!text || latest->load() != generation) return;
                if (auto grid = weakGrid.lock())
                    grid->repopulate(
                        std::make_shared<const TablePanel::Rows>(parseLevels(*text, group, fixed)));
            } catch (const std::exception& e) {
                LogMgr::writeToLog(e);
            }
        });
    refreshThreads.add(std::move(thread));
}

void TournamentLevelsWindow::joinRefresh() {
    refreshThreads.joinAll();
}

// Raising the generation makes pending fetches drop their results, and clearing the flag ends a
// wait in open. Resetting the grid keeps the destructor from disposing it a second time.
void TournamentLevelsWindow::dispose() {
    ++*refreshGeneration;
    displayed = false;
    if (tournamentLevels) tournamentLevels->dispose();
    tournamentLevels.reset();
    if (shell) shell->deleteLater();
}

}  // namespace gaming::client
