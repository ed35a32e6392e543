// main() for the hand-off tests: the application object is the client's own.
#include <gtest/gtest.h>

#include "gaming/client/display/ClientApplication.h"

// An exception that leaves a handler unwinds through the toolkit's own frames,
// which are built without exception support and so skip their clean-ups; the
// guard pointer they held stays allocated. Expected, so not reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QtSharedPointer::ExternalRefCountData::getAndRef\n";
}

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    gaming::client::ClientApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
