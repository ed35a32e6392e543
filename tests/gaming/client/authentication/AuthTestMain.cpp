// main() of the login tests: a QApplication on the test's thread and the
// installation folder they run in.
#include <gtest/gtest.h>

#include <QApplication>

#include "gaming/client/authentication/AuthTestHub.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new authtest::InstallFolder);
    return RUN_ALL_TESTS();
}
