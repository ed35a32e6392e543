/*
 * Checks how GameClient turns command-line arguments into StartupArguments, and how it deciphers
 * the values that arrive enciphered. The encipher helper builds the text that GameClient::decrypt
 * must undo, and the same helper then supplies option values to parseArguments. Plain options run
 * from a table whose rows are each parsed afresh, so no row depends on another. A bad enciphered
 * value throws when given to decrypt directly, but inside parseArguments it must leave the field
 * as it was.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gaming/client/GameClient.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptionUtilities.h"

using namespace gaming::client;
using Args = GameClient::StartupArguments;

namespace {

// The option value as the installer writes it: zero-padded, AES/ECB, Base64.
std::string encipher(const std::string& plain) {
    // No padding is added here: the bytes go to encrypt at their own length. The key text must
    // match the one decrypt uses, or the round trip below fails.
    std::vector<uint8_t> bytes(plain.begin(), plain.end());
    auto out =
        EncryptionUtilities::encrypt(bytes, EncryptionUtilities::AES_ECB_NOPADDING,
                                     EncryptionUtilities::AES_KEY_ALGORITHM, ClientSettings::aesKeyText());
    return Base64Utils::encode(std::span<const uint8_t>(out.data(), out.size()));
}

TEST(GameClientArguments, DecryptUndoesTheInstallersEncipheringAndRefusesGarbage) {
    // The lengths matter: 1 character fills part of a 16-byte block, 27 run into a second one, and
    // 16 fill one exactly.
    for (std::string plain : {"", "5", "https://props.example/x?y=1", "sixteen chars!!!"})
        EXPECT_EQ(GameClient::decrypt(encipher(plain)), plain);
    EXPECT_ANY_THROW(GameClient::decrypt("5"));             // not Base64
    EXPECT_ANY_THROW(GameClient::decrypt("AAAAAAAAAAA="));  // 8 bytes: not whole AES blocks
}

TEST(GameClientArguments, PlainOptions) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const Args&)> check;
    };
    const Case cases[] = {
        {{},
         [](const Args& a) {
             EXPECT_FALSE(a.affiliateId);
             EXPECT_EQ(a.width, -1);
             EXPECT_EQ(a.height, -1);
             EXPECT_EQ(a.casinoId, -1);
             EXPECT_FALSE(a.updateMode);
             EXPECT_FALSE(a.useLocalResources);
         }},
        {{"-a=1", "-a=2"}, [](const Args& a) { EXPECT_EQ(a.affiliateId, "2"); }},
        {{"-A=1"}, [](const Args& a) { EXPECT_FALSE(a.affiliateId); }},  // prefixes are case-sensitive
        {{"-U"}, [](const Args& a) { EXPECT_TRUE(a.updateMode); }},      // the switch is not
        {{"-u=1", "-su"}, [](const Args& a) { EXPECT_FALSE(a.updateMode); }},
        {{"-gr=router.host", "-gl="},
         [](const Args& a) {
             EXPECT_EQ(a.routerHostname, "router.host");
             EXPECT_EQ(a.gameListHostname, "");
         }},
        {{"-d=800,600"},
         [](const Args& a) {
             EXPECT_EQ(a.width, 800);
             EXPECT_EQ(a.height, 600);
         }},
        {{"-d=800"},
         [](const Args& a) {
             EXPECT_EQ(a.width, 800);
             EXPECT_EQ(a.height, -1);
         }},
        {{"-d=800,x"},
         [](const Args& a) {
             // The two halves are read separately, so an unreadable height does not cost the width
             // before it.
             EXPECT_EQ(a.width, 800);
             EXPECT_EQ(a.height, -1);
         }},
        {{"-d=1024,768", "-d=wide,10"},
         [](const Args& a) {
             // An unreadable width drops the whole option: the 10 after "wide" is not taken, and
             // 1024 and 768 stay from the earlier -d.
             EXPECT_EQ(a.width, 1024);
             EXPECT_EQ(a.height, 768);
         }},
        {{"-m=00:11:22:33:44:55"}, [](const Args& a) { EXPECT_EQ(a.macAddress, "00:11:22:33:44:55"); }},
        {{"-m=0011223344"}, [](const Args& a) { EXPECT_EQ(a.macAddress, ""); }},
    };
    for (const auto& c : cases) {
        // Names the row's arguments in a failure, since the rows share one loop.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        c.check(GameClient::parseArguments(c.args));
    }
}

TEST(GameClientArguments, EncipheredOptions) {
    Args a = GameClient::parseArguments({"-c=" + encipher("12"), "-e=" + encipher("-3"), "-p=" + encipher(""),
                                         "-bp=" + encipher("http://backup"), "-r=" + encipher("TRUE")});
    EXPECT_EQ(a.casinoId, 12);
    EXPECT_EQ(a.environmentId, -3);
    EXPECT_EQ(a.propertiesURL, "");  // present though empty
    EXPECT_EQ(a.backupPropertiesURL, "http://backup");
    // Upper case is accepted here, while "yes" further down does not switch the flag on.
    EXPECT_TRUE(a.useLocalResources);

    // Plain text given to an enciphered option, or a deciphered value that is
    // not a number: the option stays absent and parsing goes on.
    Args bad = GameClient::parseArguments(
        {"-c=5", "-e=" + encipher("x"), "-p=not base64!", "-r=" + encipher("yes"), "-a=after"});
    // The same -1 that an empty command line gives.
    EXPECT_EQ(bad.casinoId, -1);
    EXPECT_EQ(bad.environmentId, -1);
    EXPECT_FALSE(bad.propertiesURL);
    EXPECT_FALSE(bad.useLocalResources);
    // Placed last, so its value shows that the four failures before it did not end the parsing.
    EXPECT_EQ(bad.affiliateId, "after");

    // A later bad value keeps the earlier good one.
    EXPECT_EQ(GameClient::parseArguments({"-c=" + encipher("4"), "-c=zzz"}).casinoId, 4);
}

}  // namespace
