#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gaming::client {

class ClientThread;

// The group of the client's worker threads, "Client Threads". The crash-file
// writer lists its live members.
class ClientThreadGroup {
public:
    explicit ClientThreadGroup(std::string name);

    const std::string& getName() const { return name_; }

    // The live workers of the group, in the order they started.
    std::vector<std::shared_ptr<ClientThread>> getActiveThreads() const;
    // The number of workers whose run() has not yet returned.
    std::size_t activeCount() const;

    // The one group of the client, created on first use.
    static std::shared_ptr<ClientThreadGroup> getDefault();

private:
    friend class ClientThread;
    void add(const std::shared_ptr<ClientThread>& thread);
    void remove(const ClientThread* thread);

    struct Member {
        const ClientThread* key;
        std::weak_ptr<ClientThread> thread;
    };
    const std::string name_;
    mutable std::mutex mutex_;
    std::vector<Member> members_;
};

}  // namespace gaming::client
