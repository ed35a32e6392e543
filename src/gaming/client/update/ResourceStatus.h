/*
 * Keeps the name, declared size and running byte count of one download, where the count grows by
 * each received chunk or is set outright; nothing here locks, or holds the count to the size.
 */
#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

// Progress of the file being downloaded.
class ResourceStatus {
public:
    ResourceStatus(std::string name, int32_t size) : resourceName(std::move(name)), resourceSize(size) {}

    void resourceBytesReceived(int32_t n) { totalBytesReceived += n; }
    void setTotalBytesReceived(int32_t n) { totalBytesReceived = n; }
    int32_t getTotalBytesReceived() const { return totalBytesReceived; }
    int32_t getResourceSize() const { return resourceSize; }
    const std::string& getResourceName() const { return resourceName; }

private:
    std::string resourceName;
    int32_t resourceSize;
    int32_t totalBytesReceived = 0;
};

}  // namespace gaming::client
