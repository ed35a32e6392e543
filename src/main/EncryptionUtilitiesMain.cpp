/*
 * Forwards the command line to EncryptionUtilities and exits with the code it returns.
 */
#include "gaming/client/utils/EncryptionUtilities.h"

int main(int argc, char** argv) {
    return gaming::client::EncryptionUtilities::main(argc, argv);
}
