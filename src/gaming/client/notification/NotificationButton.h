#pragma once

#include <string>
#include <vector>

namespace gaming::client {

// One button of a box: its identity (NotificationConstants::ButtonId, 0 for
// a button of the caller's own label) and its label text.
struct NotificationButton {
    int id = 0;
    std::string label;
    bool operator==(const NotificationButton&) const = default;
};

using NotificationButtons = std::vector<NotificationButton>;

}  // namespace gaming::client
