// Files that hold the player's data are readable by their owner only, whatever
// mode an earlier version left them with; other files keep their own mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "gaming/client/utils/AtomicFileWriter.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {
unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}
}  // namespace

TEST(UserDataFiles, AreWrittenOwnerOnly) {
    UpdateTempDir dir;
    const mode_t oldMask = ::umask(022);
    for (bool existed : {false, true}) {
        SCOPED_TRACE(existed);
        const fs::path file = dir / (existed ? "old-user.dat" : "user.dat");
        if (existed) {
            updateWriteFile(file, "world-readable");
            ::chmod(file.c_str(), 0644);
        }
        EncryptedProperties props("AES/ECB/NoPadding", "AES", "0123456789abcdef");
        props.setProperty("user_password", "secret");
        props.store(file);
        EXPECT_EQ(0600u, modeOf(file));
    }
    // Anything else keeps the mode it had.
    updateWriteFile(dir / "movie.swf", "x");
    ::chmod((dir / "movie.swf").c_str(), 0644);
    AtomicFileWriter::writeFile(dir / "movie.swf", "y");
    EXPECT_EQ(0644u, modeOf(dir / "movie.swf"));
    ::umask(oldMask);
}
