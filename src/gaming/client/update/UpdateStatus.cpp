/*
 * Keeps the byte counts of a group of downloads with one current file at a time. startDownload
 * opens a file, received blocks raise both its count and the group's, and downloadComplete or
 * downloadFailed closes it; without an open file, those later calls do nothing.
 */
#include "gaming/client/update/UpdateStatus.h"

#include <chrono>

#include "gaming/client/utils/DateUtils.h"

namespace gaming::client {

UpdateStatus::UpdateStatus(int32_t total, Reporter reporter, Clock clock)
    : totalDownloadSize(total), reporter_(std::move(reporter)), clock_(std::move(clock)) {
    if (!clock_) {
        clock_ = [] { return DateUtils::nowMillis(); };
    }
}

void UpdateStatus::report() {
    if (!reporter_ || !resourceStatus) return;
    reporter_(totalDownloadSize, totalDownloadBytesReceived, resourceStatus->getResourceName(),
              resourceStatus->getResourceSize(), resourceStatus->getTotalBytesReceived());
}

void UpdateStatus::startDownload(const std::string& name, int32_t size) {
    resourceStatus.emplace(name, size);
    report();
}

void UpdateStatus::resourceBytesReceived(int32_t n) {
    if (!resourceStatus) return;
    totalDownloadBytesReceived += n;
    resourceStatus->resourceBytesReceived(n);
    int64_t now = clock_();
    // After a report here at 1000 ms, a block at 1500 stays silent and one at 1501 reports.
    if (now - lastStatusSent > REPORT_INTERVAL_MS) {
        report();
        lastStatusSent = now;
    }
}

void UpdateStatus::downloadComplete() {
    if (!resourceStatus) return;
    resourceStatus->setTotalBytesReceived(resourceStatus->getResourceSize());
    report();
    resourceStatus.reset();
}

void UpdateStatus::downloadFailed() {
    if (!resourceStatus) return;
    // Takes back this file's bytes so another attempt does not count them twice: 700 in total with
    // 200 from this file becomes 500.
    totalDownloadBytesReceived -= resourceStatus->getTotalBytesReceived();
    resourceStatus->setTotalBytesReceived(0);
    report();
    resourceStatus.reset();
}

}  // namespace gaming::client
