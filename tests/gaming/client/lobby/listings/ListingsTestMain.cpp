// main() of the listing tests: they run in the installation folder, where the
// language file lies, with a GUI application for the row images.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::filesystem::current_path(GC_INSTALL_DIR);
    return RUN_ALL_TESTS();
}
