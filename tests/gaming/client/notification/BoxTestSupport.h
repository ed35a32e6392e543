#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <vector>

#include "gaming/client/notification/NotificationResponseListener.h"

namespace box_test {

// Records every answer it receives.
class RecordingListener : public gaming::client::NotificationResponseListener {
public:
    void buttonPressed(gaming::client::NotificationResponseListenerData& data) override {
        answers.push_back(data);
    }
    std::vector<gaming::client::NotificationResponseListenerData> answers;
};

// Runs the UI thread's events until `done` holds (false after a generous limit).
inline bool processUntil(const std::function<bool()>& done, int limitMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Windows delete themselves later; outside a running loop that needs a nudge.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs the UI thread's events for a while (to see that nothing more happens).
inline void processFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The texts come from the installed language file.
inline void useInstallation() {
    [[maybe_unused]] int rc = chdir(GC_INSTALL_DIR);
}

}  // namespace box_test
