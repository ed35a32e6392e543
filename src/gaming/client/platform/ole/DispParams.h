#pragma once

#include <cstdint>
#include <vector>

#include "gaming/client/platform/ole/Variant.h"

namespace gaming::client::ole {

// The arguments of one invocation. As automation requires, `args` holds the
// arguments LAST FIRST: args[0] is the member's last parameter. The first
// `namedArgs.size()` entries of `args` are named, their ids in `namedArgs`
// (a property put names its one value DISPID_PROPERTYPUT).
struct DispParams {
    std::vector<Variant> args;
    std::vector<int32_t> namedArgs;

    // Builds the list from the arguments in parameter order.
    static DispParams fromParameterOrder(const std::vector<Variant>& inOrder) {
        DispParams p;
        p.args.assign(inOrder.rbegin(), inOrder.rend());
        return p;
    }
    // The positional arguments back in parameter order (named ones left out).
    std::vector<Variant> positionalInOrder() const {
        std::vector<Variant> out;
        for (size_t i = args.size(); i > namedArgs.size(); --i) out.push_back(args[i - 1]);
        return out;
    }
};

}  // namespace gaming::client::ole
