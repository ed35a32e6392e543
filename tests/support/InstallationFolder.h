#pragma once
// A test program's stand-in for the installation folder: a fresh folder holding a copy of the
// installed language file, entered for the whole run and removed at the end. A preparation step
// can add what the tests also need there (more text records, a movie file).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace testsupport {

class InstallationFolder : public ::testing::Environment {
public:
    using Prepare = std::function<void(const std::filesystem::path&)>;

    explicit InstallationFolder(std::string name, Prepare prepare = {})
        : name_(std::move(name)), prepare_(std::move(prepare)) {}

    void SetUp() override {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / (name_ + "-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        fs::copy_file(fs::path(GC_INSTALL_DIR) / "language.dat", dir_ / "language.dat",
                      fs::copy_options::overwrite_existing);
        if (prepare_) prepare_(dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    const std::string name_;
    const Prepare prepare_;
    std::filesystem::path dir_, old_;
};

}  // namespace testsupport
