#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/FunctionNameEnum.h"

namespace gaming::client {

// The one function a message carries: a name and its arguments in wire order.
class Function {
public:
    Function() = default;
    explicit Function(FunctionNameEnum name) : name(name) {}

    const std::optional<FunctionNameEnum>& getName() const { return name; }
    void setName(std::optional<FunctionNameEnum> n) { name = n; }

    // The list itself: callers append to it. There is no setter for the list.
    std::vector<Argument>& getArgument() { return argument; }
    const std::vector<Argument>& getArgument() const { return argument; }

    // Log form: "<function name=N/>" or "<function name=N>" arguments "</function>".
    std::string toString() const;

private:
    std::optional<FunctionNameEnum> name;
    std::vector<Argument> argument;
};

}  // namespace gaming::client
