/*
 * Gives a test a parent window on screen without building a whole client, and finds the boxes
 * opened over it. The window's constructor creates and shows its shell, a top-level widget, and
 * its panel and container methods do nothing or return fixed values. openBoxes() then searches all
 * of the application's top-level widgets, whatever window they belong to.
 */
#pragma once
// A client window with a real shell and nothing else, for the tests of boxes
// that open over a window, and the boxes that are open now.

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

#include "gaming/client/notification/NotificationWindow.h"
#include "gaming/client/window/Window.h"

namespace box_test {

class ShellWindow : public gaming::client::Window {
public:
    ShellWindow(int32_t id, const std::string& name, int width = 900, int height = 700)
        : Window(nullptr, id, name), shell_(new QWidget) {
        shell_->setWindowTitle(QString::fromStdString(name));
        shell_->setGeometry(50, 50, width, height);
        shell_->show();
    }
    // The shell has no Qt parent to delete it. If something else deleted it earlier, the QPointer
    // is null and this delete does nothing.
    ~ShellWindow() override { delete shell_.data(); }
    // Window 0 reports -1 and every other window reports 0, so window 3 gives 0.
    int64_t getId() const override { return getWindowId() == 0 ? -1 : 0; }
    void activateExtension(int64_t) override {}
    void chatWindowClosed() override {}
    void closeGameContainer(int64_t) override {}
    void dispose() override {}
    PanelPtr getCurrentlyDisplayedPanel() override { return nullptr; }
    int getGameContainerInUseCount() override { return 0; }
    PanelPtr getLastDisplayedPanel() override { return nullptr; }
    int getMaximumContainersCount() override { return 1; }
    QWidget* getNewGameContainer(int64_t) override { return nullptr; }
    QWidget* getShell() const override { return shell_; }
    bool isCurrentlyDisplayedPanel(int64_t) override { return false; }
    void onActive(bool) override {}
    bool promptWindowClose() override { return true; }
    void setActiveFlashPanel(int64_t) override {}

private:
    QPointer<QWidget> shell_;
};

// An answered box can remain a top-level widget until events run, hence the check for disposed
// ones. Use the returned pointers before processing events, as a box may be deleted then.
inline std::vector<gaming::client::NotificationWindow*> openBoxes() {
    std::vector<gaming::client::NotificationWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = dynamic_cast<gaming::client::NotificationWindow*>(w);
            box && !box->isDisposed() && box->isVisible())
            out.push_back(box);
    return out;
}

}  // namespace box_test
