/*
 * Converts between bytes and Base64 text, three bytes to four characters at a time, through a
 * 24-bit value. Encoding looks characters up in map1, and decoding uses map2, the inverse table
 * built from it at compile time. The text variants only wrap the byte variants.
 */
#include "gaming/client/utils/Base64Utils.h"

#include <array>
#include <stdexcept>

namespace gaming::client {

namespace {

constexpr std::string_view map1 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// -1 marks characters outside the alphabet. That includes '=', so padding before the end of the
// text is refused.
constexpr std::array<int8_t, 128> makeMap2() {
    std::array<int8_t, 128> m{};
    for (auto& v : m) v = -1;
    for (size_t i = 0; i < map1.size(); ++i) m[static_cast<unsigned char>(map1[i])] = static_cast<int8_t>(i);
    return m;
}
constexpr std::array<int8_t, 128> map2 = makeMap2();

}  // namespace

std::string Base64Utils::encode(std::span<const uint8_t> data) {
    const size_t n = data.size();
    // Characters that carry data, the rest staying '=': 1 byte gives 2, 2 bytes give 3, 3 bytes
    // give 4.
    const size_t dataChars = (n * 4 + 2) / 3;
    std::string out((n + 2) / 3 * 4, '=');
    size_t o = 0;
    for (size_t i = 0; i < n; i += 3) {
        uint32_t b0 = data[i];
        uint32_t b1 = i + 1 < n ? data[i + 1] : 0;
        uint32_t b2 = i + 2 < n ? data[i + 2] : 0;
        uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        for (int k = 0; k < 4 && o < dataChars; ++k, ++o) out[o] = map1[(v >> (18 - 6 * k)) & 0x3F];
        o = (i / 3 + 1) * 4;
    }
    return out;
}

std::string Base64Utils::encode(std::string_view text) {
    return encode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<uint8_t> Base64Utils::decode(std::string_view text) {
    if (text.size() % 4 != 0) throw std::runtime_error(std::string(LENGTH_ERROR));
    size_t m = text.size();
    while (m > 0 && text[m - 1] == '=') --m;
    // Without padding, 2 characters left give 1 byte and 3 give 2.
    const size_t outLen = m * 3 / 4;
    std::vector<uint8_t> out(outLen);
    size_t o = 0;
    for (size_t i = 0; i < m; i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            // 'A' stands for zero bits and fills up a short last group; outLen keeps the filler
            // out of the result.
            unsigned char c = i + k < m ? static_cast<unsigned char>(text[i + k]) : 'A';
            // The range test comes first because map2 has only 128 entries.
            if (c > 127 || map2[c] < 0) throw std::runtime_error(std::string(CHARACTER_ERROR));
            v = (v << 6) | static_cast<uint32_t>(map2[c]);
        }
        for (int k = 0; k < 3 && o < outLen; ++k) out[o++] = static_cast<uint8_t>(v >> (16 - 8 * k));
    }
    return out;
}

std::string Base64Utils::decodeToString(std::string_view text) {
    auto bytes = decode(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace gaming::client
