// The files the client reads from its folder at start ("user.dat", "notes.dat", "cu.dat",
// "startup.dat", "client.settings", the crash file) are taken only as plain files: a link planted
// under the name hands over nothing of the file it leads to, and a FIFO is refused without waiting
// for a writer. And the temporary files of a writer that was killed while saving are cleared.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/FileIO.h"
#include "support/PlantedFifo.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

constexpr const char* USER_KEY = "0123456789abcdefghijklmn";

EncryptedProperties userData() {
    return EncryptedProperties("DESede", "DESede", USER_KEY);
}

// A reader as the client uses it: `write` puts a file it would read, holding the value "private",
// at a path; `read` gives what it took from a path (none: refused, or nothing there).
struct Reader {
    const char* name;
    std::function<void(const fs::path&)> write;
    std::function<std::optional<std::string>(const fs::path&)> read;
};

const Reader READERS[] = {
    {"whole-file reader (crash file)", [](const fs::path& p) { updateWriteFile(p, "private"); },
     [](const fs::path& p) { return FileIO::readAll(p.string()); }},
    {"enciphered properties (user.dat, notes.dat, startup.dat)",
     [](const fs::path& p) {
         EncryptedProperties props = userData();
         props.setProperty("k", "private");
         props.store(p);
     },
     [](const fs::path& p) -> std::optional<std::string> {
         EncryptedProperties props = userData();
         try {
             props.load(p);
         } catch (const std::runtime_error&) {
             return std::nullopt;
         }
         return props.getProperty("k");
     }},
    {"settings file (client.settings)", [](const fs::path& p) { updateWriteFile(p, "k = private\n"); },
     [](const fs::path& p) {
         const fs::path before = ClientSettings::settingsFile();
         ClientSettings::useSettingsFile(p);
         auto value = ClientSettings::find("k");
         ClientSettings::useSettingsFile(before);
         return value;
     }},
};

}  // namespace

TEST(LocalFiles, OnlyAPlainFileIsRead) {
    for (const auto& reader : READERS) {
        SCOPED_TRACE(reader.name);
        UpdateTempDir dir;
        // The real file is read.
        reader.write(dir / "plain");
        EXPECT_EQ(reader.read(dir / "plain"), "private");
        // A link to another file gives none of its text, the target left as it was.
        reader.write(dir / "elsewhere");
        const std::string target = updateReadFile(dir / "elsewhere");
        fs::create_symlink(dir / "elsewhere", dir / "link");
        EXPECT_EQ(reader.read(dir / "link"), std::nullopt);
        EXPECT_EQ(updateReadFile(dir / "elsewhere"), target);
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        EXPECT_EQ(reader.read(dir / "dangling"), std::nullopt);
        // A FIFO is refused at once; a reader that waited on it would get an empty file.
        PlantedFifo fifo(dir / "fifo");
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(reader.read(fifo.path()), std::nullopt);
        EXPECT_TRUE(fifo.inPlace());
        // A folder is no file either.
        fs::create_directory(dir / "folder");
        EXPECT_EQ(reader.read(dir / "folder"), std::nullopt);
    }
}

namespace {

void makeOld(const fs::path& p) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

}  // namespace

// A save clears what a writer killed in the middle of saving left beside the file: its own
// temporary files only, never a live writer's, a fresh one, a link or another file's.
TEST(LocalFiles, ASaveClearsTheTemporaryFilesOfAKilledWriter) {
    UpdateTempDir dir;
    updateWriteFile(dir / "outside", "someone's file");
    makeOld(dir / "outside");
    struct Row {
        std::string name;
        bool old;
        bool stays;
    } rows[] = {
        {".user.dat.a1B2c3", true, false},  // left by a killed writer
        {".user.dat.Zz9Yy8", true, false},  // another one
        {".user.dat.q7W8e9", false, true},  // just made: may be a writer that has not locked it yet
        {".user.dat.a1B2c3d", true, true},  // not a name of the writer's
        {".user.dat.a1B2-3", true, true},   // nor this
        {".notes.dat.a1B2c3", true, true},  // another file's, cleared by its own writer
        {"user.dat.a1B2c3", true, true},    // not hidden: not the writer's
        {".user.dat.tmp123", true, false},  // letters and digits, as the writer makes them
    };
    for (const auto& r : rows) {
        updateWriteFile(dir / r.name, "half a save");
        if (r.old) makeOld(dir / r.name);
    }
    fs::create_symlink(dir / "outside", dir / ".user.dat.L1nk00");
    fs::create_directory(dir / ".user.dat.F0lder");
    makeOld(dir / ".user.dat.F0lder");

    EncryptedProperties props = userData();
    props.setProperty("username", "pat");
    props.store(dir / "user.dat");

    for (const auto& r : rows) EXPECT_EQ(fs::exists(dir / r.name), r.stays) << r.name;
    EXPECT_TRUE(fs::is_symlink(dir / ".user.dat.L1nk00"));
    EXPECT_EQ(updateReadFile(dir / "outside"), "someone's file");
    EXPECT_TRUE(fs::is_directory(dir / ".user.dat.F0lder"));
    EncryptedProperties stored = userData();
    stored.load(dir / "user.dat");
    EXPECT_EQ(stored.getProperty("username"), "pat");
}

// A writer that is saving keeps its temporary file however long it takes: it holds its lock.
TEST(LocalFiles, ALiveWritersTemporaryFileStays) {
    UpdateTempDir dir;
    AtomicFileWriter writer(dir / "user.dat", AtomicFileWriter::PRIVATE_MODE);
    writer.stream() << "a slow save";
    writer.stream().flush();
    makeOld(writer.tempPath());
    EXPECT_EQ(AtomicFileWriter::removeStale(dir.path(), "user.dat"), 0u);
    ASSERT_TRUE(fs::exists(writer.tempPath()));
    writer.commit();
    EXPECT_EQ(updateReadFile(dir / "user.dat"), "a slow save");

    // One whose writer is gone (no lock) goes.
    updateWriteFile(dir / ".user.dat.k1lled", "half");
    makeOld(dir / ".user.dat.k1lled");
    EXPECT_EQ(AtomicFileWriter::removeStale(dir.path(), "user.dat"), 1u);
    EXPECT_FALSE(fs::exists(dir / ".user.dat.k1lled"));
}
