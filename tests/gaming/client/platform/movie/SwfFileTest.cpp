// The movie as the engine gets it: the callback action goes first into the first frame, after
// the file attributes, in an uncompressed file whose length is right; other movies pass as they
// are, with the reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include "gaming/client/platform/movie/SwfFile.h"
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

}  // namespace
