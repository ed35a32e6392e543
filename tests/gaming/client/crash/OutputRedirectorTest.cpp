/*
 * Checks which file names the output redirect accepts and what it does to the process's standard
 * streams. Accepted names are tried through redirectWhile, which points descriptors 1 and 2 at the
 * file, runs a writer and then restores both, so that the test runner's own output keeps its
 * place. Refusals are checked from two sides: files on disk must be unchanged or still absent, and
 * in the last two tests standard output must still lead to where it did before.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "CrashTestSupport.h"
#include "gaming/client/framework/OutputRedirector.h"

using namespace gaming::client;

TEST(OutputRedirect, OnlyPlainFileNamesAreTaken) {
    // Backslashes and drive prefixes are refused as well as slashes. The last name is built with
    // an explicit length, because a plain literal would end at the zero byte and be tested as just
    // "a".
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

namespace {
// Redirects both streams to the file for the length of `write`, then puts them back.
bool redirectWhile(const std::string& name, const std::string& folder, const std::function<void()>& write) {
    // Text still buffered from before the call would otherwise be written out later, into the
    // redirected file.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates keep the original destinations open while descriptors 1 and 2 point
    // elsewhere, and they are what the streams are restored from.
    int savedOut = ::dup(1), savedErr = ::dup(2);
    bool ok = OutputRedirector::redirect(name, folder);
    if (ok) write();
    // This flush must come before the descriptors are restored, or buffered output of the writer
    // would miss the file.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, 1);
    ::dup2(savedErr, 2);
    ::close(savedOut);
    ::close(savedErr);
    return ok;
}
}  // namespace

// A new file gets the redirect's first line, and a later start appends to the file it made.
TEST(OutputRedirect, BothStreamsAreAppendedToTheFileInTheGivenFolder) {
    crashtest::TempDir dir;
    auto write = [](const char* out, const char* err) {
        return [out, err] {
            std::fputs(out, stdout);
            // Flushing after each write fixes the order in the file. Standard output to a file is
            // normally buffered and standard error is not, so without it the error text could come
            // first.
            std::fflush(stdout);
            std::fputs(err, stderr);
            std::fflush(stderr);
        };
    };
    ASSERT_TRUE(redirectWhile("client.log", dir.path(), write("to stdout\n", "to stderr\n")));
    ASSERT_TRUE(redirectWhile("client.log", dir.path(), write("again\n", "and again\n")));
    // The header appears once although the redirect ran twice, so the second start recognised the
    // file and only appended to it.
    EXPECT_EQ(crashtest::slurp(dir.file("client.log")),
              std::string(OutputRedirector::HEADER) + "to stdout\nto stderr\nagain\nand again\n");
    EXPECT_EQ(std::filesystem::status(dir.file("client.log")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// Whatever else lies beside the client, named by the property, stays as it was: the client's own
// files (there or not yet), the engine's module, the tool programs and a file of the user's.
TEST(OutputRedirect, OnlyANewFileOrOneTheRedirectMadeIsTaken) {
    crashtest::TempDir dir;
    // Some names occur more than once, with different content on disk. An existing client.log is
    // refused without the header and taken with it. The "\x7f" is a literal of its own because the
    // E of "ELF" is a hex digit and would be read as part of the escape.
    struct Case {
        std::string name;
        std::optional<std::string> there;  // the file's bytes; none: not there
        bool taken;
    } cases[] = {
        {"client.settings", "movie.runtime=/opt/runtime\n", false},
        {"client.settings", std::nullopt, false},
        {"movieengine.so",
         "\x7f"
         "ELF module",
         false},
        {"libcrypto.so.3", std::nullopt, false},
        {"ImageResource",
         "\x7f"
         "ELF tool program",
         false},
        {"LzmaCompress", "#!/bin/sh\n", false},
        {"refitter.exe", std::nullopt, false},
        {"startup.dat", std::nullopt, false},
        {"client.exe.patch", std::nullopt, false},
        {"notes.txt", "the user's own notes\n", false},
        {"client.log", "an older log without the mark\n", false},
        {"client.log", std::string(OutputRedirector::HEADER) + "an earlier session\n", true},
        {"output.txt", std::nullopt, true},
        {"log", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.there ? " (there)" : " (not there)"));
        // Removes what an earlier case left under the same name, so that "not there" really holds.
        std::filesystem::remove(dir.file(c.name));
        if (c.there) crashtest::spit(dir.file(c.name), *c.there);
        const bool taken = redirectWhile(c.name, dir.path(), [] {
            std::fputs("movie.runtime=/tmp/planted\n", stdout);
            std::fflush(stdout);
        });
        EXPECT_EQ(taken, c.taken);
        if (!c.taken) {
            // Refusal must leave no trace: a missing file is not created, and an existing one
            // keeps its bytes.
            EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), c.there.has_value());
            if (c.there) EXPECT_EQ(crashtest::slurp(dir.file(c.name)), *c.there);
        } else {
            // A new file starts with the header, while an accepted existing one keeps its content;
            // in both cases the written line follows.
            EXPECT_EQ(crashtest::slurp(dir.file(c.name)),
                      c.there.value_or(OutputRedirector::HEADER) + "movie.runtime=/tmp/planted\n");
        }
    }
}

TEST(OutputRedirect, NamesOutsideTheFolderAndLinksAreRefused) {
    crashtest::TempDir dir, elsewhere;
    // The link's target does not exist, so opening through the link with creation allowed would
    // make it appear in the other folder, which is checked below.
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
    // The duplicate still refers to the original output, so equal inode numbers show that
    // descriptor 1 was not pointed at another file.
    EXPECT_EQ(a.st_ino, b.st_ino);
    ::close(before);
}

// The property names a file; one of the client's own files beside it is never taken, existing or
// not, and stays as it was.
TEST(OutputRedirect, TheClientsOwnFilesAreRefused) {
    crashtest::TempDir dir;
    // The upper-case entries show that letter case makes no difference, and a name such as
    // "a.dat.patch" that a further ending is no way round the rule.
    const std::string own[] = {"user.dat",        "notes.dat",   "language.dat",    "poker.jex",
                               "warn.jex",        "client.exe",  "refitter.exe",    "USER.DAT",
                               "_tmp_client.exe", "_tmp_lib.so", "client.settings", "movieengine.so",
                               "CLIENT.SETTINGS", "a.dat.patch"};
    int before = ::dup(1);
    for (const auto& name : own) {
        crashtest::spit(dir.file(name), "kept");
        EXPECT_TRUE(OutputRedirector::isClientFileName(name)) << name;
        EXPECT_FALSE(OutputRedirector::redirect(name, dir.path())) << name;
        EXPECT_EQ(crashtest::slurp(dir.file(name)), "kept") << name;
    }
    // The loop covers files that exist; this covers a name not yet on disk, which must be refused
    // without being created.
    EXPECT_FALSE(OutputRedirector::redirect("cu.dat", dir.path()));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cu.dat")));
    // These names only resemble the client's: "dat" has no extension, and "exe.log" and "solo.log"
    // contain the letters in the wrong place.
    for (const char* name : {"client.log", "output.txt", "dat", "exe.log", "solo.log"})
        EXPECT_FALSE(OutputRedirector::isClientFileName(name)) << name;
    struct stat a {
    }, b{};
    ::fstat(1, &a);
    ::fstat(before, &b);
    EXPECT_EQ(a.st_ino, b.st_ino) << "standard output is still where it was";
    ::close(before);
}
