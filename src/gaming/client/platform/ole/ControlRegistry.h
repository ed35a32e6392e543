#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "gaming/client/platform/ole/OleControl.h"

namespace gaming::client::ole {

// The controls the client can host, by ProgID. The built-in stand-ins are
// registered when the registry is first used; tests may register their own
// controls (and replace a built-in one) under any ProgID.
class ControlRegistry {
public:
    using Factory = std::function<std::shared_ptr<OleControl>()>;

    static ControlRegistry& getInstance();

    // Registers (or replaces) the factory for a ProgID; an empty factory
    // removes the ProgID.
    void registerControl(const std::string& progId, Factory factory);
    bool isRegistered(const std::string& progId) const;
    // Creates a control; throws OleError (CannotCreateObject) with
    // REGDB_E_CLASSNOTREG for an unknown ProgID, or E_FAIL when the factory
    // gives nothing or throws.
    std::shared_ptr<OleControl> create(const std::string& progId) const;

private:
    ControlRegistry();
    mutable std::mutex lock_;
    std::map<std::string, Factory> factories_;
};

// Defined beside the stand-in controls (platform/movie).
void registerBuiltInControls(ControlRegistry& registry);

}  // namespace gaming::client::ole
