#pragma once

#include <string>
#include <string_view>

namespace gaming::client {

// The one step every trace goes through before it is printed or written:
// hides passwords, card numbers, social-security and licence numbers,
// payment account details and session tokens in router messages (wire and log forms), movie texts,
// key=value texts and free text. Redacting twice gives the same text.
class Redactor {
public:
    Redactor() = delete;

    // The text that replaces every hidden value.
    static constexpr std::string_view MASK = "*****";

    static std::string redact(std::string_view text);
};

}  // namespace gaming::client
