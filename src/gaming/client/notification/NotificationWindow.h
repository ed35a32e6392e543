#pragma once

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/notification/NotificationButton.h"
#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/window/ClientWindow.h"

class QCheckBox;
class QPushButton;
class QTextEdit;

namespace gaming::client {

class ScheduledTask;

// The client's message box: a title, a scrolling message, one or two buttons
// each bound to a callback word, an optional tick-box question, and an
// optional time-out after which it presses its default button by itself.
// The answer goes to a NotificationResponseListener, at most once.
//
// Built, shown and disposed on the UI thread; only the time-out runs on a
// timer thread, and it reaches the window by posting to the UI thread.
// Windows are made with new; once answered a window deletes itself.
class NotificationWindow : public QDialog, public ClientWindow {
public:
    using Text = std::optional<std::string>;
    using ListenerPtr = std::shared_ptr<NotificationResponseListener>;

    static constexpr int MIN_HEIGHT = 240;
    static constexpr int MIN_WIDTH = 320;
    static constexpr int BUTTON_WIDTH = 80;
    static constexpr int BUTTON_HEIGHT = 20;
    // The server's notifications open at most this many windows at once; later ones wait, up to
    // MAX_WAITING_NOTIFICATIONS, and open in their order as places free up.
    static constexpr std::size_t MAX_OPEN_NOTIFICATIONS = 20;
    static constexpr std::size_t MAX_WAITING_NOTIFICATIONS = 1000;

    // Throws std::invalid_argument("Buttons or callbacks are not provided")
    // when either list is empty. `timeout` is in seconds; 0 or less: none.
    NotificationWindow(int height, int width, QWidget* parent, Text title, Text message,
                       NotificationButtons buttons, std::vector<Text> callbacks, ListenerPtr listener,
                       std::optional<NotificationResponseListenerData> data, int defaultButton, bool modal,
                       int timeout);
    // The same, 240 high and 320 wide.
    NotificationWindow(QWidget* parent, Text title, Text message, NotificationButtons buttons,
                       std::vector<Text> callbacks, ListenerPtr listener,
                       std::optional<NotificationResponseListenerData> data, int defaultButton, bool modal,
                       int timeout);
    ~NotificationWindow() override;

    // Adds the tick-box question above the buttons (before open()).
    void setAdditionalQuestion(const std::string& question);

    // Beeps and shows the window; returns at once.
    void open() override;
    // Beeps and runs the window modally until it is answered; returns the
    // answer record (the leave-game question uses it).
    NotificationResponseListenerData runModal();
    void playSound();
    // A message box has no grids.
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // no grids in a box

    // Reports button `index` to the listener and disposes the window.
    void buttonSelected(int index);
    // Cancels the time-out and closes the window (deleted later).
    void dispose();
    bool isDisposed() const { return disposed_; }

    // The index pressed by Enter, the close box and the time-out.
    int getDefaultButtonIndex() const { return defaultIndex_; }
    const NotificationButtons& getButtons() const { return buttons_; }
    QPushButton* buttonWidget(int index) const;
    QCheckBox* questionWidget() const { return question_; }
    // The answer given, once there is one.
    const std::optional<NotificationResponseListenerData>& getAnswer() const { return answer_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void keepModalAboveEveryWindow();

    struct TimeoutState {
        std::mutex lock;  // orders starting and cancelling
        std::shared_ptr<ScheduledTask> handle;
        std::atomic<bool> disposed{false};
    };

    void startTimeout(int seconds);
    void cancelTimeout();
    void pressDefault();
    void layoutQuestion();

    NotificationButtons buttons_;
    std::vector<Text> callbacks_;
    ListenerPtr listener_;
    std::optional<NotificationResponseListenerData> listenerData_;
    std::optional<NotificationResponseListenerData> answer_;
    std::shared_ptr<TimeoutState> timeout_ = std::make_shared<TimeoutState>();
    std::vector<QPushButton*> buttonWidgets_;
    QTextEdit* text_ = nullptr;
    QCheckBox* question_ = nullptr;
    int defaultIndex_ = 0;
    int width_ = MIN_WIDTH;
    int height_ = MIN_HEIGHT;
    bool answered_ = false;
    bool disposed_ = false;
};

}  // namespace gaming::client
