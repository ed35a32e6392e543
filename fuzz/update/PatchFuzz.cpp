// Applies an arbitrary patch to a fixed old file under a small size bound.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gaming/client/update/PatchApplier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> old = [] {
        std::vector<uint8_t> v(4096);
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(i * 31 + 7);
        return v;
    }();
    gaming::client::PatchApplier::Limits limits;
    limits.maxNewSize = 1 << 20;
    std::vector<uint8_t> out;
    gaming::client::PatchApplier::apply(old, {data, size}, limits, out);
    return 0;
}
