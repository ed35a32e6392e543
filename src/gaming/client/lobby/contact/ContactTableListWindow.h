#pragma once

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/lobby/RefreshThreads.h"
#include "gaming/client/table/TablePanel.h"
#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

class ClientThread;
class DialogTablePanel;
class GameClient;

// The window that lists the tables a contact sits at now, joins one of them,
// and keeps the player's private note about the contact. The tables are
// fetched on a worker; every widget change goes through the UI thread.
class ContactTableListWindow : public ClientWindow,
                               public std::enable_shared_from_this<ContactTableListWindow> {
public:
    // Where a contact's tables listing comes from; the game-list servers by default.
    using TablesSource = std::function<std::optional<std::string>(const std::string& nickname)>;

    ContactTableListWindow(GameClient* client, QWidget* parentShell);
    ~ContactTableListWindow() override;

    // Builds and shows the window, then waits until it is closed and disposes it.
    void open(const std::string& nickname);
    // The part of open before its wait.
    void display(const std::string& nickname);
    // Saves the note and closes.
    void close(const std::string& nickname);
    void joinTable();
    void joinTable(const std::shared_ptr<TableKeyData>& key);
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>& key) override {
        joinTable(key);
    }
    void dispose();
    void refreshTable(const std::string& nickname);
    void setJoinEnabled(bool enabled);
    void setRefreshEnable(bool enabled);
    void setTablesSource(TablesSource source) { tablesSource = std::move(source); }
    // Waits until every refresh started has ended (tests only: the window itself never waits).
    void joinRefresh();

    QDialog* getShell() const { return shell.data(); }
    QLabel* getStatusLabel() const { return text.data(); }
    QTextEdit* getNotes() const { return notes.data(); }
    QPushButton* getJoinButton() const { return join.data(); }
    std::shared_ptr<DialogTablePanel> getContactTables() const { return contactTables; }
    bool isOpen() const;

private:
    void saveNote(const std::string& nickname);

    GameClient* const client;
    QPointer<QDialog> shell;
    QPointer<QTabWidget> tabFolder;
    std::shared_ptr<DialogTablePanel> contactTables;
    QPointer<QPushButton> join;
    QPointer<QPushButton> refresh;
    QPointer<QLabel> text;
    QPointer<QTextEdit> notes;
    TablesSource tablesSource;
    RefreshThreads refreshThreads;
};

}  // namespace gaming::client
