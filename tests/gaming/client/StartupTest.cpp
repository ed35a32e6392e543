#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Process.h"

namespace {

// The real program, started with nothing beside it, ends with exit code 0.
TEST(Startup, ClientWithNoFilesEndsWithExitCodeZero) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("gc_startup_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy_file(fs::path(GC_INSTALL_DIR) / "client.exe", dir / "client.exe");
    auto result = testsupport::runProcess({(dir / "client.exe").string()}, dir.string(), 60);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    fs::remove_all(dir);
}

}  // namespace
