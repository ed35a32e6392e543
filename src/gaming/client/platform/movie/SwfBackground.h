#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace gaming::client::movie {

// The background colour a SWF movie sets for itself (its SetBackgroundColor tag before the first
// frame ends), which the movie area shows while the movie is on its way: the engine takes
// seconds to start a movie, and the area should look like the movie from the first moment.
class SwfBackground {
public:
    // The colour as 0x00BBGGRR (the control's own order); none for a file that is not a SWF
    // movie, an LZMA one, or one that sets no colour in its first frame. Reads only the movie's
    // head: a compressed movie is inflated no further than HEAD_BYTES.
    static std::optional<int32_t> of(const QByteArray& data);
    static constexpr int HEAD_BYTES = 64 * 1024;
};

}  // namespace gaming::client::movie
