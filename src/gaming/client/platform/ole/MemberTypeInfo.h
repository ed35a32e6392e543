/*
 * Serves property and method descriptions by index from two lists that are fixed at construction.
 */
#pragma once

#include <atomic>
#include <vector>

#include "gaming/client/platform/ole/TypeInfo.h"

namespace gaming::client::ole {

// Type information made from fixed member lists.
class MemberTypeInfo : public TypeInfo {
public:
    MemberTypeInfo(std::vector<VarDesc> vars, std::vector<FuncDesc> funcs)
        : vars_(std::move(vars)), funcs_(std::move(funcs)) {}

    HResult getVarDesc(uint32_t index, VarDesc& out) override {
        // With three entries, index 3 is already refused and `out` keeps its old value.
        if (index >= vars_.size()) return TYPE_E_ELEMENTNOTFOUND;
        out = vars_[index];
        return S_OK;
    }
    HResult getFuncDesc(uint32_t index, FuncDesc& out) override {
        if (index >= funcs_.size()) return TYPE_E_ELEMENTNOTFOUND;
        out = funcs_[index];
        return S_OK;
    }
    uint32_t addRef() override { return ++refs_; }
    uint32_t release() override { return --refs_; }
    uint32_t getRefCount() const { return refs_.load(); }

private:
    std::vector<VarDesc> vars_;
    std::vector<FuncDesc> funcs_;
    // Starts at zero and only counts: release() never deletes the object, whose memory belongs to
    // its shared_ptr holders.
    std::atomic<uint32_t> refs_{0};
};

}  // namespace gaming::client::ole
