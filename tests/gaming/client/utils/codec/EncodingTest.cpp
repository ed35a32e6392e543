/*
 * Tests settings lookup, Base64, zlib and LZMA coding. Results are checked against the base64
 * tool, Python's zlib and xz as well as by round trips, and failures are checked by their exact
 * texts or types. Several LZMA tests patch the 13-byte header directly: one byte of properties,
 * four of window size and eight of decoded size, both numbers little-endian. The settings tests
 * change the settings file and environment of the whole process, so each one chooses its own file
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>

#include "CodecTestSupport.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/CompressionUtils.h"
#include "gaming/client/utils/LzmaStreamDecoder.h"

using namespace gaming::client;
using namespace codectest;

// ---- settings ----

TEST(ClientSettings, EnvironmentOverridesFileWhichOverridesDefault) {
    TempDir dir;
    // Blanks around key and value are trimmed. Comments and the line without '=' are passed over
    // and do not stop the reading of later lines.
    writeFile(dir / "client.settings",
              "# comment\n! also a comment\n  demo.fromFile = file value \nnot a setting\ndemo.both=file\n"
              "demo.number=42\ndemo.bad=4x\n");
    ClientSettings::useSettingsFile(dir / "client.settings");
    ::setenv("GC_DEMO_BOTH", "environment", 1);
    EXPECT_EQ(ClientSettings::get("demo.fromFile", "d"), "file value");
    EXPECT_EQ(ClientSettings::get("demo.both", "d"), "environment");
    EXPECT_EQ(ClientSettings::get("demo.absent", "d"), "d");
    EXPECT_FALSE(ClientSettings::find("demo.absent"));
    EXPECT_EQ(ClientSettings::getInt("demo.number", 1), 42);
    // "4x" begins with a digit but is not a number as a whole, so the default 1 is returned and
    // not 4.
    EXPECT_EQ(ClientSettings::getInt("demo.bad", 1), 1);
    ::unsetenv("GC_DEMO_BOTH");
    // The environment is consulted anew at each lookup: once the variable is gone, the file's
    // value shows again.
    EXPECT_EQ(ClientSettings::get("demo.both", "d"), "file");
}

TEST(ClientSettings, EnvironmentNameRule) {
    // Letters become capitals, dots and hyphens become underscores, and GC_ is put in front.
    EXPECT_EQ(ClientSettings::environmentName("cipher.key.aes"), "GC_CIPHER_KEY_AES");
    EXPECT_EQ(ClientSettings::environmentName("movie-runtime.path"), "GC_MOVIE_RUNTIME_PATH");
}

TEST(ClientSettings, KeyTextsKeepTheirDefaultsAndCanBeOverridden) {
    TempDir dir;
    // A file that does not exist is no error and leaves no settings from an earlier file, so the
    // defaults are seen.
    ClientSettings::useSettingsFile(dir / "missing.settings");
    // Only lengths are compared: 16 bytes suit AES and 24 suit triple DES.
    EXPECT_EQ(ClientSettings::aesKeyText().size(), 16u);
    EXPECT_EQ(ClientSettings::userKeyText().size(), 24u);
    EXPECT_EQ(ClientSettings::notesKeyText().size(), 24u);
    EXPECT_EQ(ClientSettings::checksumPassword().size(), 7u);
    writeFile(dir / "missing.settings", "cipher.key.aes=0123456789abcdef\n");
    // Reads the file named above again, now that it has been written.
    ClientSettings::reload();
    EXPECT_EQ(ClientSettings::aesKeyText(), "0123456789abcdef");
}

// ---- Base64 ----

TEST(Base64Utils, EncodeTable) {
    // One byte gives two digits and "==", two give three and "=", three give four without padding.
    // The last row holds a zero byte and therefore needs its explicit length of 4.
    struct Case {
        std::string in, out;
    } cases[] = {{"", ""},
                 {"A", "QQ=="},
                 {"AB", "QUI="},
                 {"ABC", "QUJD"},
                 {std::string("\xff\xfe\xfd\x00", 4), "//79AA=="}};
    for (auto& c : cases) EXPECT_EQ(Base64Utils::encode(std::string_view(c.in)), c.out) << c.in;
    // 57 bytes are 19 groups of three and make 76 characters, the length at which MIME encoders
    // break the line. No break may be inserted here.
    std::string s57(57, 'x');
    std::string e = Base64Utils::encode(std::string_view(s57));
    EXPECT_EQ(e.size(), 76u);
    EXPECT_EQ(e.find('\n'), std::string::npos);
}

TEST(Base64Utils, DecodeTableWithExactErrorTexts) {
    // An empty error means that decoding succeeds. Padding is legal only at the end, so "Q=Q=" is
    // refused. The last row has two UTF-8 bytes after "QQ", which makes four in all: it passes the
    // length check and fails on the characters.
    struct Case {
        std::string in;
        std::string out;
        std::string error;
    } cases[] = {
        {"QQ==", "A", ""},
        {"====", "", ""},
        {"", "", ""},
        {"QUJD", "ABC", ""},
        {"QQ=", "", "Length of Base64 encoded input string is not a multiple of 4."},
        {"QQ*=", "", "Illegal character in Base64 encoded data."},
        {"Q=Q=", "", "Illegal character in Base64 encoded data."},
        {"QQ\xc3\xa9", "", "Illegal character in Base64 encoded data."},
    };
    for (auto& c : cases) {
        if (c.error.empty()) {
            EXPECT_EQ(Base64Utils::decodeToString(c.in), c.out) << c.in;
        } else {
            try {
                Base64Utils::decode(c.in);
                ADD_FAILURE() << "no failure for " << c.in;
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), c.error) << c.in;
            }
        }
    }
}

TEST(Base64Utils, MatchesTheBase64ToolBothWays) {
    TempDir dir;
    for (size_t n : {1u, 2u, 3u, 100u, 4097u}) {
        std::string data = sampleData(n, static_cast<unsigned>(n));
        writeFile(dir / "in.bin", data);
        // By default the tool breaks its lines at 76 characters; -w0 turns that off so that the
        // outputs can be compared directly.
        auto r = run({toolPath("base64"), "-w0", (dir / "in.bin").string()});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
        EXPECT_EQ(Base64Utils::encode(std::string_view(data)), r.out) << n;
        EXPECT_EQ(Base64Utils::decodeToString(r.out), data) << n;
    }
}

// ---- zlib ----

TEST(CompressionUtils, Level1OutputEqualsPythonZlib) {
    TempDir dir;
    for (size_t n : {0u, 1u, 999u, 1000u, 9999u, 200000u}) {
        std::string data = sampleData(n, static_cast<unsigned>(n + 1));
        writeFile(dir / "in.bin", data);
        auto r = run({toolPath("python3"), "-c",
                      "import sys,zlib;d=open(sys.argv[1],'rb').read();"
                      "open(sys.argv[2],'wb').write(zlib.compress(d,1))",
                      (dir / "in.bin").string(), (dir / "out.z").string()});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
        // The compressed bytes themselves are compared, which is stricter than a round trip:
        // another level would still decompress properly but would fail here.
        EXPECT_EQ(text(CompressionUtils::compress(std::string_view(data))), readFile(dir / "out.z")) << n;
    }
}

TEST(CompressionUtils, RoundTripIncludingEmptyInput) {
    for (size_t n : {0u, 5u, 1000u, 70000u}) {
        std::string data = sampleData(n, 3);
        auto z = CompressionUtils::compress(std::string_view(data));
        // The zlib format has two bytes of header and a checksum of four, even when there is no
        // data.
        EXPECT_GE(z.size(), 6u);  // header + trailer at least
        EXPECT_EQ(text(CompressionUtils::decompress(z)), data);
    }
}

TEST(CompressionUtils, MalformedOrCutStreamsFailInsteadOfLooping) {
    std::string data = sampleData(5000, 9);
    auto z = CompressionUtils::compress(std::string_view(data));
    std::vector<std::vector<uint8_t>> bad = {
        {},                                                        // nothing at all
        {z.begin(), z.begin() + 2},                                // header only
        {z.begin(), z.begin() + static_cast<long>(z.size() / 2)},  // cut in the middle
        {z.begin(), z.end() - 1},                                  // trailer cut
        bytes("this is not zlib data"),                            // wrong header
    };
    // A cut stream runs out of input without reaching its end mark. This must end in an exception,
    // not in a loop that waits for more input or in a partial result.
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_THROW(CompressionUtils::decompress(bad[i]), CompressionException) << i;
    }
    // The shared decompressor is still usable after failures.
    EXPECT_EQ(text(CompressionUtils::decompress(z)), data);
}

TEST(CompressionUtils, SharedObjectsAreSafeAcrossThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                // The seeds differ for each thread and round, from 0 to 349, so output that got
                // mixed up between threads would not match.
                std::string d = sampleData(3000 + static_cast<size_t>(i), static_cast<unsigned>(t * 100 + i));
                if (text(CompressionUtils::decompress(CompressionUtils::compress(std::string_view(d)))) !=
                    d) {
                    ++failures;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

// ---- LZMA ----

namespace {
// An empty result stands for success. Other exception types are not caught and would fail the
// calling test.
std::string lzmaErrorOf(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    try {
        CompressionUtils::uncompressLzmaStream(in, out);
    } catch (const CompressionException& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(CompressionUtils, LzmaHeaderAndDataErrors) {
    // The property byte 0x5d is 93, that is (2 * 5 + 0) * 9 + 3, the usual LZMA parameters. The
    // next four bytes are a window of 0x00010000, or 64 KiB.
    std::string goodProps = std::string("\x5d\x00\x00\x01\x00", 5);
    std::string sizeKnown = std::string("\x10\x00\x00\x00\x00\x00\x00\x00", 8);
    // The rows follow the order of the checks. Fewer than five bytes are too short, even if the
    // first is invalid as in "\xff\x00". Then come the properties, where 0xe1 is 225 and the
    // largest valid byte is (4 * 5 + 4) * 9 + 8 = 224, then the eight bytes of size, and last the
    // data.
    struct Case {
        std::string input, error;
    } cases[] = {
        {"abcd", "input .lzma file is too short"},
        {"", "input .lzma file is too short"},
        {std::string("\xe1\x00\x00\x01\x00", 5) + sizeKnown, "Incorrect stream properties"},
        {std::string("\x5d\x00\x00\x00\x80", 5) + sizeKnown, "Incorrect stream properties"},
        {std::string("\xff\x00", 2), "input .lzma file is too short"},
        {goodProps, "Can't read stream size"},
        {goodProps + "\x01\x02\x03\x04", "Can't read stream size"},
        {goodProps + sizeKnown.substr(0, 7), "Can't read stream size"},
        {goodProps + sizeKnown + std::string("\xff\xff\xff\xff\xff\xff", 6), "Error in data stream"},
        {goodProps + sizeKnown, "Error in data stream"},  // size 16 but no data
    };
    for (auto& c : cases) EXPECT_EQ(lzmaErrorOf(c.input), c.error) << c.input.size();
}

TEST(CompressionUtils, DecodesFilesMadeByXz) {
    TempDir dir;
    for (size_t n : {0u, 1u, 100000u}) {
        std::string data = sampleData(n, static_cast<unsigned>(n + 11));
        writeFile(dir / "plain", data);
        // -k keeps the plain file, and -f lets a later round replace the packed file of the round
        // before.
        auto r = run({toolPath("xz"), "--format=lzma", "-k", "-f", (dir / "plain").string()});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
        std::istringstream in(readFile(dir / "plain.lzma"));
        std::ostringstream out;
        CompressionUtils::uncompressLzmaStream(in, out);
        EXPECT_EQ(out.str(), data) << n;
        // The file form gives the same bytes.
        CompressionUtils::uncompressLzmaFile(dir / "plain.lzma", dir / "decoded");
        EXPECT_EQ(readFile(dir / "decoded"), data);
    }
}

TEST(CompressionUtils, WholeStreamsHaveNoMemoryLimitAndIgnoreTrailingBytes) {
    TempDir dir;
    std::string data = sampleData(5000, 3);
    writeFile(dir / "plain", data);
    auto r = run({toolPath("xz"), "--format=lzma", "-c", (dir / "plain").string()});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    // A window far larger than the data needs, and than a download may ask for.
    std::string packed = r.out;
    // 300 MiB is 0x12C00000, so bytes 1 to 4 of the header become 00 00 C0 12.
    const uint32_t dictionary = 300u << 20;
    for (int i = 0; i < 4; ++i) packed[1 + i] = static_cast<char>(dictionary >> (8 * i));
    // xz marks the end of the data in the stream itself, so the decoder can tell where to stop
    // ahead of the extra text.
    std::istringstream in(packed + "trailing bytes");
    std::ostringstream out;
    CompressionUtils::uncompressLzmaStream(in, out);
    EXPECT_EQ(out.str(), data);
    EXPECT_EQ(lzmaErrorOf(packed.substr(0, packed.size() - 1)), "Error in data stream");
}

// What a stream may decode to is bounded: a header that claims more is refused before anything
// is decoded (or a window set up for it), and a stream of undeclared size stops at the bound.
TEST(CompressionUtils, LzmaOutputIsBounded) {
    TempDir dir;
    const std::string data = sampleData(5000, 7);
    writeFile(dir / "plain", data);
    // xz writes no size and ends with a marker; the client's encoder writes the size.
    auto r = run({toolPath("xz"), "--format=lzma", "-c", (dir / "plain").string()});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    const std::string undeclared = r.out;
    CompressionUtils::lzmaCompressFile(dir / "plain", dir / "declared.lzma");
    const std::string declared = readFile(dir / "declared.lzma");
    // The same stream asking for the largest window the format allows.
    std::string wide = declared;
    for (int i = 0; i < 4; ++i) wide[1 + i] = static_cast<char>(0x7fffffffu >> (8 * i));
    // A header claiming an endless size over a window of almost 2 GiB, and no data.
    const std::string endless("\x39\x65\x16\x00\x75\x01\x00\x00\x80\x30\x3d\x3d\x3d", 13);
    const uint64_t standard = CompressionUtils::DEFAULT_MAX_LZMA_OUTPUT;
    const std::string over = "Decoded data exceeds its limit";
    // The data has 5000 bytes, so bounds of 4999 and 5000 show that reaching the bound is allowed
    // and passing it is not. Since input is a reference, the strings must outlive the table.
    struct Case {
        const char* name;
        const std::string& input;
        uint64_t bound;
        std::string error;
    } cases[] = {
        {"endless size", endless, standard, over},
        {"declared size above the bound", declared, 4999, over},
        {"declared size at the bound", declared, 5000, ""},
        {"undeclared size above the bound", undeclared, 4999, over},
        {"undeclared size at the bound", undeclared, 5000, ""},
        {"window far beyond the size", wide, standard, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        std::string error;
        try {
            CompressionUtils::uncompressLzmaStream(in, out, c.bound);
        } catch (const CompressionException& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error.empty()) EXPECT_EQ(out.str(), data) << c.name;
        // Byte 5 is the lowest byte of the size, and an undeclared size is stored as eight bytes
        // of 0xff. A declared size is refused before any output, so the output must be empty. A
        // stream of undeclared size may already have delivered some bytes and is left out of this
        // check.
        if (c.input.size() > 5 && c.input[5] != '\xff' && !c.error.empty())
            EXPECT_EQ(out.str(), "") << c.name;
    }
    // The file form keeps the bound and leaves its target as it was.
    writeFile(dir / "target", "old");
    EXPECT_THROW(CompressionUtils::uncompressLzmaFile(dir / "declared.lzma", dir / "target", 4999),
                 std::runtime_error);
    EXPECT_EQ(readFile(dir / "target"), "old");
}

// A small stream whose header asks for a window of 1.1 GB gets one no larger than what it can
// decode to: its declared size, or the caller's bound (64 MiB for a movie) when it declares none.
TEST(CompressionUtils, TheLzmaWindowFollowsTheDeclaredSizeAndTheCallersBound) {
    TempDir dir;
    const std::string data = "a small movie's worth of bytes, a small movie's worth of bytes";
    writeFile(dir / "plain", data);
    auto r = run({toolPath("xz"), "--format=lzma", "-c", (dir / "plain").string()});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    CompressionUtils::lzmaCompressFile(dir / "plain", dir / "declared.lzma");
    const uint32_t asked = 1100u * 1000 * 1000;
    // Works on a copy, so the same packed stream can be used again unchanged.
    auto widened = [asked](std::string stream) {
        for (int i = 0; i < 4; ++i) stream[1 + i] = static_cast<char>(asked >> (8 * i));
        return stream;
    };
    const uint64_t movieBound = uint64_t{64} << 20;
    struct Case {
        const char* name;
        std::string stream;
        uint64_t bound;
        // The 62 bytes of data need hardly any window, so 1 MiB leaves room for the decoder's own
        // tables. Without a declared size the window may reach the bound of 64 MiB, with the same
        // 1 MiB on top.
        uint64_t atMost;  // bytes of memory
    } cases[] = {
        {"declared size, no bound", widened(readFile(dir / "declared.lzma")),
         LzmaStreamDecoder::NO_OUTPUT_BOUND, uint64_t{1} << 20},
        {"declared size, a movie's bound", widened(readFile(dir / "declared.lzma")), movieBound,
         uint64_t{1} << 20},
        {"undeclared size, a movie's bound", widened(r.out), movieBound, movieBound + (uint64_t{1} << 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        // The memory limit is switched off, so the window can only be kept small by the declared
        // size or the bound, not by a refusal.
        LzmaStreamDecoder decoder(
            [&](const uint8_t* p, size_t n) { out.append(reinterpret_cast<const char*>(p), n); },
            LzmaStreamDecoder::NO_MEMORY_LIMIT, c.bound);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.stream.data());
        // The header is fed on its own so that memory is measured after the sizes are known and
        // before any data arrives.
        decoder.feed(std::span<const uint8_t>(bytes, LzmaStreamDecoder::HEADER_SIZE));
        EXPECT_LE(decoder.memoryUsage(), c.atMost);
        decoder.feed(
            std::span<const uint8_t>(bytes, c.stream.size()).subspan(LzmaStreamDecoder::HEADER_SIZE));
        decoder.finish();
        EXPECT_EQ(out, data);
    }
    // The whole-stream call decodes the same stream under a movie's bound.
    std::istringstream in(widened(r.out));
    std::ostringstream out;
    CompressionUtils::uncompressLzmaStream(in, out, movieBound);
    EXPECT_EQ(out.str(), data);
}

TEST(CompressionUtils, EncodedFilesDecodeWithXzAndCarryTheSize) {
    TempDir dir;
    std::string data = sampleData(150000, 5);
    writeFile(dir / "plain", data);
    CompressionUtils::lzmaCompressFile(dir / "plain", dir / "packed.lzma");
    std::string packed = readFile(dir / "packed.lzma");
    ASSERT_GE(packed.size(), 13u);
    EXPECT_EQ(static_cast<uint8_t>(packed[0]), 0x5D);
    uint64_t size = 0;
    // The size is put together from its lowest byte up: 150000 is 0x249F0 and stands as F0 49 02
    // and five zeros. The cast to uint8_t comes first because a negative char would set all the
    // higher bits.
    for (int i = 0; i < 8; ++i) size |= static_cast<uint64_t>(static_cast<uint8_t>(packed[5 + i])) << (8 * i);
    EXPECT_EQ(size, data.size());
    auto r = run({toolPath("xz"), "-d", "--format=lzma", "-c", (dir / "packed.lzma").string()});
    ASSERT_TRUE(r.exited && r.exitCode == 0) << r.err;
    EXPECT_EQ(r.out, data);
}

TEST(CompressionUtils, FailedFileDecodeLeavesTheTargetUntouched) {
    TempDir dir;
    // The header is valid and claims 16 bytes, so the failure comes from decoding "junk" and not
    // from the header checks.
    writeFile(dir / "bad.lzma",
              std::string("\x5d\x00\x00\x01\x00\x10\x00\x00\x00\x00\x00\x00\x00", 13) + "junk");
    writeFile(dir / "target", "old");
    try {
        CompressionUtils::uncompressLzmaFile(dir / "bad.lzma", dir / "target");
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error in data stream");
    }
    EXPECT_EQ(readFile(dir / "target"), "old");
    // Only bad.lzma and target may be left; a failed decode must not leave another file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}
