#pragma once

#include <QPointer>
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QEventLoop;
class QLabel;
class QPushButton;

namespace gaming::client {

class ClientDisplay;

// A plain error window with one close button, used before the client's own
// windows exist (start-up failures). open(true) runs its own event loop
// until the window is closed; posted hand-off tasks keep running meanwhile.
class ErrorWindow {
public:
    static constexpr int LOG_LEVEL_WARN = 0;
    static constexpr int LOG_LEVEL_ERROR = 1;
    static constexpr int LOG_LEVEL_INFO = 2;

    static constexpr int WIDTH = 300;
    static constexpr int HEIGHT = 180;

    // A negative area width or height centres the window on the primary
    // monitor. A missing title or message shows nothing in its place.
    ErrorWindow(ClientDisplay* display, std::optional<std::string> title, std::optional<std::string> message,
                int areaWidth, int areaHeight, int level);
    ~ErrorWindow();
    ErrorWindow(const ErrorWindow&) = delete;
    ErrorWindow& operator=(const ErrorWindow&) = delete;

    // Shows the window; with `wait` runs its loop until it is closed, then
    // disposes it. Failures are logged.
    void open(bool wait);
    void dispose();

    bool isOpen() const { return open_; }
    // The widgets, while the window exists (for tests and screenshots).
    QDialog* getShell() const { return shell_; }
    QLabel* getLabel() const { return label_; }
    QPushButton* getButton() const { return button_; }

private:
    void closed();

    ClientDisplay* display_;
    QPointer<QDialog> shell_;
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
    QEventLoop* loop_ = nullptr;
    bool open_ = false;
};

}  // namespace gaming::client
