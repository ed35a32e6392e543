/*
 * Shows a two-tab dialog for one contact: the tables he sits at, with join and refresh, and the
 * player's notes about him. open() builds the dialog through display(), pumps events until it is
 * hidden, then disposes of it. The listing is fetched and parsed on a worker thread, which touches
 * no widget; it posts tasks that lock a weak pointer to the window and fill in the results.
 * Joining hides the dialog first and then hands the selected row's ids to the lobby panel. The
 * notes are saved when the dialog is closed by its buttons, the close box or Escape.
 */
#include "gaming/client/lobby/contact/ContactTableListWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <exception>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/extensionbar/ExtensionBarMgr.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/ContactGameKeyData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/messaging/GameListMgr.h"
#include "gaming/client/table/DialogTablePanel.h"
#include "gaming/client/table/TableConstants.h"
#include "gaming/client/table/TableDefinitions.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// Closing with the close box keeps the note as "close" does: a note typed
// and then closed away is what the player meant to keep.
class ContactDialog : public QDialog {
public:
    // The callback runs before the base class closes the dialog, while the notes editor still
    // holds its text.
    ContactDialog(QWidget* parent, std::function<void()> onClose)
        : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::MSWindowsFixedSizeDialogHint),
          onClose(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // QDialog's closeEvent itself calls reject() on a visible dialog, so one click on the
        // close box can run onClose twice. The callback must bear repetition; saveNote does, as it
        // skips a note equal to the stored one.
        if (onClose) onClose();
        QDialog::closeEvent(event);
    }
    // Escape arrives here without a close event, so the callback is needed in this path too.
    void reject() override {
        if (onClose) onClose();
        QDialog::reject();
    }

private:
    std::function<void()> onClose;
};

// Null without a client or lobby, and also when the lobby's panel is of another type, since the
// dynamic cast then yields null.
std::shared_ptr<LobbyFlashPanel> clientLobbyPanel(GameClient* client) {
    auto lobby = client ? client->getLobby() : nullptr;
    return lobby ? std::dynamic_pointer_cast<LobbyFlashPanel>(lobby->getLobbyFlashPanel()) : nullptr;
}

}  // namespace

ContactTableListWindow::ContactTableListWindow(GameClient* client, QWidget* parentShell)
    : ClientWindow(client ? client->getDisplay() : nullptr, parentShell), client(client) {
    // Captures the client pointer and not the window, because a worker runs this and may outlast
    // the window. Without a logged-in user the casino and class ids are sent as 0. The exception
    // for a missing list manager is caught and logged by the worker in refreshTable.
    tablesSource = [client](const std::string& nickname) -> std::optional<std::string> {
        auto lists = GameListMgr::getInstance();
        if (!lists) throw std::runtime_error("No game-list connection for a contact's tables");
        auto user = client ? client->getUser() : nullptr;
        return lists->getContactTableList(nickname, user ? user->getCasinoId() : 0,
                                          user ? user->getClassId() : 0);
    };
}

ContactTableListWindow::~ContactTableListWindow() {
    // After dispose() this pointer is already reset and the step is skipped. A repeated
    // deleteLater on the dialog is harmless in Qt, so both cleanup paths may run.
    if (contactTables) contactTables->dispose();
    if (shell) shell->deleteLater();
}

bool ContactTableListWindow::isOpen() const {
    return shell && shell->isVisible();
}

void ContactTableListWindow::display(const std::string& nickname) {
    // The nickname is copied into the handlers made here, as they run long after display() has
    // returned.
    shell = new ContactDialog(getParentShell(), [this, nickname] { saveNote(nickname); });
    shell->setObjectName("contactTableListWindow");
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(LobbyUi::text("00435"));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(535, 330);
    DialogFrame::useStandardColours(shell);

    tabFolder = new QTabWidget(shell);
    tabFolder->setGeometry(0, 0, 535, 330);
    tabFolder->setStyleSheet(
        QString("QTabBar::tab:selected { background: %1; color: %2; }")
            .arg(FlashConstants::TOURNAMENT_DETAILS_BACKGROUND.name(), FlashConstants::COLOR_WHITE.name()));

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it
    // and its children.
    auto* tables = new QWidget;
    text = new QLabel(QString::fromStdString(LobbyUi::withNickname("00443", nickname) + "..."), tables);
    text->setObjectName("status");
    text->setGeometry(10, 10, 500, 20);
    contactTables = std::make_shared<DialogTablePanel>(
        this, tables, client, TableDefinitions::getTableData(TableConstants::CONTACT_TABLES_ID), shell);
    if (GridView* t = contactTables->getTable()) t->setGeometry(10, 30, 509, 200);
    contactTables->show(true);
    // Places a button in the row at y = 240, just below the 200-pixel-high area that starts at y =
    // 30 on both pages.
    auto button = [](QWidget* parent, const QString& label, const char* name, int x) {
        auto* b = new QPushButton(label, parent);
        b->setObjectName(name);
        b->setGeometry(x, 240, 80, 20);
        return b;
    };
    auto openOptions = [this] {
        // The posted task gets its own copy of the client pointer, so it can still run after this
        // window has been destroyed.
        if (client)
            GameClient::runAsAsync("ContactTableListWindow displayLobbyOptions", [client = client] {
                try {
                    LobbyOptionsWindow::display(*client, LobbyOptionsWindow::TAB_CONTACTS);
                } catch (const std::exception& e) {
                    LogMgr::writeToLog(e);
                }
            });
    };
    join = button(tables, LobbyUi::text("00416"), "join", 77);
    // Stays off until a fetch has delivered at least one row.
    join->setEnabled(false);
    refresh = button(tables, LobbyUi::text("00429"), "refresh", 177);
    QPushButton* options = button(tables, LobbyUi::text("00442"), "options", 277);
    QPushButton* closeTables = button(tables, LobbyUi::text("00129"), "close", 377);
    QObject::connect(join.data(), &QPushButton::clicked, shell.data(), [this] { joinTable(); });
    QObject::connect(refresh.data(), &QPushButton::clicked, shell.data(), [this, nickname] {
        // The disabling is posted before the fetch starts, ahead of the worker's own task that
        // turns the button back on.
        setRefreshEnable(false);
        refreshTable(nickname);
    });
    QObject::connect(options, &QPushButton::clicked, shell.data(), openOptions);
    QObject::connect(closeTables, &QPushButton::clicked, shell.data(), [this, nickname] { close(nickname); });
    tabFolder->addTab(tables, " " + LobbyUi::text("00431") + " ");

    auto* notesTab = new QWidget;
    (new QLabel(LobbyUi::text("00440"), notesTab))->setGeometry(10, 10, 500, 20);
    notes = new QTextEdit(notesTab);
    notes->setObjectName("notes");
    notes->setAcceptRichText(false);
    notes->setLineWrapMode(QTextEdit::WidgetWidth);
    notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    notes->setGeometry(10, 30, 509, 200);
    if (client) {
        std::string note = client->loadPlayerNotes(nickname).value_or("");
        // Each carriage return becomes a newline, so a stored "a\rb" appears as two lines; the
        // editor gives the text back with "\n" when it is saved.
        note = StringUtils::replaceAll(note, std::string("\r"), std::string("\n"));
        notes->setPlainText(QString::fromStdString(note));
    }
    QPushButton* notesOptions = button(notesTab, LobbyUi::text("00441"), "notesOptions", 167);
    QPushButton* closeNotes = button(notesTab, LobbyUi::text("00129"), "notesClose", 287);
    QObject::connect(notesOptions, &QPushButton::clicked, shell.data(), openOptions);
    QObject::connect(closeNotes, &QPushButton::clicked, shell.data(), [this, nickname] { close(nickname); });
    tabFolder->addTab(notesTab, " " + LobbyUi::text("00439") + " ");

    // Centres over the parent with integer division: a parent 1000 wide at x = 100 gives 100 + 465
    // / 2 = 332.
    if (QWidget* parent = getParentShell()) {
        const QRect r = parent->geometry();
        shell->move(r.x() + (r.width() - 535) / 2, r.y() + (r.height() - 330) / 2);
    }
    // The first fetch starts before the dialog is shown; its results arrive as posted tasks, so
    // the status line reads as loading until then.
    refreshTable(nickname);
    shell->show();
}

void ContactTableListWindow::open(const std::string& nickname) {
    display(nickname);
    // Hiding the dialog ends the loop, and so does destroying it, since the QPointer then becomes
    // null. WaitForMoreEvents sleeps between events instead of spinning.
    QPointer<QDialog> watched = shell;
    while (watched && watched->isVisible()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    dispose();
}

void ContactTableListWindow::saveNote(const std::string& nickname) {
    // The editor is gone once the dialog has been deleted, and without a client there is nowhere
    // to store a note.
    if (!notes || !client) return;
    const std::string note = notes->toPlainText().toStdString();
    // Unchanged notes are not written again.
    if (client->loadPlayerNotes(nickname).value_or("") == note) return;
    client->savePlayerNotes(nickname, std::nullopt, note, std::nullopt);
}

void ContactTableListWindow::close(const std::string& nickname) {
    // hide() triggers neither closeEvent nor reject(), so the dialog's own callback does not run
    // on this path and the note has to be saved here. Hiding then lets the loop in open() finish.
    saveNote(nickname);
    if (shell) shell->hide();
}

void ContactTableListWindow::refreshTable(const std::string& nickname) {
    // The window must be owned by a shared_ptr: otherwise this weak pointer is empty and the
    // results are dropped without a word.
    std::weak_ptr<ContactTableListWindow> weak = weak_from_this();
    // A copy, so that the worker never reads a member of a window that may be destroyed during the
    // fetch.
    TablesSource source = tablesSource;
    refreshThreads.start([&] {
        return ClientThread::startNew(
            "ContactTableListWindow (refreshTable)", client, [weak, source, nickname] {
                try {
                    const std::optional<std::string> listing = source(nickname);
                    // Parsing stays on the worker as well, so the posted tasks only have to update
                    // widgets.
                    auto rows = LobbyTableUtils::parseContactTablesListing(listing);
                    // The worker holds the window only on the UI thread's side: it may be gone by now.
                    GameClient::runAsAsync("ContactTableListWindow setRefreshEnable", [weak] {
                        if (auto w = weak.lock(); w && w->shell && w->refresh) w->refresh->setEnabled(true);
                    });
                    GameClient::runAsAsync("ContactTableListWindow refreshTable", [weak, rows, nickname] {
                        auto w = weak.lock();
                        // dispose() clears the text pointer, so a result that arrives after the
                        // dialog has closed stops here even while the window object itself lives
                        // on.
                        if (!w || !w->shell || !w->text) return;
                        // A missing listing and an empty one are treated alike: the status line
                        // changes and joining is turned off.
                        if (rows && !rows->empty()) {
                            if (w->contactTables)
                                w->contactTables->repopulate(std::make_shared<const TablePanel::Rows>(*rows));
                            w->text->setText(
                                QString::fromStdString(LobbyUi::withNickname("00436", nickname)));
                            // This posts a further task, so the join button changes after the
                            // current one and not within it.
                            w->setJoinEnabled(true);
                        } else {
                            w->text->setText(
                                QString::fromStdString(LobbyUi::withNickname("00437", nickname)));
                            w->setJoinEnabled(false);
                        }
                    });
                } catch (const std::exception& e) {
                    LogMgr::writeToLog(e);
                }
            });
    });
}

// Waits for the fetch workers only. The rows and button states they post are applied by separate
// runAsAsync tasks.
void ContactTableListWindow::joinRefresh() {
    refreshThreads.joinAll();
}

void ContactTableListWindow::setJoinEnabled(bool enabled) {
    // A weak pointer, since the task may run after the window has gone. The join pointer is tested
    // as well because dispose() clears it while the object may still exist.
    std::weak_ptr<ContactTableListWindow> weak = weak_from_this();
    GameClient::runAsAsync("ContactTableListWindow setJoinEnabled", [weak, enabled] {
        auto w = weak.lock();
        if (w && w->shell && w->join) w->join->setEnabled(enabled);
    });
}

void ContactTableListWindow::setRefreshEnable(bool enabled) {
    std::weak_ptr<ContactTableListWindow> weak = weak_from_this();
    GameClient::runAsAsync("ContactTableListWindow setRefreshEnable", [weak, enabled] {
        auto w = weak.lock();
        if (w && w->shell && w->refresh) w->refresh->setEnabled(enabled);
    });
}

void ContactTableListWindow::joinTable() {
    auto key = contactTables ? contactTables->getCurrentlySelectedItem() : nullptr;
    // With no row selected the player gets a message and the dialog stays open for another try.
    if (!key) {
        LogMgr::displayMessage(client ? client->getLobby() : nullptr, nullptr, LanguageMgr::text("00141"),
                               LanguageMgr::text("00445"));
        return;
    }
    joinTable(key);
}

void ContactTableListWindow::joinTable(const std::shared_ptr<TableKeyData>& row) {
    try {
        // Checked before the dialog is hidden, so at the game limit the player keeps the list in
        // front of him.
        if (client && client->isMaxGamesOpen()) {
            client->showMaxGamesReachedError(client->getLobby());
            return;
        }
        // Hiding ends the wait in open(), but when this runs from the join button that loop
        // resumes only after the handler returns. The table panel therefore survives the password
        // prompt below.
        if (shell) shell->hide();
        auto key = std::dynamic_pointer_cast<ContactGameKeyData>(row);
        // A row of another key type, or one without both ids, cannot be joined and is dropped
        // quietly.
        if (!contactTables || !key || !key->getInstanceId() || !key->getGameServerId()) return;
        const int64_t instanceId = NumberUtils::parseLong(*key->getInstanceId());
        const int32_t serverId = NumberUtils::parseInt(*key->getGameServerId());
        auto lobby = clientLobbyPanel(client);
        if (!lobby) throw std::runtime_error("No lobby to join a contact's table from");
        auto options = client ? client->getOptionsData() : nullptr;
        const std::optional<std::string> view = options ? options->getDefaultPokerViewType() : std::nullopt;
        auto mgr = WindowMgr::getInstance();
        // -1 stands in for both modes when there is no window manager.
        const int windowMode = mgr ? mgr->getWindowMode() : -1;
        const int layoutMode = mgr ? mgr->getLayoutMode() : -1;
        std::optional<std::string> password;
        // Only private games that are not tournaments ask for a password. If the table is already
        // open it is brought forward instead, so the player is not asked again for a game he is
        // in.
        if (key->isPrivateGame() && !key->isTournament()) {
            if (mgr && mgr->findFlashPanel(instanceId)) {
                if (auto bar = ExtensionBarMgr::getInstance()) bar->activateExtension(instanceId);
                return;
            }
            // The lobby panel found above proves that both the client and its lobby exist, so
            // getShell() can be reached here.
            password = lobby->promptForPassword(client ? client->getLobby()->getShell() : nullptr);
            if (!password) {
                // A cancelled prompt gives up the join, so the client's joining state is cleared
                // before leaving.
                if (client) client->clearJoining();
                return;
            }
        }
        lobby->joinSelectedGame(instanceId, serverId, key->getGameType(), view, password, windowMode,
                                layoutMode);
    } catch (const std::exception& e) {
        // Also takes the missing-lobby exception thrown above, so a failed join ends in the log
        // and does not escape into Qt's event handling.
        LogMgr::writeToLog(e);
    }
}

void ContactTableListWindow::dispose() {
    // A fetch still waiting for the server is not waited for: it finds no window to fill.
    // Tasks posted before now find no widgets to change.
    text.clear();
    // Clearing a QPointer does not delete its widget; the buttons and label are children of the
    // dialog and go with it. The pointers are emptied at once because deleteLater only takes
    // effect later, and posted tasks could run in between.
    join.clear();
    refresh.clear();
    if (contactTables) contactTables->dispose();
    contactTables.reset();
    if (shell) shell->deleteLater();
}

}  // namespace gaming::client
