/*
 * Lays out a fixed-size message box and gathers its answers, from a button, Escape, the close box
 * or the time-out, in buttonSelected, which records the answer, tells the listener and disposes
 * the window. The constructor places the widgets by pixel and starts the time-out last. The first
 * answer wins through answered_, while disposed_ keeps the teardown to one pass. The time-out
 * shares a locked TimeoutState with the window, so the timer's task can outlive the window and
 * only posts the default press to the UI thread.
 */
#include "gaming/client/notification/NotificationWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "gaming/client/GameClient.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/Timer.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

namespace {

QString qs(const std::optional<std::string>& t) {
    return t ? QString::fromStdString(*t) : QString();
}

void paint(QWidget* w, bool foreground) {
    DialogFrame::useStandardColours(w, DialogFrame::Roles::All, foreground);
}

}  // namespace

NotificationWindow::NotificationWindow(QWidget* parent, Text title, Text message, NotificationButtons buttons,
                                       std::vector<Text> callbacks, ListenerPtr listener,
                                       std::optional<NotificationResponseListenerData> data,
                                       int defaultButton, bool modal, int timeout)
    : NotificationWindow(MIN_HEIGHT, MIN_WIDTH, parent, std::move(title), std::move(message),
                         std::move(buttons), std::move(callbacks), std::move(listener), std::move(data),
                         defaultButton, modal, timeout) {}

NotificationWindow::NotificationWindow(int height, int width, QWidget* parent, Text title, Text message,
                                       NotificationButtons buttons, std::vector<Text> callbacks,
                                       ListenerPtr listener,
                                       std::optional<NotificationResponseListenerData> data,
                                       int defaultButton, bool modal, int timeout)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ClientWindow(ClientDisplay::getDefault(), parent),
      buttons_(std::move(buttons)),
      callbacks_(std::move(callbacks)),
      listener_(std::move(listener)),
      listenerData_(std::move(data)) {
    // Smaller requests are raised to the minimum, so 100 by 100 becomes 240 high and 320 wide, and
    // the pixel offsets below stay positive.
    height_ = std::max(height, MIN_HEIGHT);
    width_ = std::max(width, MIN_WIDTH);
    // Checks the members, since the parameters have been moved from by now.
    if (buttons_.empty() || callbacks_.empty())
        throw std::invalid_argument("Buttons or callbacks are not provided");

    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    setWindowTitle(qs(title));
    if (ImageMgr* images = ImageMgr::getInstance()) setWindowIcon(images->getClientIcon());
    paint(this, false);
    setFixedSize(width_, height_);
    // Centres on the parent's frame, else on the primary screen. Without a screen the area is the
    // box's own size, which puts it at 0, 0.
    QRect area = parent ? parent->frameGeometry()
                        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                            : QRect(0, 0, width_, height_));
    // Halves cut toward zero, as integer division does.
    QPoint spot(area.x() + (area.width() - width_) / 2, area.y() + (area.height() - height_) / 2);
    // A box already open at that spot would hide this one, or this one it: each further box goes
    // a step down and to the right, so that every title shows.
    constexpr int CASCADE_STEP = 24;
    // The search starts over after each step, because the new spot may belong to a box already
    // passed. With a parent at 100, 100 of 800 by 600, a minimum box lands at 340, 280 and a
    // second one at 364, 304.
    for (bool taken = true; taken;) {
        taken = false;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other != this && other->isVisible() && dynamic_cast<NotificationWindow*>(other) &&
                other->pos() == spot) {
                spot += QPoint(CASCADE_STEP, CASCADE_STEP);
                taken = true;
                break;
            }
    }
    move(spot);

    if (message) {
        text_ = new QTextEdit(this);
        text_->setReadOnly(true);
        text_->setLineWrapMode(QTextEdit::WidgetWidth);
        text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text_->setFrameShape(QFrame::NoFrame);
        text_->setPlainText(qs(message));
        paint(text_, true);
        text_->setGeometry(30, 30, std::max(0, width_ - 65), std::max(0, height_ - 115));
    }

    // At the minimum height of 240 the buttons start at 175 and the message ends at 155.
    const int y = height_ - 65;
    const int shown = buttons_.size() == 1 ? 1 : 2;  // further entries are not shown
    for (int i = 0; i < shown; ++i) {
        auto* b = new QPushButton(QString::fromStdString(buttons_[i].label), this);
        paint(b, shown == 1);
        // Two buttons span 180 pixels: 80 each with a gap of 20. In a box 320 wide they start at
        // 70 and 170, a single one at 120.
        int x = shown == 1 ? (width_ - BUTTON_WIDTH) / 2 : (width_ - 180) / 2 + i * 100;
        b->setGeometry(x, y, BUTTON_WIDTH, BUTTON_HEIGHT);
        // An auto-default button would take over as default on gaining focus; without that, the
        // choice made below stands.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] {
            // Stopped before the listener runs, which may take its time over the answer; dispose
            // would cancel only afterwards.
            cancelTimeout();
            buttonSelected(i);
        });
        buttonWidgets_.push_back(b);
    }
    // Index 1 counts only when a second button is shown; other values fall back to the first, so 1
    // with a single button gives 0.
    defaultIndex_ = defaultButton == 1 && shown == 2 ? 1 : 0;
    buttonWidgets_[defaultIndex_]->setDefault(true);
    buttonWidgets_[defaultIndex_]->setFocus();

    if (timeout > 0) startTimeout(timeout);
}

NotificationWindow::~NotificationWindow() {
    // Covers a window deleted without dispose, for example along with its parent.
    cancelTimeout();
}

void NotificationWindow::setAdditionalQuestion(const std::string& question) {
    // A second call rewords the same tick box and keeps its tick.
    if (!question_) {
        question_ = new QCheckBox(this);
        paint(question_, true);
    }
    question_->setText(QString::fromStdString(question));
    layoutQuestion();
}

void NotificationWindow::layoutQuestion() {
    // The tick box sits between the message and the buttons.
    question_->setGeometry(30, height_ - 92, std::max(0, width_ - 60), 22);
    // The message gives up 10 pixels: in a box 240 high it ends at 145, the question runs from 148
    // to 170, and the buttons follow at 175.
    if (text_) text_->setGeometry(30, 30, std::max(0, width_ - 65), std::max(0, height_ - 125));
}

QPushButton* NotificationWindow::buttonWidget(int index) const {
    return index >= 0 && index < static_cast<int>(buttonWidgets_.size()) ? buttonWidgets_[index] : nullptr;
}

void NotificationWindow::playSound() {
    QApplication::beep();
}

void NotificationWindow::keepModalAboveEveryWindow() {
    if (windowModality() != Qt::ApplicationModal) return;
    // A box that holds every window of the client stays centred on its parent but belongs to no
    // single window: tied to its parent, a window manager lifts that parent with it whenever the
    // box is lifted (as when a table asking for the player is activated and the box takes the
    // activation), and the table sinks under the lobby while the box still holds it. Without a
    // window of its own the box stands above all of the client's windows.
    create();
    // The handle exists only because create() has made the native window, ahead of show().
    if (QWindow* handle = windowHandle()) handle->setTransientParent(nullptr);
}

void NotificationWindow::open() {
    playSound();
    keepModalAboveEveryWindow();
    show();
    raise();
    activateWindow();
}

NotificationResponseListenerData NotificationWindow::runModal() {
    playSound();
    // Set first, since keepModalAboveEveryWindow does nothing for a box that is not
    // application-modal.
    setWindowModality(Qt::ApplicationModal);
    keepModalAboveEveryWindow();
    // A box answered beforehand would wait here for an answer that cannot come again.
    if (!answered_) exec();
    // The listener gets this same record by reference, so its changes show here. A run that ends
    // without an answer returns an empty record.
    return answer_.value_or(NotificationResponseListenerData());
}

void NotificationWindow::startTimeout(int seconds) {
    std::weak_ptr<TimeoutState> weak = timeout_;
    QPointer<NotificationWindow> self(this);
    // Held until the handle is stored, so a task that fires at once waits and does not mistake the
    // empty handle for a cancelled time-out.
    std::lock_guard lock(timeout_->lock);
    try {
        // Widened to 64 bits before multiplying, so a large number of seconds does not overflow;
        // 30 becomes 30000 milliseconds.
        timeout_->handle = Timer::getInstance().scheduleTimer(
            int64_t{seconds} * 1000, "NotificationWindow timeout", [weak, self] {
                auto state = weak.lock();
                if (!state) return;
                std::lock_guard lock(state->lock);
                // An empty handle means cancelTimeout came first, and the task then does nothing.
                if (state->handle && !state->disposed.load()) {
                    try {
                        GameClient::forceRunAsAsync("NotificationWindow pressDefault", [self] {
                            // Checked again on the UI thread, as the window may have been answered
                            // or deleted while the call was queued.
                            if (self && !self->isDisposed()) self->pressDefault();
                        });
                    } catch (...) {
                        LogMgr::writeToLog(std::current_exception());
                    }
                }
                state->handle.reset();
            });
    } catch (...) {
        // Without the shared timer (shut down) the box simply stays open.
        LogMgr::writeToLog("NotificationWindow time-out not started", std::current_exception());
    }
}

void NotificationWindow::cancelTimeout() {
    // If the task holds the lock, this waits until it has posted its press; that late press then
    // finds the box answered or gone.
    std::lock_guard lock(timeout_->lock);
    if (timeout_->handle) {
        timeout_->handle->cancel(false);
        timeout_->handle.reset();
    }
}

void NotificationWindow::pressDefault() {
    cancelTimeout();
    buttonSelected(defaultIndex_);
}

void NotificationWindow::buttonSelected(int index) {
    if (answered_ || disposed_) return;
    // Set before the listener is called, so a listener that closes the box does not cause a second
    // answer.
    answered_ = true;
    NotificationResponseListenerData record = listenerData_.value_or(NotificationResponseListenerData());
    Text callback;
    if (index >= 0 && index < static_cast<int>(callbacks_.size())) {
        callback = callbacks_[index];
    } else if (!callbacks_.empty()) {
        // An index without its own callback takes the first: with two buttons and one callback,
        // button 1 reports callback 0 but keeps its own label and id.
        callback = callbacks_.front();
    }
    if (index >= 0 && index < static_cast<int>(buttons_.size())) {
        record.setButton(buttons_[index].label);
        record.setButtonId(buttons_[index].id);
    }
    record.setCallBack(callback);
    if (question_) record.setAdditionalQuestionSelected(question_->isChecked());
    answer_ = record;
    // A button without a callback word still answers and closes the box, but the listener is not
    // told.
    if (callback && listener_) {
        try {
            listener_->buttonPressed(*answer_);
        } catch (...) {
            // Caught here so that a throwing listener does not keep the box open.
            LogMgr::writeToLog(std::current_exception());
        }
    }
    dispose();
}

void NotificationWindow::dispose() {
    cancelTimeout();
    timeout_->disposed.store(true);
    if (disposed_) return;
    // Set before done(), so that a close event or reject arriving during the teardown does not
    // press the default.
    disposed_ = true;
    if (isVisible()) done(QDialog::Accepted);  // ends a modal run as well
    hide();
    // Deferred, because this is usually reached from the window's own button or close handler,
    // which still has to return.
    deleteLater();
}

void NotificationWindow::closeEvent(QCloseEvent* event) {
    // The close box answers with the default button.
    if (!answered_ && !disposed_) pressDefault();
    event->accept();
}

void NotificationWindow::reject() {
    // Escape arrives here and counts as the default button. The base reject is not called, as
    // dispose already ends the dialog.
    if (!answered_ && !disposed_) pressDefault();
}

}  // namespace gaming::client
