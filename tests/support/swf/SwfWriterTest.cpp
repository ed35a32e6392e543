// The SWF writer's output read back: the header and tag list, the bit-packed
// shape outline and placements, the button's action offset, and the AVM1
// assembler's encodings and branch offsets.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "support/swf/AbcWriter.h"
#include "support/swf/SwfWriter.h"

namespace {

// Keeps the tags in file order, so comparing the result checks their sequence as well as their
// presence.
std::vector<uint16_t> codes(const swf::ParsedMovie& m) {
    std::vector<uint16_t> out;
    for (const auto& t : m.tags) out.push_back(t.code);
    return out;
}

// The returned reference points into `m`, so the parsed movie must outlive it. Later tags with the
// same code are ignored, and a missing one throws, which fails the test instead of handing back an
// empty body.
const swf::ParsedTag& first(const swf::ParsedMovie& m, uint16_t code) {
    for (const auto& t : m.tags)
        if (t.code == code) return t;
    throw std::runtime_error("no such tag");
}

// Reads bit fields as the format packs them.
class Bits {
public:
    // Only a reference to the bytes is kept, so the vector must outlive the reader. Reading starts
    // at the top bit of byte `pos`.
    Bits(const std::vector<uint8_t>& d, size_t pos) : d_(d), pos_(pos) {}
    uint32_t u(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            // Bits are taken from the high end of each byte: the first five bits of 0x50
            // (01010000) give 01010, or 10. Running past the data throws from at().
            v = (v << 1) | ((d_.at(pos_) >> (7 - bit_)) & 1);
            if (++bit_ == 8) bit_ = 0, ++pos_;
        }
        return v;
    }
    int32_t s(int n) {
        uint32_t v = u(n);
        // Extends the sign when the field's top bit is set: five bits 10110 read as 22, and
        // filling the bits above them gives -10. A zero-width field skips this and is 0, which
        // avoids a negative shift. Widths must stay below 32; those read from a five-bit count
        // reach 31 at most.
        if (n && ((v >> (n - 1)) & 1)) {
            v |= ~0u << n;
        }
        return static_cast<int32_t>(v);
    }
    // Byte-aligned data resumes here after a bit field: the unused rest of a partly read byte is
    // skipped, while a reader already on a boundary stays put.
    size_t aligned() const { return bit_ ? pos_ + 1 : pos_; }

private:
    const std::vector<uint8_t>& d_;
    size_t pos_;
    int bit_ = 0;
};

// Low byte first, so 0x34 0x12 reads as 0x1234.
uint16_t le16(const std::vector<uint8_t>& d, size_t at) {
    return static_cast<uint16_t>(d.at(at) | d.at(at + 1) << 8);
}

// One decoded action: code and payload.
struct Action {
    uint8_t code;
    std::vector<uint8_t> payload;
    size_t end;  // offset just past it
};

// Splits an action list into records, stopping at a zero code or at the end of the data. It
// therefore takes both a tag's body, which has the end flag, and the output of Actions::bytes(),
// which has none. The end flag is never reported, so tests check for it on the raw bytes.
std::vector<Action> decode(const std::vector<uint8_t>& code) {
    std::vector<Action> out;
    size_t pos = 0;
    while (pos < code.size()) {
        Action a{code[pos++], {}, 0};
        if (a.code == 0) break;
        // Codes from 0x80 up carry a 16-bit length and that many payload bytes; lower codes are a
        // single byte.
        if (a.code >= 0x80) {
            size_t len = le16(code, pos);
            pos += 2;
            a.payload.assign(code.begin() + static_cast<long>(pos),
                             code.begin() + static_cast<long>(pos + len));
            pos += len;
        }
        // Counted from the start of the list and past the payload, which is the point branch
        // offsets are measured from.
        a.end = pos;
        out.push_back(a);
    }
    return out;
}

TEST(SwfWriter, HeaderAndTagListReadBack) {
    swf::Movie movie(640, 480);
    movie.setBackground({1, 2, 3});
    movie.placeBox({10, 20, 30, 40}, {255, 0, 0});
    swf::Actions a;
    a.fscommand("movie", "x ready complete");
    movie.doAction(a);
    movie.showFrame();
    // A body past 62 bytes needs the long tag header.
    swf::TextField longText;
    longText.bounds = {0, 0, 100, 20};
    longText.variable = "v";
    longText.text = std::string(80, 'x');
    movie.placeText(longText);

    const swf::ParsedMovie m = swf::parse(movie.bytes());
    EXPECT_EQ(m.version, 8);
    EXPECT_EQ(m.widthTwips, 640 * 20);
    EXPECT_EQ(m.heightTwips, 480 * 20);
    EXPECT_DOUBLE_EQ(m.frameRate, 24.0);
    EXPECT_EQ(m.frameCount, 2);  // the open second frame is closed by bytes()
    // The order matters: a character is defined before it is placed, and the font appears just
    // ahead of the first text field, not at the start of the file.
    const std::vector<uint16_t> expected{
        swf::FileAttributes, swf::SetBackgroundColor, swf::DefineShape, swf::PlaceObject2,
        swf::DoAction,       swf::ShowFrame,          swf::DefineFont2, swf::DefineEditText,
        swf::PlaceObject2,   swf::ShowFrame,          swf::End};
    EXPECT_EQ(codes(m), expected);
    EXPECT_EQ(first(m, swf::SetBackgroundColor).body, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_GT(first(m, swf::DefineEditText).body.size(), 62u);

    // The DoAction holds GetURL "FSCommand:movie" with the args as target, then the end flag.
    const auto actions = decode(first(m, swf::DoAction).body);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].code, 0x83);
    const std::string payload(actions[0].payload.begin(), actions[0].payload.end());
    // The explicit length keeps the embedded zero bytes: 15 characters and a terminator for the
    // URL, then 16 and a terminator for the target, make 33.
    EXPECT_EQ(payload, std::string("FSCommand:movie\0x ready complete\0", 33));
    EXPECT_EQ(first(m, swf::DoAction).body.back(), 0);
}

TEST(SwfWriter, CompressedFilesKeepTheirHeaderAndComeBackWhole) {
    swf::Movie m(320, 200, 6);
    // Twenty nearly equal boxes give the compressors enough repetition for the size comparison
    // below to hold. The cast is needed because an int may not narrow to uint8_t inside braces.
    for (int i = 0; i < 20; ++i) m.placeBox({i, i, 50, 50}, {static_cast<uint8_t>(i), 2, 3});
    const std::vector<uint8_t> plain = m.bytes();
    struct Case {
        swf::Compression how;
        char signature;
    } cases[] = {{swf::Compression::None, 'F'}, {swf::Compression::Zlib, 'C'}, {swf::Compression::Lzma, 'Z'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signature);
        const std::vector<uint8_t> file = m.bytes(c.how);
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(file[0], c.signature);
        // Version and the uncompressed length stay as they were.
        EXPECT_TRUE(std::equal(file.begin() + 1, file.begin() + 8, plain.begin() + 1));
        if (c.how != swf::Compression::None) EXPECT_LT(file.size(), plain.size());
        if (c.how == swf::Compression::Lzma) {
            // The stored stream length is what follows the properties.
            const uint32_t stored = file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24;
            // The 17 bytes ahead of the stream are the 8-byte header, the 4-byte length and 5
            // bytes of properties.
            EXPECT_EQ(stored, file.size() - 17);
        }
        EXPECT_EQ(swf::uncompressed(file), plain);
    }
}

TEST(SwfWriter, ParseRejectsBrokenFiles) {
    std::vector<uint8_t> good = swf::Movie(10, 10).bytes();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> wrongLength = good;
    // Bytes 4 to 7 hold the file length, low byte first, so flipping the lowest bit puts it off by
    // one.
    wrongLength[4] ^= 1;
    std::vector<uint8_t> compressed = good;
    // Only the signature changes. parse() takes uncompressed files alone, so a "CWS" file has to
    // go through uncompressed() first.
    compressed[0] = 'C';
    // The End tag is just a two-byte header with code 0 and length 0, so dropping two bytes
    // removes exactly that tag.
    std::vector<uint8_t> noEnd(good.begin(), good.end() - 2);
    // Makes the stored length agree again, so that the missing End tag is what remains wrong. Only
    // the low byte is rewritten, so the upper three must already suit the shorter file.
    noEnd[4] = static_cast<uint8_t>(noEnd.size());
    for (const Case& c : {Case{"length", wrongLength}, Case{"signature", compressed}, Case{"end tag", noEnd},
                          Case{"empty", {}}})
        EXPECT_THROW(swf::parse(c.bytes), std::runtime_error) << c.what;
}

TEST(SwfWriter, RectangleOutlineIsClosedAndPlacedWithName) {
    swf::Movie movie(100, 100);
    const int id = movie.defineRectangle(30, 40, {9, 8, 7}, 2, {1, 1, 1});
    const int depth = movie.place(id, "box", 5, 6);
    const swf::ParsedMovie m = swf::parse(movie.bytes());

    const auto& shape = first(m, swf::DefineShape).body;
    EXPECT_EQ(le16(shape, 0), id);
    Bits bounds(shape, 2);
    // One five-bit count gives the width of all four bounds, which follow as left, right, top and
    // bottom. In twips the 30 by 40 box is 600 by 800, and half of the 2 pixel border adds 20 on
    // each side.
    int n = static_cast<int>(bounds.u(5));
    EXPECT_EQ(bounds.s(n), -20);
    EXPECT_EQ(bounds.s(n), 600 + 20);
    EXPECT_EQ(bounds.s(n), -20);
    EXPECT_EQ(bounds.s(n), 800 + 20);
    size_t pos = bounds.aligned();
    // An assertion, since the fixed offsets below hold only with a single fill style.
    ASSERT_EQ(shape.at(pos), 1);  // one fill
    EXPECT_EQ(shape.at(pos + 1), 0);
    EXPECT_EQ(std::vector<uint8_t>(shape.begin() + static_cast<long>(pos) + 2,
                                   shape.begin() + static_cast<long>(pos) + 5),
              (std::vector<uint8_t>{9, 8, 7}));
    ASSERT_EQ(shape.at(pos + 5), 1);  // one line style, 2 px wide
    EXPECT_EQ(le16(shape, pos + 6), 40);
    // Skips both style lists: count, type and three colour bytes for the fill (5), then count, two
    // width bytes and three colour bytes for the line (6).
    pos += 11;

    Bits b(shape, pos);
    // These two widths say how many bits each fill or line index takes in the style change that
    // follows.
    const int fillBits = static_cast<int>(b.u(4));
    const int lineBits = static_cast<int>(b.u(4));
    // Style change with move-to, fill 1 and line set.
    EXPECT_EQ(b.u(1), 0u);
    const uint32_t flags = b.u(5);
    EXPECT_EQ(flags, 0b01101u);  // new styles, line, fill 1, fill 0, move
    // The width may be zero for a move to the origin; s(0) then reads nothing and returns 0.
    const int moveBits = static_cast<int>(b.u(5));
    EXPECT_EQ(b.s(moveBits), 0);
    EXPECT_EQ(b.s(moveBits), 0);
    EXPECT_EQ(b.u(fillBits), 1u);
    EXPECT_EQ(b.u(lineBits), 1u);
    // Follows the pen in twips from the origin set by the move. Ending at (0, 0) after four edges
    // shows that the outline closes, and the maxima show that it spans the fill's size without the
    // border.
    int x = 0, y = 0, maxX = 0, maxY = 0, edges = 0;
    // A leading 1 marks an edge. The 0 that ends the loop belongs to the end record, whose other
    // five bits are checked after it.
    while (b.u(1) == 1) {
        ASSERT_EQ(b.u(1), 1u) << "only straight edges";
        // The stored width is two less than the real one: 800 needs 11 signed bits, so it is
        // written as 9.
        const int bits = static_cast<int>(b.u(4)) + 2;
        // A 0 here means the edge runs along one axis only; the next bit then chooses vertical (1)
        // or horizontal (0), and a single delta follows.
        ASSERT_EQ(b.u(1), 0u);
        if (b.u(1)) {
            y += b.s(bits);
        } else {
            x += b.s(bits);
        }
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        ++edges;
    }
    EXPECT_EQ(b.u(5), 0u) << "end of shape";
    EXPECT_EQ(edges, 4);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(maxX, 600);
    EXPECT_EQ(maxY, 800);

    const auto& place = first(m, swf::PlaceObject2).body;
    // The flags announce a name (0x20), a matrix (0x04) and a character id (0x02). The move bit
    // 0x01 is clear because this is a new placement.
    EXPECT_EQ(place.at(0), 0x20 | 0x04 | 0x02);
    EXPECT_EQ(le16(place, 1), depth);
    EXPECT_EQ(le16(place, 3), id);
    Bits matrix(place, 5);
    EXPECT_EQ(matrix.u(2), 0u);  // no scale, no rotation
    const int tb = static_cast<int>(matrix.u(5));
    EXPECT_EQ(matrix.s(tb), 100);
    EXPECT_EQ(matrix.s(tb), 120);
    const size_t nameAt = matrix.aligned();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(place.data() + nameAt)), "box");
    // Four bytes are "box" and its terminator, so nothing may follow the name.
    EXPECT_EQ(place.size(), nameAt + 4);
}

TEST(SwfWriter, TextFieldsCarryTheirVariableKindAndText) {
    swf::Movie movie(100, 100);
    swf::TextField user, pw, label;
    user.bounds = pw.bounds = label.bounds = {0, 0, 50, 20};
    user.variable = "user";
    user.input = user.border = true;
    pw.variable = "pw";
    pw.input = pw.password = true;
    pw.maxLength = 9;
    label.text = "Hi \xc3\xa9";
    for (const auto& f : {user, pw, label}) movie.defineText(f);
    const swf::ParsedMovie m = swf::parse(movie.bytes());
    // Points into `m.tags`, which must not change while these are in use.
    std::vector<const swf::ParsedTag*> texts;
    for (const auto& t : m.tags)
        if (t.code == swf::DefineEditText) texts.push_back(&t);
    ASSERT_EQ(texts.size(), 3u);
    // Only one device font is defined and every field uses it.
    const uint16_t font = le16(first(m, swf::DefineFont2).body, 0);
    // The name starts at byte 5, after the id (2), flags (1), language (1) and name length (1).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first(m, swf::DefineFont2).body.data() + 5), 5),
              "_sans");

    struct Expect {
        // Bits that must be set and bits that must be clear; a bit in neither mask is not checked.
        // Among them, 0x80 means initial text, 0x10 password, 0x08 read-only and 0x02 a length
        // limit.
        uint8_t setFlags, clearFlags;
        std::string variable, text;
    };
    const Expect expected[] = {
        {0x01 | 0x04, 0x08 | 0x10 | 0x80, "user", ""},
        {0x01 | 0x04 | 0x10 | 0x02, 0x08 | 0x80, "pw", ""},
        {0x01 | 0x04 | 0x08 | 0x80, 0x10, "", "Hi \xc3\xa9"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const auto& body = texts[i]->body;
        Bits r(body, 2);
        const int n = static_cast<int>(r.u(5));
        // Only steps over the four bounds. The value may overflow 32 bits, which does no harm as
        // it is discarded.
        r.u(4 * n);
        size_t pos = r.aligned();
        const uint8_t a = body.at(pos);
        EXPECT_EQ(a & expected[i].setFlags, expected[i].setFlags) << i;
        EXPECT_EQ(a & expected[i].clearFlags, 0) << i;
        EXPECT_EQ(le16(body, pos + 2), font);
        pos += 2 + 2 + 2 + 4;  // flags, font, height, colour
        // The limit is stored only when its flag is set, so the offsets of everything after it
        // depend on this test.
        if (a & 0x02) {
            EXPECT_EQ(le16(body, pos), 9);
            pos += 2;
        }
        pos += 9;  // layout
        const std::string variable(reinterpret_cast<const char*>(body.data() + pos));
        EXPECT_EQ(variable, expected[i].variable);
        pos += variable.size() + 1;
        // Without initial text the body ends right after the variable's terminator, and the text
        // counts as empty.
        const std::string text =
            pos < body.size() ? std::string(reinterpret_cast<const char*>(body.data() + pos)) : "";
        EXPECT_EQ(text, expected[i].text);
    }
}

TEST(SwfWriter, ButtonActionsStartAtTheirOffsetOnRelease) {
    swf::Movie movie(100, 100);
    swf::Button button;
    button.bounds = {0, 0, 80, 24};
    button.label = "Login";
    button.onRelease.fscommand("go", "now");
    const int id = movie.defineButton(button);
    const swf::ParsedMovie m = swf::parse(movie.bytes());
    const auto& body = first(m, swf::DefineButton2).body;
    EXPECT_EQ(le16(body, 0), id);
    const size_t offsetAt = 3;
    // The offset is counted from its own field, not from the start of the body.
    const size_t cond = offsetAt + le16(body, offsetAt);
    // The record list before the conditions ends with a zero byte.
    EXPECT_EQ(body.at(cond - 1), 0);
    EXPECT_EQ(le16(body, cond), 0) << "the only condition is the last";
    EXPECT_EQ(body.at(cond + 2), 0x08) << "released over the button";
    // Skips the two-byte size and the two-byte condition flags to reach the actions.
    const std::vector<uint8_t> code(body.begin() + static_cast<long>(cond) + 4, body.end());
    const auto actions = decode(code);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].code, 0x83);
    EXPECT_EQ(code.back(), 0);
    // One action and one end flag must fill the rest of the tag exactly.
    EXPECT_EQ(actions[0].end + 1, code.size());
    // The states: up and hit share the face; over and down the highlight; the label shows in three.
    EXPECT_EQ(body.at(5), 0x09);
}

TEST(SwfAssembler, PushEncodings) {
    // An empty payload means that only the action code is compared in the loop; the 4294967296.0
    // case has its type byte checked separately.
    struct Case {
        const char* what;
        swf::Actions actions;
        std::vector<uint8_t> payload;
    };
    const double half = 0.5;
    uint64_t bits;
    std::memcpy(&bits, &half, 8);
    std::vector<uint8_t> doublePayload{6};
    // The high 32-bit half goes first, each half low byte first. 0.5 is 0x3FE0000000000000, so the
    // payload is 6, then 00 00 E0 3F, then four zeros.
    for (int i = 0; i < 4; ++i) doublePayload.push_back(static_cast<uint8_t>(bits >> (32 + 8 * i)));
    for (int i = 0; i < 4; ++i) doublePayload.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    const Case cases[] = {
        {"string", swf::Actions().push("ab"), {0, 'a', 'b', 0}},
        {"integer", swf::Actions().push(-2), {7, 0xfe, 0xff, 0xff, 0xff}},
        {"double, halves swapped", swf::Actions().push(0.5), doublePayload},
        {"beyond int32", swf::Actions().push(4294967296.0), {}},
        {"bool", swf::Actions().pushBool(true), {5, 1}},
        {"null", swf::Actions().pushNull(), {2}},
        {"undefined", swf::Actions().pushUndefined(), {3}},
        {"register", swf::Actions().pushRegister(3), {4, 3}},
    };
    for (const Case& c : cases) {
        const auto actions = decode(c.actions.bytes());
        ASSERT_EQ(actions.size(), 1u) << c.what;
        EXPECT_EQ(actions[0].code, 0x96) << c.what;
        if (!c.payload.empty()) {
            EXPECT_EQ(actions[0].payload, c.payload) << c.what;
        }
    }
    // 2^32 does not fit an int32, so it must use type 6 (double) although it is a whole number.
    EXPECT_EQ(decode(swf::Actions().push(4294967296.0).bytes())[0].payload.at(0), 6);
    // Strings are zero-terminated in the record, so an embedded zero would cut the text short;
    // push refuses it.
    EXPECT_THROW(swf::Actions().push(std::string("a\0b", 3)), std::invalid_argument);
}

TEST(SwfAssembler, BranchesLandOnTheirLabels) {
    swf::Actions a;
    a.label("top");
    a.push("x").getVariable();
    a.ifTrue("done");  // forward
    a.push(1).pop();
    a.jump("top");  // backward
    a.label("done");
    a.stop();
    const std::vector<uint8_t> code = a.bytes();
    const auto actions = decode(code);
    ASSERT_EQ(actions.size(), 7u);
    // The payload is a signed 16-bit distance from the end of the branch record. Here the records
    // end at 6, 7, 12, 20, 21 and 26, so the forward branch holds 26 - 12 = 14 and the jump back
    // holds -26.
    auto target = [&](const Action& branch) {
        return static_cast<long>(branch.end) + static_cast<int16_t>(le16(branch.payload, 0));
    };
    EXPECT_EQ(actions[2].code, 0x9D);
    EXPECT_EQ(target(actions[2]), static_cast<long>(actions[5].end)) << "if lands on stop";
    EXPECT_EQ(actions[5].code, 0x99);
    EXPECT_EQ(target(actions[5]), 0) << "jump lands on the first action";

    // A missing label can only be known once the list is complete, so bytes() throws, not jump().
    // A repeated label is refused as soon as it is placed.
    swf::Actions dangling;
    dangling.jump("nowhere");
    EXPECT_THROW(dangling.bytes(), std::logic_error);
    swf::Actions twice;
    twice.label("a");
    EXPECT_THROW(twice.label("a"), std::logic_error);
}

TEST(SwfAssembler, FunctionBodyFollowsItsRecordWithItsSize) {
    swf::Actions body;
    body.label("again").push("n").getVariable().ifTrue("out").jump("again").label("out");
    body.push("n").getVariable().returnValue();
    swf::Actions a;
    a.defineFunction("f", {"n", "m"}, body);
    a.push("after");
    const std::vector<uint8_t> code = a.bytes();
    ASSERT_EQ(code.at(0), 0x9B);
    // The record's length covers the name, parameters and body size but not the body itself, which
    // follows as plain actions.
    const size_t len = le16(code, 1);
    const std::vector<uint8_t> p(code.begin() + 3, code.begin() + 3 + static_cast<long>(len));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data())), "f");
    // The payload is "f" with its terminator (0), the parameter count (2), "n" (4), "m" (6) and
    // the body size (8).
    EXPECT_EQ(le16(p, 2), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 4)), "n");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data() + 6)), "m");
    const size_t bodySize = le16(p, 8);
    EXPECT_EQ(bodySize, body.bytes().size());
    // Labels inside the body stay relative to it; after it comes the next action.
    const size_t after = 3 + len + bodySize;
    EXPECT_EQ(code.at(after), 0x96);
    EXPECT_EQ(std::vector<uint8_t>(code.begin() + 3 + static_cast<long>(len),
                                   code.begin() + static_cast<long>(after)),
              body.bytes());
}

// ABC's variable-length integers at each length boundary, read back as the format reads them.
TEST(AbcAssembler, U30LengthsAtEachBoundary) {
    const uint32_t values[] = {
        0, 1, 127, 128, 16383, 16384, (1u << 21) - 1, 1u << 21, (1u << 28) - 1, 1u << 28, (1u << 30) - 1};
    for (uint32_t v : values) {
        std::vector<uint8_t> out;
        swf::abc::u30(out, v);
        uint32_t back = 0;
        size_t n = 0;
        for (; n < out.size(); ++n) {
            // Each byte gives seven bits, lowest group first, and its high bit says that another
            // follows: 128 is 0x80 0x01. Breaking on the last byte leaves `n` at its index; if no
            // byte ended the number, `n` would equal the size and the check below would fail.
            back |= static_cast<uint32_t>(out[n] & 0x7F) << (7 * n);
            if (!(out[n] & 0x80)) break;
        }
        EXPECT_EQ(n + 1, out.size()) << v << ": only the last byte ends the number";
        EXPECT_EQ(back, v);
        EXPECT_EQ(out.size(), v < 128          ? 1u
                              : v < 16384      ? 2u
                              : v < (1u << 21) ? 3u
                              : v < (1u << 28) ? 4u
                                               : 5u)
            << v;
    }
}

// A branch's signed 24-bit offset counts from the end of its own instruction, forward and back.
TEST(AbcAssembler, BranchesLandOnTheirLabels) {
    swf::abc::File file;
    swf::abc::Code c(file);
    c.label("top");
    c.getLocal(1).ifTrue("done");  // forward
    c.pushString("x").pop();
    c.jump("top");  // backward
    c.label("done");
    c.returnVoid();
    const std::vector<uint8_t> code = c.bytes();
    // getlocal_1, iftrue, pushstring, pop, jump, returnvoid
    ASSERT_EQ(code.size(), 1u + 4 + 2 + 1 + 4 + 1);
    auto target = [&](size_t at) {
        // Only the top byte is cast to a signed type, so it carries the sign of the 24-bit offset.
        // The forward branch at 1 ends at 5 and holds 7 to reach 12; the jump at 8 ends at 12 and
        // holds -12. Labels take up no bytes of their own.
        int32_t offset = code[at + 1] | code[at + 2] << 8 | static_cast<int8_t>(code[at + 3]) << 16;
        return static_cast<long>(at + 4) + offset;
    };
    EXPECT_EQ(code[1], 0x11);
    EXPECT_EQ(target(1), static_cast<long>(code.size() - 1)) << "iftrue lands on returnvoid";
    EXPECT_EQ(code[8], 0x10);
    EXPECT_EQ(target(8), 0) << "jump lands on the first instruction";
    // Using local 1 means that locals 0 and 1 must both exist.
    EXPECT_EQ(c.locals(), 2);

    swf::abc::Code dangling(file);
    dangling.jump("nowhere");
    EXPECT_THROW(dangling.bytes(), std::logic_error);
    EXPECT_THROW(c.label("top"), std::logic_error);
}

}  // namespace
