// Our side of the anchor comparisons as a program of its own, so that it starts, reads and
// writes as the tool it is compared with does:
//   anchor_ours patch OLD NEW PATCH NEW_SIZE   the patch applied, as the updater applies it
//   anchor_ours md5 FILE...                     "<digest>  <file>" lines, as md5sum writes them
//   anchor_ours lzma FILE                       the decoded file on standard output
//   anchor_ours start                           nothing: what starting the program costs
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "gaming/client/update/PatchApplier.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/CompressionUtils.h"

using namespace gaming::client;

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "start") return 0;
    if (what == "patch" && argc == 6) {
        PatchApplier::Limits limits;
        limits.expectedNewSize = std::atoll(argv[5]);
        return PatchApplier::applyPatch(argv[2], argv[3], argv[4], limits) ? 0 : 1;
    }
    if (what == "md5" && argc > 2) {
        for (int i = 2; i < argc; ++i)
            std::printf("%s  %s\n", UpdateUtils::getMD5ForFile(argv[i]).c_str(), argv[i]);
        return 0;
    }
    if (what == "lzma" && argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) return 1;
        std::ios::sync_with_stdio(false);
        CompressionUtils::uncompressLzmaStream(in, std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: anchor_ours patch OLD NEW PATCH NEW_SIZE | md5 FILE... | lzma FILE | start\n");
    return 2;
}
