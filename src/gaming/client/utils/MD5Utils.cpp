/*
 * Hashes an id joined with the password from ClientSettings using MD5 and gives the digest as
 * Base64, for callers of checksum and for the command-line main.
 */
#include "gaming/client/utils/MD5Utils.h"

#include <openssl/evp.h>

#include <ostream>
#include <stdexcept>

#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"

namespace gaming::client {

std::string MD5Utils::CHECKSUM_PASSWORD() {
    return ClientSettings::checksumPassword();
}

std::vector<uint8_t> MD5Utils::md5(std::span<const uint8_t> data) {
    // Sized for the largest digest OpenSSL can write, then cut to the length it reports, 16 bytes
    // for MD5.
    std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &len, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest unavailable");
    }
    digest.resize(len);
    return digest;
}

std::string MD5Utils::checksum(std::string_view id) {
    std::string input(id);
    // The password must follow the id; the other order gives a different checksum.
    input += CHECKSUM_PASSWORD();
    return Base64Utils::encode(md5(std::span(reinterpret_cast<const uint8_t*>(input.data()), input.size())));
}

int MD5Utils::main(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // argc counts the program name, so 3 means two arguments.
    if (argc != 3) {
        err << "Usage: class gaming::client::MD5Utils <id> <password>" << std::endl;
        return 1;
    }
    out << "Checksum: " << checksum(argv[1]) << std::endl;
    return 0;
}

}  // namespace gaming::client
