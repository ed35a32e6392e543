/*
 * Builds the exception text from the kind of failure and its result code, for example "Failed to
 * create control (0x80040154)" for an unregistered ProgID.
 */
#include "gaming/client/platform/ole/OleError.h"

#include <cstdio>

namespace gaming::client::ole {

namespace {
std::string describe(OleError::Kind kind, HResult hr) {
    char code[16];
    // The cast prints a negative code as its eight hexadecimal digits; with prefix and terminator
    // that takes 11 of the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    return std::string(OleError::kindName(kind)) + " (" + code + ")";
}
}  // namespace

OleError::OleError(Kind kind, HResult hr) : std::runtime_error(describe(kind, hr)), kind_(kind), hr_(hr) {}

const char* OleError::kindName(Kind kind) {
    switch (kind) {
        case Kind::ActionNotPerformed:
            return "Action can not be performed";
        case Kind::VariantNotConvertible:
            return "Can not coerce variant";
        case Kind::NoInterface:
            return "No interface";
        case Kind::UnknownName:
            return "Unknown member name";
        case Kind::CannotCreateObject:
            return "Failed to create control";
        case Kind::NoAutomation:
            return "Control has no automation interface";
    }
    // Reached only by a value outside the enumerators.
    return "OLE error";
}

}  // namespace gaming::client::ole
