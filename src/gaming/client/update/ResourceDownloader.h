#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/framework/ClientRunnable.h"
#include "gaming/client/framework/ClientThread.h"
#include "gaming/client/update/Resource.h"

namespace gaming::client {

class UpdateMgr;

// Fetches the out-of-date files of one resource identifier (a casino game's
// files) on its own thread, then hands the tasks waiting for them to the UI
// thread. Each file is written beside its target under a hidden work name
// and replaces the target only once its MD5 matches the manifest, so a
// cancelled or failed download leaves nothing behind that looks current.
class ResourceDownloader : public ClientThread {
public:
    static constexpr const char* THREAD_NAME = "ResourceDownloader";

    ResourceDownloader(std::shared_ptr<UpdateMgr> manager, std::string identifier,
                       std::vector<Resource> resources, GameClient* client);

    // Appends a task to run once every file is current; a null one is ignored.
    void addRunnable(std::shared_ptr<ClientRunnable> task);
    std::vector<std::shared_ptr<ClientRunnable>> getRunnables() const;
    // Hands every task, in order, to the UI thread.
    void executeRunnables();

    // Stops the download at its next block (or its next wait on the network):
    // its tasks never run and no failure is reported.
    void cancel();
    bool isShutdown() const { return shutdown.load(); }

    const std::string& getIdentifier() const { return identifier_; }
    const std::vector<Resource>& getResources() const { return resources_; }

protected:
    void run() override;

private:
    // One file; false when the download must stop (failed or cancelled).
    bool download(const Resource& resource);
    void debugState(const Resource& resource, const std::string& state) const;

    const std::shared_ptr<UpdateMgr> manager_;
    const std::string identifier_;
    const std::vector<Resource> resources_;
    mutable std::mutex runnablesLock_;
    std::vector<std::shared_ptr<ClientRunnable>> runnables_;
};

}  // namespace gaming::client
