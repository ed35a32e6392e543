/*
 * Pairs a resource with a download size and a patch choice; these two can be changed later through
 * setters, the resource cannot.
 */
#pragma once

#include <cstdint>

#include "gaming/client/update/Resource.h"

namespace gaming::client {

// One queued download of the start-up check.
class DownloadResourceData {
public:
    DownloadResourceData(Resource resource, int32_t downloadSize, bool usePatch)
        : resource_(std::move(resource)), downloadSize_(downloadSize), usePatch_(usePatch) {}

    // The reference leads into this object and must not be used after it is gone.
    const Resource& getResource() const { return resource_; }
    int32_t getDownloadSize() const { return downloadSize_; }
    void setDownloadSize(int32_t v) { downloadSize_ = v; }
    bool usePatch() const { return usePatch_; }
    void setUsePatch(bool v) { usePatch_ = v; }

private:
    Resource resource_;
    int32_t downloadSize_;
    bool usePatch_;
};

}  // namespace gaming::client
