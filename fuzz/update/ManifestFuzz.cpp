// Feeds arbitrary manifest text, line by line, to the manifest store.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "gaming/client/update/Manifest.h"
#include "gaming/client/update/ManifestException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    gaming::client::Manifest manifest;
    size_t start = 0;
    // The bound is inclusive, so empty input still parses one empty line, and "a\n" gives "a" and
    // then "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Guarded per line: a refused line does not keep the later ones from the same manifest.
        try {
            manifest.parseLine(text.substr(start, end - start));
        } catch (const gaming::client::ManifestException&) {
        }
        start = end + 1;
    }
    // Walks whatever the accepted lines left behind.
    for (const auto& id : manifest.identifiers())
        for (const auto& r : manifest.resources(id)) (void)r.toString();
    return 0;
}
