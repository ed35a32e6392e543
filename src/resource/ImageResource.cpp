#include "resource/ImageResource.h"

#include <QtCore/qglobal.h>

#include <atomic>
#include <iostream>

// The resource initialiser is a global function; it must be declared and
// called outside the client's namespace.
static void initImageArchive() {
    Q_INIT_RESOURCE(images);
}

namespace gaming::client {

void ImageResource::registerArchive() {
    static std::atomic<bool> done{false};
    if (!done.exchange(true)) initImageArchive();
}

int ImageResource::main() {
    std::cout << "No you're the dummy Class!!" << std::endl;
    return 0;
}

}  // namespace gaming::client
