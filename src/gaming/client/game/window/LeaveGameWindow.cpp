/*
 * Builds a small fixed-size modal box, runs it until it closes and returns what the user chose.
 * open() resets the stored answer, creates the controls as children of the shell and then blocks
 * in the modal loop. While it blocks, the check box and button handlers write into that same
 * answer, and a button press also accepts the dialog, which ends the loop. install() makes this
 * box LogMgr's way of asking the question.
 */
#include "gaming/client/game/window/LeaveGameWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTextEdit>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

LeaveGameWindow::LeaveGameWindow(QWidget* parentShell)
    : ClientWindow(ClientDisplay::getDefault(), parentShell) {}

LeaveGameWindow::~LeaveGameWindow() {
    // The QPointer turns null if the dialog was already destroyed, for instance along with its
    // parent, so it is never deleted twice.
    if (shell) delete shell.data();
}

NotificationResponseListenerData LeaveGameWindow::open(const std::optional<std::string>& title,
                                                       const std::optional<std::string>& message,
                                                       const NotificationButtons& buttons,
                                                       const std::optional<std::string>& question) {
    QWidget* parent = getParentShell();
    shell = DialogFrame::makeModalShell(parent, "LeaveGameWindow", title.value_or(""), WIDTH, HEIGHT);

    // A fresh answer for each call, so a tick or button from an earlier box cannot carry over.
    event = NotificationResponseListenerData();
    event.setCallBack(NotificationConstants::CALLBACK_LEAVE_GAME);

    if (message) {
        auto* text = new QTextEdit(shell);
        text->setObjectName("message");
        text->setReadOnly(true);
        text->setLineWrapMode(QTextEdit::WidgetWidth);
        text->setFrameShape(QFrame::NoFrame);
        text->setPlainText(QString::fromStdString(*message));
        text->setGeometry(30, 30, 250, 80);
        DialogFrame::useStandardColours(text, DialogFrame::Roles::All);
    }
    if (question) {
        additionalQuestionCheck = new QCheckBox(QString::fromStdString(*question), shell);
        additionalQuestionCheck->setObjectName("additionalQuestion");
        additionalQuestionCheck->setGeometry(30, 110, 250, 40);
        DialogFrame::useStandardColours(additionalQuestionCheck, DialogFrame::Roles::All);
        QObject::connect(additionalQuestionCheck, &QCheckBox::toggled,
                         [this](bool on) { event.setAdditionalQuestionSelected(on); });
    }
    std::vector<QPushButton*> made;
    for (size_t i = 0; i < buttons.size() && i < 2; ++i) {
        auto* button = new QPushButton(QString::fromStdString(buttons[i].label), shell);
        button->setObjectName(QString("button%1").arg(i));
        // A lone button is centred: (320 - 80) / 2 = 120. Two buttons start at 70 and 170, which
        // leaves a gap of 20 between them and 70 on either side.
        int x = buttons.size() == 1 ? 120 : (i == 0 ? 70 : 170);
        button->setGeometry(x, 175, BUTTON_WIDTH, BUTTON_HEIGHT);
        // Copied into the handler, so the handler does not depend on the caller's list.
        const NotificationButton pressed = buttons[i];
        QObject::connect(button, &QPushButton::clicked, [this, pressed] { setSelectedButton(pressed); });
        made.push_back(button);
    }
    if (!made.empty()) {
        made.front()->setDefault(true);
        made.front()->setFocus();
    }

    playSound();
    // The answer is kept; the box itself is done with.
    DialogFrame::runModal(shell);
    additionalQuestionCheck = nullptr;
    return event;
}

void LeaveGameWindow::setSelectedButton(const NotificationButton& button) {
    event.setButton(button.label);
    event.setButtonId(button.id);
    // The answer is filled in before this call, because accepting the dialog lets open() go on and
    // return it.
    if (shell) shell->accept();
}

void LeaveGameWindow::playSound() {
    QApplication::beep();
}

void LeaveGameWindow::install() {
    LogMgr::setLeaveGameDialog([](QWidget* parent, const std::string& title, const std::string& message,
                                  const NotificationButtons& buttons, const std::string& question) {
        LeaveGameWindow window(parent);
        return window.open(title, message, buttons, question);
    });
}

}  // namespace gaming::client
