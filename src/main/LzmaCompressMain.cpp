// Encodes a file into an LZMA stream file: LzmaCompress <input> <output>.
#include <iostream>

#include "gaming/client/utils/CompressionUtils.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: LzmaCompress <input file> <output file>" << std::endl;
        return 1;
    }
    try {
        gaming::client::CompressionUtils::lzmaCompressFile(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}
