#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gaming/client/platform/ole/OleConstants.h"

namespace gaming::client::ole {

// Description of one property of an automation object.
struct VarDesc {
    int32_t memid = 0;
    std::string name;
};

// Description of one method (or property accessor) of an automation object.
struct FuncDesc {
    int32_t memid = 0;
    std::string name;
    std::vector<std::string> paramNames;
    uint16_t invokeKind = DISPATCH_METHOD;
};

// Type information of an automation object: its members, by index.
class TypeInfo {
public:
    virtual ~TypeInfo() = default;
    // TYPE_E_ELEMENTNOTFOUND past the last index.
    virtual HResult getVarDesc(uint32_t index, VarDesc& out) = 0;
    virtual HResult getFuncDesc(uint32_t index, FuncDesc& out) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;
};

}  // namespace gaming::client::ole
