/*
 * Lets ClientArgumentUtils work on the arguments and standard streams; its result is the exit
 * status.
 */
#include <iostream>

#include "gaming/client/utils/ClientArgumentUtils.h"

int main(int argc, char** argv) {
    return gaming::client::ClientArgumentUtils::main(argc, argv, std::cout, std::cerr);
}
