#pragma once
// Drives the lobby's modal dialogs on the offscreen platform: a step runs inside the dialog's own
// event loop, as a player's clicks would, and the message boxes the client opens meanwhile are
// read and closed.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gaming/client/notification/NotificationWindow.h"

namespace joiningtest {

// Runs `step` once the modal loop that `open` starts is running.
inline void whileOpen(const std::function<void()>& step, const std::function<void()>& open) {
    QTimer::singleShot(0, step);
    open();
}

// Presses a button of the first dialog of that name once it shows, as the player would.
inline void pressWhenShown(const QString& dialog, const QString& button) {
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName("pressWhenShown");
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, dialog, button] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(w);
            if (!box || box->objectName() != dialog || !box->isVisible()) continue;
            timer->stop();
            timer->deleteLater();
            if (auto* b = box->findChild<QPushButton*>(button)) b->click();
            return;
        }
    });
    timer->start();
}

// Drops the presses whose dialog never showed: a later test's dialog is not theirs to answer.
inline void stopPressing() {
    for (auto* timer :
         QCoreApplication::instance()->findChildren<QTimer*>("pressWhenShown", Qt::FindDirectChildrenOnly))
        delete timer;
}

inline void click(QWidget* dialog, const char* name) {
    auto* button = dialog ? dialog->findChild<QPushButton*>(name) : nullptr;
    if (button) button->click();
}

// The message boxes shown: "title: text" each, closed once read.
class Boxes {
public:
    std::vector<std::string> take() {
        QApplication::processEvents();
        std::vector<std::string> out;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->windowTitle().isEmpty()) continue;
            if (!dynamic_cast<gaming::client::NotificationWindow*>(w)) continue;
            std::string text;
            for (QLabel* l : w->findChildren<QLabel*>()) text += l->text().toStdString();
            for (QTextEdit* t : w->findChildren<QTextEdit*>()) text += t->toPlainText().toStdString();
            out.push_back(w->windowTitle().toStdString() + ": " + text);
            w->close();
        }
        return out;
    }
    // Waits (running the UI thread's events) until a box whose line holds `part` shows.
    bool waitFor(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            for (const std::string& line : take()) {
                seen.push_back(line);
                if (line.find(part) != std::string::npos) return true;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                seen.push_back(std::string("still open: ") + w->metaObject()->className() + " " +
                               w->windowTitle().toStdString());
        return false;
    }
    std::vector<std::string> seen;
};

}  // namespace joiningtest
