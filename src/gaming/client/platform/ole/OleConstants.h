#pragma once
// Numeric vocabulary of the automation layer: result codes, variant type tags,
// invocation flags and the special member ids. The values are the ones that
// automation clients and controls have always exchanged, so that code written
// against the published member tables reads the same here.

#include <cstdint>

namespace gaming::client::ole {

using HResult = int32_t;

inline constexpr HResult S_OK = 0;
inline constexpr HResult S_FALSE = 1;
inline constexpr HResult E_NOTIMPL = static_cast<HResult>(0x80004001u);
inline constexpr HResult E_NOINTERFACE = static_cast<HResult>(0x80004002u);
inline constexpr HResult E_POINTER = static_cast<HResult>(0x80004003u);
inline constexpr HResult E_FAIL = static_cast<HResult>(0x80004005u);
inline constexpr HResult E_INVALIDARG = static_cast<HResult>(0x80070057u);
inline constexpr HResult DISP_E_UNKNOWNINTERFACE = static_cast<HResult>(0x80020001u);
inline constexpr HResult DISP_E_MEMBERNOTFOUND = static_cast<HResult>(0x80020003u);
inline constexpr HResult DISP_E_PARAMNOTFOUND = static_cast<HResult>(0x80020004u);
inline constexpr HResult DISP_E_TYPEMISMATCH = static_cast<HResult>(0x80020005u);
inline constexpr HResult DISP_E_UNKNOWNNAME = static_cast<HResult>(0x80020006u);
inline constexpr HResult DISP_E_BADVARTYPE = static_cast<HResult>(0x80020008u);
inline constexpr HResult DISP_E_EXCEPTION = static_cast<HResult>(0x80020009u);
inline constexpr HResult DISP_E_OVERFLOW = static_cast<HResult>(0x8002000Au);
inline constexpr HResult DISP_E_BADINDEX = static_cast<HResult>(0x8002000Bu);
inline constexpr HResult DISP_E_BADPARAMCOUNT = static_cast<HResult>(0x8002000Eu);
inline constexpr HResult TYPE_E_ELEMENTNOTFOUND = static_cast<HResult>(0x8002802Bu);
inline constexpr HResult REGDB_E_CLASSNOTREG = static_cast<HResult>(0x80040154u);

inline constexpr bool succeeded(HResult hr) {
    return hr >= 0;
}

// Variant type tags.
using VarType = uint16_t;
inline constexpr VarType VT_EMPTY = 0;
inline constexpr VarType VT_I4 = 3;
inline constexpr VarType VT_R4 = 4;
inline constexpr VarType VT_BSTR = 8;
inline constexpr VarType VT_DISPATCH = 9;
inline constexpr VarType VT_BOOL = 11;
inline constexpr VarType VT_BYREF = 0x4000;
inline constexpr VarType VT_TYPEMASK = 0x0FFF;

inline constexpr int16_t VARIANT_TRUE = -1;
inline constexpr int16_t VARIANT_FALSE = 0;

// Conversion flag: booleans become "True"/"False" instead of "-1"/"0".
inline constexpr uint16_t VARIANT_ALPHABOOL = 0x02;

// Invocation flags.
inline constexpr uint16_t DISPATCH_METHOD = 1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
inline constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;

// Special member ids.
inline constexpr int32_t DISPID_UNKNOWN = -1;
inline constexpr int32_t DISPID_VALUE = 0;
inline constexpr int32_t DISPID_PROPERTYPUT = -3;

inline constexpr uint32_t LOCALE_USER_DEFAULT = 0x0800;

// In-place activation verb.
inline constexpr int32_t OLEIVERB_INPLACEACTIVATE = -5;

}  // namespace gaming::client::ole
