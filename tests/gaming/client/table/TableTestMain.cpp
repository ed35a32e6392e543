// main() of the grid tests: they run in the installation folder, where the
// language file with the column titles and tooltips lies.
#include <gtest/gtest.h>

#include <filesystem>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::filesystem::current_path(GC_INSTALL_DIR);
    return RUN_ALL_TESTS();
}
