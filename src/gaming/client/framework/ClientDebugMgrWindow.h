#pragma once

#include <QWidget>

class QPlainTextEdit;
class QTableWidget;
class QCloseEvent;

namespace gaming::client {

class ClientDebugMgr;

// The "Client Thread Manager" window of the debug monitor: tabs "Debug",
// "Threads Status", "Thread View" and "Update Manager". UI thread only.
class ClientDebugMgrWindow : public QWidget {
    Q_OBJECT
public:
    explicit ClientDebugMgrWindow(ClientDebugMgr* monitor);

    // Rewrites every tab from the monitor's current state.
    void refresh();
    // Closes the window without calling back into the monitor.
    void closeFromMonitor();

    QPlainTextEdit* debugText() const { return debugText_; }
    QPlainTextEdit* threadText() const { return text_; }
    QTableWidget* threadTable() const { return table_; }
    QTableWidget* updateTable() const { return updateTable_; }

    // The system information lines written at the top of the "Debug" tab.
    static QStringList systemInfo();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ClientDebugMgr* monitor_;
    QString systemInfo_;
    QPlainTextEdit* debugText_;
    QPlainTextEdit* text_;
    QTableWidget* table_;
    QTableWidget* updateTable_;
};

}  // namespace gaming::client
