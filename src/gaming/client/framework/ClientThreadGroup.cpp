/*
 * Keeps the list of running workers under one mutex. ClientThread::start() adds a worker before
 * its thread begins; the thread removes it once run() has ended, or start() does when no thread
 * could be created. Members hold weak references, so the group keeps no worker alive.
 */
#include "gaming/client/framework/ClientThreadGroup.h"

#include <algorithm>

#include "gaming/client/framework/ClientThread.h"

namespace gaming::client {

ClientThreadGroup::ClientThreadGroup(std::string name) : name_(std::move(name)) {}

std::shared_ptr<ClientThreadGroup> ClientThreadGroup::getDefault() {
    // Never destroyed: a worker that nobody joins may still be leaving the group while the
    // process exits and destroys its static objects.
    static const auto* group =
        new std::shared_ptr<ClientThreadGroup>(std::make_shared<ClientThreadGroup>("Client Threads"));
    return *group;
}

std::vector<std::shared_ptr<ClientThread>> ClientThreadGroup::getActiveThreads() const {
    std::vector<std::shared_ptr<ClientThread>> out;
    std::lock_guard lock(mutex_);
    out.reserve(members_.size());
    for (const auto& m : members_) {
        // A worker already being destroyed no longer locks and is left out.
        if (auto t = m.thread.lock()) out.push_back(std::move(t));
    }
    return out;
}

std::size_t ClientThreadGroup::activeCount() const {
    std::lock_guard lock(mutex_);
    return members_.size();
}

void ClientThreadGroup::add(const std::shared_ptr<ClientThread>& thread) {
    std::lock_guard lock(mutex_);
    members_.push_back({thread.get(), thread});
}

void ClientThreadGroup::remove(const ClientThread* thread) {
    std::lock_guard lock(mutex_);
    // The pointer is only compared, and removing an unlisted worker changes nothing.
    std::erase_if(members_, [thread](const Member& m) { return m.key == thread; });
}

}  // namespace gaming::client
