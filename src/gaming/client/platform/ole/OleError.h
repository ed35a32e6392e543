#pragma once

#include <stdexcept>
#include <string>

#include "gaming/client/platform/ole/OleConstants.h"

namespace gaming::client::ole {

// The automation container's error: what went wrong and the result code.
class OleError : public std::runtime_error {
public:
    enum class Kind {
        ActionNotPerformed,     // a call without a reply failed
        VariantNotConvertible,  // a value was empty or could not be converted
        NoInterface,            // an object value holds no automation interface
        UnknownName,            // a member name the object does not know
        CannotCreateObject,     // no control under a ProgID, or it could not be made
        NoAutomation,           // a control without an automation interface
    };

    OleError(Kind kind, HResult hr);

    Kind getKind() const { return kind_; }
    HResult getHResult() const { return hr_; }

    static const char* kindName(Kind kind);

private:
    Kind kind_;
    HResult hr_;
};

}  // namespace gaming::client::ole
