#pragma once

#include <string>

namespace gaming::client::movie {

// Something that stands in for the content of a loaded movie: the control tells it what a
// real player would learn, and it answers through the control's raise operations (FSCommand,
// progress, ready state) and by opening the loopback link itself, as a movie does. Calls come
// on the thread that drove the control (UI thread or a panel's worker) and must not block nor
// call back into the control synchronously.
class MovieRuntime {
public:
    virtual ~MovieRuntime() = default;
    // True when the runtime reports the movie's load itself (ready state and progress): the
    // control then calls movieLoaded at once instead of stepping the ready state first.
    virtual bool reportsLoad() const { return false; }
    // The movie file was loaded; the control has stepped its ready state (unless the runtime
    // reports the load itself).
    virtual void movieLoaded(const std::string& path) = 0;
    // A movie variable was set.
    virtual void variableSet(const std::string& name, const std::string& value) = 0;
    // A property of the control (by its name, the value as text) changed after the movie was
    // loaded. False when the runtime cannot change the running movie so (the control then fails
    // the call). A runtime that draws nothing has nothing to change: that is why the default
    // takes every change.
    virtual bool propertyChanged(const std::string& name, const std::string& value) {
        (void)name;
        (void)value;
        return true;
    }
    // The control is going away (or another movie replaced this one).
    virtual void movieUnloaded() = 0;
};

}  // namespace gaming::client::movie
