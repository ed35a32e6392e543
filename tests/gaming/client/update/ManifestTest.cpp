// Manifest lines, target locations, MD5 and LZMA against independent tools,
// and the progress throttle.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gaming/client/update/Manifest.h"
#include "gaming/client/update/ManifestException.h"
#include "gaming/client/update/UpdatePaths.h"
#include "gaming/client/update/UpdateStatus.h"
#include "gaming/client/update/UpdateUtils.h"
#include "gaming/client/utils/CompressionException.h"
#include "gaming/client/utils/LzmaStreamDecoder.h"
#include "support/UpdateTestFiles.h"

using namespace gaming::client;
using namespace testsupport;

namespace {

// Holds 32 hex digits in both letter cases. The entry's toString() has to show it unchanged, so
// the parser may neither reject upper case nor fold it.
const std::string MD5A = "0123456789abcdef0123456789ABCDEF";

// A 14-field line with the given fields replaced.
std::string line(std::map<int, std::string> changes) {
    // The defaults by index: 0 identifiers, 1 startup flag, 2 type, 3 download address, 4 target,
    // 5 checksum, 6 size, 7 patch flag, 8 checksum of the file to patch, 9 and 12 the compression
    // flags, 10 patch address, 11 patch size, 13 compressed size. The last six being empty makes a
    // plain entry with neither patch nor compressed form.
    std::vector<std::string> f = {
        "GAME", "1", "1", "http://h/a.swf", "movies\\a.swf", MD5A, "120", "0", "", "", "", "", "", ""};
    // A key is used as an index without a range check, so it has to lie in 0 to 13. Changes
    // replace fields and cannot add or drop one; a test that needs another field count edits the
    // finished text.
    for (auto& [i, v] : changes) f[static_cast<size_t>(i)] = v;
    std::string s;
    // The bar goes before every field but the first, so 14 fields give 13 bars, and an empty last
    // field still shows as a bar at the end.
    for (size_t i = 0; i < f.size(); ++i) s += (i ? "|" : "") + f[i];
    return s;
}

}  // namespace

TEST(Manifest, LinesBecomeEntriesUnderEachIdentifierInOrder) {
    Manifest m;
    // One line naming two identifiers yields one entry under B and another under A. B comes first
    // on purpose: a list sorted by name would give A, B and fail the order check below.
    m.parseLine(line({{0, "B,A"}, {6, "7"}}));
    m.parseLine(line({{0, "A"},
                      {4, "b.dat"},
                      {1, "0"},
                      {2, "3"},
                      {7, "1"},
                      {8, "ffff"},
                      {9, "1"},
                      {10, "http://h/b.patch"},
                      {11, "33"},
                      {12, "1"},
                      {13, "44"}}));
    ASSERT_EQ((std::vector<std::string>{"B", "A"}), m.identifiers());
    // A holds two entries, its share of the first line and then the second line, while B keeps the
    // single entry from the first.
    ASSERT_EQ(1u, m.resources("B").size());
    ASSERT_EQ(2u, m.resources("A").size());
    const Resource& first = m.resources("A")[0];
    EXPECT_EQ("A", first.getIdentifier());
    EXPECT_EQ(m.resources("B")[0].getDownloadLocation(), first.getDownloadLocation());
    EXPECT_TRUE(first.isRequiredForStartup());
    EXPECT_EQ(Resource::RESOURCE, first.getResourceType());
    EXPECT_EQ("movies\\a.swf", first.getTargetLocation());
    EXPECT_EQ(7, first.getFileSize());
    // Fields 8, 11 and 13 are empty in the first line. The checksum then has no value and the
    // sizes are -1, which keeps "not given" distinct from a real size of 0.
    EXPECT_FALSE(first.getPatchOriginalCRC().has_value());
    EXPECT_EQ(-1, first.getPatchSize());
    EXPECT_EQ(-1, first.getCompressedSize());

    const Resource& second = m.resources("A")[1];
    EXPECT_FALSE(second.isRequiredForStartup());
    EXPECT_EQ(Resource::UPDATE_EXE, second.getResourceType());
    EXPECT_TRUE(second.isPatchIndicator());
    EXPECT_EQ("ffff", second.getPatchOriginalCRC());
    EXPECT_TRUE(second.isPatchCompressedIndicator());
    EXPECT_EQ(33, second.getPatchSize());
    EXPECT_TRUE(second.isCompressedIndicator());
    EXPECT_EQ(44, second.getCompressedSize());
    // The size shown is the file's own default of 120, not the patch size 33 or the compressed
    // size 44.
    EXPECT_EQ(
        "Resource (Identifier: A, RequiredForStartup: false, DownloadLocation: http://h/a.swf, "
        "TargetLocation: "
        "b.dat, Checksum: " +
            MD5A + ", Size: 120)",
        second.toString());
}

TEST(Manifest, FieldRules) {
    // REFUSED: an error that says the manifest was refused, not unreadable.
    enum Outcome { ADDED, SKIPPED, ERROR, REFUSED };
    // One manifest line and what parseLine must make of it. The check runs for ADDED cases alone,
    // on the entry that was stored.
    struct Case {
        std::string name;
        std::string text;
        Outcome outcome;
        std::function<void(const Resource&)> check;
    };
    auto none = [](const Resource&) {};
    // line({}) ends in an empty field, so cutting at its last bar leaves 13 fields and adding a
    // bar makes 15; both are skipped without an error. An unknown type is stored as -1, but an
    // empty one is an error. 2147483648 is one more than a signed 32-bit number holds. A missing
    // or malformed checksum refuses the manifest for a startup entry and merely drops an on-demand
    // one, whereas a target outside the installation is refused for both.
    const std::vector<Case> cases = {
        {"13 fields", line({}).substr(0, line({}).rfind('|')), SKIPPED, none},
        {"15 fields", line({}) + "|", SKIPPED, none},
        {"no identifier", line({{0, ""}}), SKIPPED, none},
        {"only commas", line({{0, ",,"}}), SKIPPED, none},
        {"carriage return at the end", line({{13, "9\r"}}), ADDED,
         [](const Resource& r) { EXPECT_EQ(9, r.getCompressedSize()); }},
        {"empty type", line({{2, ""}}), ERROR, none},
        {"empty patch indicator", line({{7, ""}}), ERROR, none},
        {"type 4", line({{2, "4"}}), ADDED, [](const Resource& r) { EXPECT_EQ(-1, r.getResourceType()); }},
        {"type x", line({{2, "x"}}), ADDED, [](const Resource& r) { EXPECT_EQ(-1, r.getResourceType()); }},
        {"empty size stays -1", line({{6, ""}}), ADDED,
         [](const Resource& r) { EXPECT_EQ(-1, r.getFileSize()); }},
        {"signed size", line({{6, "+12"}}), ADDED, [](const Resource& r) { EXPECT_EQ(12, r.getFileSize()); }},
        {"size not decimal", line({{6, "12a"}}), ERROR, none},
        {"size beyond 32 bits", line({{6, "2147483648"}}), ERROR, none},
        {"patch size not decimal", line({{11, "0x10"}}), ERROR, none},
        {"compressed size blank", line({{13, " "}}), ERROR, none},
        {"flags true, yes and 0 are unset", line({{1, "true"}, {7, "yes"}, {9, "0"}, {12, "TRUE"}}), ADDED,
         [](const Resource& r) {
             // The words "true", "yes" and "TRUE" leave a flag unset just as "0" does; the flags
             // that are set in these tests are written as "1".
             EXPECT_FALSE(r.isRequiredForStartup());
             EXPECT_FALSE(r.isPatchIndicator());
             EXPECT_FALSE(r.isPatchCompressedIndicator());
             EXPECT_FALSE(r.isCompressedIndicator());
         }},
        {"no checksum", line({{5, ""}}), REFUSED, none},
        {"checksum not MD5", line({{5, "abc"}}), REFUSED, none},
        {"on-demand entry without checksum is left out alone", line({{1, "0"}, {5, ""}}), SKIPPED, none},
        {"on-demand entry with a checksum that is not MD5", line({{1, "0"}, {5, "abc"}}), SKIPPED, none},
        {"target climbs out", line({{4, "..\\..\\etc\\passwd"}}), REFUSED, none},
        {"on-demand target climbs out", line({{1, "0"}, {4, "..\\a.dat"}}), REFUSED, none},
        {"absolute target", line({{4, "/etc/passwd"}}), REFUSED, none},
        {"no target", line({{4, ""}}), REFUSED, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manifest for each case, so the checks for emptiness and for a single entry see
        // this line's effect alone.
        Manifest m;
        if (c.outcome == ERROR || c.outcome == REFUSED) {
            try {
                m.parseLine(c.text);
                // Reached when parseLine returns normally. The failure does not end the test, so
                // the check that nothing was stored still runs.
                ADD_FAILURE() << "line was read";
            } catch (const ManifestException& e) {
                // Catching by reference keeps the exception's real type, so the cast can tell a
                // refusal from its base class. The comparison works both ways: an ERROR case fails
                // if it arrives as a refusal.
                EXPECT_EQ(c.outcome == REFUSED, dynamic_cast<const ManifestRefusedException*>(&e) != nullptr);
                // rfind with position 0 tries the start of the text alone, so a result of 0 means
                // "begins with". More text may follow the quoted line.
                EXPECT_EQ(0u, std::string(e.what()).rfind(
                                  "Unable to read and parse line from manifest, line: " + c.text, 0));
            }
            // A line that throws must leave no half-made entry behind.
            EXPECT_TRUE(m.empty());
            continue;
        }
        m.parseLine(c.text);
        if (c.outcome == SKIPPED) {
            EXPECT_TRUE(m.empty());
        } else {
            // This has to be an ASSERT, because the next line takes element 0.
            ASSERT_EQ(1u, m.resources("GAME").size());
            c.check(m.resources("GAME")[0]);
        }
    }
}

TEST(UpdatePaths, TargetsStayInsideTheInstallation) {
    struct Case {
        std::string location;
        std::optional<std::string> relative;
    };
    // Both separators are accepted and come out as a forward slash. Refused are an empty target, a
    // leading separator, a drive letter with or without a separator after it, any "." or ".."
    // part, a doubled or trailing separator, and a NUL byte. ".\a.dat" would stay inside and is
    // refused all the same. The NUL case passes its length of 6, since the literal would otherwise
    // end after "a" and be a plain name.
    const std::vector<Case> cases = {
        {"a.dat", "a.dat"},
        {"movies\\lobby\\a.swf", "movies/lobby/a.swf"},
        {"movies/a.swf", "movies/a.swf"},
        {"", std::nullopt},
        {"\\a.dat", std::nullopt},
        {"/a.dat", std::nullopt},
        {"C:\\a.dat", std::nullopt},
        {"c:a.dat", std::nullopt},
        {"..\\a.dat", std::nullopt},
        {"movies\\..\\..\\a.dat", std::nullopt},
        {".\\a.dat", std::nullopt},
        {"movies\\\\a.dat", std::nullopt},
        {"movies\\", std::nullopt},
        {std::string("a\0.dat", 6), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        auto rel = UpdatePaths::toRelative(c.location);
        // Stops the test on a mismatch, so that c.relative surely has a value when it is
        // dereferenced below.
        ASSERT_EQ(c.relative.has_value(), rel.has_value());
        if (rel) {
            EXPECT_EQ(*c.relative, rel->string());
        }
    }

    // The second half looks at the disk: a target that is harmless as text can still leave the
    // installation through a link in one of its folders.
    UpdateTempDir dir;
    std::filesystem::create_directories(dir / "real/inner");
    std::filesystem::create_directory_symlink("/etc", dir / "link");
    // This link points back inside the installation. It is refused as well, so the rule is "no
    // links at all" and not "no links that lead outside".
    std::filesystem::create_directory_symlink(dir / "real", dir / "real/inner/back");
    updateWriteFile(dir / "file", "x");
    EXPECT_TRUE(UpdatePaths::noLinksOnTheWay(dir.path(), "real/inner/a.dat"));
    // Folders that do not exist yet are no obstacle, since a new resource may need them created.
    EXPECT_TRUE(UpdatePaths::noLinksOnTheWay(dir.path(), "real/new/deeper/a.dat"));
    EXPECT_FALSE(UpdatePaths::noLinksOnTheWay(dir.path(), "link/passwd"));
    EXPECT_FALSE(UpdatePaths::noLinksOnTheWay(dir.path(), "real/inner/back/a.dat"));
    // A regular file standing where a folder is needed also fails the check.
    EXPECT_FALSE(UpdatePaths::noLinksOnTheWay(dir.path(), "file/a.dat"));
}

TEST(UpdateUtils, MD5MatchesMd5sum) {
    UpdateTempDir dir;
    // The large file is 3 MiB and 17 bytes. The 17 keep it off a multiple of MD5's 64-byte block,
    // so the last, partly filled block is covered too.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"empty", ""}, {"small", "hello\n"}, {"large", updateRandomBytes(3 * 1024 * 1024 + 17, 9)}};
    for (const auto& [name, content] : files) {
        SCOPED_TRACE(name);
        updateWriteFile(dir / name, content);
        EXPECT_EQ(md5sumOf(dir / name), UpdateUtils::getMD5ForFile(dir / name));
    }
    // A missing file has to throw; a returned checksum would be taken for that of some real
    // content.
    EXPECT_THROW(UpdateUtils::getMD5ForFile(dir / "missing"), std::runtime_error);
}

TEST(LzmaStreamDecoder, DecodesXzMadeStreamsFedInPieces) {
    UpdateTempDir dir;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "resource line " + std::to_string(i) + "\n";
    // Three shapes of input: repetitive text that packs well, random bytes that hardly pack at
    // all, and an empty file whose stream decodes to nothing.
    const std::vector<std::pair<std::string, std::string>> inputs = {
        {"text", text}, {"random", updateRandomBytes(300000, 5)}, {"empty", ""}};
    for (const auto& [name, content] : inputs) {
        SCOPED_TRACE(name);
        updateWriteFile(dir / name, content);
        // The format option asks xz for the old .lzma container instead of .xz. With -k the input
        // stays in place, and the packed file gets the ending .lzma.
        ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", "-k", "-f", (dir / name).string()}));
        std::string packed = updateReadFile(dir / (name + ".lzma"));
        // The pieces are 1 MiB, which takes each of these streams in a single call, then 7 bytes
        // and 1 byte. The last two split the 13-byte header over several calls, so the decoder has
        // to collect it before it can start.
        for (size_t piece : {size_t{1} << 20, size_t{7}, size_t{1}}) {
            std::string out;
            LzmaStreamDecoder d(
                [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); });
            for (size_t i = 0; i < packed.size(); i += piece) {
                std::string part = packed.substr(i, piece);
                // part is gone at the end of this round, so the decoder must use or copy the bytes
                // before feed returns.
                d.feed({reinterpret_cast<const uint8_t*>(part.data()), part.size()});
            }
            // The output is compared after finish, which marks the end of the input; data held
            // back until then would be missing earlier.
            d.finish();
            EXPECT_EQ(content, out);
        }
    }
}

TEST(LzmaStreamDecoder, BadStreamsFail) {
    UpdateTempDir dir;
    updateWriteFile(dir / "f", updateRandomBytes(100000, 6));
    ASSERT_TRUE(updateRunTool({"/usr/bin/xz", "--format=lzma", "-k", (dir / "f").string()}));
    const std::string good = updateReadFile(dir / "f.lzma");
    std::string hugeDictionary = good;
    // The header is one properties byte and then the dictionary size in four bytes, lowest first.
    // Index 4 is therefore the top byte, and 0x40 there stands for 0x40000000.
    hugeDictionary[4] = 0x40;  // 1 GiB dictionary
    std::string twoGiBDictionary = good;
    // Sets the top bit of the size. This is expected to fail as bad properties, not as a lack of
    // memory like the 1 GiB case.
    twoGiBDictionary[4] = '\x80';
    std::string damaged = good;
    // Inverts 100 bytes well behind the 13-byte header, so the header still reads correctly and
    // the error has to come from the data.
    for (size_t i = 100; i < 200; ++i) damaged[i] = static_cast<char>(~damaged[i]);
    struct Case {
        std::string name;
        std::string data;
        std::string message;
    };
    // Six bytes are fewer than the header needs. A properties byte of 0xff is out of range, since
    // valid ones are below 9 * 5 * 5 = 225.
    const std::vector<Case> cases = {
        {"too short", good.substr(0, 6), "input .lzma file is too short"},
        {"cut off", good.substr(0, good.size() / 2), "Error in data stream"},
        {"damaged", damaged, "Error in data stream"},
        {"bad properties", std::string(1, '\xff') + good.substr(1), "Incorrect stream properties"},
        {"dictionary above the memory limit", hugeDictionary, "LZMA stream needs more memory than allowed"},
        {"dictionary of 2 GiB", twoGiBDictionary, "Incorrect stream properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The limit is 64 MiB. Creating, feeding and finishing are all inside the try, so the
            // test does not fix which step reports the error, just its message.
            LzmaStreamDecoder d([](const uint8_t*, size_t) {}, 64u << 20);
            d.feed({reinterpret_cast<const uint8_t*>(c.data.data()), c.data.size()});
            d.finish();
            ADD_FAILURE() << "decoded";
        } catch (const CompressionException& e) {
            EXPECT_EQ(c.message, e.what());
        }
    }
}

TEST(UpdateStatus, ReportsAtStartAndEndAndThrottlesInBetween) {
    struct Report {
        int32_t total, received;
        std::string name;
        int32_t size, got;
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    // The clock is a variable read by the lambda below, so the test sets the time exactly and
    // needs no sleeping.
    int64_t now = 10000;
    // 300 is the total for both files, 100 and 200. The callback's arguments are the total, the
    // bytes received overall, the file's name, its size and the bytes received of it.
    UpdateStatus status(
        300,
        [&](int32_t t, int32_t r, const std::string& n, int32_t s, int32_t g) {
            reports.push_back({t, r, n, s, g});
        },
        [&] { return now; });
    status.resourceBytesReceived(5);  // no file in progress: nothing
    status.startDownload("a.dat", 100);
    status.resourceBytesReceived(10);  // first block: long after time 0
    now += 500;
    // Unreported bytes are still counted: the next report says 30, made of three blocks of 10.
    status.resourceBytesReceived(10);  // exactly 500 ms: no report
    now += 1;
    status.resourceBytesReceived(10);  // 501 ms: report
    now += 100;
    status.resourceBytesReceived(10);
    // The end is reported though just 100 ms have passed since the last report. It gives the
    // file's full size of 100 as received, while the overall count stays at the 40 bytes that came
    // in.
    status.downloadComplete();
    status.startDownload("b.dat", 200);
    // The clock has not moved since the last block of a.dat, so these 50 bytes cause no report.
    status.resourceBytesReceived(50);
    // A failure takes the file's bytes back out of the overall count, from 90 to 40, and reports 0
    // for the file, so a second attempt would not count them twice.
    status.downloadFailed();
    const std::vector<Report> expected = {
        {300, 0, "a.dat", 100, 0},    {300, 10, "a.dat", 100, 10}, {300, 30, "a.dat", 100, 30},
        {300, 40, "a.dat", 100, 100}, {300, 40, "b.dat", 200, 0},  {300, 40, "b.dat", 200, 0},
    };
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(expected.size(), reports.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(expected[i] == reports[i]) << "report " << i;
    // Four blocks of 10 from a.dat remain; the 5 bytes before any file and the 50 of the failed
    // b.dat are not in it.
    EXPECT_EQ(40, status.getTotalDownloadBytesReceived());
}
