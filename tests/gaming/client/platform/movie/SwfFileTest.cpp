// The movie as the engine gets it: the callback action goes first into the first frame, after
// the file attributes, in an uncompressed file whose length is right; other movies pass as they
// are, with the reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include "gaming/client/platform/movie/SwfFile.h"
#include "support/swf/AbcWriter.h"
#include "support/swf/SwfWriter.h"

using gaming::client::movie::SwfFile;

namespace {

QByteArray bytesOf(const swf::Movie& m) {
    auto b = m.bytes();
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

swf::ParsedMovie parsed(const QByteArray& d) {
    return swf::parse(std::vector<uint8_t>(d.begin(), d.end()));
}

QByteArray compressed(const QByteArray& uncompressed) {
    uLongf size = compressBound(static_cast<uLong>(uncompressed.size() - 8));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(uncompressed.data() + 8),
             static_cast<uLong>(uncompressed.size() - 8));
    out.resize(static_cast<qsizetype>(size));
    QByteArray head = uncompressed.left(8);
    head[0] = 'C';
    return head + out;
}

swf::Movie sample(int version) {
    swf::Movie m(100, 80, version);
    m.placeBox({0, 0, 100, 80}, {1, 2, 3});
    swf::Actions a;
    a.fscommand("movie", "x ready complete");
    m.doAction(a);
    m.showFrame();
    return m;
}

// An ActionScript 3 movie whose one script does nothing.
swf::Movie as3Sample(int version) {
    swf::Movie m(100, 80, version);
    m.placeBox({0, 0, 100, 80}, {1, 2, 3});
    swf::abc::File abc;
    swf::abc::Code init(abc);
    init.returnVoid();
    abc.script(abc.method(0, init));
    m.doAbc(abc.bytes());
    m.showFrame();
    return m;
}

TEST(SwfFileTest, CallbackActionComesFirstInTheFirstFrame) {
    const QByteArray plain = bytesOf(sample(8));
    for (const QByteArray& input : {plain, compressed(plain)}) {
        std::string why = "unset";
        QByteArray served = SwfFile::withVariableCallback(input, &why);
        EXPECT_EQ(why, "");
        ASSERT_EQ(served[0], 'F');
        swf::ParsedMovie out = parsed(served);
        swf::ParsedMovie in = parsed(plain);
        EXPECT_EQ(out.fileLength, static_cast<uint32_t>(served.size()));
        ASSERT_EQ(out.tags.size(), in.tags.size() + 1);
        ASSERT_EQ(out.tags[0].code, swf::FileAttributes);
        ASSERT_EQ(out.tags[1].code, swf::DoAction);
        QByteArray action = SwfFile::variableCallbackAction();
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(out.tags[1].body.data()),
                             static_cast<qsizetype>(out.tags[1].body.size())),
                  action);
        for (size_t i = 1; i < in.tags.size(); ++i) EXPECT_EQ(out.tags[i + 1].code, in.tags[i].code);
    }
}

TEST(SwfFileTest, MoviesThatCannotTakeTheCallbackPassUnchanged) {
    QByteArray lzma = bytesOf(sample(10));
    lzma[0] = 'Z';
    struct Case {
        const char* what;
        QByteArray data;
        std::string why;
    } cases[] = {
        {"SWF 6", bytesOf(sample(6)), "older than SWF 8"},
        {"LZMA", lzma, "LZMA"},
        {"not a movie", QByteArray("placeholder movie lobby.rcs\n"), "not a SWF"},
        {"cut header", QByteArray("FWS\x08\x40\x00\x00\x00", 8), "cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_EQ(SwfFile::withVariableCallback(c.data, &why), c.data);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(SwfFile::version(bytesOf(sample(9))), 9);
    EXPECT_FALSE(SwfFile::version(QByteArray("GIF89a..")).has_value());
}

QByteArray fromVector(const std::vector<uint8_t>& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

const char* LINK_URL = "gcmovie://movies/link.swf";

// Every version and compression: the engine gets the movie uncompressed with one road for the
// variable first in its first frame; the rest of the movie is as it was. An ActionScript 3 movie
// passes unchanged: it registers its callback itself.
TEST(SwfFileTest, EveryVersionAndCompressionGetsItsRoad) {
    using Road = SwfFile::VariableRoad;
    struct Case {
        int version;
        Road road;
        bool actionScript3 = false;
    } cases[] = {{4, Road::None},
                 {5, Road::LinkMovie},
                 {6, Road::LinkMovie},
                 {7, Road::LinkMovie},
                 {8, Road::Callback},
                 {10, Road::Callback},
                 {9, Road::OwnCallback, true},
                 {10, Road::OwnCallback, true}};
    for (const Case& c : cases) {
        for (swf::Compression how :
             {swf::Compression::None, swf::Compression::Zlib, swf::Compression::Lzma}) {
            SCOPED_TRACE(std::to_string(c.version) + (c.actionScript3 ? " AS3 " : " ") +
                         std::to_string(static_cast<int>(how)));
            const swf::Movie m = c.actionScript3 ? as3Sample(c.version) : sample(c.version);
            const QByteArray plain = bytesOf(m);
            SwfFile::Prepared p =
                SwfFile::prepare(fromVector(m.bytes(how)), SwfFile::DEFAULT_MAX_LENGTH, LINK_URL);
            EXPECT_EQ(p.refused, "");
            EXPECT_EQ(p.version, c.version);
            EXPECT_EQ(p.compression, how == swf::Compression::None   ? "none"
                                     : how == swf::Compression::Zlib ? "zlib"
                                                                     : "LZMA");
            EXPECT_EQ(p.road, c.road) << p.noRoad;
            ASSERT_EQ(p.movie[0], 'F');
            const swf::ParsedMovie out = parsed(p.movie), in = parsed(plain);
            EXPECT_EQ(out.fileLength, static_cast<uint32_t>(p.movie.size()));
            const size_t added = c.road == Road::None || c.road == Road::OwnCallback ? 0 : 1;
            ASSERT_EQ(out.tags.size(), in.tags.size() + added);
            const size_t first = in.tags[0].code == swf::FileAttributes ? 1 : 0;
            if (added) {
                ASSERT_EQ(out.tags[first].code, swf::DoAction);
                const QByteArray code = fromVector(out.tags[first].body);
                EXPECT_EQ(code, c.road == Road::Callback ? SwfFile::variableCallbackAction()
                                                         : SwfFile::linkMovieAction(LINK_URL));
            }
            for (size_t i = first; i < in.tags.size(); ++i) {
                EXPECT_EQ(out.tags[i + added].code, in.tags[i].code);
                EXPECT_EQ(out.tags[i + added].body, in.tags[i].body);
            }
        }
    }
}

// The link movie registers the callback for the root of level 0 and stops.
TEST(SwfFileTest, LinkMovieRegistersTheCallbackForLevelZero) {
    const QByteArray link = SwfFile::linkMovie();
    const swf::ParsedMovie m = parsed(link);
    EXPECT_EQ(m.version, 8);
    EXPECT_EQ(m.fileLength, static_cast<uint32_t>(link.size()));
    ASSERT_EQ(m.tags.size(), 4u);
    EXPECT_EQ(m.tags[0].code, swf::FileAttributes);
    ASSERT_EQ(m.tags[1].code, swf::DoAction);
    const QByteArray code = fromVector(m.tags[1].body);
    EXPECT_TRUE(code.contains(QByteArray("_level0\0", 8)));
    EXPECT_TRUE(code.contains(QByteArray("gcSetVariable\0", 14)));
    EXPECT_EQ(code.right(2), QByteArray("\x07\x00", 2));  // stop, end
    EXPECT_EQ(m.tags[2].code, 1);                         // the frame
    EXPECT_EQ(SwfFile::linkMovieAction(LINK_URL),
              QByteArray("\x83\x26\x00gcmovie://movies/link.swf\0_level16000\0\0", 42));
}

// A movie is refused by its declared length, before anything is inflated; one whose stream
// inflates beyond what it declares gives no more than it declared.
TEST(SwfFileTest, DeclaredLengthIsBounded) {
    const swf::Movie m = sample(8);
    for (swf::Compression how : {swf::Compression::Zlib, swf::Compression::Lzma}) {
        SCOPED_TRACE(static_cast<int>(how));
        QByteArray file = fromVector(m.bytes(how));
        QByteArray huge = file;
        for (int i = 4; i < 8; ++i) huge[i] = '\xff';  // 4 GiB
        SwfFile::Prepared p = SwfFile::prepare(huge, SwfFile::DEFAULT_MAX_LENGTH, LINK_URL);
        EXPECT_TRUE(p.movie.isEmpty());
        EXPECT_NE(p.refused.find("more than the bound of 67108864"), std::string::npos) << p.refused;

        // Declares 40 bytes less than it holds: the movie is cut at what it declared.
        QByteArray shorter = file;
        const uint32_t declared = static_cast<uint32_t>(bytesOf(m).size()) - 40;
        for (int i = 0; i < 4; ++i) shorter[4 + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
        std::string why;
        auto out = SwfFile::uncompressed(shorter, SwfFile::DEFAULT_MAX_LENGTH, &why);
        ASSERT_TRUE(out) << why;
        EXPECT_EQ(out->size(), declared);
        EXPECT_EQ(*out, bytesOf(m).left(declared).replace(4, 4, shorter.mid(4, 4)));

        // A lower bound from the setting.
        p = SwfFile::prepare(file, 100, LINK_URL);
        EXPECT_NE(p.refused.find("more than the bound of 100"), std::string::npos) << p.refused;
    }
}

// An LZMA movie whose properties ask for a window of 1.1 GB plays: the window follows the
// movie's declared length, so the request costs nothing and is no reason to refuse it.
TEST(SwfFileTest, AnLzmaMovieAskingForAHugeWindowPlays) {
    const swf::Movie m = sample(8);
    QByteArray file = fromVector(m.bytes(swf::Compression::Lzma));
    // After the 8 bytes of the header and the 4 of the compressed length: the properties byte,
    // then the window.
    const uint32_t asked = 1100u * 1000 * 1000;
    for (int i = 0; i < 4; ++i) file[13 + i] = static_cast<char>(asked >> (8 * i));
    std::string why;
    auto out = SwfFile::uncompressed(file, SwfFile::DEFAULT_MAX_LENGTH, &why);
    ASSERT_TRUE(out) << why;
    EXPECT_EQ(out->mid(8), bytesOf(m).mid(8));
}

}  // namespace

// A movie with no sound of its own starts with its sound asleep: what holds or starts a sound,
// also in a sprite, or code that makes sound from bytes, keeps it awake; so does a movie that
// cannot be read.
TEST(SwfFileTest, MoviesWithSoundAreToldFromMoviesWithout) {
    // A one-byte 8-bit mono PCM sound of id 99.
    const std::vector<uint8_t> sound{99, 0, 0x30, 1, 0, 0, 0, 0x80};
    // A sprite of one frame whose stream head says it streams sound.
    const std::vector<uint8_t> streamingSprite{
        98, 0, 1, 0, (45 << 6 | 4) & 0xFF, 45 >> 2, 0x02, 0x02, 0, 0, 1 << 6, 0, 0, 0};
    const std::vector<uint8_t> silentSprite{97, 0, 1, 0, 1 << 6, 0, 0, 0};
    std::vector<uint8_t> code{0, 0, 0, 0};
    for (char c : std::string("flash.events:SampleDataEvent sampleData"))
        code.push_back(static_cast<uint8_t>(c));
    struct Case {
        const char* what;
        uint16_t tag;  // 0: none added
        std::vector<uint8_t> body;
        bool sound;
    } cases[] = {
        {"shapes, texts and actions", 0, {}, false},
        {"a sprite without sound", 39, silentSprite, false},
        {"a sound", 14, sound, true},
        {"a sprite that streams sound", 39, streamingSprite, true},
        {"code that makes samples", 82, code, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swf::Movie m = sample(8);
        if (c.tag) m.rawTag(c.tag, c.body);
        m.showFrame();
        const QByteArray plain = bytesOf(m);
        EXPECT_EQ(SwfFile::makesSound(plain), c.sound);
        EXPECT_EQ(SwfFile::prepare(compressed(plain), SwfFile::DEFAULT_MAX_LENGTH, "x.swf").sound, c.sound);
    }
    EXPECT_TRUE(SwfFile::makesSound(QByteArray("FWS\x08", 4)));

    // A crafted file of sprites nested deep (a sprite holds none) is read without running out
    // of stack.
    std::vector<uint8_t> nested;
    for (int depth = 0; depth < 200000; ++depth) {
        const uint32_t rest = static_cast<uint32_t>((200000 - depth) * 10);
        nested.insert(nested.end(), {(39 << 6 | 0x3F) & 0xFF, 39 >> 2, static_cast<uint8_t>(rest & 0xFF),
                                     static_cast<uint8_t>(rest >> 8 & 0xFF),
                                     static_cast<uint8_t>(rest >> 16 & 0xFF), 0, 1, 0, 1, 0});
    }
    swf::Movie deep = sample(8);
    deep.rawTag(39, std::vector<uint8_t>(nested.begin() + 6, nested.end()));
    EXPECT_FALSE(SwfFile::makesSound(bytesOf(deep)));
}

namespace {

std::vector<uint8_t> u16le(uint32_t v) {
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A lossless bitmap's head: id, format (5: 32-bit), width, height; no pixels follow.
std::vector<uint8_t> lossless(uint32_t width, uint32_t height) {
    return joined({u16le(1), {5}, u16le(width), u16le(height)});
}
// A JPEG stream: start, an application segment holding bytes that look like a frame header of
// 60000 x 60000 (not one), the frame header of this size, a scan with coded data, the end.
std::vector<uint8_t> jpeg(uint32_t width, uint32_t height) {
    return {0xFF,
            0xD8,
            0xFF,
            0xE1,
            0x00,
            0x0B,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            0xEA,
            0x60,
            0xEA,
            0x60,
            0xFF,
            0xC0,
            0x00,
            0x11,
            0x08,
            static_cast<uint8_t>(height >> 8),
            static_cast<uint8_t>(height),
            static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width),
            0x03,
            1,
            0x22,
            0,
            2,
            0x11,
            1,
            3,
            0x11,
            1,
            0xFF,
            0xDA,
            0x00,
            0x08,
            0x01,
            0x01,
            0x00,
            0x00,
            0x3F,
            0x00,
            0x12,
            0xFF,
            0x00,
            0x34,
            0xFF,
            0xD0,
            0x56,
            0xFF,
            0xD9};
}
std::vector<uint8_t> png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
    return out;
}

}  // namespace

// A movie (or a file a movie loads) that holds a bitmap over the bound is refused: whatever the
// kind of picture; the site's screen-sized pictures pass, and bytes of another segment of a
// JPEG are not read as its size.
TEST(SwfFileTest, BitmapsOverTheBoundAreRefused) {
    struct Case {
        const char* what;
        int tag;
        std::vector<uint8_t> body;
        bool refused;
    };
    const Case cases[] = {
        {"a screen-sized lossless picture", 36, lossless(1024, 768), false},
        {"as wide and as large as allowed", 20, lossless(8191, 2048), false},
        {"one pixel too wide", 36, lossless(8192, 1), true},
        {"too many pixels", 20, lossless(4096, 4097), true},
        {"16000 x 16000", 36, lossless(16000, 16000), true},
        {"a screen-sized JPEG", 21, joined({u16le(2), jpeg(800, 600)}), false},
        {"a JPEG of 16000 x 16000", 21, joined({u16le(2), jpeg(16000, 16000)}), true},
        {"a JPEG with its tables first", 21,
         joined({u16le(2), {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02, 0xFF, 0xD9}, jpeg(9000, 10)}), true},
        {"a JPEG with alpha", 35,
         joined({u16le(2), {static_cast<uint8_t>(jpeg(16000, 2).size()), 0, 0, 0}, jpeg(16000, 2), {1, 2}}),
         true},
        {"a PNG of 16000 x 16000", 21, joined({u16le(2), png(16000, 16000)}), true},
        {"a PNG of nearly as many pixels as allowed", 90,
         joined({u16le(2), {24, 0, 0, 0}, u16le(0), png(4096, 4095)}), false},
        {"a PNG one pixel over", 90, joined({u16le(2), {24, 0, 0, 0}, u16le(0), png(4096, 4096)}), true},
        {"a GIF of 16000 x 16000", 21,
         joined({u16le(2), {'G', 'I', 'F', '8', '9', 'a'}, u16le(16000), u16le(16000)}), true},
        {"JPEG tables alone", 8, jpeg(640, 480), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swf::Movie m = sample(8);
        m.rawTag(c.tag, c.body);
        m.rawTag(20, lossless(100, 100));  // a small one after it does not hide it
        const QByteArray file = compressed(bytesOf(m));
        const std::string loaded = SwfFile::loadedFileRefusal(file, SwfFile::DEFAULT_MAX_LENGTH);
        const SwfFile::Prepared p = SwfFile::prepare(file, SwfFile::DEFAULT_MAX_LENGTH, "x.swf");
        if (c.refused) {
            EXPECT_NE(loaded.find("it holds a bitmap of "), std::string::npos) << loaded;
            EXPECT_EQ(p.refused, loaded);
            EXPECT_TRUE(p.movie.isEmpty());
        } else {
            EXPECT_EQ(loaded, "");
            EXPECT_EQ(p.refused, "");
        }
    }
}

namespace {

// A sprite (id 9, one frame) holding these tags, each as (code, body), then its end.
std::vector<uint8_t> sprite(const std::vector<std::pair<int, std::vector<uint8_t>>>& tags) {
    std::vector<uint8_t> out = joined({u16le(9), u16le(1)});
    for (const auto& [code, body] : tags) {
        out = joined({out, u16le(static_cast<uint32_t>(code) << 6 | 0x3F), u16le(body.size() & 0xFFFF),
                      u16le(static_cast<uint32_t>(body.size() >> 16)), body});
    }
    return joined({out, u16le(0)});
}
// A binary-data tag's body (id 7, four reserved bytes) holding these bytes.
std::vector<uint8_t> binaryData(const QByteArray& data) {
    return joined({u16le(7), {0, 0, 0, 0}, std::vector<uint8_t>(data.begin(), data.end())});
}
// A movie holding one tag.
QByteArray movieWith(int tag, const std::vector<uint8_t>& body) {
    swf::Movie m = sample(10);
    m.rawTag(tag, body);
    return bytesOf(m);
}

}  // namespace

// What the engine decodes wherever it stands in a movie is bounded as at the top: a bitmap inside
// a sprite, the bitmaps of a movie together, and a movie the movie holds as data (which it plays
// from its own bytes) with all of that again. The site's movies (many screen-sized pictures, data
// that is no movie, a small movie inside) pass.
TEST(SwfFileTest, EveryDepthOfAMovieIsBounded) {
    auto many = [](int count, uint32_t side) {
        swf::Movie m = sample(10);
        for (int i = 0; i < count; ++i) m.rawTag(36, lossless(side, side));
        return bytesOf(m);
    };
    const QByteArray deepSprite = movieWith(39, sprite({{39, sprite({{36, lossless(16000, 16000)}})}}));
    const QByteArray fine = movieWith(39, sprite({{36, lossless(1024, 768)}}));
    struct Case {
        const char* what;
        QByteArray movie;
        const char* refusal;  // empty: passes
    } cases[] = {
        {"a screen-sized bitmap in a sprite", fine, ""},
        {"a bitmap of 16000 x 16000 in a sprite", movieWith(39, sprite({{36, lossless(16000, 16000)}})),
         "it holds a bitmap of 16000 x 16000"},
        {"a JPEG over the bound two sprites down", deepSprite, "it holds a bitmap of 16000 x 16000"},
        {"sixty screen-sized pictures", many(60, 1024), ""},
        {"a hundred of 2880 x 2880", many(100, 2880), "its bitmaps hold 829440000 pixels together"},
        {"data that is no movie", movieWith(87, binaryData(QByteArray(5000, 'x'))), ""},
        {"a small movie as data", movieWith(87, binaryData(compressed(fine))), ""},
        {"a movie as data with a bitmap over the bound in a sprite",
         movieWith(87, binaryData(compressed(deepSprite))), "a movie it holds: it holds a bitmap of 16000"},
        {"a movie as data with too many pixels", movieWith(87, binaryData(many(100, 2880))),
         "a movie it holds: its bitmaps hold"},
        {"a movie as data that does not decompress",
         movieWith(87, binaryData(QByteArray("CWS\x0A\x00\x00\x10\x00garbage", 15))), "a movie it holds: "},
    };
    // Movies inside movies, one level more than allowed.
    QByteArray nested = fine;
    for (int level = 0; level <= SwfFile::MAX_MOVIES_INSIDE; ++level)
        nested = movieWith(87, binaryData(nested));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string loaded =
            SwfFile::loadedFileRefusal(compressed(c.movie), SwfFile::DEFAULT_MAX_LENGTH);
        const SwfFile::Prepared p = SwfFile::prepare(c.movie, SwfFile::DEFAULT_MAX_LENGTH, "x.swf");
        if (*c.refusal == '\0') {
            EXPECT_EQ(loaded, "");
            EXPECT_EQ(p.refused, "");
        } else {
            EXPECT_EQ(loaded.rfind(c.refusal, 0), 0u) << loaded;
            EXPECT_EQ(p.refused, loaded);
        }
    }
    EXPECT_NE(SwfFile::loadedFileRefusal(nested, SwfFile::DEFAULT_MAX_LENGTH).find("more than 4 deep"),
              std::string::npos);
}
