/*
 * Builds an event's trace text, printing the payload through the function that setData stored for
 * its type, if there is one.
 */
#include "gaming/client/event/ClientEvent.h"

namespace gaming::client {

std::string ClientEvent::dataText() const {
    if (!data_.has_value()) return "null";
    return text_ ? text_(data_) : std::string("object");
}

std::string ClientEvent::toString() const {
    return "Event Type: " + std::to_string(type_) + ", target: " + std::to_string(targetId_) +
           ", data: " + dataText();
}

}  // namespace gaming::client
