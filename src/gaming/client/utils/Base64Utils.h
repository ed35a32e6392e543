#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// Standard Base64 (RFC 4648 alphabet, "=" padding), never with line breaks.
class Base64Utils {
public:
    static std::string encode(std::span<const uint8_t> data);
    // The text's own bytes (UTF-8) encoded.
    static std::string encode(std::string_view text);

    // Fails with std::runtime_error: "Length of Base64 encoded input string is
    // not a multiple of 4." or "Illegal character in Base64 encoded data.".
    static std::vector<uint8_t> decode(std::string_view text);
    // decode, with the bytes taken as text.
    static std::string decodeToString(std::string_view text);

    static constexpr std::string_view LENGTH_ERROR =
        "Length of Base64 encoded input string is not a multiple of 4.";
    static constexpr std::string_view CHARACTER_ERROR = "Illegal character in Base64 encoded data.";
};

}  // namespace gaming::client
