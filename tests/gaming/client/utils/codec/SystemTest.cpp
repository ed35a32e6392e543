/*
 * Checks how the client deals with things outside its own process: the auxiliary programs
 * poker.dat and machine.dat, and the affiliate id trailer at the end of an installer file. The
 * program tests mostly put small shell scripts in a temporary folder, name it with
 * setInstallDirectory and compare what SystemUtils returns. That folder and GC_AUXILIARY_TIMEOUTMS
 * outlast a test, so each of these tests sets its own folder first. The trailer tests write exact
 * bytes, then check both the returned id and what is left on disk.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <sstream>

#include "CodecTestSupport.h"
#include "gaming/client/utils/AffiliateIdUtils.h"
#include "gaming/client/utils/ProcessRunner.h"
#include "gaming/client/utils/SystemUtils.h"

using namespace gaming::client;
using namespace codectest;

namespace {

void writeScript(const fs::path& p, const std::string& body) {
    writeFile(p, "#!/bin/sh\n" + body + "\n");
    ::chmod(p.c_str(), 0755);
}

}  // namespace

// ---- auxiliary programs ----

TEST(SystemUtils, ReadsTheIdentityProgramsOutput) {
    TempDir dir;
    SystemUtils::setInstallDirectory(dir.path());
    ::setenv("GC_AUXILIARY_TIMEOUTMS", "2000", 1);
    // The shell's printf turns \351 (octal) into the byte 0xE9, which is an accented e in Latin-1.
    // It must come back as the UTF-8 pair C3 A9.
    struct Case {
        std::string name, script;
        std::string mac, serial;
    } cases[] = {
        {"mac and serial", "printf 'AA:BB:CC:DD:EE:FF;1A2B3C4D\\n'", "AA:BB:CC:DD:EE:FF", "1A2B3C4D\n"},
        {"no semicolon", "printf 'only-a-mac'", "only-a-mac", ""},
        {"argument passed as one word, no shell", "printf '%s;%s' \"$1\" \"$#\"", "10.0.0.1 $(id) `x`", "1"},
        {"latin-1 bytes", "printf 'M\\351;S'", "M\xc3\xa9", "S"},
        {"never ends", "printf 'AA;BB'; sleep 30", "00:00:00:00:00:00", "00000000"},
        {"missing program", "", "00:00:00:00:00:00", "00000000"},
    };
    // Text before the semicolon is the MAC and the rest is the serial, whose line end is kept. A
    // program that outlives the 2000 ms limit loses even its finished AA;BB: both fields fall back
    // to zeros, as with no program at all.
    for (auto& c : cases) {
        // Without this the last case, whose empty script writes nothing, would still find the
        // program of the case before.
        fs::remove(dir / "poker.dat");
        if (!c.script.empty()) writeScript(dir / "poker.dat", c.script);
        std::string arg = c.name.find("argument") != std::string::npos ? "10.0.0.1 $(id) `x`" : "127.0.0.1";
        auto guids = SystemUtils::getGUIDs(arg);
        EXPECT_EQ(guids[0], c.mac) << c.name;
        EXPECT_EQ(guids[1], c.serial) << c.name;
    }
    ::unsetenv("GC_AUXILIARY_TIMEOUTMS");
}

TEST(SystemUtils, MachineSpecsAreBoundedAndTimed) {
    TempDir dir;
    SystemUtils::setInstallDirectory(dir.path());
    ::setenv("GC_AUXILIARY_TIMEOUTMS", "2000", 1);
    writeScript(dir / "machine.dat", "printf 'folder=%s' \"$1\"");
    EXPECT_EQ(SystemUtils::getMachineSpecs(), "folder=" + dir.path().string());
    // yes writes without end, so a size of exactly MAX_OUTPUT shows that the output was cut off
    // there.
    writeScript(dir / "machine.dat", "yes description");
    std::string flood = SystemUtils::getMachineSpecs();
    EXPECT_EQ(flood.size(), SystemUtils::MAX_OUTPUT);
    // Unlike getGUIDs, a timeout here keeps the text that arrived before it.
    writeScript(dir / "machine.dat", "printf 'partial'; sleep 30");
    EXPECT_EQ(SystemUtils::getMachineSpecs(), "partial");
    // The client's open files and sockets are not handed to the program.
    int fd = ::dup2(::open("/dev/null", O_RDONLY), 50);
    ASSERT_EQ(fd, 50);
    // dup2 leaves close-on-exec off, so descriptor 50 would reach the script unless the launcher
    // closes it. $$ is the script's own process id.
    writeScript(dir / "machine.dat", "[ -e /proc/$$/fd/50 ] && printf leaked || printf clean");
    EXPECT_EQ(SystemUtils::getMachineSpecs(), "clean");
    ::close(fd);
    fs::remove(dir / "machine.dat");
    EXPECT_EQ(SystemUtils::getMachineSpecs(), "");
    ::unsetenv("GC_AUXILIARY_TIMEOUTMS");
}

TEST(SystemUtils, OurAuxiliaryProgramsPrintWhatTheClientReads) {
    SystemUtils::setInstallDirectory(GC_INSTALL_DIR);
    auto guids = SystemUtils::getGUIDs("127.0.0.1");
    EXPECT_TRUE(std::regex_match(guids[0], std::regex("[0-9A-F]{2}(:[0-9A-F]{2}){5}"))) << guids[0];
    EXPECT_TRUE(std::regex_match(guids[1], std::regex("[0-9A-F]{8}"))) << guids[1];
    std::string specs = SystemUtils::getMachineSpecs();
    EXPECT_NE(specs.find("OS: Linux"), std::string::npos) << specs;
    EXPECT_NE(specs.find("Memory:"), std::string::npos) << specs;
    EXPECT_NO_THROW(SystemUtils::detectFlash());
}

// ---- installer trailer ----

TEST(AffiliateIdUtils, ExtractsAndDeletes) {
    TempDir dir;
    // A trailer is the id, its length in two bytes with the low one first, then 55 AA. The
    // explicit string sizes keep the literals from stopping at a zero byte. Length 0x10 asks for
    // 16 bytes where just two stand before it, so there is no id.
    struct Case {
        std::string name, content;
        std::optional<std::string> id;
    } cases[] = {
        {"five characters", "installer-bytes" + std::string("abcde\x05\x00\x55\xaa", 9), "abcde"},
        {"no trailer", "installer-bytes", std::nullopt},
        {"empty trailer", std::string("xyz\x00\x00\x55\xaa", 7), ""},
        {"shorter than four bytes", "ab", std::nullopt},
        {"length before the start", std::string("xy\x10\x00\x55\xaa", 6), std::nullopt},
        {"trailer only", std::string("id\x02\x00\x55\xaa", 6), "id"},
    };
    for (auto& c : cases) {
        writeFile(dir / "setup.dat", c.content);
        EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", true), c.id) << c.name;
        // Deleted in every case, so a damaged file cannot stop the next start.
        EXPECT_FALSE(fs::exists(dir / "setup.dat")) << c.name;
    }
    // The loop has deleted the file, so this shows that a missing one gives no id rather than an
    // exception.
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", true), std::nullopt);
    writeFile(dir / "keep.dat", std::string("id\x02\x00\x55\xaa", 6));
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "keep.dat", false), "id");
    EXPECT_TRUE(fs::exists(dir / "keep.dat"));
}

// The installer file is read as the other start-up files are: only a plain file under its name.
// A link to a file with a trailer, or a FIFO, gives no id and is left where it is.
TEST(AffiliateIdUtils, OnlyAPlainFileIsRead) {
    TempDir dir;
    const std::string withTrailer = "installer" + std::string("abc\x03\x00\x55\xaa", 7);
    writeFile(dir / "elsewhere.dat", withTrailer);
    fs::create_symlink(dir / "elsewhere.dat", dir / "setup.dat");
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", true), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(dir / "setup.dat"));
    EXPECT_EQ(readFile(dir / "elsewhere.dat"), withTrailer);
    fs::remove(dir / "setup.dat");

    // Opening a FIFO for reading normally waits for a writer, and none exists here, so an ordinary
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "setup.dat").c_str(), 0600), 0);
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", true), std::nullopt);
    EXPECT_TRUE(fs::is_fifo(dir / "setup.dat"));
    fs::remove(dir / "setup.dat");

    // The same bytes as a plain file give their id.
    writeFile(dir / "setup.dat", withTrailer);
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", true), "abc");
}

TEST(AffiliateIdUtils, ToolAppendsTrailersThatReadBack) {
    TempDir dir;
    writeFile(dir / "setup.dat", "installer");
    std::string longId(300, 'q');
    std::string file = (dir / "setup.dat").string();
    std::ostringstream out, err;
    char* args[] = {const_cast<char*>("AffiliateIdUtils"), file.data(), longId.data()};
    EXPECT_EQ(AffiliateIdUtils::main(3, args, out, err), 0) << err.str();
    std::string content = readFile(dir / "setup.dat");
    ASSERT_EQ(content.size(), 9u + 300u + 4u);
    // 300 needs both length bytes: 300 = 1 * 256 + 44. They follow the 9 bytes of text and the 300
    // of the id, at 309 and 310.
    EXPECT_EQ(static_cast<uint8_t>(content[309]), 44);
    EXPECT_EQ(static_cast<uint8_t>(content[310]), 1);
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", false), longId);

    // One argument appends an empty trailer, even after an existing one.
    EXPECT_EQ(AffiliateIdUtils::main(2, args, out, err), 0);
    EXPECT_EQ(AffiliateIdUtils::extractAffiliateId(dir / "setup.dat", false), "");

    std::ostringstream usage;
    EXPECT_EQ(AffiliateIdUtils::main(1, args, out, usage), 1);
    EXPECT_EQ(usage.str(), "Usage: AffiliateIdUtils <filename> [affiliate session id]\n");

    try {
        AffiliateIdUtils::writeAffiliateIdMarker(dir / "missing.exe", "x");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "File not found: " + (dir / "missing.exe").string());
    }
    // 70000 is above 65535, the most that two length bytes can hold.
    EXPECT_THROW(AffiliateIdUtils::writeAffiliateIdMarker(dir / "setup.dat", std::string(70000, 'x')),
                 std::runtime_error);
}
