#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace gaming::client {

// A failure of the resource update. The file name is what the player sees in
// place of "%filename%" in the update's error box.
class UpdateException : public std::runtime_error {
public:
    UpdateException(std::optional<std::string> filename, const std::string& message)
        : std::runtime_error(message), filename_(std::move(filename)) {}
    // Only the file name; the message stays empty.
    explicit UpdateException(std::optional<std::string> filename)
        : std::runtime_error(""), filename_(std::move(filename)) {}

    const std::optional<std::string>& getFilename() const { return filename_; }
    void setFilename(std::optional<std::string> f) { filename_ = std::move(f); }

private:
    std::optional<std::string> filename_;
};

}  // namespace gaming::client
