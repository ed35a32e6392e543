#pragma once

#include <cstdint>
#include <string>

namespace gaming::client {

class ClientEvent;

// Something that receives client-wide changes from the event bus: windows and
// movie panels. handleEvent runs on the bus thread, never on the UI thread; a
// listener that touches widgets hands that work on to the UI thread itself.
class ClientEventListener {
public:
    virtual ~ClientEventListener() = default;

    // The id that an event's target is compared with (0 targets everybody).
    virtual int64_t getId() const = 0;
    virtual void handleEvent(const ClientEvent& event) = 0;
    // A short name of the listener for traces.
    virtual std::string toClientEventListenerString() const = 0;
};

}  // namespace gaming::client
