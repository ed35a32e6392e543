/*
 * Shows one tournament in a dialog that is hidden and reused: labels, three grids and the buttons
 * that act on it. open stores the tournament's ids and starts a fetch on a client thread, which
 * hands its record to the UI thread, where updateFromDetails fills the labels and grids and sets
 * the buttons. Work posted this way holds a weak pointer and is dropped once the window is gone or
 * disposed, so the window must be owned by a shared_ptr. Registering, deregistering and watching
 * tables all go through the lobby panel, and failures there are logged, not passed on.
 */
#include "gaming/client/lobby/tournament/TournamentDetailsWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/tournament/HidingDialog.h"
#include "gaming/client/lobby/tournament/TournamentDetailsTableControl.h"
#include "gaming/client/lobby/tournament/TournamentLevelsWindow.h"
#include "gaming/client/lobby/tournament/TournamentPlayersKeyData.h"
#include "gaming/client/lobby/tournament/TournamentResultsKeyData.h"
#include "gaming/client/lobby/tournament/TournamentTableListKeyData.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableData.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

using TC = TableConstants;

// One shown value: its caption's key, the field name, the column (0 left,
// 1 right), the row's y and the value's width.
struct Place {
    const char* captionKey;
    // Serves as the key in fields and as the value label's object name, so it must be unique and
    // match the names used by setValue and setShown.
    const char* name;
    int column;
    int y;
    int width;
    // 30 leaves room for the description, which is the one value that wraps; the others are 15
    // high.
    int height;
};

// Several entries share a column and a y on purpose: regStart, playersBeforeStart and currentLevel
// all sit in the right column at 122. applyVisibility has to keep at most one of such a group
// visible, so a new entry in a shared place needs a rule there.
const std::vector<Place>& places() {
    static const std::vector<Place> all{
        {"00252", "tournamentDescription", 0, 5, 393, 30},
        {"00247", "tournamentBuyIn", 0, 37, 393, 15},
        {"00548", "tournamentEntryFee", 0, 54, 393, 15},
        {"00549", "numRegistered", 0, 71, 145, 15},
        {"00550", "playersRemaining", 1, 71, 145, 15},
        {"00551", "tableType", 0, 88, 145, 15},
        {"00552", "limitType", 1, 88, 145, 15},
        {"00553", "minPlayers", 0, 105, 145, 15},
        {"00554", "maxPlayers", 1, 105, 145, 15},
        {"00255", "status", 0, 122, 181, 15},
        {"00555", "regStart", 1, 122, 145, 15},
        {"00556", "playersBeforeStart", 1, 122, 145, 15},
        {"00557", "currentLevel", 1, 122, 145, 15},
        {"00558", "addonsAllowed", 0, 139, 145, 15},
        {"00559", "regEnd", 1, 139, 145, 15},
        {"00560", "nextLevel", 1, 139, 145, 15},
        {"00561", "currentAddons", 0, 156, 145, 15},
        {"00251", "startTime", 1, 156, 145, 15},
        {"00562", "nextLevelStart", 1, 156, 145, 15},
        {"00563", "rebuysAllowed", 0, 173, 145, 15},
        {"00564", "nextBreakTime", 1, 173, 145, 15},
        {"00565", "currentRebuys", 0, 190, 145, 15},
        {"00566", "breakStopTime", 1, 190, 145, 15},
        {"00567", "levels", 0, 207, 145, 15},
        {"00569", "compPointsEarned", 1, 207, 145, 15},
    };
    return all;
}

// The values that make sense while the tournament plays; applyVisibility shows and hides them as a
// group.
const std::vector<std::string> LEVEL_VALUES{"currentLevel", "nextLevel", "nextLevelStart", "nextBreakTime",
                                            "breakStopTime"};

// A grid definition of the shared table with the window's own row menu.
std::shared_ptr<TableData> withControl(int32_t gridId, std::shared_ptr<TableControl> control) {
    // The definition is shared, so it is not changed: a new TableData repeats its parts and
    // differs in the control alone.
    auto base = TableDefinitions::getTableData(gridId);
    // A missing definition ends build, and the constructor logs the error.
    if (!base) throw std::runtime_error("No grid definition " + std::to_string(gridId));
    if (!control) return base;
    return std::make_shared<TableData>(
        base->getId(), base->getDimensions(), base->getColumnNames(), base->getColumnWidths(),
        base->getColumnTypes(), base->getColumnAlignments(), base->getFilters(), base->getSortColumns(),
        base->getReverseSort(), base->getTooltipText(), std::move(control), base->getValidGameTypes());
}

std::string orEmpty(const std::optional<std::string>& s) {
    return s.value_or("");
}

std::string dateText(const std::optional<DateUtils::Date>& date) {
    return DateUtils::convertDateTimeForTournamentDetails(date).value_or("");
}

// A description may be a status key or free text such as a level's stakes; a text without a known
// key is shown as it is.
std::string levelText(const std::optional<std::string>& desc) {
    if (!desc || desc->empty()) return "";
    return GameStatusType::textFromKey(*desc).value_or(*desc);
}

}  // namespace

// ---- Row contents ----

std::string TournamentDetailsWindow::shortAmount(const Decimal& amount) {
    // Drops the decimals when they are all zeros: "1500.00" becomes "1500", while "12.50" stays as
    // it is and "100" has no point to cut at.
    std::string s = amount.toString();
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return s;
    if (s.find_first_not_of('0', dot + 1) == std::string::npos) return s.substr(0, dot);
    return s;
}

std::string TournamentDetailsWindow::localiseLevelWords(const std::string& value) {
    // The match is on the exact English words, capital included. The second replacement works on
    // the result of the first, so a text with both words has both replaced.
    std::string out = StringUtils::replaceAll(value, std::string("Hands"), LanguageMgr::text("00662"));
    return StringUtils::replaceAll(out, std::string("Minutes"), LanguageMgr::text("00167"));
}

// Describes an add-on or rebuy allowance. A count of 2 with 1000.00 chips at 10.00 gives "2 (1000
// ... $10)", where the dots stand for a word from the language texts.
std::string TournamentDetailsWindow::extrasText(int32_t count, const std::optional<Decimal>& chips,
                                                const std::optional<Decimal>& price) {
    if (count == 0) return LanguageMgr::text("00460");
    // A negative count is not a quantity and is shown as a fixed text.
    std::string out = count < 0 ? LanguageMgr::text("00544") : std::to_string(count);
    if (chips)
        out += " (" + shortAmount(*chips) + " " + LanguageMgr::text("00656") + " $" +
               (price ? shortAmount(*price) : std::string("0")) + ")";
    return out;
}

// Makes the rows of the tables grid. The key holds what is needed to open the table, as instance,
// server and type name joined by "|", for example "7001|3|null"; handleJoinTournamentTable splits
// it again, so the order must be the same in both.
TablePanel::Rows TournamentDetailsWindow::tableRows(const TournamentDetailsData& details,
                                                    const GameType* type) {
    TablePanel::Rows rows;
    // Without a type the word "null" fills the place, so that the key still has three parts.
    const std::string typeName = type ? type->getGameTypeName() : std::string("null");
    for (const TournamentMTListData& t : details.tables) {
        TableRow row;
        row.key = std::make_shared<TournamentTableListKeyData>(
            std::to_string(t.gameInstanceID) + "|" + std::to_string(t.gameServerID) + "|" + typeName);
        // The cells follow the order of the grid's columns. A stack that is not known stays
        // without a value and does not turn into 0.
        row.cells = {t.name, std::to_string(t.numPlayers),
                     t.highStack ? std::optional<std::string>(shortAmount(*t.highStack)) : std::nullopt,
                     t.lowStack ? std::optional<std::string>(shortAmount(*t.lowStack)) : std::nullopt};
        rows.push_back(std::move(row));
    }
    return rows;
}

// The place is both the row's key and its first cell; the rows keep the order of the prize list.
TablePanel::Rows TournamentDetailsWindow::prizeRows(const TournamentDetailsData& details) {
    TablePanel::Rows rows;
    for (const auto& prize : details.getPrizes()) {
        TableRow row;
        row.key = std::make_shared<TournamentResultsKeyData>(prize.place);
        row.cells = {prize.place, prize.prize};
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lists those still playing first, numbered from 1, and then the finished ones with their final
// position, so the first column changes its meaning between the two parts.
TablePanel::Rows TournamentDetailsWindow::playerRows(const TournamentDetailsData& details) {
    TablePanel::Rows rows;
    int number = 0;
    for (const auto& p : details.players) {
        TableRow row;
        // The key is the number of the player's table, which handleJoinTournamentTable looks up
        // among the tables of the last update.
        row.key = std::make_shared<TournamentPlayersKeyData>(std::to_string(p.table));
        row.cells = {std::to_string(++number), p.userNickname,
                     p.chips ? std::optional<std::string>(shortAmount(*p.chips)) : std::nullopt};
        rows.push_back(std::move(row));
    }
    for (const auto& r : details.results) {
        TableRow row;
        // A finished player has no table to watch; handleJoinTournamentTable ignores the key "0".
        row.key = std::make_shared<TournamentPlayersKeyData>("0");
        std::string won;
        const bool coupon = r.couponDescription && !r.couponDescription->empty();
        // Winnings of 50.00 with a coupon named Seat read "$50 (Seat)", a coupon alone reads
        // "Seat", and neither leaves the cell empty.
        if (r.winnings) {
            won = "$" + shortAmount(*r.winnings);
            if (coupon) won += " (" + *r.couponDescription + ")";
        } else if (coupon) {
            won = *r.couponDescription;
        }
        row.cells = {std::to_string(r.positionFinished), r.userNickname, won};
        rows.push_back(std::move(row));
    }
    return rows;
}

// ---- Building ----

TournamentDetailsWindow::TournamentDetailsWindow(GameClient* client, QWidget* parentShell, int width,
                                                 int height)
    : ClientWindow(client ? client->getDisplay() : nullptr, parentShell), client(client) {
    // The fetch is held in a function member, so refreshTournamentDetails does not depend on where
    // the details come from. It runs on the fetch thread, which catches and logs the exception
    // thrown here.
    detailsSource = [](int64_t instanceId, int64_t number) -> std::optional<TournamentDetailsData> {
        auto lists = GameListMgr::getInstance();
        if (!lists) throw std::runtime_error("No game-list connection for the tournament details");
        return lists->getMTTournamentDetails(instanceId, number);
    };
    // A failure while building is logged and the object lives on with some of its widgets unset.
    // This is one reason the methods below test shell, the buttons and the grids before using
    // them.
    try {
        build(width, height);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

TournamentDetailsWindow::~TournamentDetailsWindow() {
    // After dispose the grid pointers are already empty and this loop does nothing; it matters
    // when the window is destroyed without dispose.
    for (auto* grid : {&tournamentTables, &tournamentPrizes, &tournamentPlayers})
        if (*grid) (*grid)->dispose();
    // Qt deletes the object once, however often deleteLater is called, so a call made earlier by
    // dispose does no harm.
    if (shell) shell->deleteLater();
}

// Runs once, from the constructor. The two sizes are passed on to the levels window; this dialog
// has its own WIDTH and HEIGHT.
void TournamentDetailsWindow::build(int width, int height) {
    // The first callback goes through show(false) and not straight to hide, so that displayed is
    // cleared and the levels window closes too.
    shell = new HidingDialog(
        getParentShell(), [this] { show(false); },
        [] {
            // Reading the details keeps the lobby the active window, so its refresh goes on.
            auto mgr = WindowMgr::getInstance();
            if (auto lobbyWindow = mgr ? mgr->findFlashPanelWindow(FlashConstants::LOBBY_ID) : nullptr)
                mgr->setActiveWindow(lobbyWindow);
        });
    shell->setObjectName("tournamentDetailsWindow");
    shell->setWindowTitle(QString::fromStdString(LanguageMgr::text("00543")));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    // The children below are placed by absolute coordinates without a layout, so the dialog must
    // not be resized.
    shell->setFixedSize(WIDTH, HEIGHT);
    DialogFrame::useStandardColours(shell);
    // A first position in the middle of the screen, 50 pixels lower; placeOverLobby moves the
    // dialog again each time it is opened.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        shell->move(r.x() + (r.width() - WIDTH) / 2, r.y() + (r.height() - HEIGHT) / 2 + 50);
    }
    labelFont = std::make_unique<QFont>(QApplication::font());
    // A font defined in pixels reports a point size of -1 and is left as it is.
    if (labelFont->pointSize() > 0) labelFont->setPointSize(labelFont->pointSize() + 1);

    auto* details = new QWidget(shell);
    details->setGeometry(15, 15, 500, 242);
    // Without this Qt would not paint the background colour set in the palette below.
    details->setAutoFillBackground(true);
    QPalette dp = details->palette();
    dp.setColor(QPalette::Window, FlashConstants::TOURNAMENT_DETAILS_BACKGROUND);
    details->setPalette(dp);
    // Makes a caption and a value label for each place and files them under the place's name,
    // which is how valueLabel and setShown find them later.
    for (const Place& p : places()) {
        Field field;
        field.caption = new QLabel(QString::fromStdString(LanguageMgr::text(p.captionKey) + ": "), details);
        field.caption->setObjectName(QString("caption_") + p.name);
        field.caption->setGeometry(p.column == 0 ? 5 : 290, p.y, 90, 15);
        QPalette cp = field.caption->palette();
        cp.setColor(QPalette::WindowText, FlashConstants::STANDARD_FOREGROUND);
        field.caption->setPalette(cp);
        field.value = new QLabel(details);
        field.value->setObjectName(p.name);
        // The left values start at 102, and the widest in a shared row, the status with 181, ends
        // at 283, just before the right captions at 290.
        field.value->setGeometry(p.column == 0 ? 102 : 386, p.y, p.width, p.height);
        QPalette vp = field.value->palette();
        vp.setColor(QPalette::WindowText, FlashConstants::COLOR_WHITE);
        field.value->setPalette(vp);
        fields[p.name] = field;
    }
    fields["tournamentDescription"].value->setWordWrap(true);
    QLabel* levels = fields["levels"].value;
    levels->setCursor(Qt::PointingHandCursor);
    levels->setToolTip(QString::fromStdString(LanguageMgr::text("00568")));
    fields["compPointsEarned"].caption->setToolTip(QString::fromStdString(LanguageMgr::text("00570")));
    fields["compPointsEarned"].value->setToolTip(QString::fromStdString(LanguageMgr::text("00570")));
    // A click on the levels value opens the levels window.
    struct LevelsClick : QObject {
        std::function<void()> open;
        bool eventFilter(QObject*, QEvent* e) override {
            // Reacts to the release of a mouse button; the false returned below lets the label
            // handle the event as usual.
            if (e->type() == QEvent::MouseButtonRelease && open) open();
            return false;
        }
    };
    auto* click = new LevelsClick;
    // The filter belongs to the label it watches and is deleted with it.
    click->setParent(levels);
    click->open = [this] { openLevels(); };
    levels->installEventFilter(click);

    // The argument called key is the finished text, not a language key: the callers have already
    // looked it up.
    auto caption = [this](const std::string& key, int x, int y, int w, int h) {
        auto* label = new QLabel(QString::fromStdString(key), shell);
        label->setFont(*labelFont);
        label->setGeometry(x, y, w, h);
        return label;
    };
    caption(LanguageMgr::text("00541"), 15, 262, 285, 20);
    caption(LanguageMgr::text("00542"), 310, 262, 80, 20);
    // Starts empty and gets its text from updateFromDetails. It lies outside the fields map, so
    // valueLabel has a case for it.
    totalPayout = caption("", 406, 262, 110, 20);
    totalPayout->setObjectName("totalPayout");
    totalPayout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption(LanguageMgr::text("00540"), 525, 15, 240, 20);

    // The tables and players grids share this one control, while the prizes grid gets none because
    // its rows open nothing.
    auto control = std::make_shared<TournamentDetailsTableControl>(this);
    auto makeGrid = [&](int32_t id, std::shared_ptr<TableControl> c, QRect at) {
        auto grid =
            std::make_shared<DialogTablePanel>(this, shell, client, withControl(id, std::move(c)), shell);
        if (GridView* table = grid->getTable()) table->setGeometry(at);
        grid->show(true);
        return grid;
    };
    // The three ids are also what handleJoinTournamentTable uses to tell which grid a row came
    // from.
    tournamentTables = makeGrid(TC::TOURNAMENT_DETAILS_TABLES_ID, control, QRect(15, 282, 285, 160));
    tournamentPrizes = makeGrid(TC::TOURNAMENT_DETAILS_PRIZES_ID, nullptr, QRect(310, 282, 206, 160));
    tournamentPlayers = makeGrid(TC::TOURNAMENT_DETAILS_PLAYERS_ID, control, QRect(525, 35, 240, 407));

    auto button = [this](const std::string& label, const char* name, int x, int w) {
        auto* b = new QPushButton(QString::fromStdString(label), shell);
        b->setObjectName(name);
        b->setGeometry(x, 455, w, 20);
        return b;
    };
    closeButton = button(LanguageMgr::text("00129"), "close", 15, 80);
    refreshButton = button(LanguageMgr::text("00429"), "refresh", 110, 80);
    detailsAndResultsButton = button(LanguageMgr::text("00546") + "...", "detailsAndResults", 205, 160);
    detailsAndResultsButton->setFlat(true);
    detailsAndResultsButton->setCursor(Qt::PointingHandCursor);
    // Hidden until the first details arrive; updateFromDetails makes it visible.
    detailsAndResultsButton->hide();
    goToMyTableButton = button(LanguageMgr::text("00547"), "goToMyTable", 497, 80);
    // The three action buttons start disabled, because what the user may do is not known before
    // updateFromDetails has run.
    goToMyTableButton->setEnabled(false);
    deregisterButton = button(LanguageMgr::text("00422"), "deregister", 592, 80);
    deregisterButton->setEnabled(false);
    registerButton = button(LanguageMgr::text("00433"), "register", 687, 80);
    registerButton->setEnabled(false);
    // The three action buttons end where the players grid ends; a label longer than its button
    // (a language's "Leave Tournament") widens it to the left instead of being cut.
    int right = 687 + 80;
    // Goes from right to left, so that a wide button pushes the ones before it. With three widths
    // of 80 the positions stay 687, 592 and 497; if the first needs 100, it moves to 667 and the
    // next one to 572.
    for (QPushButton* b : {registerButton.data(), deregisterButton.data(), goToMyTableButton.data()}) {
        const int w = std::max(80, b->sizeHint().width());
        b->setGeometry(right - w, 455, w, 20);
        right -= w + 15;
    }
    registerButton->setFocus();
    // The dialog is the context of these connections, so Qt drops them when it is destroyed.
    QObject::connect(closeButton.data(), &QPushButton::clicked, shell.data(), [this] { show(false); });
    QObject::connect(refreshButton.data(), &QPushButton::clicked, shell.data(), [this] {
        // Turned off before the fetch so that repeated clicks do not start more of them.
        // updateFromDetails turns it on again while the tournament registers or plays.
        disableRefresh();
        refreshTournamentDetails();
    });
    QObject::connect(detailsAndResultsButton.data(), &QPushButton::clicked, shell.data(),
                     [this] { openDetailsAndResults(); });
    QObject::connect(goToMyTableButton.data(), &QPushButton::clicked, shell.data(),
                     [this] { goToMyTable(); });
    QObject::connect(deregisterButton.data(), &QPushButton::clicked, shell.data(), [this] { deregister(); });
    QObject::connect(registerButton.data(), &QPushButton::clicked, shell.data(),
                     [this] { registerTournament(); });

    tournamentLevels =
        std::make_shared<TournamentLevelsWindow>(client, shell, width, height, nullptr, std::nullopt);
}

// Returns null for an unknown name, and the callers test for that.
QLabel* TournamentDetailsWindow::valueLabel(const std::string& name) const {
    if (name == "totalPayout") return totalPayout.data();
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : it->second.value.data();
}

// Prefers the panel it was given, held weakly so that this window does not keep the lobby alive,
// and otherwise asks the client for its lobby. Returns null when there is neither.
std::shared_ptr<LobbyFlashPanel> TournamentDetailsWindow::lobbyPanel() const {
    if (auto panel = lobby.lock()) return panel;
    auto window = client ? client->getLobby() : nullptr;
    return window ? std::dynamic_pointer_cast<LobbyFlashPanel>(window->getLobbyFlashPanel()) : nullptr;
}

// Hands a task to the client's asynchronous runner without keeping the window alive meanwhile. It
// cannot be used from the constructor: weak_from_this is still empty there, and the task would be
// dropped.
void TournamentDetailsWindow::postUI(const std::string& name,
                                     std::function<void(TournamentDetailsWindow&)> task) {
    std::weak_ptr<TournamentDetailsWindow> weak = weak_from_this();
    GameClient::runAsAsync(name, [weak, task = std::move(task)] {
        // The locked pointer keeps the window in existence until the task has finished.
        auto self = weak.lock();
        // A task posted before the window was disposed finds nothing to update.
        if (self && self->shell && !self->disposed.load()) task(*self);
    });
}

// ---- Showing ----

void TournamentDetailsWindow::placeOverLobby() {
    // Centres the dialog on the parent shell with the same 50 pixel offset as build; without a
    // parent it stays where it was.
    QWidget* parent = getParentShell();
    if (!shell || !parent) return;
    const QRect r = parent->geometry();
    shell->move(r.x() + (r.width() - WIDTH) / 2, r.y() + (r.height() - HEIGHT) / 2 + 50);
}

// Shows the window for a tournament. The order matters: show comes before the refresh, which does
// nothing while the window is not displayed, and the new ids are compared with the old ones before
// they replace them.
void TournamentDetailsWindow::open(int64_t instanceId, int32_t serverId, int64_t number) {
    placeOverLobby();
    show(true);
    // -1 in all three ids means that no tournament has been opened yet, so there is nothing to
    // clear.
    const bool held = gameInstanceId.load() != -1 || gameNumber.load() != -1 || gameServerId.load() != -1;
    // Opening the same tournament again keeps its values on screen until the new ones arrive; a
    // different one clears them first.
    if (held && (instanceId != gameInstanceId.load() || serverId != gameServerId.load() ||
                 number != gameNumber.load()))
        clearAllFields();
    gameInstanceId = instanceId;
    gameServerId = serverId;
    gameNumber = number;
    refreshTournamentDetails();
}

void TournamentDetailsWindow::show(bool visible) {
    // Set even when there is no dialog, because refreshTournamentDetails and updateStanding go by
    // this flag and not by the widget.
    displayed = visible;
    // The levels window belongs to the tournament on show and must not stay open without it.
    if (!visible && tournamentLevels && tournamentLevels->isDisplayed()) tournamentLevels->show(false);
    if (!shell) return;
    if (visible) {
        shell->show();
        shell->raise();
        shell->activateWindow();
    } else {
        shell->hide();
    }
}

// Fetches the details on a thread of its own, because the source may wait for the server. A hidden
// window or one without a tournament fetches nothing.
void TournamentDetailsWindow::refreshTournamentDetails() {
    if (!displayed.load() || gameInstanceId.load() == -1 || gameNumber.load() == -1) return;
    // The ids and the source are copied here, so the thread has no need to touch the window, which
    // may change tournament or disappear while it waits.
    const int64_t instanceId = gameInstanceId.load();
    const int64_t number = gameNumber.load();
    std::weak_ptr<TournamentDetailsWindow> weak = weak_from_this();
    DetailsSource source = detailsSource;
    refreshThreads.start([&] {
        return ClientThread::startNew(
            "TournamentDetailsWindow (refreshTournamentDetails)", client, [weak, source, instanceId, number] {
                try {
                    auto details = source(instanceId, number);
                    // No details means no update: what is on screen stays.
                    if (!details) return;
                    // Only the UI thread holds the window:
                    // it may be gone by now.
                    GameClient::runAsAsync("TournamentDetailsWindow parseTableDetails", [weak, d = *details] {
                        auto self = weak.lock();
                        if (self && self->shell && !self->disposed.load()) self->updateFromDetails(d);
                    });
                } catch (const std::exception& e) {
                    // An exception must not leave the thread's function, so a failed fetch ends as
                    // a log entry.
                    LogMgr::writeToLog(e);
                }
            });
    });
}

void TournamentDetailsWindow::joinRefresh() {
    refreshThreads.joinAll();
}

// Takes a record that has already been read and posts a copy of it to updateFromDetails; no text
// is parsed here, and none is ignored.
void TournamentDetailsWindow::parseTableDetails(const std::optional<TournamentDetailsData>& details) {
    if (!details) return;
    postUI("TournamentDetailsWindow parseTableDetails",
           [d = *details](TournamentDetailsWindow& self) { self.updateFromDetails(d); });
}

// ---- Updating ----

void TournamentDetailsWindow::setShown(const std::string& name, bool visible) {
    auto it = fields.find(name);
    if (it == fields.end()) return;
    // Caption and value change together, since a caption left behind would show through in a place
    // used by another field.
    if (it->second.caption) it->second.caption->setVisible(visible);
    if (it->second.value) it->second.value->setVisible(visible);
}

// Sets text and tip in one step, so the tip never lags behind the value. An unknown name is
// ignored.
void TournamentDetailsWindow::setValue(const std::string& name, const std::string& value) {
    if (QLabel* label = valueLabel(name)) {
        label->setText(QString::fromStdString(value));
        // The fields are narrow: a long entry or prize text is read whole from its tip.
        label->setToolTip(label->text());
    }
}

// Decides which of the fields that share a place are visible. playing and registering come from
// the same state text and are not true together, which is what keeps currentLevel and
// playersBeforeStart from appearing at once.
void TournamentDetailsWindow::applyVisibility(bool sitAndGo, bool playing, bool registering) {
    for (const auto& name : LEVEL_VALUES) setShown(name, playing);
    if (sitAndGo) {
        for (const char* name : {"regStart", "regEnd", "startTime"}) setShown(name, false);
        // A sit-and-go that neither plays nor registers leaves playersRemaining as it was, so a
        // finished one goes on showing it.
        if (playing) {
            setShown("playersRemaining", true);
        } else if (registering) {
            setShown("playersRemaining", false);
        }
        // A sit-and-go starts when it has filled up, so the places still open take the spot of the
        // registration start time.
        setShown("playersBeforeStart", registering);
    } else {
        // Registration times share their places with the level values: they
        // give way while the tournament plays, so that the two never overlap.
        for (const char* name : {"regStart", "regEnd"}) setShown(name, !playing);
        setShown("startTime", !playing);
        setShown("playersRemaining", playing);
        setShown("playersBeforeStart", false);
    }
}

// Brings the window back to its empty look before another tournament's values arrive. The stored
// ids are not touched, because open and updateFromDetails compare against them.
void TournamentDetailsWindow::clearAllFields() {
    tournamentPlaying = false;
    tournamentRegistering = false;
    tournamentIsSitNGo = false;
    tournamentFull = false;
    if (registerButton) registerButton->setEnabled(false);
    if (deregisterButton) deregisterButton->setEnabled(false);
    if (goToMyTableButton) goToMyTableButton->setEnabled(false);
    if (shell) shell->setWindowTitle(QString::fromStdString(LanguageMgr::text("00543")));
    // Clears the values and leaves the captions, which are the same for each tournament.
    for (auto& [name, field] : fields)
        if (field.value) field.value->clear();
    if (totalPayout) totalPayout->clear();
    // Empty row sets replace the old ones, so no row of the previous tournament can be chosen any
    // more.
    for (auto* grid : {&tournamentTables, &tournamentPrizes, &tournamentPlayers})
        if (*grid) (*grid)->repopulate(std::make_shared<const TablePanel::Rows>());
    // These two feed the join and go-to-table actions, so old entries would open tables of the
    // tournament that was left.
    currentTournamentTables.clear();
    tournamentsPlaying.clear();
}

// Puts one record on screen. It touches widgets and must run on the UI thread. The flags are set
// first, since the visibility, the grids and the buttons further down depend on them.
void TournamentDetailsWindow::updateFromDetails(const TournamentDetailsData& d) {
    const bool held = gameInstanceId.load() != -1 || gameNumber.load() != -1 || gameServerId.load() != -1;
    // A record for the tournament on show overwrites the values in place; anything else starts
    // from cleared fields.
    if (!held || d.getId() != gameInstanceId.load() || d.getGameServerID() != gameServerId.load() ||
        d.getGameNumber() != gameNumber.load())
        clearAllFields();

    // There is no flag for a sit-and-go in the record; it is a tournament that needs no
    // registration in advance.
    tournamentIsSitNGo = !d.isRegistrationRequired();
    tournamentRegisterDelay = d.getRegisterDelay() > 0;
    const std::string state = orEmpty(d.getGameState());
    // Both texts must agree: a game state of "Registering" with another tournament status does not
    // open registration.
    tournamentRegistering = state == "Registering" && orEmpty(d.getTournamentStatus()) == "Registering";
    tournamentPlaying = state == "In Progress";
    setDetailAndResultsVisible(true);
    // Refreshing is offered while the details can still change and turned off in other states.
    if (tournamentRegistering.load() || tournamentPlaying.load())
        enableRefresh();
    else
        disableRefresh();
    applyVisibility(tournamentIsSitNGo.load(), tournamentPlaying.load(), tournamentRegistering.load());

    gameName = orEmpty(d.getName());
    // A name of Cup with id 7001 and game number 42 gives the title "Cup (7001:42)".
    if (shell)
        shell->setWindowTitle(QString::fromStdString(gameName + " (" + std::to_string(d.getId()) + ":" +
                                                     std::to_string(d.getGameNumber()) + ")"));
    setValue("tournamentDescription", orEmpty(d.getDescription()));
    // An unknown or non-tournament type leaves the earlier type and label in place, so gameType
    // may still be null further down.
    if (const GameType* type = GameType::fromID(d.getTableGameTypeId()); type && type->isTournament()) {
        setValue("tableType", type->getGameListName());
        gameType = type;
    }
    // The helper may return nothing, and then the label keeps the text it had. Fee and buy-in use
    // the same coupon data and differ in the amount.
    if (auto fee = LobbyTableUtils::getBuyInEntryFeeText(
            d.getEntryFee(), d.getEntryCouponDesc(), d.isEntryByCouponOnly(), d.isEligibilityCouponSet(),
            d.isUseEligibilityAsEntryCoupon(), d.isCouponPaysEntry(), true))
        setValue("tournamentEntryFee", *fee);
    if (auto buyIn = LobbyTableUtils::getBuyInEntryFeeText(
            d.getBuyIn(), d.getEntryCouponDesc(), d.isEntryByCouponOnly(), d.isEligibilityCouponSet(),
            d.isUseEligibilityAsEntryCoupon(), d.isCouponPaysEntry(), true))
        setValue("tournamentBuyIn", *buyIn);
    gameLimitType = orEmpty(d.getGameLimitType());
    setValue("limitType", LanguageMgr::text(gameLimitType == "N"   ? "00533"
                                            : gameLimitType == "P" ? "00534"
                                                                   : "00450"));
    passwordTournament = d.isPasswordRequired();
    // Places left to fill, shown when there is no fixed start time: 9 players plus 1 reserved less
    // 4 registered gives 6. The cast to 64 bits keeps the sum from overflowing.
    setValue("playersBeforeStart", d.getStartTime()
                                       ? std::string()
                                       : std::to_string(static_cast<int64_t>(d.getMaxPlayers()) +
                                                        d.getMaxReserved() - d.getNumRegistered()));
    // Reserved places do not count here, unlike in the number above.
    tournamentFull = d.getNumRegistered() >= d.getMaxPlayers();
    setValue("numRegistered", std::to_string(d.getNumRegistered()));
    setValue("playersRemaining", std::to_string(d.getNumPlayers()));
    // The translated status if the state is a known key, otherwise the state as the server wrote
    // it.
    setValue("status", state.empty() ? std::string() : GameStatusType::textFromKey(state).value_or(state));
    setValue("regStart", dateText(d.getRegistrationStartTime()));
    setValue("regEnd", dateText(d.getRegistrationStopTime()));
    setValue("startTime", dateText(d.getStartTime()));
    setValue("nextBreakTime", dateText(d.getNextBreakStartTime()));
    setValue("breakStopTime", dateText(d.getCurrentBreakStopTime()));
    setValue("currentLevel", levelText(d.getCurrentLevelDesc()));
    setValue("nextLevel", levelText(d.getNextLevelDesc()));
    // A clock time wins over a number of hands. The last branch clears the field, so that an old
    // value does not stay.
    if (d.getNextLevelStartTime()) {
        setValue("nextLevelStart", dateText(d.getNextLevelStartTime()));
    } else if (d.getHandsUntilNextLevel() && !d.getHandsUntilNextLevel()->empty()) {
        setValue("nextLevelStart", localiseLevelWords(*d.getHandsUntilNextLevel()));
    } else {
        setValue("nextLevelStart", "");
    }
    setValue("addonsAllowed", extrasText(d.getAddons(), d.getAddonChips(), d.getAddonAmount()));
    setValue("rebuysAllowed", extrasText(d.getRebuys(), d.getRebuyChips(), d.getRebuyAmount()));
    setValue("currentAddons", std::to_string(d.getAddonCount()));
    setValue("currentRebuys", std::to_string(d.getRebuyCount()));
    // Zero or less means no limit is known and leaves the field empty.
    setValue("minPlayers", d.getMinPlayers() > 0 ? std::to_string(d.getMinPlayers()) : std::string());
    setValue("maxPlayers", d.getMaxPlayers() > 0 ? std::to_string(d.getMaxPlayers()) : std::string());
    if (d.getLevelIncrement() && !d.getLevelIncrement()->empty())
        setValue("levels", localiseLevelWords(*d.getLevelIncrement()) + " " + LanguageMgr::text("00545"));
    else
        setValue("levels", "");
    tournamentLevelId = d.getLevelId();
    setValue("compPointsEarned", d.getCompPointCriteria() ? shortAmount(*d.getCompPointCriteria()) : "0");
    // The pool keeps its decimals, unlike the stacks and winnings, which go through shortAmount.
    setValue("totalPayout", d.getPrizePool() ? "$" + d.getPrizePool()->toString() : std::string());

    if (tournamentPrizes)
        tournamentPrizes->repopulate(std::make_shared<const TablePanel::Rows>(prizeRows(d)));
    if (tournamentPlayers)
        tournamentPlayers->repopulate(std::make_shared<const TablePanel::Rows>(playerRows(d)));
    // Comes after gameType has been settled above, because the type's name goes into the key of
    // each table row.
    if (tournamentTables)
        tournamentTables->repopulate(std::make_shared<const TablePanel::Rows>(tableRows(d, gameType)));
    // Kept for the players grid, whose rows carry a table number and need this list to find the
    // table.
    currentTournamentTables = d.tables;

    // Off by default, and turned on again below if the user plays here.
    disableGoToMyTable();
    bool takesPart = false;
    const std::optional<std::string> me = client ? client->getNickName() : std::nullopt;
    const std::string typeName = gameType ? gameType->getGameTypeName() : std::string("null");
    for (const auto& p : d.players) {
        // Without a nickname no player can be recognised as the user.
        if (!me || p.userNickname != me) continue;
        takesPart = true;
        // Finds the user's table by its number and stores it under the tournament's id, in the
        // same three-part form as a table row's key. goToMyTable reads it back, and a move to
        // another table replaces the entry at the next update.
        for (const auto& t : d.tables)
            if (t.tableNumber == p.table)
                tournamentsPlaying[std::to_string(d.getId())] =
                    std::to_string(t.gameInstanceID) + "|" + std::to_string(t.gameServerID) + "|" + typeName;
    }
    // Depends on taking part alone. If no table matched and no entry is stored, a click finds
    // nothing and does nothing.
    if (tournamentPlaying.load()) setGoToMyTable(takesPart);
    // Last, because it needs the registering and full flags of this record.
    updateStanding(d);
}

// Sets the register and deregister buttons from what the lobby knows about the user. At most one
// of them ends up enabled.
void TournamentDetailsWindow::updateStanding(const TournamentDetailsData& d) {
    // Details of a tournament that is no longer on show must not change the buttons.
    if (!displayed.load() || d.getGameNumber() != gameNumber.load() || d.getId() != gameInstanceId.load())
        return;
    auto panel = lobbyPanel();
    const int64_t id = d.getId();
    const int64_t number = d.getGameNumber();
    bool canRegister = false;
    bool canDeregister = false;
    if (panel &&
        (panel->isRegisteringTournament(id, number) || panel->isDeregisteringTournament(id, number))) {
        // a request is under way: both wait for its answer
    } else if (panel && panel->isTournamentRegistered(id, number) && tournamentRegistering.load()) {
        // Tested before the full flag, so a registered player can still leave a tournament that
        // has filled up.
        canDeregister = true;
    } else if (tournamentRegistering.load()) {
        // Also reached without a lobby panel, when it is not known whether the user is registered.
        canRegister = !tournamentFull.load();
    }
    if (registerButton) registerButton->setEnabled(canRegister);
    if (deregisterButton) deregisterButton->setEnabled(canDeregister);
}

// ---- Buttons ----

void TournamentDetailsWindow::setRegisterable(bool enabled) {
    postUI("TournamentDetailsWindow setRegisterable", [enabled](TournamentDetailsWindow& self) {
        if (self.registerButton) self.registerButton->setEnabled(enabled);
    });
}

// Like setRegisterable it goes through postUI and can be called off the UI thread; setGoToMyTable
// and the refresh switches act on the button directly and cannot.
void TournamentDetailsWindow::setDeregisterable(bool enabled) {
    postUI("TournamentDetailsWindow setDeregisterable", [enabled](TournamentDetailsWindow& self) {
        if (self.deregisterButton) self.deregisterButton->setEnabled(enabled);
    });
}

void TournamentDetailsWindow::setGoToMyTable(bool enabled) {
    if (goToMyTableButton) goToMyTableButton->setEnabled(enabled);
}

void TournamentDetailsWindow::enableRefresh() {
    if (refreshButton) refreshButton->setEnabled(true);
}

void TournamentDetailsWindow::disableRefresh() {
    if (refreshButton) refreshButton->setEnabled(false);
}

void TournamentDetailsWindow::setDetailAndResultsVisible(bool visible) {
    if (detailsAndResultsButton) detailsAndResultsButton->setVisible(visible);
}

void TournamentDetailsWindow::setTournamentActionsDisabledIfDisplayed(int64_t instanceId, int64_t number) {
    // The call may concern another tournament than the one on show, whose buttons must then stay
    // as they are.
    if (!displayed.load() || instanceId != gameInstanceId.load() || number != gameNumber.load()) return;
    disableRegisterable();
    disableDeregisterable();
}

// Asks for the password if one is needed, tells the lobby and then sends the request. An exception
// at any step is logged, and if it comes before the button is disabled the user can try again.
void TournamentDetailsWindow::registerTournament() {
    try {
        auto panel = lobbyPanel();
        if (!panel) throw std::runtime_error("No lobby to register with");
        std::optional<std::string> password;
        if (passwordTournament.load()) {
            password = panel->promptForPassword(shell);
            // No password means the prompt was left: the client's joining state is cleared and no
            // request is sent.
            if (!password) {
                if (client) client->clearJoining();
                return;
            }
        }
        // Read once, so that both calls below speak of the same tournament.
        const int64_t id = gameInstanceId.load();
        const int64_t number = gameNumber.load();
        const int32_t server = gameServerId.load();
        // The lobby hears of the attempt before the request goes out. updateStanding asks the same
        // panel whether a registration is under way and keeps both buttons off while it is.
        panel->registeringTournament(id, number, server, gameName);
        panel->registerForTournament(id, server, number, password, tournamentRegisterDelay.load());
        // Disabled at once and not at the next update, so a second click cannot send the request
        // again.
        if (registerButton) registerButton->setEnabled(false);
        panel->refreshMyGames();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// The counterpart of registerTournament, in the same order but without a password. The request
// itself needs the instance and server ids and no game number.
void TournamentDetailsWindow::deregister() {
    try {
        auto panel = lobbyPanel();
        if (!panel) throw std::runtime_error("No lobby to deregister with");
        const int64_t id = gameInstanceId.load();
        const int32_t server = gameServerId.load();
        panel->deRegisteringTournament(id, gameNumber.load(), server, gameName);
        panel->deregisterFromTournament(id, server);
        if (deregisterButton) deregisterButton->setEnabled(false);
        panel->refreshMyGames();
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void TournamentDetailsWindow::goToMyTable() {
    try {
        auto it = tournamentsPlaying.find(std::to_string(gameInstanceId.load()));
        // No entry means that the last update found no table for the user.
        if (it == tournamentsPlaying.end()) return;
        const StringUtils::Pieces parts = StringUtils::split(it->second, "|");
        // The entry is instance, server and type name, as updateFromDetails stored it; one with a
        // part missing is dropped.
        if (parts.size() != 3 || !parts[0] || !parts[1] || !parts[2]) return;
        auto panel = lobbyPanel();
        if (panel)
            panel->gotoMyTournamentTable(NumberUtils::parseLong(*parts[0]), NumberUtils::parseInt(*parts[1]),
                                         GameType::fromName(*parts[2]));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// Fills the tournament's ids into an address from the client's properties and opens it through the
// lobby window. Without the property or without a lobby nothing happens.
void TournamentDetailsWindow::openDetailsAndResults() {
    std::optional<std::string> url =
        client ? client->getClientProperty("url.tournament.detailsandresults") : std::nullopt;
    if (!url) return;
    const size_t instanceAt = url->find("%GAME_INSTANCE%");
    const size_t numberAt = url->find("%GAME_NUMBER%");
    // Both placeholders must be there, and neither may stand at the very start, where an address
    // would have no beginning.
    if (instanceAt == std::string::npos || instanceAt == 0 || numberAt == std::string::npos || numberAt == 0)
        return;
    // With instance 7001 and number 42 the text "%GAME_INSTANCE%/%GAME_NUMBER%" becomes "7001/42".
    std::string address =
        StringUtils::replaceAll(*url, std::string("%GAME_INSTANCE%"), std::to_string(gameInstanceId.load()));
    address =
        StringUtils::replaceAll(address, std::string("%GAME_NUMBER%"), std::to_string(gameNumber.load()));
    if (auto window = client ? client->getLobby() : nullptr) window->openURL(address);
}

void TournamentDetailsWindow::openLevels() {
    try {
        if (!tournamentLevels) return;
        QLabel* levels = valueLabel("levels");
        // Passes the levels text as it stands in the label, already in the user's language. An
        // empty limit type is passed as none.
        tournamentLevels->open(
            tournamentLevelId,
            levels ? std::optional<std::string>(levels->text().toStdString()) : std::nullopt, gameType,
            gameLimitType.empty() ? std::nullopt : std::optional(gameLimitType));
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// ---- Tables ----

void TournamentDetailsWindow::tableItemDoubleClicked(int32_t tableId,
                                                     const std::shared_ptr<TableKeyData>& row) {
    // A double click carries no choice of window, so the current modes of the window manager are
    // used, or -1 for both without one.
    auto mgr = WindowMgr::getInstance();
    handleJoinTournamentTable(tableId, row, mgr ? mgr->getWindowMode() : -1, mgr ? mgr->getLayoutMode() : -1);
}

// Opens the table behind a row for watching. The meaning of the key depends on the grid: a table
// row carries the whole address of its table, a player row just a table number. Rows of any other
// grid are ignored.
void TournamentDetailsWindow::handleJoinTournamentTable(int32_t tableId,
                                                        const std::shared_ptr<TableKeyData>& row,
                                                        int windowMode, int layoutMode) {
    try {
        if (!row) return;
        if (tableId == TC::TOURNAMENT_DETAILS_TABLES_ID) {
            const StringUtils::Pieces parts = StringUtils::split(row->getKey(), "|");
            // The type may be empty, but its place must exist; without an instance or a server
            // there is no table to open.
            if (parts.size() < 3 || !parts[0] || !parts[1]) {
                LogMgr::writeToLog("Tournament table key without a table : " + row->getKey());
                return;
            }
            joinTournamentTable(NumberUtils::parseLong(*parts[0]), NumberUtils::parseInt(*parts[1]),
                                parts[2] ? GameType::fromName(*parts[2]) : nullptr, windowMode, layoutMode);
        } else if (tableId == TC::TOURNAMENT_DETAILS_PLAYERS_ID) {
            const std::string& number = row->getKey();
            // "0" marks a player who has finished and sits at no table.
            if (number.empty() || number == "0") return;
            // The number is looked up in the tables of the last update, so a table that was not in
            // that record is not found and nothing opens.
            for (const auto& t : currentTournamentTables)
                if (std::to_string(t.tableNumber) == number)
                    joinTournamentTable(t.gameInstanceID, t.gameServerID, GameType::fromID(t.gameTypeID),
                                        windowMode, layoutMode);
        }
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// The common end of both ways to open a table. Errors are logged here, so a failed join leaves the
// details window as it was.
void TournamentDetailsWindow::joinTournamentTable(int64_t instanceId, int32_t serverId, const GameType* type,
                                                  int windowMode, int layoutMode) {
    try {
        auto mgr = WindowMgr::getInstance();
        // A table that is already open is brought forward through the extension bar, and no second
        // panel is opened for it.
        if (mgr && mgr->findFlashPanel(instanceId)) {
            if (auto bar = ExtensionBarMgr::getInstance()) bar->activateExtension(instanceId);
            return;
        }
        auto panel = lobbyPanel();
        if (!panel) throw std::runtime_error("No lobby to watch a tournament table from");
        auto options = client ? client->getOptionsData() : nullptr;
        // Without options the view type is passed as none.
        panel->joinSelectedGame(instanceId, serverId, type,
                                options ? options->getDefaultPokerViewType() : std::nullopt, std::nullopt,
                                windowMode, layoutMode);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

// Ends the use of the window while others may still hold a pointer to it. The flag is set first,
// so that updates already posted stop at their check and do not reach widgets that are going away.
void TournamentDetailsWindow::dispose() {
    // A fetch still waiting for the server is not waited for: it finds the window disposed.
    disposed = true;
    // Keeps refreshTournamentDetails from starting another fetch.
    displayed = false;
    if (tournamentLevels) tournamentLevels->dispose();
    for (auto* grid : {&tournamentTables, &tournamentPrizes, &tournamentPlayers}) {
        if (*grid) (*grid)->dispose();
        // Emptying the pointer keeps the destructor from disposing the same grid twice.
        grid->reset();
    }
    labelFont.reset();
    // The dialog is deleted later by the event loop, not here, since this call may come from one
    // of its own events.
    if (shell) shell->deleteLater();
}

}  // namespace gaming::client
