/*
 * Runs one HTTP GET and passes each block to the output stream, either directly or through an LZMA
 * decoder that ends in the same write function. Received and written bytes are counted separately,
 * and passing either limit throws out of the callback, which ends the transfer.
 */
#include "gaming/client/update/ResourceFetcher.h"

#include <algorithm>
#include <optional>

#include "gaming/client/utils/LzmaStreamDecoder.h"

namespace gaming::client {

void ResourceFetcher::fetch(const ResourceHttpClient& http, const std::string& url, std::ostream& out,
                            bool compressed, const Limits& limits,
                            const std::function<void(int32_t)>& onBytes, std::stop_token stop,
                            const ResourceHttpClient::HeaderCheck& headerCheck) {
    int64_t received = 0;
    int64_t written = 0;
    auto write = [&](const uint8_t* data, size_t n) {
        written += static_cast<int64_t>(n);
        // Tested before the write, so the stream gets no byte of a block that passes the limit;
        // reaching the limit exactly is allowed.
        if (written > limits.outputBytes)
            throw DownloadSizeException("Download of " + url + " passed its declared size of " +
                                        std::to_string(limits.outputBytes) + " bytes");
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
        if (!out) throw std::runtime_error("Unable to write the downloaded file");
    };
    std::optional<LzmaStreamDecoder> decoder;
    // The window no larger than the file the manifest declares can be.
    if (compressed)
        decoder.emplace(write, limits.lzmaMemoryLimit,
                        static_cast<uint64_t>(std::max<int64_t>(limits.outputBytes, 0)));
    http.get(
        url,
        [&](std::span<const uint8_t> bytes) {
            received += static_cast<int64_t>(bytes.size());
            if (received > limits.wireBytes)
                throw DownloadSizeException("Download of " + url + " passed its declared size of " +
                                            std::to_string(limits.wireBytes) + " bytes");
            if (decoder) {
                decoder->feed(bytes);
            } else {
                write(bytes.data(), bytes.size());
            }
            // Reports bytes from the wire, not decoded ones, so progress on a compressed file is
            // to be measured against its compressed size.
            if (onBytes) onBytes(static_cast<int32_t>(bytes.size()));
        },
        false, stop, headerCheck);
    // Reached only when get returned normally; an exception from the transfer skips it.
    if (decoder) decoder->finish();
}

}  // namespace gaming::client
