#include "gaming/client/chat/ChatWindow.h"

namespace gaming::client {

ChatWindow::ChatWindow(QWidget* parentShell) : shell_(new QWidget(parentShell, Qt::Tool)) {
    shell_->resize(200, parentShell ? parentShell->height() : 600);
}

ChatWindow::~ChatWindow() {
    dispose();
}

void ChatWindow::addGameChat(int64_t, const std::string&) {}
void ChatWindow::addChatText(int64_t, const std::string&, bool, const std::string&) {}
void ChatWindow::hideGameChat(int64_t) {}
void ChatWindow::removeGameChat(int64_t) {}
void ChatWindow::showGameChat(int64_t) {}
void ChatWindow::setChatColors(int64_t, const std::string&, const std::string&) {}

bool ChatWindow::isVisible() const {
    return shell_ && shell_->isVisible();
}

void ChatWindow::open() {
    if (shell_) shell_->show();
}

void ChatWindow::setVisible(bool visible) {
    if (shell_) shell_->setVisible(visible);
}

void ChatWindow::setBounds(int x, int y, int width, int height) {
    if (shell_) shell_->setGeometry(x, y, width, height);
}

QSize ChatWindow::getSize() const {
    return shell_ ? shell_->size() : QSize();
}

void ChatWindow::setSize(int width, int height) {
    if (shell_) shell_->resize(width, height);
}

void ChatWindow::setLocation(int x, int y) {
    if (shell_) shell_->move(x, y);
}

void ChatWindow::parentMove(const QRect& parentBounds) {
    if (!shell_) return;
    shell_->setGeometry(parentBounds.x() + parentBounds.width(), parentBounds.y(), shell_->width(),
                        parentBounds.height());
}

void ChatWindow::dispose() {
    if (shell_) delete shell_.data();
}

}  // namespace gaming::client
