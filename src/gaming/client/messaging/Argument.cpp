/*
 * Gives indexed access to the seven pairs, turning the 1-based k into a 0-based array slot, and
 * builds the log form and the two common argument shapes.
 */
#include "gaming/client/messaging/Argument.h"

namespace gaming::client {

namespace {
// getValue returns a reference, so the absent case needs an object that outlives the call.
const std::optional<std::string> kAbsent;
}

std::optional<ArgumentCodeEnum> Argument::getCode(int k) const {
    if (k < 1 || k > PAIRS) return std::nullopt;
    return codes[k - 1];
}

// The reference points into this argument: it shows later changes by setValue and must not outlive
// the argument.
const std::optional<std::string>& Argument::getValue(int k) const {
    if (k < 1 || k > PAIRS) return kAbsent;
    return values[k - 1];
}

void Argument::setCode(int k, std::optional<ArgumentCodeEnum> code) {
    if (k >= 1 && k <= PAIRS) codes[k - 1] = code;
}

void Argument::setValue(int k, std::optional<std::string> value) {
    if (k >= 1 && k <= PAIRS) values[k - 1] = std::move(value);
}

std::string Argument::toString() const {
    std::string s = "<argument name=";
    s += name ? gaming::client::getValue(*name) : std::string_view("null");
    for (int k = 1; k <= PAIRS; ++k) {
        s += " code";
        // One character holds the index, which works while PAIRS is at most 9.
        s += char('0' + k);
        s += '=';
        s += codes[k - 1] ? gaming::client::getValue(*codes[k - 1]) : std::string_view("null");
        s += " value";
        s += char('0' + k);
        s += '=';
        s += values[k - 1] ? *values[k - 1] : std::string("null");
    }
    s += " />";
    return s;
}

Argument Argument::data(ArgumentNameEnum name, std::string value) {
    Argument a(name);
    a.setCode1(ArgumentCodeEnum::DATA);
    a.setValue1(std::move(value));
    return a;
}

Argument Argument::flag(ArgumentNameEnum name, bool yes) {
    Argument a(name);
    a.setCode1(yes ? ArgumentCodeEnum::TRUE : ArgumentCodeEnum::FALSE);
    return a;
}

}  // namespace gaming::client
