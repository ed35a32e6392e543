#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gaming/client/platform/ole/Dispatch.h"

namespace gaming::client::ole {

// The container's automation object: one automation interface together with
// its type information. Construction takes a reference (addRef) on the
// interface and, when the object has type information, one of its own on
// that; release() gives both back and forgets them.
class OleAutomation {
public:
    explicit OleAutomation(std::shared_ptr<Dispatch> dispatch);
    ~OleAutomation() = default;
    OleAutomation(const OleAutomation&) = delete;
    OleAutomation& operator=(const OleAutomation&) = delete;

    const std::shared_ptr<Dispatch>& getDispatch() const { return dispatch_; }
    const std::shared_ptr<TypeInfo>& getTypeInfo() const { return typeInfo_; }

    HResult invoke(int32_t dispId, uint16_t flags, const DispParams& params, Variant* result) const;
    // The id of one member name, or none when the object does not know it;
    // `hr` receives the lookup's result code.
    std::optional<int32_t> getIDOfName(const std::string& name, HResult& hr) const;

    void release();

private:
    std::shared_ptr<Dispatch> dispatch_;
    std::shared_ptr<TypeInfo> typeInfo_;
};

}  // namespace gaming::client::ole
