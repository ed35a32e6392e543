#pragma once

// The input of the fuzz targets that feed whole router messages to a game's handlers: the
// bytes are the message's wire text, as the router hands it over.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"

namespace fuzzinput {

// The message the bytes spell, or null when they spell none: such a text never becomes a message,
// so no handler sees it (the router frame target covers the parser's refusals).
inline std::shared_ptr<gaming::client::Message> routerMessage(const uint8_t* data, size_t size) {
    try {
        return gaming::client::XMLParser::unmarshal(
            std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace fuzzinput
