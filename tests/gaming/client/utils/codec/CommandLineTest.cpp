/*
 * Checks how command-line options become fields, which options must arrive enciphered, and which
 * arguments are dropped for the updater. Enciphered values are built by enc in the form that
 * decrypt undoes: zero-padded text under AES, then Base64. Each row of the option table is parsed
 * on its own and handed to its own checks. The last test covers the key texts and their override
 * from the environment.
 */
#include <gtest/gtest.h>

#include "gaming/client/ClientCommandLine.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientArgumentUtils.h"
#include "gaming/client/utils/EncryptionUtilities.h"

using namespace gaming::client;

namespace {

// What an installer puts on the command line for an enciphered option.
std::string enc(const std::string& plain) {
    // Even an empty text gives one block of 16 bytes, so an option can carry an empty value in
    // enciphered form.
    auto c =
        EncryptionUtilities::encrypt(std::span(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()),
                                     "AES/ECB/NoPadding", "AES", ClientArgumentUtils::PROPS_KEY());
    return Base64Utils::encode(c);
}

}  // namespace

TEST(ClientCommandLine, DecryptUndoesTheInstallersEncoding) {
    // The lengths lie below, above and exactly on a block of 16, next to the empty text and one
    // with non-ASCII bytes. The zero padding has to be gone again in each case.
    for (std::string plain : std::vector<std::string>{"", "5", "https://properties.example.test/get",
                                                      std::string(16, 'x'), "Caf\xc3\xa9"}) {
        EXPECT_EQ(ClientCommandLine::decrypt(enc(plain)), plain);
    }
    EXPECT_THROW(ClientCommandLine::decrypt("5"), std::exception);                           // not Base64
    EXPECT_THROW(ClientCommandLine::decrypt(Base64Utils::encode("short")), std::exception);  // not 16 bytes
}

TEST(ClientCommandLine, OptionTable) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::function<void(const ClientCommandLine&)> check;
    };
    std::vector<Case> cases = {
        {"nothing",
         {},
         [](auto& c) {
             // Texts that were not given are empty optionals, and numbers that were not given are
             // -1.
             EXPECT_FALSE(c.affiliateId);
             EXPECT_FALSE(c.routerHost);
             EXPECT_FALSE(c.macAddress);
             EXPECT_EQ(c.width, -1);
             EXPECT_EQ(c.height, -1);
             EXPECT_EQ(c.casinoId, -1);
             EXPECT_EQ(c.environmentId, -1);
             EXPECT_FALSE(c.propertiesUrl);
             EXPECT_FALSE(c.useLocalResources);
             EXPECT_FALSE(c.updateMode);
         }},
        {"plain options",
         {"-a=aff1", "-gr=router.test", "-gl=", "-d=1024,768"},
         [](auto& c) {
             EXPECT_EQ(c.affiliateId, "aff1");
             EXPECT_EQ(c.routerHost, "router.test");
             // Nothing follows "-gl=", yet the option was given, so the value is present and
             // empty.
             EXPECT_EQ(c.gameListHost, "");
             EXPECT_EQ(c.width, 1024);
             EXPECT_EQ(c.height, 768);
         }},
        {"width only",
         {"-d=800"},
         [](auto& c) {
             EXPECT_EQ(c.width, 800);
             EXPECT_EQ(c.height, -1);
         }},
        {"height not a number",
         {"-d=640,480", "-d=800,big"},
         [](auto& c) {
             // The first option sets 640 and 480. The second changes the width to 800, but "big"
             // is no number and leaves the height at 480.
             EXPECT_EQ(c.width, 800);
             EXPECT_EQ(c.height, 480);
         }},
        {"sizes beyond any screen are held to the largest one; none below 1",
         {"-d=2147483647,2147483647"},
         [](auto& c) {
             // Too large a size is lowered to the limit and not refused, even at the largest
             // 32-bit value.
             EXPECT_EQ(c.width, ClientCommandLine::MAX_DIMENSION);
             EXPECT_EQ(c.height, ClientCommandLine::MAX_DIMENSION);
         }},
        {"sizes below 1 count as not given",
         {"-d=0,-2147483648"},
         [](auto& c) {
             EXPECT_EQ(c.width, -1);
             EXPECT_EQ(c.height, -1);
         }},
        {"width not a number",
         {"-d=wide,480"},
         [](auto& c) {
             // A width that cannot be read discards the whole option, so the valid 480 is not
             // taken either. Compare the case of a bad height above, where the width still counts.
             EXPECT_EQ(c.width, -1);
             EXPECT_EQ(c.height, -1);
         }},
        {"repeated option, last wins",
         {"-a=first", "-a=second"},
         [](auto& c) { EXPECT_EQ(c.affiliateId, "second"); }},
        {"prefixes are case-sensitive",
         {"-A=x", "-GR=y"},
         [](auto& c) {
             EXPECT_FALSE(c.affiliateId);
             EXPECT_FALSE(c.routerHost);
         }},
        {"update mode ignores case", {"-U"}, [](auto& c) { EXPECT_TRUE(c.updateMode); }},
        {"-su is ignored", {"-su", "-u2"}, [](auto& c) { EXPECT_FALSE(c.updateMode); }},
        {"mac of 17 characters kept",
         {"-m=00:11:22:33:44:55"},
         [](auto& c) { EXPECT_EQ(c.macAddress, "00:11:22:33:44:55"); }},
        {"short mac stored empty", {"-m=0011223344"}, [](auto& c) { EXPECT_EQ(c.macAddress, ""); }},
        {"enciphered values",
         {"-c=" + enc("12"), "-e=" + enc("3"), "-p=" + enc("http://p.test/"), "-bp=" + enc("http://b.test/"),
          "-r=" + enc("TRUE")},
         [](auto& c) {
             // The values are deciphered first and only then read as numbers or as true, which is
             // why "TRUE" also shows that its case does not matter.
             EXPECT_EQ(c.casinoId, 12);
             EXPECT_EQ(c.environmentId, 3);
             EXPECT_EQ(c.propertiesUrl, "http://p.test/");
             EXPECT_EQ(c.backupPropertiesUrl, "http://b.test/");
             EXPECT_TRUE(c.useLocalResources);
         }},
        {"plain text to an enciphered option stays absent",
         {"-c=5", "-p=http://x/", "-r=true"},
         [](auto& c) {
             // Plain text cannot be deciphered. The failure does not leave parse; the fields keep
             // their defaults as if the options were absent.
             EXPECT_EQ(c.casinoId, -1);
             EXPECT_FALSE(c.propertiesUrl);
             EXPECT_FALSE(c.useLocalResources);
         }},
        {"a bad later value keeps the earlier one",
         {"-c=" + enc("7"), "-c=" + enc("seven")},
         [](auto& c) { EXPECT_EQ(c.casinoId, 7); }},
        {"zero and negative pass through",
         {"-c=" + enc("0"), "-e=" + enc("-4")},
         [](auto& c) {
             // Unlike the sizes of -d, these numbers have no lower bound.
             EXPECT_EQ(c.casinoId, 0);
             EXPECT_EQ(c.environmentId, -4);
         }},
        {"empty enciphered url is present",
         {"-p=" + enc("")},
         [](auto& c) { EXPECT_EQ(c.propertiesUrl, ""); }},
        {"-r= other than true", {"-r=" + enc("yes")}, [](auto& c) { EXPECT_FALSE(c.useLocalResources); }},
    };
    for (auto& c : cases) {
        // The checks sit in lambdas, so a failure would not show which row it belongs to without
        // this trace.
        SCOPED_TRACE(c.name);
        c.check(ClientCommandLine::parse(c.args));
    }
}

TEST(ClientCommandLine, UpdaterArgumentsDropUpdateFlags) {
    // Only the whole words -u and -su are dropped, in either case, so "-su2" stays. The others
    // keep their order.
    std::vector<std::string> args = {"-a=x", "-u", "-SU", "-U", "-d=1,2", "-su2"};
    EXPECT_EQ(ClientCommandLine::updaterArguments(args),
              (std::vector<std::string>{"-a=x", "-d=1,2", "-su2"}));
}

TEST(GameClientConstants, KeyTextsComeFromSettings) {
    EXPECT_EQ(GameClientConstants::STARTUP_PROPS_KEY(), ClientArgumentUtils::PROPS_KEY());
    EXPECT_EQ(GameClientConstants::USER_PROPS_KEY(), GameClientConstants::DEBUG_FILE_KEY());
    EXPECT_NE(GameClientConstants::USER_PROPS_KEY(), GameClientConstants::NOTES_KEY());
    ::setenv("GC_CIPHER_KEY_NOTES", "abcdefghijklmnopqrstuvwx", 1);
    // The key text is looked up when the function is called, so an override set at run time takes
    // effect at once.
    EXPECT_EQ(GameClientConstants::NOTES_KEY(), "abcdefghijklmnopqrstuvwx");
    ::unsetenv("GC_CIPHER_KEY_NOTES");
}
