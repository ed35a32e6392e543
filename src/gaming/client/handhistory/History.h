#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// Every hand-history record writes itself as text.
class History {
public:
    virtual ~History() = default;
    // The record's text; none for records that are orders, not hands.
    virtual std::optional<std::string> toXMLString() const = 0;
};

}  // namespace gaming::client
