/*
 * Decodes one Base64 command-line argument and prints the text, turning a decoding exception into
 * a message on err and exit code 1; the key text is looked up through ClientSettings on every call
 * and main does not use it.
 */
#include "gaming/client/utils/ClientArgumentUtils.h"

#include <ostream>

#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

std::string ClientArgumentUtils::PROPS_KEY() {
    return ClientSettings::aesKeyText();
}

int ClientArgumentUtils::main(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        out << "Usage: ClientArgumentCreate <value>" << std::endl;
        return 1;
    }
    try {
        out << "Result: " << Base64Utils::decodeToString(argv[1]) << std::endl;
    } catch (const std::exception& e) {
        err << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace gaming::client
