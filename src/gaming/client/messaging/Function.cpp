/*
 * Writes the log form, closing the element at once when there are no arguments and otherwise
 * appending each argument's own text in list order.
 */
#include "gaming/client/messaging/Function.h"

namespace gaming::client {

std::string Function::toString() const {
    std::string s = "<function name=";
    s += name ? gaming::client::getValue(*name) : std::string_view("null");
    if (argument.empty()) {
        s += "/>";
        return s;
    }
    s += '>';
    for (const auto& a : argument) s += a.toString();
    s += "</function>";
    return s;
}

}  // namespace gaming::client
