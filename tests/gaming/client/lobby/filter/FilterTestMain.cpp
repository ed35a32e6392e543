// main() of the filter tests: they run in the installation folder, where the
// language file with the status, limit and start-time texts lies.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    std::filesystem::current_path(GC_INSTALL_DIR);
    return RUN_ALL_TESTS();
}
