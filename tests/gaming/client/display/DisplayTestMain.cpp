// main() for the hand-off tests: the application object is the client's own.
#include <gtest/gtest.h>

#include "gaming/client/display/ClientApplication.h"

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    gaming::client::ClientApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
