#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "gaming/client/update/ResourceStatus.h"

namespace gaming::client {

// Progress of one group of downloads, reported to the login screen: at the
// start and the end of each file, and in between at most once every 500 ms.
class UpdateStatus {
public:
    static constexpr int64_t REPORT_INTERVAL_MS = 500;

    // (total size, total received, file name, file size, file received)
    using Reporter = std::function<void(int32_t, int32_t, const std::string&, int32_t, int32_t)>;
    using Clock = std::function<int64_t()>;  // milliseconds

    UpdateStatus(int32_t totalDownloadSize, Reporter reporter, Clock clock = {});

    void startDownload(const std::string& name, int32_t size);
    void resourceBytesReceived(int32_t n);
    void downloadComplete();
    void downloadFailed();

    // A failed patch makes room for the whole file in the total.
    void addToTotalDownloadSize(int32_t n) { totalDownloadSize += n; }

    int32_t getTotalDownloadSize() const { return totalDownloadSize; }
    int32_t getTotalDownloadBytesReceived() const { return totalDownloadBytesReceived; }
    const std::optional<ResourceStatus>& getResourceStatus() const { return resourceStatus; }

private:
    void report();

    int32_t totalDownloadSize;
    int64_t lastStatusSent = 0;
    int32_t totalDownloadBytesReceived = 0;
    std::optional<ResourceStatus> resourceStatus;
    Reporter reporter_;
    Clock clock_;
};

}  // namespace gaming::client
