#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <optional>
#include <string>

#include "gaming/client/notification/NotificationButton.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"
#include "gaming/client/window/ClientWindow.h"

namespace gaming::client {

// The small modal box that asks whether to leave the game on show, with a
// tick box for a further question. Its answer carries the callback
// "leaveGame", the label of the pressed button (none when the box was closed
// with its close box) and whether the tick box was ticked. UI thread only.
class LeaveGameWindow : public ClientWindow {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 240;
    static constexpr int BUTTON_WIDTH = 80;
    static constexpr int BUTTON_HEIGHT = 20;

    explicit LeaveGameWindow(QWidget* parentShell);
    ~LeaveGameWindow() override;

    // Builds and shows the box over the parent and runs the UI's events until
    // it is closed; then returns the answer.
    NotificationResponseListenerData open(const std::optional<std::string>& title,
                                          const std::optional<std::string>& message,
                                          const NotificationButtons& buttons,
                                          const std::optional<std::string>& question);
    // Records the pressed button and closes the box.
    void setSelectedButton(const NotificationButton& button);
    void playSound();
    // The box has no grids.
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {
    }  // no grids in a box

    // The box while it is open (tests reach its controls through it).
    QDialog* getShell() const { return shell.data(); }
    QCheckBox* getAdditionalQuestionCheck() const { return additionalQuestionCheck.data(); }

    // Makes this box the one that LogMgr opens to ask about leaving a game.
    static void install();

private:
    QPointer<QDialog> shell;
    QPointer<QCheckBox> additionalQuestionCheck;
    NotificationResponseListenerData event;
};

}  // namespace gaming::client
