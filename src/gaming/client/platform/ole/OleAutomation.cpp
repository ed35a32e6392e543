/*
 * Wraps one automation interface for its container, forwarding calls with the user default locale
 * and pairing each counted reference it takes with one it gives back. The destructor does not
 * touch the counts, so the owner has to call release().
 */
#include "gaming/client/platform/ole/OleAutomation.h"

namespace gaming::client::ole {

OleAutomation::OleAutomation(std::shared_ptr<Dispatch> dispatch) : dispatch_(std::move(dispatch)) {
    if (!dispatch_) return;
    dispatch_->addRef();
    std::shared_ptr<TypeInfo> info;
    if (dispatch_->getTypeInfo(0, LOCALE_USER_DEFAULT, info) == S_OK && info) {
        info->addRef();
        typeInfo_ = std::move(info);
    }
}

HResult OleAutomation::invoke(int32_t dispId, uint16_t flags, const DispParams& params,
                              Variant* result) const {
    if (!dispatch_) return E_POINTER;
    return dispatch_->invoke(dispId, LOCALE_USER_DEFAULT, flags, params, result);
}

std::optional<int32_t> OleAutomation::getIDOfName(const std::string& name, HResult& hr) const {
    if (!dispatch_) {
        hr = E_POINTER;
        return std::nullopt;
    }
    std::vector<int32_t> ids;
    hr = dispatch_->getIDsOfNames({name}, LOCALE_USER_DEFAULT, ids);
    // Only S_OK counts as found; another success code such as S_FALSE also yields no id.
    if (hr != S_OK || ids.empty()) return std::nullopt;
    return ids.front();
}

void OleAutomation::release() {
    if (typeInfo_) {
        typeInfo_->release();
        // Forgetting the pointers makes a second release() do nothing, and later calls to invoke()
        // return E_POINTER.
        typeInfo_.reset();
    }
    if (dispatch_) {
        dispatch_->release();
        dispatch_.reset();
    }
}

}  // namespace gaming::client::ole
