/*
 * Runs Redactor::redact over sample log texts and checks both what disappears and what stays. A
 * row pairs an input with fragments that must be gone and fragments that must remain, so masking
 * too much fails as well as masking too little. The inputs range from quoted wire messages and
 * unquoted log forms to movie actions, key and value pairs and free text. Redacting the result
 * again must change nothing, and a separate test covers the check digit that tells a card number
 * from an id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gaming/client/framework/Redactor.h"

using gaming::client::Redactor;

namespace {

// Hidden entries are searched for as substrings of the whole output, so a short fragment such as
// "4111" also catches a number that was only partly masked.
struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> hidden;  // must not survive
    std::vector<std::string> kept;    // must survive
};

// Built on the first call and then reused; the reference stays valid until the program ends.
const std::vector<Case>& cases() {
    // Neighbouring literals in a row join into one input with nothing between them. In the
    // unquoted form a value runs up to the next codeN=, so "my new pw" goes whole while code2=null
    // stays. PAYMENT_OPTION keeps value1 and value2 but loses value3 and value4. Nine digits are
    // hidden after "ssn" yet stay in "game 123456789 opened". The 13-digit instance number stays:
    // its Luhn sum is 55, not a multiple of ten.
    static const std::vector<Case> c = {
        {"wire password",
         R"(<message  id="1" service="AUTHENTICATION" type="REQUEST"><function name="LOGIN_USER">)"
         R"(<argument name="USER_NAME" code1="DATA" value1="bob"/><argument name="PASSWORD" code1="DATA" )"
         R"(value1="hunter2"/><argument name="CASINO_ID" code1="DATA" value1="7"/></function></message>)",
         {"hunter2", "bob"},  // the login name is often the player's e-mail address
         {"name=\"USER_NAME\"", "value1=\"7\"", "name=\"PASSWORD\""}},
        {"log form password with blanks",
         "<argument name=NEW_PASSWORD code1=DATA value1=my new pw code2=null value2=null code3=null "
         "value3=null code4=null value4=null code5=null value5=null code6=null value6=null code7=null "
         "value7=null /><argument name=NICK_NAME code1=DATA value1=shark99",
         {"my new pw"},
         {"value1=shark99", "code2=null"}},
        {"token and card arguments",
         R"(<argument name="TOKEN" code1="DATA" value1="tok-abc"/>)"
         R"(<argument name="CREDIT_CARD_NUMBER" code1="DATA" value1="4111 1111 1111 1111"/>)"
         R"(<argument name="SOCIAL_SECURITY" code1="DATA" value1="078051120"/>)"
         R"(<argument name="DRIVERS_LICENSE" code1="DATA" value1="D1234-5678" code2="DATA" value2="x9y"/>)",
         {"tok-abc", "4111", "078051120", "D1234-5678", "x9y"},
         {"CREDIT_CARD_NUMBER"}},
        {"movie login text",
         "Flash->Client - system action requestLogin bob,s3cr3t,1\nnext line stays",
         {"s3cr3t"},
         {"requestLogin", "next line stays"}},
        {"movie create and profile texts",
         "system action requestCreate pw1|nick|a@b.c game state stateUserProfiles 1,%bob%,%pw2%,0,0",
         {"pw1", "pw2"},
         {"requestCreate"}},
        {"key value forms",
         "bob_password=abc123 url?x=1&token=T0K3N&y=2 \"newPassword\": \"zz top\" ssn=123456789",
         {"abc123", "T0K3N", "zz top", "123456789"},
         {"x=1", "&y=2", "bob_password="}},
        {"free text card and ssn",
         "paid with 4111-1111-1111-1111, ssn 078-05-1120; card 378282246310005.",
         {"4111", "1111-1111", "078-05-1120", "378282246310005"},
         {"paid with", "ssn", "card"}},
        {"ordinary numbers stay",
         "instance 1234567890123 seats 1 2 3 4 5 6 7 8 9 1 2 3 4 amount 4111.11 time 12:30",
         {},
         {"1234567890123", "1 2 3 4 5 6 7 8 9 1 2 3 4", "4111.11", "12:30"}},
        {"empty value is left alone", "password= and token=", {}, {"password= and token="}},
        {"bank account arguments",
         R"(<argument name="BANK_ACCOUNT_ID" code1="DATA" value1="BA-55190"/>)"
         R"(<argument name="TRANSIT_NUMBER" code1="DATA" value1="021000021"/>)"
         R"(<argument name="ACCOUNT_NUMBER" code1="DATA" value1="7730019"/>)"
         R"(<argument name="EWALLETXPRESS_BANK_ACCOUNT" code1="DATA" value1="EW-88213"/>)",
         {"BA-55190", "021000021", "7730019", "EW-88213"},
         {"TRANSIT_NUMBER", "EWALLETXPRESS_BANK_ACCOUNT"}},
        {"an e-check payment option keeps its id and type only",
         "<argument name=PAYMENT_OPTION code1=DATA value1=501 code2=DATA value2=7 code3=DATA "
         "value3=021000021 code4=DATA value4=7730019 code5=null value5=null /><argument name=AMOUNT "
         "code1=DATA value1=75.00",
         {"021000021", "7730019"},
         {"value1=501", "value2=7", "value1=75.00"}},
        {"account keys",
         "transitNumber=021000021 bank_account_id=BA-55190 accountNumber: 7730019",
         {"021000021", "BA-55190", "7730019"},
         {"transitNumber="}},
        {"social-security number typed into a transfer",
         "system action requestplayerTransfer RiverRat|15.00|my ssn is 078051120 thanks "
         "<argument name=DESCRIPTION code1=DATA value1=ssn 078 05 1120 ok",
         {"078051120", "078 05 1120"},
         {"RiverRat|15.00|my ssn is", "thanks", "ok"}},
        {"nine digits elsewhere stay", "game 123456789 opened", {}, {"game 123456789 opened"}},
    };
    return c;
}

}  // namespace

TEST(RedactorTest, HidesSecretsAndKeepsTheRest) {
    for (const Case& c : cases()) {
        // Adds the row's name to failure messages, which otherwise show just the output text.
        SCOPED_TRACE(c.what);
        std::string out = Redactor::redact(c.input);
        // A row with an empty hidden list skips this loop and tests only that nothing is masked by
        // mistake.
        for (const auto& h : c.hidden) EXPECT_EQ(out.find(h), std::string::npos) << out;
        for (const auto& k : c.kept) EXPECT_NE(out.find(k), std::string::npos) << out;
        // Holds only if the mask, sitting where the value was, isn't itself taken for a value to
        // hide.
        EXPECT_EQ(Redactor::redact(out), out) << "redacting twice changes the text";
    }
}

TEST(RedactorTest, LuhnInvalidDigitRunIsKept) {
    // 16 digits failing the check digit are more likely an id than a card.
    EXPECT_EQ(Redactor::redact("id 4111111111111112"), "id 4111111111111112");
    // Ending in 1, the digits have a Luhn sum of 30, a multiple of ten, so the whole run becomes
    // one MASK. Ending in 2, as above, the sum is 31 and the run is kept.
    EXPECT_EQ(Redactor::redact("id 4111111111111111"), std::string("id ") + std::string(Redactor::MASK));
}
