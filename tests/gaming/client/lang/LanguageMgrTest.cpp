/*
 * Checks how LanguageMgr turns records marked with <I> and <M> into texts looked up by key. Small
 * files are written to a temporary directory and given to a fresh manager, which covers malformed
 * records, bad UTF-8 and a path that yields no file to read. Two further tests read the installed
 * language file, one through the shared instance and one through a manager of their own, and
 * demand a text for each key they list. getMessage reports a missing text as an empty optional
 * while getText falls back to the key, so the lookups for presence go through getMessage.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "support/PlantedFifo.h"

using namespace gaming::client;
namespace fs = std::filesystem;

namespace {

// Owns one directory for as long as the object lives and deletes it with its contents afterwards,
// also when an ASSERT leaves the test early. Paths it hands out are dead once it is gone.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/lang_test_XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    // remove_all deletes a symbolic link itself and does not follow it, so a test may leave links
    // in here.
    ~TempDir() { fs::remove_all(path_); }
    // Writing a name a second time truncates the earlier file, which lets a loop reuse one name.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
        // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at
        // the end of this statement, so the file is complete before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

using Expect = std::map<std::string, std::optional<std::string>>;

// One file's bytes with the outcome expected from them. A lookup paired with nullopt means that
// the key must be absent, which is not the same as having an empty text.
struct FileCase {
    const char* what;
    std::string bytes;
    // True as soon as one usable record was read. The two cases that expect false are the ones
    // without any complete record.
    bool loaded;
    Expect lookups;
};

}  // namespace

// A record is what stands before <M>, split at <I>: field 0 is ignored, field 1 is the key, field
// 2 the text and later fields are dropped. So "x<I>00004<I>Four<I>ignored" yields 00004 = "Four",
// while "<I>00002<I><I>extra" has an empty field 2 and yields nothing.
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
        // The file is written while the argument is evaluated, so it is in place before the
        // constructor reads it. A new manager for each case keeps texts of an earlier case from
        // answering a lookup.
        LanguageMgr mgr(dir.write("language.dat", c.bytes));
        EXPECT_EQ(mgr.isLoaded(), c.loaded);
        // Both sides are optionals, so an empty text stored by mistake would not pass for a
        // missing one.
        for (const auto& [key, text] : c.lookups)
            EXPECT_EQ(mgr.getMessage(key), text) << "key '" << key << "'";
    }
}

// A missing file, and a link or a FIFO in its place (neither is read, and the FIFO does not hold
// the start for a writer), is logged once and every text falls back to its key.
TEST(LanguageMgrTest, MissingFileIsLoggedOnceAndEveryTextFallsBackToItsKey) {
    for (const char* kind : {"missing", "link", "fifo"}) {
        SCOPED_TRACE(kind);
        TempDir dir;
        // Only the path is formed here. In the "missing" round nothing is ever created under it.
        const std::string file = dir.path() + "/language.dat";
        // Declared after the directory, so it is destroyed first, while the directory still
        // exists.
        std::unique_ptr<testsupport::PlantedFifo> fifo;
        // The link's target is a well-formed file holding 00141. If the link were followed, the
        // manager would load and return "Planted", so the checks below tell a refused link from an
        // unreadable one. The kind is wrapped in std::string because == on two char pointers would
        // compare addresses.
        if (std::string(kind) == "link")
            std::filesystem::create_symlink(dir.write("elsewhere.dat", "<I>00141<I>Planted<M>"), file);
        if (std::string(kind) == "fifo") fifo = std::make_unique<testsupport::PlantedFifo>(file);
        // Messages are switched on before the manager is built, because the constructor does the
        // reading and the logging.
        LogMgr::setShowMessages(true);
        std::ostringstream err;
        // From here until the buffer is put back no assertion may leave the test, or std::cerr
        // would keep pointing at a destroyed stream buffer.
        auto* old = std::cerr.rdbuf(err.rdbuf());
        LanguageMgr mgr(file);
        std::cerr.rdbuf(old);
        LogMgr::setShowMessages(false);

        EXPECT_FALSE(mgr.isLoaded());
        // The same missing key seen both ways: getMessage gives no value, getText gives the key
        // "00141" itself.
        EXPECT_EQ(mgr.getMessage(LanguageConstants::MSG_00141), std::nullopt);
        EXPECT_EQ(mgr.getText(LanguageConstants::MSG_00141), "00141");
        std::string log = err.str();
        size_t first = log.find("Error reading language file");
        // This has to stop the test on failure: npos + 1 wraps round to 0, and the next search
        // would start again from the beginning.
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find("Error reading language file", first + 1), std::string::npos);
    }
}

// A cut-off but so far valid sequence counts as one error, while a byte that cannot continue its
// lead byte ends the sequence at once. E2 82 therefore gives one replacement character. In ED A0
// 80 the A0 is not allowed after ED, so ED, A0 and 80 are replaced one by one, giving three.
TEST(LanguageMgrTest, Utf8DecodingReplacesEachBadSequence) {
    struct Row {
        std::string in, out;
    };
    // U+FFFD in UTF-8, three bytes that stand for a single replacement. The expected strings
    // repeat it once for each error.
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

// The directory must be changed before the first getInstance() call, since the file name is
// relative. The change lasts for the whole process; files made through TempDir have absolute paths
// and are not affected by it.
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
        // Five digits and the terminating zero. The numbers are padded to the form the file uses,
        // so 1 becomes "00001" and 889 becomes "00889".
        char key[6];
        std::snprintf(key, sizeof key, "%05d", k);
        auto text = mgr->getMessage(key);
        // Stops at the first key without a text, because the optional is dereferenced right after.
        ASSERT_TRUE(text.has_value()) << key;
        // The reader trims nothing, so a line break inside a record would come through to the
        // player.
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
    // For a missing record getText would return the bare key, and "00888" does not contain
    // "%filename%", so a lost record fails here as well as a lost placeholder.
    for (const auto& [key, placeholder] : placeholders)
        EXPECT_NE(mgr->getText(key).find(placeholder), std::string::npos) << key;
}

// Uses a manager of its own with the full path, so it depends neither on the working directory nor
// on the shared instance. Keys are grouped by window only to name the window in a failure; a key
// used by several windows, such as 00129, is listed under each of them.
TEST(LanguageMgrTest, EveryWindowAndMessageFindsItsTextsInTheShippedFile) {
    using L = LanguageConstants;
    LanguageMgr mgr(std::string(GC_INSTALL_DIR) + "/" + LanguageMgr::LANGUAGE_FILE);
    ASSERT_TRUE(mgr.isLoaded());
    // The keys each window or family of messages shows; a key without a line
    // would reach the player as its raw code.
    const std::vector<std::pair<const char*, std::vector<const char*>>> windows = {
        {"chat",
         {L::MSG_00282, L::MSG_00283, L::MSG_00284, L::MSG_00285, L::MSG_00286, L::MSG_00287, L::MSG_00288,
          L::MSG_00289, L::MSG_00797}},
        {"casino and poker tables", {L::MSG_00312, L::MSG_00313, L::MSG_00401, L::MSG_00402, L::MSG_00810}},
        {"lobby messages",
         {L::MSG_00377, L::MSG_00378, L::MSG_00379, L::MSG_00380, L::MSG_00385, L::MSG_00394, L::MSG_00395,
          L::MSG_00396, L::MSG_00397, L::MSG_00399, L::MSG_00400}},
        {"add contact", {L::MSG_00375, L::MSG_00376, L::MSG_00714, L::MSG_00137, L::MSG_00138}},
        {"contacts list menu", {L::MSG_00429, L::MSG_00430, L::MSG_00431, L::MSG_00432}},
        {"contact's tables",
         {L::MSG_00435, L::MSG_00443, L::MSG_00436, L::MSG_00437, L::MSG_00416, L::MSG_00429, L::MSG_00442,
          L::MSG_00129, L::MSG_00431, L::MSG_00439, L::MSG_00440, L::MSG_00441, L::MSG_00445}},
        {"tournament list menu", {L::MSG_00433, L::MSG_00422, L::MSG_00434}},
        {"tournament details",
         {L::MSG_00543, L::MSG_00252, L::MSG_00247, L::MSG_00548, L::MSG_00549, L::MSG_00550, L::MSG_00551,
          L::MSG_00552, L::MSG_00553, L::MSG_00554, L::MSG_00255, L::MSG_00555, L::MSG_00556, L::MSG_00557,
          L::MSG_00558, L::MSG_00559, L::MSG_00560, L::MSG_00561, L::MSG_00251, L::MSG_00562, L::MSG_00563,
          L::MSG_00564, L::MSG_00565, L::MSG_00566, L::MSG_00567, L::MSG_00568, L::MSG_00569, L::MSG_00570,
          L::MSG_00540, L::MSG_00541, L::MSG_00542, L::MSG_00544, L::MSG_00545, L::MSG_00546, L::MSG_00547,
          L::MSG_00656, L::MSG_00662, L::MSG_00167, L::MSG_00460, L::MSG_00533, L::MSG_00534, L::MSG_00450}},
        {"tournament levels", {L::MSG_00539, L::MSG_00129}},
        {"filter",
         {L::MSG_00531, L::MSG_00532, L::MSG_00533, L::MSG_00534, L::MSG_00450, L::MSG_00535, L::MSG_00137,
          L::MSG_00536, L::MSG_00537, L::MSG_00129, L::MSG_00475, L::MSG_00538}},
        {"options: tabs and notes",
         {L::MSG_00444, L::MSG_00458, L::MSG_00253, L::MSG_00473, L::MSG_00476, L::MSG_00477, L::MSG_00519,
          L::MSG_00485}},
        {"options: general",
         {L::MSG_00478, L::MSG_00479, L::MSG_00480, L::MSG_00481, L::MSG_00482, L::MSG_00483, L::MSG_00484,
          L::MSG_00441, L::MSG_00486, L::MSG_00498, L::MSG_00487, L::MSG_00503}},
        {"options: contacts",
         {L::MSG_00488, L::MSG_00727, L::MSG_00728, L::MSG_00729, L::MSG_00489, L::MSG_00490, L::MSG_00719,
          L::MSG_00491}},
        {"options: game",
         {L::MSG_00492, L::MSG_00493, L::MSG_00494, L::MSG_00856, L::MSG_00495, L::MSG_00497, L::MSG_00499,
          L::MSG_00500, L::MSG_00501, L::MSG_00502, L::MSG_00792, L::MSG_00793, L::MSG_00798, L::MSG_00799,
          L::MSG_00800, L::MSG_00801, L::MSG_00802, L::MSG_00794, L::MSG_00803, L::MSG_00804, L::MSG_00805,
          L::MSG_00806, L::MSG_00807, L::MSG_00808, L::MSG_00809}},
        {"options: game list", {L::MSG_00512, L::MSG_00513, L::MSG_00514, L::MSG_00515}},
        {"options: window",
         {L::MSG_00516, L::MSG_00517, L::MSG_00419, L::MSG_00518, L::MSG_00420, L::MSG_00421, L::MSG_00520,
          L::MSG_00521, L::MSG_00522}},
        {"options: performance",
         {L::MSG_00504, L::MSG_00505, L::MSG_00506, L::MSG_00507, L::MSG_00508, L::MSG_00496, L::MSG_00509,
          L::MSG_00510, L::MSG_00511}},
    };
    for (const auto& [window, keys] : windows) {
        for (const char* key : keys) {
            auto text = mgr.getMessage(key);
            // A key missing here ends the test, so later windows are not looked at until it is
            // supplied.
            ASSERT_TRUE(text.has_value()) << window << ": " << key;
            EXPECT_EQ(text->find('\n'), std::string::npos) << key << ": line breaks travel as %new_line%";
        }
    }
    // What the code fills in or marks up must be in the text.
    const std::vector<std::pair<const char*, std::string>> inside = {
        {L::MSG_00378, L::PARAM_NICKNAME}, {L::MSG_00396, L::PARAM_NICKNAME},
        {L::MSG_00436, L::PARAM_NICKNAME}, {L::MSG_00437, L::PARAM_NICKNAME},
        {L::MSG_00443, L::PARAM_NICKNAME}, {L::MSG_00401, L::PARAM_NICKNAME},
        {L::MSG_00401, L::PARAM_POSITION}, {L::MSG_00401, L::PARAM_AMOUNT},
        {L::MSG_00402, L::PARAM_MINUTES},  {L::MSG_00510, mgr.getText(L::MSG_00511)}};
    // The last pair takes its expected part from the file too: the text of 00510 must contain the
    // whole text of 00511. Whoever rewords or translates one of them has to change the other with
    // it.
    for (const auto& [key, part] : inside) EXPECT_NE(mgr.getText(key).find(part), std::string::npos) << key;
}
