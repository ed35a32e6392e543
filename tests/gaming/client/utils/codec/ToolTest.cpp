/*
 * Checks the command-line tools for enciphering, checksums and argument decoding against fixed
 * text and against independent programs. The cipher tests start the installed EncryptionUtilities
 * program through cipherTool, while the MD5Utils and ClientArgumentUtils tests call main in this
 * process with string streams. Enciphered files pass between the tool and openssl in both
 * directions, so a mistake made the same way in enciphering and deciphering would still show. The
 * MD5 results are rebuilt from the output of md5sum.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "CodecTestSupport.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientArgumentUtils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/MD5Utils.h"

using namespace gaming::client;
using namespace codectest;

namespace {

// 16 characters make an AES-128 key, and the 24 of the next one make the three 8-byte keys of
// triple DES.
const std::string AES_KEY = "0123456789abcdef";
const std::string DES_KEY = "abcdefghijklmnopqrstuvwx";

// openssl takes its -K key in hexadecimal, so 'a' (0x61) becomes "61". Reading the characters as
// unsigned char keeps bytes from 0x80 up from giving a negative index into h.
std::string hexOf(const std::string& s) {
    static const char* h = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += h[c >> 4];
        out += h[c & 15];
    }
    return out;
}

// Settings can reach the tool in two ways, both as Name=value: as arguments, or through env as
// environment variables. The round-trip test splits one run's settings between the two.
testsupport::ProcessResult cipherTool(const std::vector<std::string>& settings,
                                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = {std::string(GC_INSTALL_DIR) + "/EncryptionUtilities"};
    argv.insert(argv.end(), settings.begin(), settings.end());
    return run(argv, "", env);
}

// The caller's args choose the cipher and key, and whether openssl removes the padding or leaves
// it in the output.
testsupport::ProcessResult opensslDecipher(const std::vector<std::string>& args, const fs::path& in) {
    std::vector<std::string> argv = {toolPath("openssl"), "enc", "-d"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-in", in.string()});
    return run(argv);
}

}  // namespace

TEST(CipherTool, RefusesIncompleteSettingsWithExitCode1) {
    TempDir dir;
    writeFile(dir / "in.txt", "a=1\n");
    const std::string src = "Source=" + (dir / "in.txt").string();
    // Each case leaves out or spoils one setting. The enciphering cases before "Outfile not
    // specified" have no Target either, yet expect the message for their own fault, so a missing
    // target must not hide it. PadWithNulls=TRUE is refused for its capitals, although
    // EncryptDecrypt takes both e and E. The last key has 5 bytes where triple DES needs 24.
    struct Case {
        std::vector<std::string> settings;
        std::string error;
    } cases[] = {
        {{src, "Transform=DESede", "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "EncryptDecrypt property must be specified, and have a value of 'E' (Ecrypt) or 'D' (Decrypt)"},
        {{"EncryptDecrypt=X", src, "Transform=DESede", "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "EncryptDecrypt property must be specified, and have a value of 'E' (Ecrypt) or 'D' (Decrypt)"},
        {{"EncryptDecrypt=E", "Transform=DESede", "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "Source property must be specified, and must be an existing, readable file"},
        {{"EncryptDecrypt=E", src, "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "Transform property must be specified, and must be a valid encryption algorithm"},
        {{"EncryptDecrypt=E", src, "Transform=DESede", "Key=" + DES_KEY},
         "KeyAlgorithm property must be specified, and must be a valid encryption algorithm"},
        {{"EncryptDecrypt=E", src, "Transform=DESede", "KeyAlgorithm=DESede"},
         "Encryption Key property must be specified, and must be a valid encryption key for the specified "
         "algorithm"},
        {{"EncryptDecrypt=E", src, "Transform=DESede", "KeyAlgorithm=DESede", "Key=" + DES_KEY,
          "PadWithNulls=TRUE"},
         "Pad Block With Nulls property must be either true or false"},
        {{"EncryptDecrypt=D", "Source=" + (dir / "missing").string(), "Transform=DESede",
          "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "Unable to read from " + (dir / "missing").string()},
        {{"EncryptDecrypt=E", src, "Transform=DESede", "KeyAlgorithm=DESede", "Key=" + DES_KEY},
         "Outfile not specified"},
        {{"EncryptDecrypt=E", src, "Target=" + (dir / "out").string(), "Transform=DESede",
          "KeyAlgorithm=DESede", "Key=short"},
         "Invalid key length: 5 bytes"},
    };
    for (auto& c : cases) {
        auto r = cipherTool(c.settings);
        EXPECT_TRUE(r.exited) << c.error;
        EXPECT_EQ(r.exitCode, 1) << c.error;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(DES_KEY), std::string::npos);  // the key is never printed
    }
}

TEST(CipherTool, RoundTripsWithOpenssl) {
    TempDir dir;
    // The first line ends in CR LF and the others in LF. The tool is expected to encipher the text
    // with LF ends throughout, which is what lf holds.
    const std::string plain = "casino.id=12\r\nenvironment.id=3\nproperties.url=http\\://p.test/\n";
    const std::string lf = "casino.id=12\nenvironment.id=3\nproperties.url=http\\://p.test/\n";
    writeFile(dir / "startup.txt", plain);

    // AES without padding zero-pads by default; settings partly from the environment.
    auto r = cipherTool({"EncryptDecrypt=e", "Source=" + (dir / "startup.txt").string(),
                         "Target=" + (dir / "startup.dat").string()},
                        {"Transform=AES/ECB/NoPadding", "KeyAlgorithm=AES", "Key=" + AES_KEY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Successfully encrypted:\n " + (dir / "startup.txt").string() +
                         " [AES/ECB/NoPadding]\nas:\n " + (dir / "startup.dat").string() + "\n");
    auto o = opensslDecipher({"-aes-128-ecb", "-nopad", "-K", hexOf(AES_KEY)}, dir / "startup.dat");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    // With -nopad the zeros stay in openssl's output. lf has 61 bytes and 61 % 16 is 13, so three
    // zeros fill the fourth block. The outer % 16 makes a text of whole blocks get none instead of
    // 16.
    EXPECT_EQ(o.out, lf + std::string((16 - lf.size() % 16) % 16, '\0'));

    // Triple DES does not zero-pad unless asked: openssl gives back the text exactly.
    r = cipherTool({"EncryptDecrypt=E", "Source=" + (dir / "startup.txt").string(),
                    "Target=" + (dir / "user.dat").string(), "Transform=DESede", "KeyAlgorithm=DESede",
                    "Key=" + DES_KEY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Without -nopad openssl checks and strips the standard block padding, so this run also shows
    // that the tool wrote such padding.
    o = opensslDecipher({"-des-ede3", "-K", hexOf(DES_KEY)}, dir / "user.dat");
    EXPECT_EQ(o.out, lf);

    // Deciphering without a target prints the text, each line ending CR LF.
    r = cipherTool({"EncryptDecrypt=D", "Source=" + (dir / "startup.dat").string(),
                    "Transform=AES/ECB/NoPadding", "KeyAlgorithm=AES", "Key=" + AES_KEY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The three zeros are gone, and one more LF follows the text's own last CR LF. That LF belongs
    // to the printing: the file deciphered below does not have it.
    EXPECT_EQ(r.out, "casino.id=12\r\nenvironment.id=3\r\nproperties.url=http\\://p.test/\r\n\n");

    // Deciphering into a file.
    r = cipherTool({"EncryptDecrypt=d", "Source=" + (dir / "user.dat").string(),
                    "Target=" + (dir / "user.txt").string(), "Transform=DESede", "KeyAlgorithm=DESede",
                    "Key=" + DES_KEY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir / "user.txt"),
              "casino.id=12\r\nenvironment.id=3\r\nproperties.url=http\\://p.test/\r\n");
    EXPECT_EQ(r.out.rfind("Successfully decrypted:\n", 0), 0u);
}

TEST(CipherTool, DecipheringKeepsTheTextAfterAZeroByteAndDropsOnlyThePadding) {
    TempDir dir;
    // Enciphered by openssl: a text with a zero byte of its own, zero-padded to whole blocks.
    std::string plain = std::string("a=1\n") + '\0' + "b=2\n";
    // The text has 4 + 1 + 4 = 9 bytes, so 7 zeros fill the block. Those 7 must disappear on
    // deciphering, while the one between the two lines stays.
    plain += std::string((16 - plain.size() % 16) % 16, '\0');
    writeFile(dir / "plain.bin", plain);
    // -nopad is needed because the text already fills its block; otherwise openssl would add a
    // further block of its own padding.
    auto o = run({toolPath("openssl"), "enc", "-aes-128-ecb", "-nopad", "-K", hexOf(AES_KEY), "-in",
                  (dir / "plain.bin").string(), "-out", (dir / "cipher.dat").string()});
    ASSERT_EQ(o.exitCode, 0) << o.err;

    auto r = cipherTool({"EncryptDecrypt=D", "Source=" + (dir / "cipher.dat").string(),
                         "Transform=AES/ECB/NoPadding", "KeyAlgorithm=AES", "Key=" + AES_KEY});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, std::string("a=1\r\n") + '\0' + "b=2\r\n\n");
}

TEST(MD5Utils, ChecksumMatchesMd5sum) {
    TempDir dir;
    for (std::string id : {"player1", "", "Caf\xc3\xa9 id"}) {
        // The checksum covers the id followed directly by the password, so the file holds just
        // those bytes, with no separator or line end.
        writeFile(dir / "in", id + MD5Utils::CHECKSUM_PASSWORD());
        auto r = run({toolPath("md5sum"), (dir / "in").string()});
        ASSERT_EQ(r.exitCode, 0);
        std::string digest;
        // md5sum prints 32 hexadecimal digits first, and two digits at a time give the 16 raw
        // bytes. The checksum is the Base64 form of those bytes, not of the digits.
        for (size_t i = 0; i < 32; i += 2)
            digest += static_cast<char>(std::stoi(r.out.substr(i, 2), nullptr, 16));
        EXPECT_EQ(MD5Utils::checksum(id), Base64Utils::encode(std::string_view(digest)));
    }
    std::ostringstream out, err;
    // The third argument has to be present, as the call with two shows, but the result equals the
    // checksum made without it.
    char* args[] = {const_cast<char*>("MD5Utils"), const_cast<char*>("player1"), const_cast<char*>("unused")};
    EXPECT_EQ(MD5Utils::main(3, args, out, err), 0);
    EXPECT_EQ(out.str(), "Checksum: " + MD5Utils::checksum("player1") + "\n");
    // The prefix takes 10 characters, 16 bytes in Base64 take 24, and the line end takes one.
    EXPECT_EQ(out.str().size(), 10u + 24u + 1u);
    EXPECT_EQ(MD5Utils::main(2, args, out, err), 1);
    EXPECT_EQ(err.str(), "Usage: class gaming::client::MD5Utils <id> <password>\n");
}

TEST(ClientArgumentUtils, PrintsTheDecodedValue) {
    std::ostringstream out, err;
    std::string value = Base64Utils::encode(std::string_view("12"));
    char* args[] = {const_cast<char*>("ClientArgumentUtils"), value.data()};
    EXPECT_EQ(ClientArgumentUtils::main(2, args, out, err), 0);
    EXPECT_EQ(out.str(), "Result: 12\n");
    std::ostringstream usage;
    // The usage text is expected on the first stream, out, whereas MD5Utils writes its own to err.
    EXPECT_EQ(ClientArgumentUtils::main(1, args, usage, err), 1);
    EXPECT_EQ(usage.str(), "Usage: ClientArgumentCreate <value>\n");
}
