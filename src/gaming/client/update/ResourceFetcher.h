#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <stop_token>
#include <string>

#include "gaming/client/update/ResourceHttpClient.h"

namespace gaming::client {

// A download grew past the size its manifest entry declared. Never retried:
// the same answer would come again.
class DownloadSizeException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One transfer of a resource into a stream, bounded on the wire and, for an
// LZMA-compressed resource, after decompression as well: a hostile or broken
// server cannot fill the disk by declaring a small file and sending a large
// (or highly compressible) one.
class ResourceFetcher {
public:
    struct Limits {
        // The most bytes the answer may carry.
        int64_t wireBytes = 0;
        // The most bytes that may come out of the decompression.
        int64_t outputBytes = 0;
        uint64_t lzmaMemoryLimit = uint64_t{256} << 20;
    };

    // A declared size, or the fallback when the manifest declares none (-1).
    static int64_t bound(int32_t declared, int64_t undeclared) {
        return declared >= 0 ? int64_t{declared} : undeclared;
    }

    // Streams the answer into out (decoded when compressed); onBytes sees the
    // count of every block received. Throws DownloadSizeException past a
    // limit, and whatever ResourceHttpClient::get throws.
    static void fetch(const ResourceHttpClient& http, const std::string& url, std::ostream& out,
                      bool compressed, const Limits& limits, const std::function<void(int32_t)>& onBytes,
                      std::stop_token stop, const ResourceHttpClient::HeaderCheck& headerCheck = {});
};

}  // namespace gaming::client
