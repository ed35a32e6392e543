#pragma once

#include <cstdint>
#include <vector>

#include "gaming/client/platform/ole/Variant.h"

namespace gaming::client::ole {

// What a control tells its site. A control may call these from any thread;
// the site delivers them to its listeners on the UI thread, in call order.
class OleControlEvents {
public:
    virtual ~OleControlEvents() = default;
    // An event of the control's default event interface, its arguments in
    // parameter order.
    virtual void controlEvent(int32_t dispId, std::vector<Variant> args) = 0;
    // A property-change notification: `request` is true when the control asks
    // whether it may change the property, false when it has changed.
    virtual void propertyChange(int32_t dispId, bool request) = 0;
};

}  // namespace gaming::client::ole
