#pragma once
// The one-task workers a test starts (a player-list fetch, a grid refresh: named
// "<owner> (<task>)"), so that the test can let them finish before it ends: the process ends
// after the last test, and a worker still fetching then would use the servers and managers of
// the test as they are destroyed. The process-wide managers a test happens to start first (bare
// names) live on.
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <iostream>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/framework/ClientThreadGroup.h"

namespace testsupport {

class TaskWorkers {
public:
    // Notes the workers running now: they are not the test's.
    TaskWorkers() {
        for (auto& t : group()->getActiveThreads()) before_.insert(t.get());
    }

    // Runs the UI thread's events until the test's one-task workers have ended (at most the
    // limit); names those still running after it.
    void await(std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!running().empty()) {
            if (std::chrono::steady_clock::now() > end) {
                for (auto& t : running()) std::cout << "still running: " << t->getName() << std::endl;
                return;
            }
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    static std::shared_ptr<gaming::client::ClientThreadGroup> group() {
        return gaming::client::ClientThreadGroup::getDefault();
    }
    std::vector<std::shared_ptr<gaming::client::ClientThread>> running() const {
        std::vector<std::shared_ptr<gaming::client::ClientThread>> out;
        for (auto& t : group()->getActiveThreads())
            if (!before_.count(t.get()) && t->getName().find(" (") != std::string::npos) out.push_back(t);
        return out;
    }

    std::set<const gaming::client::ClientThread*> before_;
};

// Lets the one-task workers started while it lives finish when it goes: for tests whose windows
// fetch on workers that outlive a closed window.
struct AwaitedTaskWorkers {
    TaskWorkers workers;
    ~AwaitedTaskWorkers() { workers.await(); }
};

// After a program's last test, the workers still running (a lobby's wait for its
// announcements, a manager's loop) are woken and given a moment to end: the process then
// destroys the process-wide managers those workers read, as the client does only after it
// has stopped its own.
class AwaitWorkersAtProgramEnd : public ::testing::Environment {
public:
    void TearDown() override {
        auto group = gaming::client::ClientThreadGroup::getDefault();
        for (auto& t : group->getActiveThreads()) t->interrupt();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (group->activeCount() > 0 && std::chrono::steady_clock::now() < end) {
            if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (auto& t : group->getActiveThreads())
            std::cout << "still running at exit: " << t->getName() << std::endl;
    }
};

inline const bool awaitWorkersAtProgramEnd =
    (::testing::AddGlobalTestEnvironment(new AwaitWorkersAtProgramEnd), true);

}  // namespace testsupport
