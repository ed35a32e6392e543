/*
 * Checks the enumerations of the message vocabulary through their shared look-up templates. One
 * generic helper walks an enumeration by index and takes each member to its text and back, then
 * tries texts that must be refused. The tests add what the helper cannot see: the expected sizes,
 * the declaration order, and that equal texts resolve separately in each enumeration. findValue
 * reports a miss as an empty optional, while fromValue throws std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/MessageTypeEnum.h"
#include "gaming/client/messaging/ServiceEnum.h"

using namespace gaming::client;

namespace {

// Checks that hold for every enumeration: the member count, unique texts, every text looking up
// its own member, and the look-up failing for texts that are not members.
template <class E>
void checkEnumeration(std::size_t expectedCount) {
    // Adding or removing a member fails here until the expected count passed by the caller is
    // changed too.
    ASSERT_EQ(memberCount<E>(), expectedCount);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < memberCount<E>(); ++i) {
        E m = memberAt<E>(i);
        std::string text(getValue(m));
        ASSERT_FALSE(text.empty());
        // insert reports false for a text already seen, so two members sharing one text are caught
        // even though the look-up could return only one of them.
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
        EXPECT_EQ(toString(m), text);
        EXPECT_EQ(fromValue<E>(text), m) << text;
        EXPECT_EQ(fromString<E>(text), m) << text;
        for (char c : text) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        std::string lower = text;
        for (auto& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // A text made only of digits and underscores is unchanged by lowering and would rightly be
        // found, so it is left out.
        if (lower != text) {
            EXPECT_FALSE(findValue<E>(lower).has_value()) << lower;
        }
        EXPECT_FALSE(findValue<E>(text + " ").has_value());
    }
    for (std::string bad : {"", " ", "UNKNOWN_MEMBER_TEXT"}) {
        try {
            // Returning normally has to be recorded as a failure, because without an exception the
            // catch block and its check would simply be skipped.
            fromValue<E>(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "");
        }
    }
}

}  // namespace

TEST(WireEnum, EveryEnumerationIsClosedAndLooksUpItsOwnTexts) {
    checkEnumeration<MessageTypeEnum>(5);
    checkEnumeration<ServiceEnum>(10);
    checkEnumeration<FunctionNameEnum>(176);
    checkEnumeration<ArgumentNameEnum>(335);
    checkEnumeration<ArgumentCodeEnum>(417);
}

TEST(WireEnum, DeclarationOrderIsTheVocabularysOwn) {
    // The indexes are the first or last of each enumeration, the last being the count less one: 9
    // of 10, 175 of 176, 334 of 335, 416 of 417.
    EXPECT_EQ(getValue(memberAt<MessageTypeEnum>(0)), "ERROR");
    EXPECT_EQ(getValue(memberAt<ServiceEnum>(9)), "ADMIN");
    EXPECT_EQ(getValue(memberAt<FunctionNameEnum>(0)), "ACCEPT_STAKES");
    EXPECT_EQ(getValue(memberAt<FunctionNameEnum>(175)), "WITHDRAW_FUNDS");
    EXPECT_EQ(getValue(memberAt<ArgumentNameEnum>(334)), "WIRE_TRANSFER_NAME");
    EXPECT_EQ(getValue(memberAt<ArgumentCodeEnum>(416)), "WON_JACKPOT");
    // Alphabetical order would put CHANGE_STATUS before CHECK and BREAK_START_TIME before
    // NUMBER_OF_KO_REBUYS, so sorting the members would fail here.
    EXPECT_LT(static_cast<int>(FunctionNameEnum::CHECK), static_cast<int>(FunctionNameEnum::CHANGE_STATUS));
    EXPECT_LT(static_cast<int>(ArgumentCodeEnum::NUMBER_OF_KO_REBUYS),
              static_cast<int>(ArgumentCodeEnum::BREAK_START_TIME));
}

TEST(WireEnum, SameTextIsLookedUpPerEnumeration) {
    // The template argument alone picks the enumeration; TRANSFER and NOTIFY each exist in more
    // than one.
    EXPECT_EQ(fromValue<MessageTypeEnum>("REQUEST"), MessageTypeEnum::REQUEST);
    EXPECT_EQ(getValue(fromValue<ServiceEnum>("TEST_CLIENT")), "TEST_CLIENT");
    EXPECT_EQ(fromValue<FunctionNameEnum>("TRANSFER"), FunctionNameEnum::TRANSFER);
    EXPECT_EQ(fromValue<ArgumentNameEnum>("TRANSFER"), ArgumentNameEnum::TRANSFER);
    EXPECT_EQ(fromValue<ArgumentCodeEnum>("TRANSFER"), ArgumentCodeEnum::TRANSFER);
    EXPECT_EQ(fromValue<FunctionNameEnum>("NOTIFY"), FunctionNameEnum::NOTIFY);
    EXPECT_EQ(fromValue<ArgumentCodeEnum>("NOTIFY"), ArgumentCodeEnum::NOTIFY);
    EXPECT_EQ(fromValue<ArgumentNameEnum>("SEAT_RESERVED"), ArgumentNameEnum::SEAT_RESERVED);
    EXPECT_EQ(fromValue<ArgumentCodeEnum>("INVALID_SESSION_ID"), ArgumentCodeEnum::INVALID_SESSION_ID);
    // A name of one enumeration is not a member of another.
    EXPECT_FALSE(findValue<ServiceEnum>("REQUEST").has_value());
    EXPECT_FALSE(findValue<FunctionNameEnum>("REASON").has_value());
    // Names that are macros on some platforms are ordinary members here.
    EXPECT_EQ(getValue(ArgumentCodeEnum::TRUE), "TRUE");
    EXPECT_EQ(getValue(ArgumentCodeEnum::ERROR), "ERROR");
    EXPECT_EQ(getValue(ArgumentCodeEnum::IN), "IN");
    EXPECT_EQ(getValue(FunctionNameEnum::DELETE_TAG), "DELETE_TAG");
}
