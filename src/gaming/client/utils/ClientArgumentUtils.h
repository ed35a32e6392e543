#pragma once

#include <iosfwd>
#include <string>

namespace gaming::client {

// Developer tool for enciphered command-line values: prints the Base64
// decoding of its argument. The AES key text of those values lives here too.
class ClientArgumentUtils {
public:
    // The key text of the enciphered command-line values.
    static std::string PROPS_KEY();

    // Tool entry point: "Usage: ClientArgumentCreate <value>" and exit code 1
    // without an argument; otherwise "Result: " and the decoded text.
    static int main(int argc, char** argv, std::ostream& out, std::ostream& err);
};

}  // namespace gaming::client
