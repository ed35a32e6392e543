/*
 * Runs the updater on the current directory; arguments are passed on to the client it starts.
 */
#include "refitter/Refitter.h"

int main(int argc, char** argv) {
    return refitter::Refitter::main(argc, argv);
}
