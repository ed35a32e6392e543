#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace gaming::client {

class ClientDisplay;
class TableKeyData;

// The small base of the client's dialogs (message boxes, error windows, the
// joining and options dialogs): the display and the shell that owns the
// dialog. UI thread only.
class ClientWindow {
public:
    ClientWindow(ClientDisplay* display, QWidget* parentShell);
    virtual ~ClientWindow() = default;

    ClientDisplay* getDisplay() const { return display; }
    // The owning shell; null once it is gone.
    QWidget* getParentShell() const { return parentShell.data(); }

    // A row of one of the dialog's grids was double-clicked.
    virtual void tableItemDoubleClicked(int32_t tableId, const std::shared_ptr<TableKeyData>& key) = 0;

private:
    ClientDisplay* display;
    QPointer<QWidget> parentShell;
};

}  // namespace gaming::client
