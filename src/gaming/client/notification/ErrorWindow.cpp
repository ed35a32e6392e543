/*
 * Shows a small fixed-size message window built directly from Qt widgets. The constructor builds a
 * hidden shell with a label and a button; open() shows it and can wait in a local event loop. The
 * button, the close box and Escape all end in the shell's closeEvent(), which calls closed() to
 * clear open_ and quit that loop. The shell is destroyed later, by dispose(), and not from inside
 * its own event handler.
 */
#include "gaming/client/notification/ErrorWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <functional>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

namespace {

// The shell: closing it (button or close box) does not destroy it; it only
// tells the owner, which ends its loop.
class ErrorShell : public QDialog {
public:
    explicit ErrorShell(std::function<void()> onClose)
        : QDialog(nullptr,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          onClose_(std::move(onClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        hide();
        if (onClose_) onClose_();
    }
    // QDialog turns Escape into reject(), which would hide the dialog without a close event; going
    // through close() makes sure the owner is told and its loop ends.
    void reject() override { close(); }

private:
    std::function<void()> onClose_;
};

QString errorQs(const std::optional<std::string>& t) {
    return t ? QString::fromStdString(*t) : QString();
}

}  // namespace

ErrorWindow::ErrorWindow(ClientDisplay* display, std::optional<std::string> title,
                         std::optional<std::string> message, int areaWidth, int areaHeight, int level)
    : display_(display) {
    // One negative value replaces both. On a 1920 by 1080 screen the window lands at (810, 450);
    // without a screen the area equals the window and the position is (0, 0).
    if (areaWidth < 0 || areaHeight < 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect bounds = screen ? screen->geometry() : QRect(0, 0, WIDTH, HEIGHT);
        areaWidth = bounds.width();
        areaHeight = bounds.height();
    }
    auto* shell = new ErrorShell([this] { closed(); });
    shell_ = shell;
    shell->setWindowTitle(errorQs(title));
    shell->setFixedSize(WIDTH, HEIGHT);
    shell->move((areaWidth - WIDTH) / 2, (areaHeight - HEIGHT) / 2);
    // SP_CustomBase stands for "no icon chosen": a level that matches none of the three leaves the
    // window icon alone.
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    if (level == LOG_LEVEL_ERROR) icon = QStyle::SP_MessageBoxCritical;
    if (level == LOG_LEVEL_WARN) icon = QStyle::SP_MessageBoxWarning;
    if (level == LOG_LEVEL_INFO) icon = QStyle::SP_MessageBoxInformation;
    if (icon != QStyle::SP_CustomBase) shell->setWindowIcon(QApplication::style()->standardIcon(icon));

    // The label and the button are children of the shell and are deleted with it, so dispose()
    // just clears their pointers.
    label_ = new QLabel(errorQs(message), shell);
    // The message may carry outside text (a file name from the update manifest): shown as written,
    // never as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setGeometry(10, 10, 280, 90);

    button_ = new QPushButton(QString::fromStdString(LanguageMgr::text(LanguageConstants::MSG_00137)), shell);
    button_->setGeometry(125, 110, 50, 25);
    button_->setDefault(true);
    QObject::connect(button_, &QPushButton::clicked, shell, [shell] { shell->close(); });
}

ErrorWindow::~ErrorWindow() {
    dispose();
}

void ErrorWindow::closed() {
    open_ = false;
    if (loop_) loop_->quit();
}

void ErrorWindow::open(bool wait) {
    try {
        // The shell is gone after a dispose(), which makes a later open() do nothing.
        if (!shell_) return;
        open_ = true;
        shell_->show();
        shell_->raise();
        shell_->activateWindow();
        if (wait) {
            QEventLoop loop;
            // loop_ points at a local variable, so it must be cleared on each way out, including
            // the catch below, before closed() could use it again.
            loop_ = &loop;
            while (open_ && shell_) loop.exec();
            loop_ = nullptr;
            dispose();
        }
    } catch (...) {
        loop_ = nullptr;
        LogMgr::writeToLog(std::current_exception());
    }
}

void ErrorWindow::dispose() {
    // Only the thread that made the shell may destroy it.
    if (shell_ && shell_->thread() == QThread::currentThread()) {
        // The QPointer becomes null by itself on deletion; the two raw pointers have to be reset
        // by hand.
        delete shell_.data();
        label_ = nullptr;
        button_ = nullptr;
    }
}

}  // namespace gaming::client
