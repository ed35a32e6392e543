#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gaming/client/platform/ole/DispParams.h"
#include "gaming/client/platform/ole/OleConstants.h"
#include "gaming/client/platform/ole/TypeInfo.h"
#include "gaming/client/platform/ole/Variant.h"

namespace gaming::client::ole {

// An automation interface: members reached by dispatch id, ids found by
// name, optional type information. Memory is held by shared_ptr; addRef and
// release count the references a client holds in the automation sense (an
// object may stop its work when the count returns to zero).
class Dispatch {
public:
    virtual ~Dispatch() = default;

    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

    // `result` may be null when the caller wants no result.
    virtual HResult invoke(int32_t dispId, uint32_t lcid, uint16_t flags, const DispParams& params,
                           Variant* result) = 0;
    // One id per name; DISP_E_UNKNOWNNAME when a name is not a member.
    virtual HResult getIDsOfNames(const std::vector<std::string>& names, uint32_t lcid,
                                  std::vector<int32_t>& ids) = 0;
    // E_NOTIMPL (and out left null) for an object without type information.
    virtual HResult getTypeInfo(uint32_t index, uint32_t lcid, std::shared_ptr<TypeInfo>& out) = 0;
};

}  // namespace gaming::client::ole
