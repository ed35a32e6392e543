#pragma once

#include "gaming/client/platform/ole/OleControlSite.h"

namespace gaming::client {

// The control site that holds the movie player control.
class FlashOleControlSite : public ole::OleControlSite {
    Q_OBJECT
public:
    FlashOleControlSite(ole::OleFrame* frame, int style, const std::string& progId)
        : ole::OleControlSite(frame, style, progId) {}
};

}  // namespace gaming::client
