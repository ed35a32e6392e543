#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gaming::client {

// The checksum tool: MD5 of an id followed by a fixed password, in Base64.
class MD5Utils {
public:
    // The password appended before hashing (setting "checksum.password").
    static std::string CHECKSUM_PASSWORD();

    static std::vector<uint8_t> md5(std::span<const uint8_t> data);
    // Base64 of md5(id bytes followed by the password bytes).
    static std::string checksum(std::string_view id);

    // Tool entry point: exactly two arguments (<id> <password>, the second
    // unused), else the usage line on err and exit code 1.
    static int main(int argc, char** argv, std::ostream& out, std::ostream& err);
};

}  // namespace gaming::client
