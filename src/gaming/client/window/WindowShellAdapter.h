#pragma once

#include <QObject>
#include <memory>

namespace gaming::client {

class Window;

// Connects a window's shell to the window manager: activation and
// deactivation make the window the active one or not, minimising and
// restoring tell the window, and a close request asks the window first; a
// window that may close leaves the registry, otherwise the close is cancelled.
// Each kind of window installs one on its shell; it lives as the shell's child.
// A shell whose native window is destroyed under the client (by another X
// client) ends as a closed window does: the lobby window's closes the client.
class WindowShellAdapter : public QObject {
    Q_OBJECT
public:
    WindowShellAdapter(std::weak_ptr<Window> window, QObject* shell);

    // Creates an adapter for the window's shell and installs it. The window
    // must already be held by a std::shared_ptr; the shell may outlive it.
    static WindowShellAdapter* install(Window* window);

    // The shell's native window is gone (UI thread).
    void shellDestroyed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::weak_ptr<Window> window;
};

}  // namespace gaming::client
