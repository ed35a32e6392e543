/*
 * Runs ImageResource's own entry point, ignoring any arguments, and exits with its result.
 */
#include "resource/ImageResource.h"

int main() {
    return gaming::client::ImageResource::main();
}
