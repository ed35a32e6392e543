// Outside input reaches these decoders: property text (files and the
// properties server), Base64 (command line), zlib (router frames, game lists)
// and LZMA (downloaded resources). The first byte picks the decoder. Each must
// end with a result or an exception, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/BlockCipher.h"
#include "gaming/client/utils/CompressionUtils.h"
#include "gaming/client/utils/PropertyText.h"

using namespace gaming::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        switch (data[0] % 5) {
            case 0: {
                auto table = PropertyText::parse(input);
                // What is written must read back the same.
                std::map<std::string, std::string> plain(table.begin(), table.end());
                if (PropertyText::parse(PropertyText::write(plain, "c", 0)) != plain) __builtin_trap();
                break;
            }
            case 1:
                Base64Utils::decode(input);
                break;
            case 2:
                CompressionUtils::decompress(std::string_view(input));
                break;
            case 3: {
                std::istringstream in(input);
                std::ostringstream out;
                CompressionUtils::uncompressLzmaStream(in, out);
                break;
            }
            case 4: {
                BlockCipher c("DESede", "DESede", "abcdefghijklmnopqrstuvwx", BlockCipher::Mode::Decrypt);
                std::istringstream in(input);
                c.decipherStream(in);
                break;
            }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
