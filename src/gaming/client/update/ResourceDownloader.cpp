#include "gaming/client/update/ResourceDownloader.h"

#include <filesystem>

#include "gaming/client/framework/ClientDebugMgr.h"
#include "gaming/client/framework/InterruptedException.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/update/ResourceFetcher.h"
#include "gaming/client/update/UpdateException.h"
#include "gaming/client/update/UpdateMgr.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/AtomicFileWriter.h"
#include "refitter/WaitingFileName.h"

namespace gaming::client {

namespace fs = std::filesystem;

ResourceDownloader::ResourceDownloader(std::shared_ptr<UpdateMgr> manager, std::string identifier,
                                       std::vector<Resource> resources, GameClient* client)
    : ClientThread(THREAD_NAME, client),
      manager_(std::move(manager)),
      identifier_(std::move(identifier)),
      resources_(std::move(resources)) {}

void ResourceDownloader::addRunnable(std::shared_ptr<ClientRunnable> task) {
    if (!task) return;
    std::lock_guard lock(runnablesLock_);
    runnables_.push_back(std::move(task));
}

std::vector<std::shared_ptr<ClientRunnable>> ResourceDownloader::getRunnables() const {
    std::lock_guard lock(runnablesLock_);
    return runnables_;
}

void ResourceDownloader::executeRunnables() {
    for (auto& task : getRunnables()) manager_->getHost().runAsAsync(task);
}

void ResourceDownloader::cancel() {
    shutdown.store(true);
    // Wakes the transfer, which checks the stop request as it goes.
    interrupt();
}

void ResourceDownloader::debugState(const Resource& r, const std::string& state) const {
    if (auto debug = ClientDebugMgr::getInstance())
        debug->updateResource(identifier_, r.getDownloadLocation().value_or(""),
                              r.getTargetLocation().value_or(""), state);
}

void ResourceDownloader::run() {
    bool completed = true;
    try {
        for (const Resource& r : resources_) {
            if (isShutdown() || !download(r)) {
                completed = false;
                break;
            }
        }
    } catch (...) {
        manager_->downloaderEnded(this, false);
        throw;
    }
    completed = completed && !isShutdown();
    // Out of the active table before the tasks go: a task added from now on
    // would never run, so a later opener tests the files itself instead.
    manager_->downloaderEnded(this, completed);
    if (completed) executeRunnables();
}

bool ResourceDownloader::download(const Resource& r) {
    UpdateMgrHost& host = manager_->getHost();
    const UpdateMgr::Options& options = manager_->getOptions();
    try {
        debugState(r, "Downloading");
        if (!r.getDownloadLocation()) throw UpdateException(r.getTargetLocation(), "No download location");
        // The manifest keeps no entry without a checksum; nothing unchecked
        // is installed all the same.
        if (!r.getChecksum() || !UpdateUtils::isMD5Text(*r.getChecksum()))
            throw UpdateException(r.getTargetLocation(), "No checksum");
        const fs::path target = manager_->resolveTarget(r);
        fs::create_directories(target.parent_path());
        // The work file is hidden under the waiting-file prefix, so that one a
        // crash leaves behind is deleted at the next start.
        AtomicFileWriter writer(target, std::nullopt,
                                std::string(refitter::WaitingFileName::PREFIX) + target.filename().string());
        ResourceFetcher::Limits limits;
        limits.outputBytes = ResourceFetcher::bound(r.getFileSize(), options.maxUndeclaredSize);
        limits.wireBytes = r.isCompressedIndicator()
                               ? ResourceFetcher::bound(r.getCompressedSize(), options.maxUndeclaredSize)
                               : limits.outputBytes;
        limits.lzmaMemoryLimit = options.lzmaMemoryLimit;
        ResourceFetcher::fetch(manager_->getHttpClient(), *r.getDownloadLocation(), writer.stream(),
                               r.isCompressedIndicator(), limits, {}, getStopToken());
        if (isShutdown()) return false;
        writer.stream().flush();
        if (!writer.stream()) throw std::runtime_error("Unable to write " + target.string());
        if (!UpdateUtils::equalsIgnoreCase(UpdateUtils::getMD5ForFile(writer.tempPath()), *r.getChecksum())) {
            // The work file goes with the writer; the target stays as it was.
            debugState(r, "Checksum failure");
            host.hideJoining();
            manager_->reportDownloadFailure(identifier_);
            LogMgr::writeToLog(
                "Unable to download update to resources, checksum failure downloading required resource: " +
                r.getTargetLocation().value_or(""));
            return false;
        }
        writer.commit();
        debugState(r, "Successfully downloaded");
        return true;
    } catch (const InterruptedException&) {
        // Cancelled: the lobby's movie already knows.
        return false;
    } catch (const std::exception& e) {
        if (isShutdown()) return false;
        debugState(r, std::string("Download failed: ") + e.what());
        host.hideJoining();
        LogMgr::writeToLog("Unable to download resource: " + r.toString(), e);
        manager_->reportDownloadFailure(identifier_);
        return false;
    }
}

}  // namespace gaming::client
