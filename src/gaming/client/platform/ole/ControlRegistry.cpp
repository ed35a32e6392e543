/*
 * Maps ProgIDs to factories for controls and builds controls on demand. One process-wide registry
 * fills itself with the built-in controls on first use, and a mutex guards the map so that lookups
 * and registrations may come from different threads.
 */
#include "gaming/client/platform/ole/ControlRegistry.h"

#include "gaming/client/platform/ole/OleError.h"

namespace gaming::client::ole {

ControlRegistry::ControlRegistry() {
    // Passes this object along, because calling getInstance() here would re-enter the
    // initialization of its static instance.
    registerBuiltInControls(*this);
}

ControlRegistry& ControlRegistry::getInstance() {
    static ControlRegistry instance;
    return instance;
}

void ControlRegistry::registerControl(const std::string& progId, Factory factory) {
    std::lock_guard<std::mutex> g(lock_);
    if (factory) {
        factories_[progId] = std::move(factory);
    } else {
        factories_.erase(progId);
    }
}

bool ControlRegistry::isRegistered(const std::string& progId) const {
    std::lock_guard<std::mutex> g(lock_);
    return factories_.count(progId) != 0;
}

std::shared_ptr<OleControl> ControlRegistry::create(const std::string& progId) const {
    Factory f;
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = factories_.find(progId);
        if (it == factories_.end()) throw OleError(OleError::Kind::CannotCreateObject, REGDB_E_CLASSNOTREG);
        // Copies the factory so that it runs after the lock is released: the mutex is not
        // recursive, and a factory may itself use the registry.
        f = it->second;
    }
    std::shared_ptr<OleControl> control;
    try {
        control = f();
    } catch (const OleError&) {
        throw;
    } catch (...) {
        throw OleError(OleError::Kind::CannotCreateObject, E_FAIL);
    }
    if (!control) throw OleError(OleError::Kind::CannotCreateObject, E_FAIL);
    return control;
}

}  // namespace gaming::client::ole
