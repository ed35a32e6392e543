#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace gaming::client {

class UpdateUtils {
public:
    // The file's MD5 as 32 lower-case hexadecimal digits; throws
    // std::runtime_error when the file cannot be read.
    static std::string getMD5ForFile(const std::filesystem::path& file);
    // 32 hexadecimal digits, either case.
    static bool isMD5Text(std::string_view text);
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
};

}  // namespace gaming::client
