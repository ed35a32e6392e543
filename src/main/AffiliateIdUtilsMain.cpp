/*
 * Passes the arguments and standard streams to AffiliateIdUtils, whose result becomes the exit
 * status.
 */
#include <iostream>

#include "gaming/client/utils/AffiliateIdUtils.h"

int main(int argc, char** argv) {
    return gaming::client::AffiliateIdUtils::main(argc, argv, std::cout, std::cerr);
}
