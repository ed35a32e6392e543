#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace gaming::client::movie {

// The engine's compiled code (a WebAssembly module) as the pages get it. Each page runs its own
// instance of it, whose memory holds all that its movie makes (its bitmaps decoded, its objects);
// the module sets no bound on that memory, and one movie could take the renderer every movie
// shares past what the machine has. Given a bound, an allocation past it fails inside that
// movie's instance alone, which stops, while the others play on.
class EngineCode {
public:
    // WebAssembly memory comes in pages of this size.
    static constexpr uint64_t PAGE_BYTES = 64 * 1024;

    // The module with the most its memory may grow to set to `maxBytes` (rounded down to whole
    // pages, never below what it starts with), or lowered to it where the module sets more;
    // none when the module is damaged or brings no memory of its own.
    static std::optional<QByteArray> withMemoryBound(const QByteArray& module, uint64_t maxBytes);
};

}  // namespace gaming::client::movie
