/*
 * Tests the client's block ciphers, the enciphered property files built on them, the text format
 * inside those files and their loading over HTTP. Expected results come from fixed tables, from
 * round trips and from the openssl program, which works in both directions so that a mistake made
 * alike in enciphering and deciphering still shows. Input is made by encipher or openssl, goes
 * into a TempDir or behind a ScriptedHttpServer, and the outcome is mostly compared as a whole
 * snapshot. The HTTP tests set environment variables of the whole process and unset them at their
 * end, so they must not run side by side in one process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "CodecTestSupport.h"
#include "gaming/client/utils/BlockCipher.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/PropertyText.h"
#include "gaming/client/utils/RemoteEncryptedProperties.h"
#include "support/ScriptedHttpServer.h"

using namespace gaming::client;
using namespace codectest;
using testsupport::ScriptedHttpServer;

namespace {

// Test keys of the right lengths; the deployment's own keys are not needed.
const std::string AES_KEY = "0123456789abcdef";
// Twenty-four bytes, three DES keys of eight. The 16-byte AES_KEY is too short for DESede, which
// the refusal table below relies on.
const std::string DES_KEY = "abcdefghijklmnopqrstuvwx";
// The cipher adds no padding of its own under this transform, so encrypt has to fill the last
// block with zero bytes.
const std::string NOPAD = "AES/ECB/NoPadding";

// openssl takes its -K argument as hex digits. Each byte gives two, high half first, so '0' (0x30)
// becomes "30". The loop variable is unsigned because a negative char would index outside the
// digit table.
std::string hexOf(const std::string& s) {
    static const char* h = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += h[c >> 4];
        out += h[c & 15];
    }
    return out;
}

// The result is binary and can hold zero bytes anywhere, so it has to travel with its length, as
// it does through writeFile and the scripted answers.
std::string encipher(const std::string& plain, const std::string& transform, const std::string& keyAlg,
                     const std::string& key) {
    return text(EncryptionUtilities::encrypt(bytes(plain), transform, keyAlg, key));
}

// Puts the caller's options between "enc" and the file names, then returns the output file's
// bytes. A failed run is recorded as a test failure but not thrown, so the caller goes on with
// what the output file holds, or with an empty string if there is none.
std::string openssl(const std::vector<std::string>& args, const fs::path& in, const fs::path& out) {
    std::vector<std::string> argv = {toolPath("openssl"), "enc"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"-in", in.string(), "-out", out.string()});
    auto r = run(argv);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
    return readFile(out);
}

}  // namespace

// ---- cipher routines ----

TEST(EncryptionUtilities, ZeroPaddingAndCipherPaddingSizes) {
    // Two paddings add up here. Zero bytes first fill the data to whole blocks, at least one: with
    // AES, 0 and 16 bytes give 16, and 17 give 32. A transform that names no padding then gets the
    // cipher's own on top, which is a full block because the data is already whole: 5 bytes under
    // DESede become 8 and then 16, and 3 under AES become 16 and then 32.
    struct Case {
        std::string transform, keyAlg, key;
        size_t in, out;
    } cases[] = {
        {NOPAD, "AES", AES_KEY, 0, 16},       {NOPAD, "AES", AES_KEY, 16, 16},
        {NOPAD, "AES", AES_KEY, 17, 32},      {"DESede", "DESede", DES_KEY, 5, 16},
        {"DESede", "DESede", DES_KEY, 8, 16}, {"AES", "AES", AES_KEY, 3, 32},
    };
    for (auto& c : cases) {
        auto e = EncryptionUtilities::encrypt(bytes(std::string(c.in, 'x')), c.transform, c.keyAlg, c.key);
        EXPECT_EQ(e.size(), c.out) << c.transform << " " << c.in;
        // Only the cipher's own padding is taken off by decrypt. The zero bytes stay, so the text
        // can come back longer than it went in and is compared by its prefix.
        auto d = EncryptionUtilities::decrypt(e, c.transform, c.keyAlg, c.key);
        std::string plain = text(d);
        EXPECT_EQ(plain.substr(0, c.in), std::string(c.in, 'x'));
        // For 5 bytes under DESede the plain text is 8 long, and the three from position 5 on must
        // be zero. Where nothing was added, as with 16 bytes of AES, the search starts at the end
        // and gives npos too.
        EXPECT_EQ(plain.find_first_not_of('\0', c.in), std::string::npos);
    }
}

TEST(EncryptionUtilities, RefusesUnknownCiphersAndWrongKeys) {
    // The rows cover three kinds of refusal: a transform that is not supported, a key algorithm
    // that does not fit its transform, and a key of the wrong length, such as five characters for
    // AES or sixteen for DESede.
    struct Case {
        std::string transform, keyAlg, key;
    } cases[] = {
        {"Blowfish", "Blowfish", AES_KEY}, {"AES/CBC/NoPadding", "AES", AES_KEY},
        {"AES", "DESede", AES_KEY},        {"AES", "AES", "short"},
        {"DESede", "DESede", AES_KEY},     {"AES/ECB/ZeroPadding", "AES", AES_KEY},
    };
    // The constructor itself has to throw, so a wrong combination is noticed before any load or
    // store is tried.
    for (auto& c : cases) {
        EXPECT_THROW(EncryptedProperties(c.transform, c.keyAlg, c.key), CipherException) << c.transform;
    }
    // Deciphering a length that is not a whole number of blocks without padding fails.
    EXPECT_THROW(EncryptionUtilities::decrypt(bytes(std::string(17, 'a')), NOPAD, "AES", AES_KEY),
                 CipherException);
}

// The stub form has no stored length and takes the text up to the first zero byte. A full block of
// 16 characters has none and is kept whole, "name=value\n" with its 11 characters loses five bytes
// of padding, and a text that begins with a zero byte comes back empty although "abc" follows.
TEST(EncryptionUtilities, StubFileIsCutAtTheFirstZeroByte) {
    TempDir dir;
    struct Case {
        std::string plain, expected;
    } cases[] = {{"abcdefghijklmnop", "abcdefghijklmnop"},
                 {"name=value\n", "name=value\n"},
                 {std::string("\0abc", 4), ""}};
    for (auto& c : cases) {
        writeFile(dir / "cu.dat", encipher(c.plain, NOPAD, "AES", AES_KEY));
        auto r = EncryptionUtilities::decryptStubEncryptedFile(dir / "cu.dat", NOPAD, "AES", AES_KEY);
        ASSERT_TRUE(r);
        EXPECT_EQ(text(*r), c.expected);
    }
    // A missing file gives an empty optional and no exception. That differs from a file whose text
    // is empty, which gives a present but empty value, as in the third case above.
    EXPECT_FALSE(EncryptionUtilities::decryptStubEncryptedFile(dir / "missing.dat", NOPAD, "AES", AES_KEY));
}

// Empty paths and absent data are refused, each with its own message. The input dir / "i" does not
// exist, so getting "Outfile not specified" for it shows that the output path is checked before
// the input is opened.
TEST(EncryptionUtilities, FileRoutinesCheckTheirArgumentsFirst) {
    TempDir dir;
    struct Case {
        std::function<void()> call;
        std::string error;
    } cases[] = {
        {[&] { EncryptionUtilities::encryptFile("", dir / "o", NOPAD, "AES", AES_KEY, true); },
         "Infile not specified"},
        {[&] { EncryptionUtilities::encryptFile(dir / "i", "", NOPAD, "AES", AES_KEY, true); },
         "Outfile not specified"},
        {[&] { EncryptionUtilities::encryptToFile(std::nullopt, dir / "o", NOPAD, "AES", AES_KEY, true); },
         "Data not specified"},
        {[&] { EncryptionUtilities::encryptToFile("x", "", NOPAD, "AES", AES_KEY, true); },
         "Outfile not specified"},
    };
    for (auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no failure, expected " << c.error;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // The last two places where a file could have appeared are the calls that name dir / "o";
    // being refused, they must not have created it.
    EXPECT_FALSE(fs::exists(dir / "o"));
}

// ---- independent tool: openssl ----

TEST(EncryptionUtilities, ReadsFilesEncipheredByOpenssl) {
    TempDir dir;
    // The sample holds CR LF line ends, an escaped colon and a unicode escape, which must come
    // back as the two UTF-8 bytes of the letter.
    const std::string props =
        "casino.id=12\r\nproperties.url=https\\://example.test/p\r\nname=Caf\\u00E9\r\n";
    // AES without padding over zero-padded text, as the start-up file is made.
    std::string padded = props + std::string(16 - props.size() % 16, '\0');
    // The text is 70 bytes long, so ten zero bytes bring it to 80, five whole blocks. With -nopad
    // openssl accepts nothing but whole blocks.
    writeFile(dir / "plain.txt", padded);
    openssl({"-aes-128-ecb", "-nopad", "-K", hexOf(AES_KEY)}, dir / "plain.txt", dir / "startup.dat");
    EncryptedProperties startup(NOPAD, "AES", AES_KEY);
    startup.load(dir / "startup.dat");
    // Comparing the whole snapshot also shows that the ten zero bytes at the end did not turn into
    // an entry.
    EXPECT_EQ(
        startup.snapshot(),
        (std::map<std::string, std::string>{
            {"casino.id", "12"}, {"properties.url", "https://example.test/p"}, {"name", "Caf\xc3\xa9"}}));
    auto stub = EncryptionUtilities::decryptStubEncryptedFile(dir / "startup.dat", NOPAD, "AES", AES_KEY);
    ASSERT_TRUE(stub);
    EXPECT_EQ(text(*stub), props);

    // Triple DES with standard padding, as the user data is kept.
    writeFile(dir / "plain2.txt", props);
    // -des-ede3 is the ECB form of triple DES and needs no initial vector; -des3 would be CBC and
    // could not be read back here. openssl adds the standard padding itself, so the text goes in
    // as it is.
    openssl({"-des-ede3", "-K", hexOf(DES_KEY)}, dir / "plain2.txt", dir / "user.dat");
    EncryptedProperties user("DESede", "DESede", DES_KEY);
    user.load(dir / "user.dat");
    EXPECT_EQ(user.getProperty("casino.id"), "12");
    EXPECT_EQ(user.size(), 3u);
}

TEST(EncryptionUtilities, FilesWeWriteAreReadByOpenssl) {
    TempDir dir;
    EncryptedProperties user("DESede", "DESede", DES_KEY);
    user.setProperty("user.name", "Jo Bloggs");
    user.setProperty("affiliate.session.id", "a1");
    user.store(dir / "user.dat");
    std::string plain =
        openssl({"-d", "-des-ede3", "-K", hexOf(DES_KEY)}, dir / "user.dat", dir / "plain.txt");
    // The stored text is a fixed comment, a line with the time, and then the entries sorted by
    // key, so affiliate.session.id stands ahead of user.name although it was set later. The line
    // with the time changes from run to run and is left out of the checks.
    auto lines = EncryptionUtilities::splitLines(plain);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "#Client properties file");
    EXPECT_EQ(lines[2], "affiliate.session.id=a1");
    EXPECT_EQ(lines[3], "user.name=Jo Bloggs");

    // Large enough to be enciphered in parallel parts.
    EncryptedProperties big("DESede", "DESede", DES_KEY);
    // An entry such as player1234_windowMode=1234 takes 28 bytes with its line end, so the 6000
    // entries come to about 165 KB.
    for (int i = 0; i < 6000; ++i)
        big.setProperty("player" + std::to_string(i) + "_windowMode", std::to_string(i));
    big.store(dir / "big.dat");
    std::string bigPlain =
        openssl({"-d", "-des-ede3", "-K", hexOf(DES_KEY)}, dir / "big.dat", dir / "big.txt");
    // Checks the premise of this part. If the text became small, the comparison below would still
    // pass but no longer cover large data.
    EXPECT_GT(bigPlain.size(), 128u * 1024);
    EXPECT_EQ(PropertyText::parse(bigPlain), big.snapshot());

    // Eight characters fill half an AES block, so eight zero bytes follow them. openssl is told
    // not to strip padding and therefore shows them.
    EncryptionUtilities::encryptToFile("a=1\nb=2\n", dir / "v.dat", NOPAD, "AES", AES_KEY, true);
    std::string v =
        openssl({"-d", "-aes-128-ecb", "-nopad", "-K", hexOf(AES_KEY)}, dir / "v.dat", dir / "v.txt");
    EXPECT_EQ(v, std::string("a=1\nb=2\n") + std::string(8, '\0'));
}

// ---- deciphering stream ----

TEST(EncryptedProperties, CutOffOrWronglyKeyedFilesLoadWithoutError) {
    TempDir dir;
    for (int lines : {20, 8000}) {  // small, and large enough for parallel parts
        std::string props;
        for (int i = 0; i < lines; ++i)
            props += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\n";
        // Standard padding only, no zero padding: the text ends at the cipher's padding.
        std::string full =
            text(BlockCipher("DESede", "DESede", DES_KEY, BlockCipher::Mode::Encrypt).doFinal(bytes(props)));
        // Cut three bytes off: the last whole block and the partial one are lost.
        writeFile(dir / "cut.dat", full.substr(0, full.size() - 3));
        // The damage must not surface as an exception: load keeps what could be deciphered and
        // gives up the rest.
        EncryptedProperties cut("DESede", "DESede", DES_KEY);
        EXPECT_NO_THROW(cut.load(dir / "cut.dat"));
        // With 20 lines the text has 260 bytes, 264 when enciphered, and 261 after the cut. Those
        // hold 32 whole blocks, 256 bytes, of which the last is lost as well, so 248 remain.
        const size_t kept = (full.size() - 3) / 8 * 8 - 8;
        // For 20 lines the 248 bytes end two characters into the last line. Parsing turns that
        // rest into a key "ke" with an empty value and load has to do the same, so the snapshots
        // agree while key19 is absent.
        auto expected = PropertyText::parse(props.substr(0, kept));
        EXPECT_EQ(cut.snapshot(), expected);
        EXPECT_EQ(cut.getProperty("key0"), "value0");
        EXPECT_FALSE(cut.getProperty("key" + std::to_string(lines - 1)));

        writeFile(dir / "full.dat", full);
        EncryptedProperties whole("DESede", "DESede", DES_KEY);
        whole.load(dir / "full.dat");
        EXPECT_EQ(whole.snapshot(), PropertyText::parse(props));
        // A wrong key yields noise in which some entries may still be found by chance, so the test
        // asks only for a key that must not be there.
        EncryptedProperties wrongKey("DESede", "DESede", "zyxwvutsrqponmlkjihgfedc");
        EXPECT_NO_THROW(wrongKey.load(dir / "full.dat"));
        EXPECT_FALSE(wrongKey.getProperty("key0"));
    }
}

TEST(EncryptedProperties, StoreLoadRoundTripAndMerge) {
    TempDir dir;
    // Both ways of marking the end of the text are run, cipher padding and zero bytes. The first
    // element is spelt out as std::string because the two tuples in the braced list must have the
    // same type.
    for (auto [transform, keyAlg, key] :
         {std::tuple{std::string("DESede"), "DESede", DES_KEY}, std::tuple{NOPAD, "AES", AES_KEY}}) {
        EncryptedProperties a(transform, keyAlg, key);
        // These entries strain the escaping: blanks inside a key and in front of a value,
        // separators within a key, control characters, and a character beyond 16 bits that needs
        // two unicode escapes.
        a.setProperty("key with spaces", " leading space");
        a.setProperty("tabs\tand=equals:colons", "line\nbreak\r#!\\");
        a.setProperty("unicode", "\xe2\x82\xac \xf0\x9f\x82\xa1 \xc3\xa9");
        a.setProperty("empty", "");
        a.store(dir / "f.dat");
        EncryptedProperties b(transform, keyAlg, key);
        // Loading merges into what is already there. The file does not name "kept", so it stays,
        // while "empty" goes from "replaced" to the file's empty value.
        b.setProperty("kept", "yes");
        b.setProperty("empty", "replaced");
        b.load(dir / "f.dat");
        auto expected = a.snapshot();
        expected["kept"] = "yes";
        EXPECT_EQ(b.snapshot(), expected) << transform;
        // Only the target is left in the folder: the temporary file was renamed.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

// Two threads store the shared object and load the result into an object of their own, while two
// others load the base text into the shared one. Those loads bring the same 200 keys it already
// has, so any size other than 200 means that one operation disturbed another.
TEST(EncryptedProperties, ConcurrentStoresAndLoadsNeverMixCipherState) {
    TempDir dir;
    EncryptedProperties shared("DESede", "DESede", DES_KEY);
    // Value lengths run from 0 to 36, so entries begin at varying places within the 8-byte blocks.
    for (int i = 0; i < 200; ++i) shared.setProperty("k" + std::to_string(i), std::string(i % 37, 'v'));
    shared.store(dir / "base.dat");
    const std::string base = readFile(dir / "base.dat");
    // The threads only count failures here; the count is judged after all of them are joined.
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 30; ++i) {
                if (t % 2 == 0) {
                    std::ostringstream out;
                    shared.store(out);
                    EncryptedProperties check("DESede", "DESede", DES_KEY);
                    std::istringstream in(out.str());
                    check.load(in);
                    if (check.size() != 200) ++bad;
                } else {
                    std::istringstream in(base);
                    shared.load(in);
                    if (shared.size() != 200) ++bad;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
}

// ---- property text ----

TEST(PropertyText, ReadsTheLineRules) {
    // A key ends at the first unescaped '=', ':' or blank. Only one separator is consumed, so
    // "a==b" gives "=b". Blanks after the separator go, those at the end of the value stay. A
    // backslash at a line end joins the next line without its leading blanks, but a doubled one is
    // a literal backslash and joins nothing, and comments are not continued. A later duplicate
    // wins, and the byte 0xe9 is read as Latin-1 and comes out as UTF-8.
    struct Case {
        std::string text;
        std::map<std::string, std::string> expected;
    } cases[] = {
        {"a=1\nb:2\nc 3\nd\t=\t4\n", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
        {"  # comment\n! other\n\n   \nkey = value  \n", {{"key", "value  "}}},
        {"a=1\r\nb=2\rc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"long=one \\\n    two \\\r\n  three\n", {{"long", "one two three"}}},
        {"# comment ends with \\\nnext=1\n", {{"next", "1"}}},
        {"even=a\\\\\nb=2\n", {{"even", "a\\"}, {"b", "2"}}},
        {"k\\ ey\\=x=v\\tw\\nx\\u0041\\q\n", {{"k ey=x", "v\tw\nxAq"}}},
        {"dup=1\ndup=2\n", {{"dup", "2"}}},
        {"onlykey\n", {{"onlykey", ""}}},
        {"a==b\n", {{"a", "=b"}}},
        {"latin=\xe9\n", {{"latin", "\xc3\xa9"}}},
        {"pair=\\uD83C\\uDCA1\n", {{"pair", "\xf0\x9f\x82\xa1"}}},
        {"padded=1\n" + std::string(5, '\0'), {{"padded", "1"}}},
        {"trailing=x\\", {{"trailing", "x"}}},
    };
    for (auto& c : cases) EXPECT_EQ(PropertyText::parse(c.text), c.expected) << c.text;
}

TEST(PropertyText, MalformedUnicodeEscapeFailsAfterEarlierEntries) {
    // The three texts fail in different ways: the line ends after two digits, a digit is not
    // hexadecimal, and the text ends right after the escape begins.
    for (std::string bad : {"a=1\nb=\\u12\n", "a=1\nb=\\u12G4\n", "a=1\nb=\\u"}) {
        std::map<std::string, std::string> got;
        try {
            // Entries are handed over one at a time, so "a" has arrived before the bad line is
            // reached. The entry with the broken escape must not arrive at all.
            PropertyText::read(bad, [&](std::string k, std::string v) { got[k] = v; });
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Malformed \\uxxxx encoding.");
        }
        EXPECT_EQ(got, (std::map<std::string, std::string>{{"a", "1"}}));
    }
}

TEST(PropertyText, WritesEscapesHeaderAndCrLf) {
    // With key set, every blank is escaped because a blank would end the key on reading. In a
    // value only the leading one needs it, as reading drops blanks after the separator. Characters
    // outside printable ASCII become UTF-16 escapes: U+1F0A1 less 0x10000 is 0xF0A1, whose upper
    // ten bits 0x3C give D83C and lower ten 0xA1 give DCA1.
    struct Case {
        std::string in;
        bool key;
        std::string out;
    } cases[] = {
        {"a b", true, "a\\ b"},
        {" a b", false, "\\ a b"},
        {"x=y:z#!", false, "x\\=y\\:z\\#\\!"},
        {"\t\n\r\f", false, "\\t\\n\\r\\f"},
        {"back\\slash", true, "back\\\\slash"},
        {"\xc3\xa9\x01~\x7f", false, "\\u00E9\\u0001~\\u007F"},
        {"\xf0\x9f\x82\xa1", false, "\\uD83C\\uDCA1"},
    };
    for (auto& c : cases) EXPECT_EQ(PropertyText::escape(c.in, c.key), c.out) << c.in;

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The time is written in the local zone, hence the fixed TZ above; tzset makes the C library
    // take it up. The entries are sorted by the map, so "a" is written first.
    std::string text = PropertyText::write(std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}},
                                           "Client properties file", 1797236369);
    EXPECT_EQ(text, "#Client properties file\r\n#Mon Dec 14 08:19:29 UTC 2026\r\na=1\r\nb=2\r\n");
}

// ---- client properties over HTTP ----

namespace {

// One scripted load: what the servers answer, the message the load must fail with, and the
// complete content the properties must have afterwards.
struct FetchCase {
    std::string name;
    std::vector<ScriptedHttpServer::Answer> primary;  // empty: nothing listens
    // Without a value no backup address is passed to load at all, which leads to a different
    // message than a backup that fails.
    std::optional<std::vector<ScriptedHttpServer::Answer>> backup;
    std::string error;  // empty: success
    std::map<std::string, std::string> expected;
};

// The address is taken while the server still exists and returned after it is gone.
std::string deadAddress() {
    // A port that was just free: nothing listens there.
    ScriptedHttpServer s(std::vector<ScriptedHttpServer::Answer>{});
    return s.url("/props");
}

}  // namespace

// The backup is asked only after the primary has failed. When everything fails, the message tells
// whether a backup was given: "primary client properties" without one, "client properties" with
// one.
TEST(RemoteEncryptedProperties, FetchesFromPrimaryThenBackup) {
    ::setenv("GC_PROPERTIES_TIMEOUTMS", "3000", 1);
    ::setenv("GC_PROPERTIES_CONNECTTIMEOUTMS", "3000", 1);
    const std::string body = encipher("router.hostname=r.test\nrouter.port=443\n", NOPAD, "AES", AES_KEY);
    using A = ScriptedHttpServer::Answer;
    std::map<std::string, std::string> fetched = {{"router.hostname", "r.test"}, {"router.port", "443"}};
    // An empty body counts as success with no entries. A server that hangs counts as a failure
    // once the 3000 ms are over, just like an error status or a dropped connection.
    std::vector<FetchCase> cases = {
        {"primary ok", {A::respond(200, body)}, std::nullopt, "", fetched},
        {"primary 500, no backup",
         {A::respond(500, "")},
         std::nullopt,
         "Unable to load primary client properties",
         {}},
        {"primary down, backup ok", {}, std::vector<A>{A::respond(200, body)}, "", fetched},
        {"both fail",
         {A::respond(404, "")},
         std::vector<A>{A::respond(500, "")},
         "Unable to load client properties",
         {}},
        {"empty body", {A::respond(200, "")}, std::nullopt, "", {}},
        {"never answers", {A::hang()}, std::nullopt, "Unable to load primary client properties", {}},
        {"redirect on the same scheme is followed",
         {A::respond(302, "", {{"Location", "/moved"}}), A::respond(200, body)},
         std::nullopt,
         "",
         fetched},
        {"redirect to a file is refused",
         {A::respond(302, "", {{"Location", "file:///etc/hostname"}})},
         std::nullopt,
         "Unable to load primary client properties",
         {}},
        {"connection dropped",
         {A::close()},
         std::vector<A>{A::hang()},
         "Unable to load client properties",
         {}},
    };
    for (auto& c : cases) {
        // The servers belong to one round and are destroyed with it, so unused answers do not
        // reach the next case. If primary stays empty, the dead address is used.
        std::optional<ScriptedHttpServer> primary, backup;
        std::string primaryUrl = deadAddress();
        if (!c.primary.empty()) {
            primary.emplace(c.primary);
            primaryUrl = primary->url("/props");
        }
        std::optional<std::string> backupUrl;
        if (c.backup) {
            backup.emplace(*c.backup);
            backupUrl = backup->url("/backup");
        }
        RemoteEncryptedProperties props(NOPAD, "AES", AES_KEY);
        // A server that never answers ends in the time-out's error; without a time-out the
        // load would never return.
        try {
            // The 12 and the 3 must turn up again in the posted body, checked below as
            // "rq=1|12|3".
            props.load(12, 3, primaryUrl, backupUrl);
            // Reached only when load returned normally, so a case that expects an error fails on
            // this comparison.
            EXPECT_EQ(c.error, "") << c.name;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.error) << c.name;
            // The cause travels nested inside.
            EXPECT_THROW(std::rethrow_if_nested(e), std::exception) << c.name;
        }
        // After a failed load the expected map is empty: nothing from a failed answer may be kept.
        EXPECT_EQ(props.snapshot(), c.expected) << c.name;
        // Only the first request is inspected. In the redirect case a second one follows for the
        // new place, and with a dead primary there is none to look at.
        if (primary && !primary->requests().empty()) {
            auto r = primary->requests().front();
            EXPECT_EQ(r.method, "POST");
            EXPECT_EQ(r.target, "/props");
            EXPECT_EQ(r.body, "rq=1|12|3");
            EXPECT_EQ(r.headers["content-type"], "application/x-www-form-urlencoded");
            EXPECT_EQ(r.headers["cache-control"], "no-cache");
            EXPECT_EQ(r.headers["pragma"], "no-cache");
        }
    }
    ::unsetenv("GC_PROPERTIES_TIMEOUTMS");
    ::unsetenv("GC_PROPERTIES_CONNECTTIMEOUTMS");
}

// While load waits for a server it must not hold anything that getProperty needs. If it did, the
// read below would not be ready within its 60 seconds, because the server never answers.
TEST(RemoteEncryptedProperties, ReadersDoNotWaitForTheNetwork) {
    // The load can only end when the server lets its connection go.
    ::setenv("GC_PROPERTIES_TIMEOUTMS", "3600000", 1);
    // Kept in an optional so that the test can destroy the server midway, which is what ends the
    // load.
    std::optional<ScriptedHttpServer> hanging(
        std::in_place, std::vector<ScriptedHttpServer::Answer>{ScriptedHttpServer::Answer::hang()});
    RemoteEncryptedProperties props(NOPAD, "AES", AES_KEY);
    props.setProperty("already", "there");
    // Set once load has returned or thrown. If it is still false after the read, the read was
    // answered during the load.
    std::atomic<bool> loaded{false};
    std::thread fetch([&] {
        try {
            props.load(1, 1, hanging->url(), std::nullopt);
        } catch (const std::exception&) {
        }
        loaded = true;
    });
    // Once the request has reached the server, a read answers while the load still waits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The wait is bounded, so a request that never arrives makes the next check fail instead of
    // blocking the test.
    while (hanging->requests().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(hanging->requests().empty());
    // The read runs in a thread of its own, so that a blocked read shows up as a time-out here.
    auto read = std::async(std::launch::async, [&] { return props.getProperty("already"); });
    EXPECT_EQ(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(loaded.load());
    // Has to come before the join, since the fetching thread would otherwise wait for the
    // hour-long time-out.
    hanging.reset();
    fetch.join();
    EXPECT_EQ(read.get(), "there");
    ::unsetenv("GC_PROPERTIES_TIMEOUTMS");
}
