/*
 * Stores the display and a guarded pointer to the parent shell.
 */
#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

ClientWindow::ClientWindow(ClientDisplay* display, QWidget* parentShell)
    : display(display), parentShell(parentShell) {}

}  // namespace gaming::client
