// main() of the login tests: a QApplication on the test's thread and the
// installation folder they run in.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>

#include "gaming/client/authentication/AuthTestHub.h"
#include "support/InstallationFolder.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The installation folder as the login panel finds it: the language file and the login movie.
    ::testing::AddGlobalTestEnvironment(
        new testsupport::InstallationFolder("auth-test", [](const std::filesystem::path& dir) {
            std::filesystem::create_directories(dir / "extension");
            std::ofstream(dir / "extension" / "login.dat") << "movie";
        }));
    return RUN_ALL_TESTS();
}
