#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "CrashTestSupport.h"
#include "gaming/client/framework/OutputRedirector.h"

using namespace gaming::client;

TEST(OutputRedirect, OnlyPlainFileNamesAreTaken) {
    struct Case {
        std::string name;
        bool plain;
    } cases[] = {
        {"client.log", true},  {"log", true},         {"", false},
        {".", false},          {"..", false},         {"../client.log", false},
        {"/tmp/x.log", false}, {"logs/x.log", false}, {"..\\x.log", false},
        {"C:x.log", false},    {"a\nb", false},       {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(OutputRedirector::isPlainFileName(c.name), c.plain) << c.name;
}

TEST(OutputRedirect, BothStreamsAreAppendedToTheFileInTheGivenFolder) {
    crashtest::TempDir dir;
    crashtest::spit(dir.file("client.log"), "earlier\n");
    std::fflush(stdout);
    std::fflush(stderr);
    int savedOut = ::dup(1), savedErr = ::dup(2);
    bool ok = OutputRedirector::redirect("client.log", dir.path());
    std::fputs("to stdout\n", stdout);
    std::fflush(stdout);
    std::fputs("to stderr\n", stderr);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(crashtest::slurp(dir.file("client.log")), "earlier\nto stdout\nto stderr\n");
}

TEST(OutputRedirect, NamesOutsideTheFolderAndLinksAreRefused) {
    crashtest::TempDir dir, elsewhere;
    std::filesystem::create_symlink(elsewhere.file("target.log"), dir.file("link.log"));
    int before = ::dup(1);
    EXPECT_FALSE(OutputRedirector::redirect("../escape.log", dir.path()));
    EXPECT_FALSE(OutputRedirector::redirect("link.log", dir.path()));
    EXPECT_FALSE(std::filesystem::exists(elsewhere.file("target.log")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path() / "escape.log"));
    // Standard output is still where it was.
    struct stat a {
    }, b{};
    ::fstat(1, &a);
    ::fstat(before, &b);
    EXPECT_EQ(a.st_ino, b.st_ino);
    ::close(before);
}

// The property names a file; one of the client's own files beside it is never taken, existing or
// not, and stays as it was.
TEST(OutputRedirect, TheClientsOwnFilesAreRefused) {
    crashtest::TempDir dir;
    const std::string own[] = {"user.dat",        "notes.dat",  "language.dat", "poker.jex",
                               "warn.jex",        "client.exe", "refitter.exe", "USER.DAT",
                               "_tmp_client.exe", "_tmp_lib.so"};
    int before = ::dup(1);
    for (const auto& name : own) {
        crashtest::spit(dir.file(name), "kept");
        EXPECT_TRUE(OutputRedirector::isClientFileName(name)) << name;
        EXPECT_FALSE(OutputRedirector::redirect(name, dir.path())) << name;
        EXPECT_EQ(crashtest::slurp(dir.file(name)), "kept") << name;
    }
    EXPECT_FALSE(OutputRedirector::redirect("cu.dat", dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cu.dat")));
    for (const char* name : {"client.log", "output.txt", "dat", "exe.log"})
        EXPECT_FALSE(OutputRedirector::isClientFileName(name)) << name;
    struct stat a {
    }, b{};
    ::fstat(1, &a);
    ::fstat(before, &b);
    EXPECT_EQ(a.st_ino, b.st_ino) << "standard output is still where it was";
    ::close(before);
}
