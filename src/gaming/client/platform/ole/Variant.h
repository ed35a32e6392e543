#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "gaming/client/platform/ole/OleConstants.h"

namespace gaming::client::ole {

class Dispatch;

// A tagged value as automation passes it: empty, 32-bit integer, boolean,
// single-precision float, text, automation object, or a reference to another
// variant. Values are built only through the named factories so that a
// literal never lands in the wrong kind.
class Variant {
public:
    Variant() = default;  // VT_EMPTY

    static Variant fromInt(int32_t value);
    static Variant fromBool(bool value);
    static Variant fromFloat(float value);
    static Variant fromString(std::string value);
    // A VT_DISPATCH variant; a null object gives a VT_DISPATCH without interface.
    static Variant fromDispatch(std::shared_ptr<Dispatch> value);
    // A by-reference variant: its type is the target's type with VT_BYREF set.
    static Variant byReference(std::shared_ptr<Variant> target);

    VarType getType() const;
    bool isEmpty() const { return getType() == VT_EMPTY; }
    bool isByRef() const { return (getType() & VT_BYREF) != 0; }

    // The value of the kind the type tag names; a variant of another kind
    // throws std::logic_error (callers convert first). By-reference variants
    // answer for their target.
    int32_t getInt() const;
    bool getBool() const;
    float getFloat() const;
    const std::string& getString() const;
    std::shared_ptr<Dispatch> getDispatch() const;
    std::shared_ptr<Variant> getReference() const;

    // Converts src to the type vt into out (out is left empty on failure).
    // Follows the automation rules: text holding a number converts to the
    // numeric kinds, numbers to text in decimal, booleans are -1/0 as
    // numbers and "-1"/"0" as text (or "True"/"False" with VARIANT_ALPHABOOL).
    // Answers S_OK, DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW or DISP_E_BADVARTYPE.
    static HResult changeType(const Variant& src, Variant& out, uint16_t flags, VarType vt);

    std::string toDebugString() const;

    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct Ref {
        std::shared_ptr<Variant> target;
        bool operator==(const Ref& o) const { return target == o.target; }
    };
    using Value =
        std::variant<std::monostate, int32_t, bool, float, std::string, std::shared_ptr<Dispatch>, Ref>;
    explicit Variant(Value v, VarType t) : value_(std::move(v)), type_(t) {}
    const Variant& deref() const;

    Value value_;
    VarType type_ = VT_EMPTY;
};

}  // namespace gaming::client::ole
