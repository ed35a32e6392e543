/*
 * Exercises the codec that turns a text into a frame: four ASCII digits, then the payload, plain
 * or zlib-compressed. The digits count themselves, so lengths run from 4 to 9999 and a payload
 * holds at most 9995 bytes. Encoding and length parsing are static; decoding goes through an
 * instance, where bytes are fed in and whole texts are taken out with next() until it has none.
 * Bad lengths and bad payloads are expected to raise RouterFrameException.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "gaming/client/messaging/RouterFrameCodec.h"

using namespace gaming::client;

namespace {

// The text is 83 bytes long, counting both spaces after the tag name, so its plain frame is 83 + 4
// = 87 bytes.
const std::string kKeepAlive =
    R"(<message  id="0" service="SYSTEM" type="REQUEST"><function name="CHECK"/></message>)";

std::vector<std::string> drain(RouterFrameCodec& codec) {
    std::vector<std::string> out;
    while (auto t = codec.next()) out.push_back(*t);
    return out;
}

// The buffer starts at zlib's worst-case size; compress2 then writes the real length back into
// size, and the resize cuts off the unused tail, which would otherwise become part of the payload.
std::string zlibOf(const std::string& text, int level = 1) {
    uLongf size = compressBound(text.size());
    std::string z(size, '\0');
    compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), level);
    z.resize(size);
    return z;
}

}  // namespace

TEST(RouterFrameCodec, LengthFieldAndFrameSizes) {
    EXPECT_EQ(RouterFrameCodec::lengthField(4), "0004");
    EXPECT_EQ(RouterFrameCodec::lengthField(19), "0019");
    EXPECT_EQ(RouterFrameCodec::lengthField(9999), "9999");
    EXPECT_THROW(RouterFrameCodec::lengthField(3), RouterFrameException);
    EXPECT_THROW(RouterFrameCodec::lengthField(10000), RouterFrameException);

    EXPECT_EQ(RouterFrameCodec::encode(std::string(15, 'x'), false).substr(0, 4), "0019");
    // 9995 + 4 = 9999 is the last length four digits can hold; one more byte must throw.
    EXPECT_EQ(RouterFrameCodec::encode(std::string(9995, 'x'), false).substr(0, 4), "9999");
    EXPECT_THROW(RouterFrameCodec::encode(std::string(9996, 'x'), false), RouterFrameException);
    EXPECT_EQ(RouterFrameCodec::encode(kKeepAlive, false), "0087" + kKeepAlive);

    std::string z = RouterFrameCodec::encode(kKeepAlive, true);
    EXPECT_EQ(static_cast<uint8_t>(z[4]), 0x78);
    EXPECT_EQ(RouterFrameCodec::parseLength(reinterpret_cast<const uint8_t*>(z.data())), z.size());
    // Text that does not compress well enough to fit is refused rather than mis-framed.
    std::string noise;
    uint32_t x = 12345;
    // The unsigned product wraps modulo 2^32 and its top byte is kept, giving 12000 repeatable
    // bytes that deflate cannot bring under 9995.
    for (int i = 0; i < 12000; ++i) noise += static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    EXPECT_THROW(RouterFrameCodec::encode(noise, true), RouterFrameException);
}

TEST(RouterFrameCodec, BadLengthFields) {
    for (std::string field : {"00a1", "-001", " 123", "0003", "0000", "+012", "\xff\xff\xff\xff"})
        EXPECT_THROW(RouterFrameCodec::parseLength(reinterpret_cast<const uint8_t*>(field.data())),
                     RouterFrameException)
            << field;
    EXPECT_EQ(RouterFrameCodec::parseLength(reinterpret_cast<const uint8_t*>("0004")), 4u);
}

TEST(RouterFrameCodec, GluedSplitAndPartialFramesComeOutWholeAndInOrder) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed);
        std::vector<std::string> texts = {kKeepAlive, "<message id=\"2\"/>", std::string(5000, 'y')};
        std::string stream;
        for (const auto& t : texts) stream += RouterFrameCodec::encode(t, compressed);

        RouterFrameCodec glued(compressed);
        glued.feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        EXPECT_EQ(drain(glued), texts);
        EXPECT_EQ(glued.buffered(), 0u);

        RouterFrameCodec split(compressed);
        std::vector<std::string> got;
        // One byte per feed puts a break at every position, inside the length digits as well as
        // the payload.
        for (char c : stream) {
            split.feed(reinterpret_cast<const uint8_t*>(&c), 1);
            for (auto& t : drain(split)) got.push_back(t);
        }
        EXPECT_EQ(got, texts);
    }
}

TEST(RouterFrameCodec, BufferIsReusedAcrossManyFrames) {
    RouterFrameCodec codec(false);
    std::string frame = RouterFrameCodec::encode(std::string(9000, 'z'), false);
    for (int i = 0; i < 50; ++i) {
        std::size_t taken = 0;
        // feed reports how many bytes it took, which may be fewer than offered, so the rest is
        // offered again once next() has emptied the codec. Fifty frames of 9004 bytes pass
        // through.
        while (taken < frame.size()) {
            taken += codec.feed(reinterpret_cast<const uint8_t*>(frame.data()) + taken, frame.size() - taken);
            while (codec.next()) {
            }
        }
    }
    EXPECT_EQ(codec.buffered(), 0u);
}

TEST(RouterFrameCodec, BadCompressedPayloadsFail) {
    std::string good = zlibOf(kKeepAlive);
    std::string bomb = zlibOf(std::string(8 << 20, '\0'), 9);
    // The 8 MiB of zeros must still fit one frame, or lengthField would throw before the codec
    // ever saw the payload.
    ASSERT_LT(bomb.size() + 4, 9999u);
    struct Case {
        const char* what;
        std::string payload;
    } cases[] = {
        {"empty", ""},
        {"not zlib", "plain text, not compressed"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 2)},
        {"corrupt checksum", good.substr(0, good.size() - 1) + char(good.back() ^ 1)},
        {"inflates beyond the bound", bomb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RouterFrameCodec codec(true);
        // The length field is correct in each case, so the exception can only come from the
        // payload; the empty one gives "0004".
        std::string frame = RouterFrameCodec::lengthField(c.payload.size() + 4) + c.payload;
        codec.feed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
        EXPECT_THROW(codec.next(), RouterFrameException);
    }
}
