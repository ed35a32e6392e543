// Patches made by bsdiff and turned into the container are applied by our
// code and compared with bspatch's output; hand-made containers cover the
// format's own cases and every kind of corrupt patch.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "gaming/client/update/PatchApplier.h"
#include "support/UpdateTestFiles.h"

using gaming::client::PatchApplier;
using namespace testsupport;

namespace {

// Built from the source folder's path, so the script is found wherever the test is run from.
const std::string CONVERTER = std::string(GC_SOURCE_DIR) + "/tests/tools/bsdiff_to_container.py";

// Packs data as one complete gzip stream, the form in which the container holds its difference and
// extra blocks.
std::string gzipOf(const std::string& data) {
    z_stream zs{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the worst case for this input, so a single deflate call with Z_FINISH can
    // complete the stream and no loop is needed.
    std::string out(deflateBound(&zs, data.size()) + 64, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer from the worst case down to the bytes really written.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Appends the lowest bytes of v, highest first: 5 in four bytes becomes 00 00 00 05. A negative
// number cast to unsigned keeps its two's complement form, so -2 becomes FF FF FF FE.
void putBig(std::string& s, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One step of the control block. x bytes come from the difference block, added to old bytes; y
// bytes are copied from the extra block; then the position in the old file, already moved on by x,
// moves by z more, which may be negative.
struct Triple {
    int32_t x, y, z;
};

// A container built by hand. Lengths can be overridden to make it lie.
struct PatchLayout {
    PatchLayout(std::vector<Triple> t, std::string d, std::string e, int64_t n)
        : triples(std::move(t)), diff(std::move(d)), extra(std::move(e)), newSize(n) {}

    std::vector<Triple> triples;
    std::string diff;
    std::string extra;
    // Written to the header as given and never worked out from the triples, so a test can make the
    // two disagree.
    int64_t newSize;
    std::string magic = "jbdiff40";
    // Left unset, the two lengths are the real sizes of the blocks.
    std::optional<int64_t> controlLength;
    std::optional<int64_t> diffLength;
    bool truncateDiffStream = false;

    // Writes a 32-byte header, made of the 8-byte magic and three 8-byte numbers, then the control
    // block unpacked at 12 bytes a triple, then the two gzip streams. The extra block has no
    // length of its own; it starts where the difference block ends.
    std::string build() const {
        std::string control;
        for (const Triple& t : triples) {
            putBig(control, static_cast<uint32_t>(t.x), 4);
            putBig(control, static_cast<uint32_t>(t.y), 4);
            putBig(control, static_cast<uint32_t>(t.z), 4);
        }
        std::string gdiff = gzipOf(diff);
        // The cut comes before the length is taken, so the header tells the truth about the
        // shortened block and the fault lies in the gzip stream alone.
        if (truncateDiffStream) gdiff.resize(gdiff.size() / 2);
        std::string p = magic;
        putBig(p, static_cast<uint64_t>(controlLength.value_or(static_cast<int64_t>(control.size()))), 8);
        putBig(p, static_cast<uint64_t>(diffLength.value_or(static_cast<int64_t>(gdiff.size()))), 8);
        putBig(p, static_cast<uint64_t>(newSize), 8);
        return p + control + gdiff + gzipOf(extra);
    }
};

// Only a view of the string, which has to outlive it.
std::span<const uint8_t> bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Returns whatever apply left in the output and passes its verdict through ok, so a caller can
// check both.
std::string applyInMemory(const std::string& old, const std::string& patch, bool* ok,
                          PatchApplier::Limits limits = {}) {
    std::vector<uint8_t> out;
    *ok = PatchApplier::apply(bytes(old), bytes(patch), limits, out);
    return std::string(out.begin(), out.end());
}

}  // namespace

TEST(PatchApplier, BsdiffPatchesGiveTheNewFileAsBspatchDoes) {
    const std::string base = updateRandomBytes(200000, 1);
    // Each edit asks something else of the patch: an insertion and a deletion shift what follows,
    // the XOR alters 100 bytes in place, and the new tail has no counterpart in the old file.
    std::string edited = base;
    edited.insert(1000, "inserted text in the middle of the file");
    edited.erase(50000, 3000);
    for (size_t i = 70000; i < 70100; ++i) edited[i] = static_cast<char>(edited[i] ^ 0x5A);
    edited += updateRandomBytes(5000, 2);
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + " of the resource\n";
    std::string textEdited = text;
    // Ten characters replace ten, so the text changes without moving anything behind it.
    textEdited.replace(20000, 10, "CHANGED!!!");

    struct Case {
        std::string name, oldContent, newContent;
    };
    const std::vector<Case> cases = {
        {"edited binary", base, edited},
        {"edited text", text, textEdited},
        {"same file", text, text},
        // bsdiff refuses empty files; one byte is as close as it goes.
        {"from one byte", "x", text},
        {"to one byte", text, "x"},
        {"unrelated", updateRandomBytes(30000, 3), updateRandomBytes(40000, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateTempDir dir;
        updateWriteFile(dir / "old", c.oldContent);
        updateWriteFile(dir / "new", c.newContent);
        // bsdiff makes the patch, bspatch applies it as the reference, and the converter turns
        // that same patch into the container, so both programs work from the same differences.
        ASSERT_TRUE(updateRunTool({"/usr/bin/bsdiff", (dir / "old").string(), (dir / "new").string(),
                                   (dir / "patch.bsdiff").string()}));
        ASSERT_TRUE(updateRunTool({"/usr/bin/bspatch", (dir / "old").string(), (dir / "bspatched").string(),
                                   (dir / "patch.bsdiff").string()}));
        ASSERT_TRUE(updateRunTool(
            {"/usr/bin/python3", CONVERTER, (dir / "patch.bsdiff").string(), (dir / "patch").string()}));
        PatchApplier::Limits limits;
        // The header's size has to equal this, so the case also covers a correct expectation.
        limits.expectedNewSize = static_cast<int64_t>(c.newContent.size());
        ASSERT_TRUE(PatchApplier::applyPatch(dir / "old", dir / "ours", dir / "patch", limits));
        EXPECT_EQ(updateReadFile(dir / "bspatched"), updateReadFile(dir / "ours"));
        // Guards against both programs agreeing on a wrong result.
        EXPECT_EQ(c.newContent, updateReadFile(dir / "ours"));
    }
}

TEST(PatchApplier, ContainerCasesOfTheFormat) {
    struct Case {
        std::string name;
        std::string old;
        PatchLayout layout;
        std::string expected;
    };
    // "Copy then skip" takes "01" from the old file and "X" from the extra block, moves from
    // position 2 by 3 to 5, and takes "56". With z = -2, the first step gives 05 + 01 = 06 and
    // leaves the position at 1 - 2 = -1; there the difference byte 01 stands alone, and position 0
    // gives 06 again. Past the old end, "ab" turns into "bc" and the bytes 07 and 08 go through
    // unchanged. FF + 02 keeps its low byte, 01.
    const std::vector<Case> cases = {
        {"extra block alone rebuilds any file", "whatever was there", {{{0, 5, 0}}, "", "fresh", 5}, "fresh"},
        {"difference adds to old bytes",
         "\x01\x02\x03",
         {{{3, 0, 0}}, "\x10\x20\x30", "", 3},
         "\x11\x22\x33"},
        {"addition wraps modulo 256", "\xff", {{{1, 0, 0}}, "\x02", "", 1}, "\x01"},
        {"x past the old end takes difference bytes as they are",
         "ab",
         {{{4, 0, 0}}, std::string("\x01\x01\x07\x08", 4), "", 4},
         "bc\x07\x08"},
        {"negative z moves back; positions before 0 add nothing",
         "\x05\x06",
         {{{1, 0, -2}, {2, 0, 0}}, std::string("\x01\x01\x01", 3), "", 3},
         std::string("\x06\x01\x06", 3)},
        {"copy then skip", "0123456789", {{{2, 1, 3}, {2, 0, 0}}, std::string(4, '\0'), "X", 5}, "01X56"},
        {"empty control and size 0 give an empty file", "old", {{}, "", "", 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        std::string out = applyInMemory(c.old, c.layout.build(), &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(c.expected, out);
    }
}

TEST(PatchApplier, CorruptPatchesWriteNothing) {
    struct Case {
        std::string name;
        std::string patch;
        PatchApplier::Limits limits;
    };
    // Starts from a sound patch that turns "ab" into "bczz" and lets the case spoil it, so a
    // refusal is down to that change or to the limits given.
    auto layout = [](auto change) {
        PatchLayout s{{{2, 2, 0}}, "\x01\x01", "zz", 4};
        change(s);
        return s.build();
    };
    PatchApplier::Limits expect4;
    expect4.expectedNewSize = 4;
    PatchApplier::Limits expect5;
    expect5.expectedNewSize = 5;
    // Sets a bound without an expected size, so the refusal of 4 bytes has to come from the bound
    // of 3.
    PatchApplier::Limits tiny;
    tiny.maxNewSize = 3;
    // The negative size gets default limits, as an expected size of 4 would refuse it anyway. The
    // short patch is a literal that ends at its first NUL, so just the 8 magic bytes remain of a
    // 32-byte header.
    const std::vector<Case> cases = {
        {"another magic", layout([](PatchLayout& s) { s.magic = "BSDIFF40"; }), expect4},
        {"shorter than a header", "jbdiff40\0\0", expect4},
        {"negative control length", layout([](PatchLayout& s) { s.controlLength = -12; }), expect4},
        {"negative difference length", layout([](PatchLayout& s) { s.diffLength = -1; }), expect4},
        {"negative new size", layout([](PatchLayout& s) { s.newSize = -4; }), {}},
        {"control block past the end", layout([](PatchLayout& s) { s.controlLength = 1 << 20; }), expect4},
        {"difference block past the end", layout([](PatchLayout& s) { s.diffLength = 1 << 20; }), expect4},
        {"new size other than expected", layout([](PatchLayout&) {}), expect5},
        {"new size above the bound", layout([](PatchLayout&) {}), tiny},
        {"x past the new size", layout([](PatchLayout& s) {
             s.triples = {{5, 0, 0}};
         }),
         expect4},
        {"y past the new size", layout([](PatchLayout& s) {
             // x fits and y goes one byte too far: 2 + 3 = 5 against a size of 4.
             s.triples = {{2, 3, 0}};
         }),
         expect4},
        {"negative x", layout([](PatchLayout& s) {
             // The lengths add up to the right size, -2 + 2 + 2 + 2 = 4, so a check of the sum
             // would pass; the sign itself has to be tested.
             s.triples = {{-2, 2, 0}, {2, 2, 0}};
         }),
         expect4},
        {"negative y", layout([](PatchLayout& s) {
             // Again the sum is right, 2 - 1 + 0 + 3 = 4, this time with the negative number in y.
             s.triples = {{2, -1, 0}, {0, 3, 0}};
         }),
         expect4},
        {"triples run out before the new size", layout([](PatchLayout& s) {
             // Two of the four bytes are made when the control block is used up.
             s.triples = {{1, 1, 0}};
         }),
         expect4},
        {"triples past the control block", layout([](PatchLayout& s) { s.controlLength = 6; }), expect4},
        {"difference stream ends early", layout([](PatchLayout& s) { s.diff = "\x01"; }), expect4},
        {"difference stream cut off", layout([](PatchLayout& s) { s.truncateDiffStream = true; }), expect4},
        {"extra stream ends early", layout([](PatchLayout& s) { s.extra = "z"; }), expect4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the false expected below must come from apply.
        bool ok = true;
        applyInMemory("ab", c.patch, &ok, c.limits);
        EXPECT_FALSE(ok);

        // Between files: the waiting file keeps what it held.
        UpdateTempDir dir;
        updateWriteFile(dir / "old", "ab");
        updateWriteFile(dir / "waiting", "before");
        updateWriteFile(dir / "patch", c.patch);
        // The refusal is a return value, not an exception, and the output file may not be touched
        // before the whole patch has proved good.
        EXPECT_FALSE(PatchApplier::applyPatch(dir / "old", dir / "waiting", dir / "patch", c.limits));
        EXPECT_EQ("before", updateReadFile(dir / "waiting"));
    }
    // The sound patch of the table applies.
    bool ok = false;
    // Without this, a mistake in the common layout could make all the cases above fail for the
    // wrong reason. 'a' and 'b' plus 1 give "bc", and "zz" comes from the extra block.
    EXPECT_EQ("bczz", applyInMemory("ab", layout([](PatchLayout&) {}), &ok, expect4));
    EXPECT_TRUE(ok);
}

TEST(PatchApplier, UnreadablePatchFileIsAnErrorNotACorruptPatch) {
    UpdateTempDir dir;
    // A caller can tell the two outcomes apart: false means the patch's content was rejected, an
    // exception that a file could not be read.
    EXPECT_THROW(PatchApplier::applyPatch(dir / "old", dir / "new", dir / "missing.patch", {}),
                 std::runtime_error);
}
