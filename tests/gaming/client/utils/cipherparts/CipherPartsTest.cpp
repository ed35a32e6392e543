// Large buffers are enciphered in parts on helper threads and in place; the
// property text is read from views. These tests hold the results to the
// plain one-piece forms.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <thread>

#include "../codec/CodecTestSupport.h"
#include "gaming/client/utils/BlockCipher.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/PropertyText.h"

using namespace gaming::client;
using namespace codectest;

namespace {

// Sixteen characters give an AES-128 key; the 24 below give triple DES its three 8-byte keys. A
// changed length would no longer fit the cipher.
const std::string AES_KEY = "0123456789abcdef";
const std::string DES_KEY = "abcdefghijklmnopqrstuvwx";

struct Setup {
    std::string transform, keyAlg, key;
};
// Later tests take SETUPS[0] and rely on it being triple DES, which already splits at the sizes
// they use. Add new setups after it.
const Setup SETUPS[] = {
    {"DESede", "DESede", DES_KEY},
    {"AES", "AES", AES_KEY},
    {"AES/ECB/NoPadding", "AES", AES_KEY},
};

// The cipher fed in small pieces through update(): never split into parts.
// A padded decipher of a text with a partial last block also loses the last
// whole block, which the cipher held back for unpadding.
std::pair<std::string, bool> serial(const Setup& s, BlockCipher::Mode mode, const std::string& in) {
    BlockCipher c(s.transform, s.keyAlg, s.key, mode);
    std::vector<uint8_t> out;
    // 1000 is a multiple of the 8-byte DES block but not of the 16-byte AES block (62 * 16 + 8),
    // so with AES the cipher must carry half a block from one piece to the next. Empty input skips
    // the loop and leaves everything to finish().
    for (size_t at = 0; at < in.size(); at += 1000) {
        const size_t n = std::min<size_t>(1000, in.size() - at);
        c.update(reinterpret_cast<const uint8_t*>(in.data() + at), n, out);
    }
    const bool ok = c.finish(out);
    const size_t bs = c.blockSize();
    if (mode == BlockCipher::Mode::Decrypt && c.padded() && in.size() % bs != 0) {
        // With 8-byte blocks, 20 input bytes hold 16 whole-block bytes, of which 8 are kept. With
        // 5 input bytes there is no whole block, and the check stops the unsigned subtraction from
        // wrapping.
        out.resize(in.size() / bs * bs >= bs ? in.size() / bs * bs - bs : 0);
    }
    return {text(out), ok};
}

// A stream over a text that cannot tell its position or seek.
class ForwardOnlyBuffer : public std::streambuf {
public:
    explicit ForwardOnlyBuffer(std::string data) : data_(std::move(data)) {
        // The whole text is the get area, so reading ends when it is used up. Seeking and telling
        // are not overridden, and the base class answers both with -1. The pointers lead into
        // data_, so it has to be filled first and stay unchanged.
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

private:
    std::string data_;
};

}  // namespace

TEST(BlockCipher, InPlaceAndInPartsGiveTheSerialResult) {
    // Sizes around one block and large enough for several parts (16 KB a
    // part for triple DES); AES only splits beyond some megabytes.
    std::vector<size_t> sizes = {0, 1, 7, 8, 9, 15, 16, 17, 40000, 300007};
    for (const auto& s : SETUPS) {
        auto cases = sizes;
        if (s.keyAlg == "AES") cases.push_back((9 << 20) + 5);
        for (size_t n : cases) {
            const std::string plain = sampleData(n, static_cast<unsigned>(n));
            const auto [cipherText, encOk] = serial(s, BlockCipher::Mode::Encrypt, plain);
            // Deciphering also sees cut-off and partial-block inputs.
            std::vector<std::pair<BlockCipher::Mode, std::string>> inputs = {
                {BlockCipher::Mode::Encrypt, plain},
                {BlockCipher::Mode::Decrypt, cipherText},
                {BlockCipher::Mode::Decrypt, cipherText.substr(0, cipherText.size() / 2)},
            };
            // The expected flag and bytes come from the same input, so inputs that fail to
            // decipher are held to the serial outcome too. Halving often cuts a block: 40008 bytes
            // of DESede text become 20004, which is 2500 blocks and 4 bytes.
            for (const auto& [mode, input] : inputs) {
                const auto expected = serial(s, mode, input);
                const std::string what = s.transform +
                                         (mode == BlockCipher::Mode::Encrypt ? " enc " : " dec ") +
                                         std::to_string(input.size());
                // One cipher object serves all four runs below, so each run must leave it ready
                // for the next, even when the run reports failure.
                BlockCipher c(s.transform, s.keyAlg, s.key, mode);
                // The byte already in the vector shows that process() appends and leaves earlier
                // content alone.
                std::vector<uint8_t> appended = {0xAB};
                EXPECT_EQ(c.process(reinterpret_cast<const uint8_t*>(input.data()), input.size(), appended),
                          expected.second)
                    << what;
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary
                // data.
                EXPECT_TRUE(text(appended) == "\xAB" + expected.first) << what;
                std::string inString = input;
                EXPECT_EQ(c.processInPlace(inString), expected.second) << what;
                EXPECT_TRUE(inString == expected.first) << what;
                std::vector<uint8_t> inVector = bytes(input);
                EXPECT_EQ(c.processInPlace(inVector), expected.second) << what;
                EXPECT_TRUE(text(inVector) == expected.first) << what;

                // Read along: every prefix handed out is already final.
                std::vector<uint8_t> watched = bytes(input);
                // These are plain counters, so the callback must not run on two threads at once.
                size_t seen = 0, calls = 0, finals = 0, wrongPrefixes = 0;
                EXPECT_EQ(c.processInPlace(watched,
                                           [&](size_t n, bool final) {
                                               ++calls;
                                               finals += final;
                                               // A prefix may never shrink. The length check comes
                                               // before memcmp, which would otherwise read past the
                                               // end of the expected text.
                                               if (n < seen || n > expected.first.size() ||
                                                   std::memcmp(watched.data(), expected.first.data(), n) != 0)
                                                   ++wrongPrefixes;
                                               seen = n;
                                           }),
                          expected.second)
                    << what;
                EXPECT_TRUE(text(watched) == expected.first) << what;
                EXPECT_EQ(wrongPrefixes, 0u) << what;
                // Exactly one call is final, and the last call covers the whole output. This holds
                // for empty and failing input as well.
                EXPECT_EQ(finals, 1u) << what;
                EXPECT_EQ(seen, expected.first.size()) << what;
                if (input.size() >= 40000 && s.keyAlg == "DESede") {
                    // At 16 KB a part, 40000 bytes make three parts (16384 + 16384 + 7232), so
                    // more than two calls show that the reader was served along the way and not
                    // just at the end.
                    EXPECT_GT(calls, 2u) << what;
                }
            }
        }
    }
}

TEST(BlockCipher, FailingReaderStopsOnlyOnceTheWorkHasStopped) {
    const std::string plain = sampleData(300000);
    const std::string cipherText = serial(SETUPS[0], BlockCipher::Mode::Encrypt, plain).first;
    BlockCipher c(SETUPS[0].transform, SETUPS[0].keyAlg, SETUPS[0].key, BlockCipher::Mode::Decrypt);
    std::vector<uint8_t> data = bytes(cipherText);
    int calls = 0;
    EXPECT_THROW(c.processInPlace(data,
                                  [&](size_t, bool) {
                                      ++calls;
                                      throw std::runtime_error("reader failed");
                                  }),
                 std::runtime_error);
    // The text spans about 19 parts, yet a reader that has thrown is not called again.
    EXPECT_EQ(calls, 1);
    // After a failure the buffer is emptied, so the caller never sees a mix of enciphered and
    // deciphered parts.
    EXPECT_TRUE(data.empty());
    // The cipher is whole for the next run.
    std::vector<uint8_t> again = bytes(cipherText);
    EXPECT_TRUE(c.processInPlace(again));
    EXPECT_TRUE(text(again) == plain);
}

TEST(BlockCipher, ConcurrentLargeJobsKeepTheirOwnParts) {
    constexpr int THREADS = 6;
    std::vector<std::string> plains, expected;
    for (int t = 0; t < THREADS; ++t) {
        // The lengths differ by 4099 bytes from thread to thread, so a part that ended up in
        // another thread's job would show in the result.
        plains.push_back(sampleData(200000 + static_cast<size_t>(t) * 4099, static_cast<unsigned>(t)));
        expected.push_back(serial(SETUPS[0], BlockCipher::Mode::Encrypt, plains.back()).first);
    }
    // Threads only count mismatches here; the check itself waits until all of them are joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            BlockCipher c(SETUPS[0].transform, SETUPS[0].keyAlg, SETUPS[0].key, BlockCipher::Mode::Encrypt);
            for (int i = 0; i < 10; ++i) {
                // A fresh copy for each round, since the call overwrites its buffer and the plain
                // texts are shared by reference.
                std::string data = plains[static_cast<size_t>(t)];
                c.processInPlace(data);
                if (data != expected[static_cast<size_t>(t)]) ++wrong;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(BlockCipher, DeciphersWhatIsLeftOfAnyStream) {
    const std::string plain = sampleData(100003);
    const std::string cipherText = serial(SETUPS[0], BlockCipher::Mode::Encrypt, plain).first;
    BlockCipher c(SETUPS[0].transform, SETUPS[0].keyAlg, SETUPS[0].key, BlockCipher::Mode::Decrypt);

    ForwardOnlyBuffer forward(cipherText);
    // The length cannot be asked for in advance, so the stream has to be read until it ends.
    std::istream forwardStream(&forward);
    EXPECT_TRUE(text(c.decipherStream(forwardStream)) == plain);

    // A stream already read into: only the rest counts.
    std::istringstream positioned("skip" + cipherText);
    // Four bytes are half a DES block; counting them in would shift every block after them.
    positioned.seekg(4);
    EXPECT_TRUE(text(c.decipherStream(positioned)) == plain);

    std::istringstream failed(cipherText);
    // The text is still in the buffer, but a stream that has already failed yields an empty
    // result.
    failed.setstate(std::ios::failbit);
    EXPECT_TRUE(c.decipherStream(failed).empty());
}

TEST(BlockCipher, ForkedChildEnciphersLargeBuffersAlone) {
    // The helpers do not exist in a forked child; it must not wait for them.
    const std::string plain = sampleData(200000);
    const std::string expected = serial(SETUPS[0], BlockCipher::Mode::Encrypt, plain).first;
    BlockCipher c(SETUPS[0].transform, SETUPS[0].keyAlg, SETUPS[0].key, BlockCipher::Mode::Encrypt);
    std::string parent = plain;
    c.processInPlace(parent);  // starts the helpers
    ASSERT_TRUE(parent == expected);
    // fork() copies only the calling thread, while the child inherits the memory that describes
    // the helpers.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status and leaves by _exit, so it never returns into the
    // test runner.
    if (child == 0) {
        std::string data = plain;
        c.processInPlace(data);
        ::_exit(data == expected ? 0 : 1);
    }
    int status = 0;
    pid_t done = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // WNOHANG makes waitpid return 0 while the child still runs, so a hang ends at the deadline
    // and does not block the whole test run.
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the forked child hung";
    }
    // The exit code means something only after a normal exit; a child killed by a signal fails
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PropertyText, JoinsContinuationLinesUpToTheEndOfTheText) {
    // An odd number of backslashes at a line end joins the next line, an even number does not. In
    // the first case three stand there: two make one literal backslash, the third joins, and the
    // blanks before b are dropped, giving 1\b. A blank line after a continuation ends the value,
    // so b=2 stays a property of its own, and a # at the start of a joined line belongs to the
    // value.
    struct Case {
        std::string text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"a=1\\\\\\\n  b\n", {{"a", "1\\b"}}},
        {"a=x\\\n\nb=2\n", {{"a", "x"}, {"b", "2"}}},
        {"a=x\\\r\n   \r\nb=2", {{"a", "x"}, {"b", "2"}}},
        {"a=x\\", {{"a", "x"}}},
        {"a=x\\\n", {{"a", "x"}}},
        {"a=x\\\n   ", {{"a", "x"}}},
        {"a=x\\\n\\\n\\\ny\n", {{"a", "xy"}}},
        {"a=x\\\n#not a comment\n", {{"a", "x#not a comment"}}},
        {"# only a comment", {}},
        {"  \t\f", {}},
        {"\r\r\n\n k=v", {{"k", "v"}}},
        {"a\\\n=b\n", {{"a", "b"}}},
        {"a=\\\n\\\\\n", {{"a", "\\"}}},
        {"a=1\r\nb=2\r\n# c\r\n!d\r\n\r\ne\r", {{"a", "1"}, {"b", "2"}, {"e", ""}}},
        {"k\\ ey\\=x=v\\tw\\u0041\n  x y", {{"k ey=x", "v\twA"}, {"x", "y"}}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(PropertyText::parse(c.text), c.expected) << c.text;
        // The same text arriving in two pieces, cut anywhere.
        for (size_t cut = 0; cut <= c.text.size(); ++cut) {
            std::map<std::string, std::string> got;
            const PropertyText::Sink sink = [&](std::string k, std::string v) { got[k] = v; };
            const std::string_view text = c.text;
            // The false flag says that more text follows. The result is the number of characters
            // used up, which may be less than the cut when a line is still open.
            const size_t done = PropertyText::readComplete(text.substr(0, cut), false, sink);
            EXPECT_LE(done, cut);
            // The second call starts at done, not at cut, so an unfinished line is read again from
            // its beginning. Both counts together must cover the whole text.
            EXPECT_EQ(done + PropertyText::readComplete(text.substr(done), true, sink), text.size());
            EXPECT_EQ(got, c.expected) << c.text << " cut at " << cut;
        }
    }
}

TEST(EncryptedProperties, LargeFilesEndAtAZeroOrAMalformedEscape) {
    TempDir dir;
    std::string props;
    // This makes 141780 bytes, about nine parts of 16 KB. key4000 starts at byte 69780, in the
    // fifth part, so reading has to stop well before the end of the data.
    for (int i = 0; i < 8000; ++i) props += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
    const size_t middle = props.find("key4000=");
    struct Case {
        std::string name, text;
        bool throws;
    } cases[] = {
        {"zero byte", props.substr(0, middle) + std::string(1, '\0') + props.substr(middle), false},
        {"malformed escape", props.substr(0, middle) + "bad=\\u12G4\n" + props.substr(middle), true},
    };
    for (const auto& c : cases) {
        const std::string cipherText =
            text(BlockCipher("DESede", "DESede", DES_KEY, BlockCipher::Mode::Encrypt).doFinal(bytes(c.text)));
        writeFile(dir / "user.dat", cipherText);
        EncryptedProperties loaded("DESede", "DESede", DES_KEY);
        // Set before loading, to show that load() adds to the existing properties and does not
        // replace them.
        loaded.setProperty("kept", "yes");
        if (c.throws) {
            EXPECT_THROW(loaded.load(dir / "user.dat"), std::runtime_error) << c.name;
        } else {
            EXPECT_NO_THROW(loaded.load(dir / "user.dat")) << c.name;
        }
        // Both cases keep key0 to key3999 plus the earlier entry. Even the load that throws leaves
        // the properties read before the bad line in place.
        auto expected = PropertyText::parse(props.substr(0, middle));
        expected["kept"] = "yes";
        EXPECT_EQ(loaded.snapshot(), expected) << c.name;
    }
}
