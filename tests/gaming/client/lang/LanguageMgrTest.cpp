#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/lang_test_XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

using Expect = std::map<std::string, std::optional<std::string>>;

struct FileCase {
    const char* what;
    std::string bytes;
    bool loaded;
    Expect lookups;
};

}  // namespace

TEST(LanguageMgrTest, ReadsWellAndBadlyFormedFiles) {
    const std::vector<FileCase> cases = {
        {"records end in <M>, text after the last one is ignored even when complete",
         "<I>00001<I>One<M>\n<I>00002<I>Two<M>\n<I>00003<I>Three",
         true,
         {{"00001", "One"}, {"00002", "Two"}, {"00003", std::nullopt}}},
        {"no <M> at all", "<I>00001<I>One", false, {{"00001", std::nullopt}}},
        {"byte-order mark lands in the ignored field 0",
         "\xEF\xBB\xBF<I>00001<I>One<M>",
         true,
         {{"00001", "One"}}},
        {"invalid UTF-8 becomes U+FFFD, the record survives",
         "<I>00001<I>caf\xE9 \xC0\xAF ok<M><I>00002<I>\xF0\x9F\x82\xA1<M>",
         true,
         {{"00001", "caf\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD ok"}, {"00002", "\xF0\x9F\x82\xA1"}}},
        {"empty key, empty text and too few fields are skipped",
         "<I><I>no key<M><I>00002<I><I>extra<M><I>00003<M>x<I>00004<I>Four<I>ignored<M>",
         true,
         {{"", std::nullopt}, {"00002", std::nullopt}, {"00003", std::nullopt}, {"00004", "Four"}}},
        {"the later of two records wins", "<I>00001<I>Old<M><I>00001<I>New<M>", true, {{"00001", "New"}}},
        {"nothing is trimmed",
         "<I> 00001 <I>  Spaced\ttext\n<M>",
         true,
         {{"00001", std::nullopt}, {" 00001 ", "  Spaced\ttext\n"}}},
        {"empty file", "", false, {{"00001", std::nullopt}}},
    };
    TempDir dir;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        LanguageMgr mgr(dir.write("language.dat", c.bytes));
        EXPECT_EQ(mgr.isLoaded(), c.loaded);
        for (const auto& [key, text] : c.lookups)
            EXPECT_EQ(mgr.getMessage(key), text) << "key '" << key << "'";
    }
}

TEST(LanguageMgrTest, MissingFileIsLoggedOnceAndEveryTextFallsBackToItsKey) {
    TempDir dir;
    LogMgr::setShowMessages(true);
    std::ostringstream err;
    auto* old = std::cerr.rdbuf(err.rdbuf());
    LanguageMgr mgr(dir.path() + "/language.dat");
    std::cerr.rdbuf(old);
    LogMgr::setShowMessages(false);

    EXPECT_FALSE(mgr.isLoaded());
    EXPECT_EQ(mgr.getMessage(LanguageConstants::MSG_00141), std::nullopt);
    EXPECT_EQ(mgr.getText(LanguageConstants::MSG_00141), "00141");
    std::string log = err.str();
    size_t first = log.find("Error reading language file");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Error reading language file", first + 1), std::string::npos);
}

TEST(LanguageMgrTest, Utf8DecodingReplacesEachBadSequence) {
    struct Row {
        std::string in, out;
    };
    const std::string R = "\xEF\xBF\xBD";
    const std::vector<Row> rows = {
        {"plain", "plain"},
        {"\xC3\xA9", "\xC3\xA9"},                  // é
        {"\xE2\x82", R},                           // cut short at the end
        {"\xE2\x82x", R + "x"},                    // cut short before ASCII
        {"\xED\xA0\x80", R + R + R},               // a surrogate is not text
        {"\xF4\x90\x80\x80", R + R + R + R},       // above U+10FFFF
        {"\xFF\xFE", R + R},                       // never valid bytes
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four-byte form
    };
    for (const Row& r : rows) EXPECT_EQ(LanguageMgr::decodeUtf8(r.in), r.out);
}

TEST(LanguageMgrTest, ShippedFileHasATextForEveryKeyInUse) {
    // The single manager reads "language.dat" in the working directory, the
    // installation directory.
    ASSERT_EQ(chdir(GC_INSTALL_DIR), 0);
    LanguageMgr* mgr = LanguageMgr::getInstance();
    ASSERT_TRUE(mgr->isLoaded());
    EXPECT_EQ(LanguageMgr::getInstance(), mgr);
    // Keys the client core shows: box titles and buttons, start-up failures,
    // the hub's prompts, tag names and the server refusal texts.
    for (int k :
         {1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  12,  13,  14,  15,  16,  17,  18,  19,  97,  98,
          99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 128,
          129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 141, 142, 143, 144, 145, 146, 147, 153, 175,
          176, 177, 178, 179, 180, 181, 185, 186, 187, 188, 189, 190, 191, 192, 193, 237, 297, 298, 299, 300,
          301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 373, 442, 522, 523, 719, 736, 776, 777, 778, 790,
          791, 795, 796, 826, 827, 828, 829, 830, 861, 862, 863, 864, 865, 866, 867, 868, 869, 888, 889}) {
        char key[6];
        std::snprintf(key, sizeof key, "%05d", k);
        auto text = mgr->getMessage(key);
        ASSERT_TRUE(text.has_value()) << key;
        EXPECT_EQ(text->find('\n'), std::string::npos) << key << ": line breaks travel as %new_line%";
    }
    // Texts that the code fills in carry their placeholders.
    const std::vector<std::pair<const char*, const char*>> placeholders = {
        {LanguageConstants::MSG_00888, "%filename%"},
        {LanguageConstants::MSG_00109, LanguageConstants::PARAM_NUM_GAMES},
        {LanguageConstants::MSG_00113, LanguageConstants::PARAM_NICKNAME},
        {LanguageConstants::MSG_00136, LanguageConstants::PARAM_SUPPORT_EMAIL},
        {LanguageConstants::MSG_00310, LanguageConstants::PARAM_GAME_NAME},
        {LanguageConstants::MSG_00016, LanguageConstants::PARAM_NUM_YEARS},
        {LanguageConstants::MSG_00373, LanguageConstants::PARAM_GAME_NAME}};
    for (const auto& [key, placeholder] : placeholders)
        EXPECT_NE(mgr->getText(key).find(placeholder), std::string::npos) << key;
}
