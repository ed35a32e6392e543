#pragma once

#include <array>
#include <optional>
#include <string>

#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"

namespace gaming::client {

// One argument of a message function: a name and up to seven (code, value) pairs. Every field
// is absent at creation. A plain value travels as code 1 DATA with value 1; a yes/no value as
// code 1 TRUE or FALSE without a value.
class Argument {
public:
    static constexpr int PAIRS = 7;

    Argument() = default;
    explicit Argument(ArgumentNameEnum name) : name(name) {}

    const std::optional<ArgumentNameEnum>& getName() const { return name; }
    void setName(std::optional<ArgumentNameEnum> n) { name = n; }

    // Pair k, 1 to 7. An index outside 1..7 reads as absent and writes nothing.
    std::optional<ArgumentCodeEnum> getCode(int k) const;
    const std::optional<std::string>& getValue(int k) const;
    void setCode(int k, std::optional<ArgumentCodeEnum> code);
    void setValue(int k, std::optional<std::string> value);

    std::optional<ArgumentCodeEnum> getCode1() const { return getCode(1); }
    std::optional<ArgumentCodeEnum> getCode2() const { return getCode(2); }
    std::optional<ArgumentCodeEnum> getCode3() const { return getCode(3); }
    std::optional<ArgumentCodeEnum> getCode4() const { return getCode(4); }
    std::optional<ArgumentCodeEnum> getCode5() const { return getCode(5); }
    std::optional<ArgumentCodeEnum> getCode6() const { return getCode(6); }
    std::optional<ArgumentCodeEnum> getCode7() const { return getCode(7); }
    const std::optional<std::string>& getValue1() const { return getValue(1); }
    const std::optional<std::string>& getValue2() const { return getValue(2); }
    const std::optional<std::string>& getValue3() const { return getValue(3); }
    const std::optional<std::string>& getValue4() const { return getValue(4); }
    const std::optional<std::string>& getValue5() const { return getValue(5); }
    const std::optional<std::string>& getValue6() const { return getValue(6); }
    const std::optional<std::string>& getValue7() const { return getValue(7); }
    void setCode1(std::optional<ArgumentCodeEnum> c) { setCode(1, c); }
    void setCode2(std::optional<ArgumentCodeEnum> c) { setCode(2, c); }
    void setCode3(std::optional<ArgumentCodeEnum> c) { setCode(3, c); }
    void setCode4(std::optional<ArgumentCodeEnum> c) { setCode(4, c); }
    void setCode5(std::optional<ArgumentCodeEnum> c) { setCode(5, c); }
    void setCode6(std::optional<ArgumentCodeEnum> c) { setCode(6, c); }
    void setCode7(std::optional<ArgumentCodeEnum> c) { setCode(7, c); }
    void setValue1(std::optional<std::string> v) { setValue(1, std::move(v)); }
    void setValue2(std::optional<std::string> v) { setValue(2, std::move(v)); }
    void setValue3(std::optional<std::string> v) { setValue(3, std::move(v)); }
    void setValue4(std::optional<std::string> v) { setValue(4, std::move(v)); }
    void setValue5(std::optional<std::string> v) { setValue(5, std::move(v)); }
    void setValue6(std::optional<std::string> v) { setValue(6, std::move(v)); }
    void setValue7(std::optional<std::string> v) { setValue(7, std::move(v)); }

    // Log form, never sent: "<argument name=N code1=C value1=V ... code7=C value7=V />", every
    // pair shown, an absent member or value as "null". Values are shown as they are: callers
    // that print it pass it through the redaction of secrets first.
    std::string toString() const;

    // Shorthands for the common shapes: code 1 DATA with the text, and code 1 TRUE/FALSE.
    static Argument data(ArgumentNameEnum name, std::string value);
    static Argument flag(ArgumentNameEnum name, bool yes);

private:
    std::optional<ArgumentNameEnum> name;
    std::array<std::optional<ArgumentCodeEnum>, PAIRS> codes{};
    std::array<std::optional<std::string>, PAIRS> values{};
};

}  // namespace gaming::client
