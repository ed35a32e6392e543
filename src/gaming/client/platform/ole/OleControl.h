#pragma once

#include <cstdint>
#include <memory>

#include "gaming/client/platform/ole/Dispatch.h"
#include "gaming/client/platform/ole/OleControlEvents.h"

class QWidget;

namespace gaming::client::ole {

// A control that a site can host: its automation interface, its view, the
// verbs of in-place activation and the connection of its notifications.
class OleControl {
public:
    virtual ~OleControl() = default;

    // The automation interface; null for a control that has none.
    virtual std::shared_ptr<Dispatch> getDispatch() = 0;
    // Creates the control's view inside the site (UI thread only).
    virtual QWidget* createView(QWidget* site) = 0;
    virtual HResult doVerb(int32_t verb) = 0;
    virtual void deactivateInPlace() = 0;
    // Where notifications go; the control holds it weakly, so a site that
    // went away simply receives nothing.
    virtual void setEventSink(std::weak_ptr<OleControlEvents> sink) = 0;
};

}  // namespace gaming::client::ole
