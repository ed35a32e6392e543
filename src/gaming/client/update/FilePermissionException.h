#pragma once

#include "gaming/client/update/UpdateException.h"

namespace gaming::client {

// A file or folder of the installation cannot be written.
class FilePermissionException : public UpdateException {
public:
    FilePermissionException(std::optional<std::string> filename, const std::string& message)
        : UpdateException(std::move(filename), message) {}
};

}  // namespace gaming::client
