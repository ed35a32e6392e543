#pragma once

namespace gaming::client {

// The image archive's anchor: the images themselves are a Qt resource
// compiled into the program (images.qrc, reached as ":/images/<name>").
class ImageResource {
public:
    ImageResource() = delete;

    // Registers the archive with the resource system; safe to call again.
    // Calling it also makes sure the archive is linked into the program.
    static void registerArchive();

    // The developer entry point of the archive's package; it has no use in
    // the client.
    static int main();
};

}  // namespace gaming::client
