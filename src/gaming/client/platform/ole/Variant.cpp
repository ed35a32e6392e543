/*
 * Implements a tagged automation value: factories pair a stored value with its type tag, and
 * getters read it back without converting. A value may also be a reference to another variant,
 * which the getters and changeType() follow to its end through deref(). changeType() does the
 * conversions, reporting failures as result codes, while a getter used on the wrong type throws
 * std::logic_error. Callers that do not know the type therefore convert first and read afterwards.
 * Text becomes a number through parseNumber(), and toInt32() narrows to integers for both text and
 * floats.
 */
#include "gaming/client/platform/ole/Variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "gaming/client/platform/ole/Dispatch.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client::ole {

namespace {

std::string trimmed(const std::string& s) {
    // Strips only spaces and tabs; a text made of nothing else comes out empty.
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Parses a whole text as a decimal number; false when anything is left over.
bool parseNumber(const std::string& text, double& out) {
    std::string t = trimmed(text);
    if (t.empty()) return false;
    // strtod would also take hexadecimal, infinity and nan: automation text
    // conversion knows only plain decimal numbers.
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    // The character filter above still lets through texts such as "1-2" or "1e", where strtod
    // stops after the "1"; this check refuses them.
    if (end != t.c_str() + t.size()) return false;
    // ERANGE is also set for results too small to represent. Those are kept, so "1e-400" is
    // accepted as practically zero while "1e400" is refused.
    if (errno == ERANGE && std::isinf(v)) return false;
    out = v;
    return true;
}

// Round half to even, as automation does when it narrows to an integer.
HResult toInt32(double v, int32_t& out) {
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(v);
    // The range is tested after rounding: 2147483647.4 still fits, but 2147483647.5 rounds to
    // 2147483648 and overflows. NaN needs its own test because it compares false with both bounds,
    // and casting it would be undefined.
    if (std::isnan(r) || r < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        r > static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return DISP_E_OVERFLOW;
    }
    out = static_cast<int32_t>(r);
    return S_OK;
}

std::string floatText(float f) {
    char buf[32];
    // Gives the shortest text that reads back as the same float, so 0.1f becomes "0.1". No
    // terminator is written; r.ptr marks the end.
    std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

}  // namespace

Variant Variant::fromInt(int32_t value) {
    return Variant(Value(value), VT_I4);
}
Variant Variant::fromBool(bool value) {
    return Variant(Value(value), VT_BOOL);
}
Variant Variant::fromFloat(float value) {
    return Variant(Value(value), VT_R4);
}
Variant Variant::fromString(std::string value) {
    return Variant(Value(std::move(value)), VT_BSTR);
}
Variant Variant::fromDispatch(std::shared_ptr<Dispatch> value) {
    return Variant(Value(std::move(value)), VT_DISPATCH);
}
Variant Variant::byReference(std::shared_ptr<Variant> target) {
    // The tag combines the target's base type with VT_BYREF, so a VT_I4 target gives 0x4003. It is
    // fixed here and does not follow a target that later changes type.
    VarType t = target ? static_cast<VarType>((target->getType() & VT_TYPEMASK) | VT_BYREF) : VT_BYREF;
    return Variant(Value(Ref{std::move(target)}), t);
}

VarType Variant::getType() const {
    return type_;
}

const Variant& Variant::deref() const {
    // Recurses through references to references, so the result is never itself a reference.
    if (const Ref* r = std::get_if<Ref>(&value_)) {
        if (!r->target) throw std::logic_error("null variant reference");
        return r->target->deref();
    }
    return *this;
}

int32_t Variant::getInt() const {
    const Variant& v = deref();
    // Matches the stored type exactly: a bool or a float is refused, not converted.
    if (const int32_t* p = std::get_if<int32_t>(&v.value_)) return *p;
    throw std::logic_error("variant is not VT_I4");
}

bool Variant::getBool() const {
    const Variant& v = deref();
    if (const bool* p = std::get_if<bool>(&v.value_)) return *p;
    throw std::logic_error("variant is not VT_BOOL");
}

float Variant::getFloat() const {
    const Variant& v = deref();
    if (const float* p = std::get_if<float>(&v.value_)) return *p;
    throw std::logic_error("variant is not VT_R4");
}

const std::string& Variant::getString() const {
    const Variant& v = deref();
    // The returned reference points into the variant that holds the text, and lasts only while
    // that variant lives unchanged.
    if (const std::string* p = std::get_if<std::string>(&v.value_)) return *p;
    throw std::logic_error("variant is not VT_BSTR");
}

std::shared_ptr<Dispatch> Variant::getDispatch() const {
    const Variant& v = deref();
    if (const auto* p = std::get_if<std::shared_ptr<Dispatch>>(&v.value_)) return *p;
    throw std::logic_error("variant is not VT_DISPATCH");
}

std::shared_ptr<Variant> Variant::getReference() const {
    // Goes one level only. Null can mean a null reference or no reference at all; isByRef() tells
    // them apart.
    if (const Ref* r = std::get_if<Ref>(&value_)) return r->target;
    return nullptr;
}

HResult Variant::changeType(const Variant& srcIn, Variant& out, uint16_t flags, VarType vt) {
    // Cleared first, so a failed conversion leaves `out` empty. For the same reason `out` must not
    // be the source, or the variant that the source refers to.
    out = Variant();
    // Tested before deref(), which would throw on a null reference instead of returning a code.
    if (srcIn.isByRef() && !srcIn.getReference()) return E_POINTER;
    const Variant& src = srcIn.deref();
    const VarType st = src.getType();
    switch (vt) {
        case VT_EMPTY:
            return S_OK;
        case VT_I4: {
            int32_t v = 0;
            switch (st) {
                case VT_EMPTY:
                    break;
                case VT_I4:
                    v = src.getInt();
                    break;
                case VT_BOOL:
                    // Automation's true is -1, as in VARIANT_TRUE.
                    v = src.getBool() ? -1 : 0;
                    break;
                case VT_R4: {
                    HResult hr = toInt32(src.getFloat(), v);
                    if (hr != S_OK) return hr;
                    break;
                }
                case VT_BSTR: {
                    double d = 0;
                    if (!parseNumber(src.getString(), d)) return DISP_E_TYPEMISMATCH;
                    // Going through double keeps each 32-bit integer exact, and fractions round as
                    // floats do: " 3.5 " gives 4.
                    HResult hr = toInt32(d, v);
                    if (hr != S_OK) return hr;
                    break;
                }
                default:
                    return DISP_E_TYPEMISMATCH;
            }
            out = fromInt(v);
            return S_OK;
        }
        case VT_BOOL: {
            bool v = false;
            switch (st) {
                case VT_EMPTY:
                    break;
                case VT_I4:
                    v = src.getInt() != 0;
                    break;
                case VT_BOOL:
                    v = src.getBool();
                    break;
                case VT_R4:
                    v = src.getFloat() != 0.0f;
                    break;
                case VT_BSTR: {
                    std::string t = trimmed(src.getString());
                    const std::string lower = StringUtils::toLower(t);
                    double d = 0;
                    if (lower == "true" || lower == "#true#") {
                        v = true;
                    } else if (lower == "false" || lower == "#false#") {
                        v = false;
                    } else if (parseNumber(t, d)) {
                        v = d != 0.0;
                    } else {
                        return DISP_E_TYPEMISMATCH;
                    }
                    break;
                }
                default:
                    return DISP_E_TYPEMISMATCH;
            }
            out = fromBool(v);
            return S_OK;
        }
        case VT_R4: {
            double v = 0;
            switch (st) {
                case VT_EMPTY:
                    break;
                case VT_I4:
                    v = src.getInt();
                    break;
                case VT_BOOL:
                    v = src.getBool() ? -1.0 : 0.0;
                    break;
                case VT_R4:
                    v = src.getFloat();
                    break;
                case VT_BSTR:
                    if (!parseNumber(src.getString(), v)) return DISP_E_TYPEMISMATCH;
                    break;
                default:
                    return DISP_E_TYPEMISMATCH;
            }
            // Checked in double, before the narrowing cast. Infinity is refused too, while NaN
            // compares false and passes through. Large integers pass but may lose digits: 16777217
            // becomes 16777216.
            if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return DISP_E_OVERFLOW;
            out = fromFloat(static_cast<float>(v));
            return S_OK;
        }
        case VT_BSTR: {
            switch (st) {
                case VT_EMPTY:
                    out = fromString("");
                    return S_OK;
                case VT_I4:
                    out = fromString(std::to_string(src.getInt()));
                    return S_OK;
                case VT_BOOL:
                    // The only conversion that looks at `flags`.
                    if (flags & VARIANT_ALPHABOOL) {
                        out = fromString(src.getBool() ? "True" : "False");
                    } else {
                        out = fromString(src.getBool() ? "-1" : "0");
                    }
                    return S_OK;
                case VT_R4:
                    out = fromString(floatText(src.getFloat()));
                    return S_OK;
                case VT_BSTR:
                    out = fromString(src.getString());
                    return S_OK;
                default:
                    return DISP_E_TYPEMISMATCH;
            }
        }
        case VT_DISPATCH:
            if (st == VT_DISPATCH) {
                out = fromDispatch(src.getDispatch());
                return S_OK;
            }
            return DISP_E_TYPEMISMATCH;
        default:
            // An unsupported target type gets this code, also one with VT_BYREF set; an
            // unsupported source type gets DISP_E_TYPEMISMATCH.
            return DISP_E_BADVARTYPE;
    }
}

std::string Variant::toDebugString() const {
    // Handled before the switch, since a tag with VT_BYREF set matches none of its cases.
    if (isByRef()) {
        auto t = getReference();
        return "&" + (t ? t->toDebugString() : std::string("null"));
    }
    switch (type_) {
        case VT_EMPTY:
            return "VT_EMPTY";
        case VT_I4:
            return "VT_I4:" + std::to_string(getInt());
        case VT_BOOL:
            return std::string("VT_BOOL:") + (getBool() ? "true" : "false");
        case VT_R4:
            return "VT_R4:" + floatText(getFloat());
        case VT_BSTR:
            return "VT_BSTR:" + getString();
        case VT_DISPATCH:
            return getDispatch() ? "VT_DISPATCH" : "VT_DISPATCH:null";
        default:
            return "VT_?";
    }
}

bool operator==(const Variant& a, const Variant& b) {
    // No conversion takes place: the integer 1 and the float 1.0 are unequal.
    if (a.type_ != b.type_) return false;
    // References are equal only when they share the same target; separate targets holding equal
    // values do not count.
    if (a.isByRef()) return a.getReference() == b.getReference();
    return a.value_ == b.value_;
}

}  // namespace gaming::client::ole
