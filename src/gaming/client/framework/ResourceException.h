#pragma once

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace gaming::client {

// A resource file that start-up needs is missing. The start-up code shows its
// name in the error window (or "UNKNOWN" when it has none).
class ResourceException : public std::runtime_error {
public:
    ResourceException(std::optional<std::string> resource, std::exception_ptr nestedException)
        : std::runtime_error(resource ? "missing resource: " + *resource : "missing resource"),
          resource_(std::move(resource)),
          nestedException_(std::move(nestedException)) {}

    const std::optional<std::string>& getResource() const { return resource_; }
    void setResource(std::optional<std::string> resource) { resource_ = std::move(resource); }
    std::exception_ptr getNestedException() const { return nestedException_; }
    void setNestedException(std::exception_ptr e) { nestedException_ = std::move(e); }

private:
    std::optional<std::string> resource_;
    std::exception_ptr nestedException_;
};

}  // namespace gaming::client
