/*
 * Gives MD5Utils the arguments and both output streams, then exits with its result.
 */
#include <iostream>

#include "gaming/client/utils/MD5Utils.h"

int main(int argc, char** argv) {
    return gaming::client::MD5Utils::main(argc, argv, std::cout, std::cerr);
}
