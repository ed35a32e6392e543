/*
 * Checks how answer codes become texts for the player and how room properties become settings. The
 * first test runs a table through pointers to the three formatters, then switches the room to real
 * money and asks two of them again. The second feeds raw property strings to Casino::init and
 * reads the getters. Both depend on Casino's static state, so a guard resets it around each use.
 */
#include <gtest/gtest.h>

#include "gaming/client/authentication/AuthenticationMessageUtils.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

namespace {

using Code = ArgumentCodeEnum;
using Format = std::optional<std::string> (*)(std::optional<Code>);

// Resets on the way in, in case earlier code left values behind, and on the way out, which also
// happens when a test returns early or throws.
struct RoomGuard {
    RoomGuard() { Casino::reset(); }
    ~RoomGuard() { Casino::reset(); }
};

TEST(AuthenticationMessageUtilsTest, CodesSelectTheirTextsWithPlaceholdersFilled) {
    RoomGuard room;
    // The "false" makes this a play-money room, which is why the INVALID_COUNTRY rows below expect
    // no text. The address is the one the written-out texts must contain.
    Casino::init("Room", "help@room.test", "false", std::nullopt);
    struct Case {
        Format format;
        std::optional<Code> code;
        std::optional<std::string> expected;  // none: no text
    };
    // Returns the stored text with its placeholders still in it, so a row may use it only where
    // there is nothing to fill in. Rows with an address or an age spell out the finished sentence
    // instead.
    auto t = [](const char* key) { return LanguageMgr::text(key); };
    // Codes that a formatter has no own text for get its general one: TOO_MANY_TAGS on account
    // creation gives the same sentence as no code at all. The same code can also differ by
    // formatter, as INVALID_USERNAME does between creating and updating.
    const Case cases[] = {
        {AuthenticationMessageUtils::formatLoginResponse, std::nullopt, t("00001")},
        {AuthenticationMessageUtils::formatLoginResponse, Code::INVALID_USER_ID, t("00002")},
        {AuthenticationMessageUtils::formatLoginResponse, Code::INCORRECT_PASSWORD, t("00002")},
        {AuthenticationMessageUtils::formatLoginResponse, Code::INACTIVE_USER_ACCOUNT,
         "This account is not active. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatLoginResponse, Code::BANNED_MAC_ADDRESS,
         "This account is not active. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatLoginResponse, Code::TOO_MANY_FAILED_LOGINS,
         "Too many failed login attempts. Please contact help@room.test to unlock your account."},
        {AuthenticationMessageUtils::formatLoginResponse, Code::INVALID_USER_OR_PASSWORD,
         "Login failed. If the problem persists, please contact help@room.test."},
        {AuthenticationMessageUtils::formatCreateUserResponse, std::nullopt,
         "Your account could not be created. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::INVALID_USERNAME, t("00007")},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::INVALID_NICKNAME, t("00008")},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::INVALID_EMAIL_ADDRESS, t("00009")},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::INVALID_PASSWORD, t("00010")},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::NICKNAME_ALREADY_EXISTS,
         "That nickname is already taken.\nPlease choose another one."},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::EMAIL_ALREADY_EXISTS, t("00013")},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::BANNED_MAC_ADDRESS,
         "Accounts cannot be created from this computer. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::NOT_ELIGIBLE_FOR_COUPON,
         "You are not eligible for this coupon.\nYour account has been created without it."},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::NOT_OLD_ENOUGH,
         "You must be at least 18 years old to play."},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::INVALID_COUNTRY, std::nullopt},
        {AuthenticationMessageUtils::formatCreateUserResponse, Code::TOO_MANY_TAGS,
         "Your account could not be created. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatUpdateUserResponse, std::nullopt,
         "Your account details could not be updated. Please contact help@room.test."},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::EMAIL_ALREADY_EXISTS, t("00013")},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::INVALID_EMAIL_ADDRESS, t("00009")},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::REQUIRED_FIELD_MISSING, t("00019")},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::NOT_OLD_ENOUGH,
         "You must be at least 18 years old to play."},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::INVALID_COUNTRY, std::nullopt},
        {AuthenticationMessageUtils::formatUpdateUserResponse, Code::INVALID_USERNAME,
         "Your account details could not be updated. Please contact help@room.test."},
    };
    for (const auto& c : cases) {
        // Optionals are compared, so a row that expects no text fails on an empty string. The
        // code's name is printed because the loop gives no other hint of which row failed.
        EXPECT_EQ(c.format(c.code), c.expected) << (c.code ? std::string(getValue(*c.code)) : "no code");
    }

    // A real-money room tells the player that the country is refused.
    Casino::init(std::nullopt, std::nullopt, "TRUE", std::nullopt);
    const std::string country =
        "Real-money play is not available in your country.\nPlease contact help@room.test for details.";
    EXPECT_EQ(AuthenticationMessageUtils::formatCreateUserResponse(Code::INVALID_COUNTRY), country);
    EXPECT_EQ(AuthenticationMessageUtils::formatUpdateUserResponse(Code::INVALID_COUNTRY), country);
}

TEST(CasinoTest, PropertiesReplaceTheDefaultsOnlyWhenTheyMeanIt) {
    struct Case {
        std::optional<std::string> name, email, realMoney, showAll;
        std::string expectName, expectEmail;
        bool expectReal, expectShowAll;
    };
    const std::string dn = Casino::DEFAULT_ROOM_NAME, de = Casino::DEFAULT_SUPPORT_EMAIL;
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, dn, de, false, true},
        {"", "", "yes", "no", dn, de, false, true},
        {" \t Room One\r\n", "\x01 a@b.test ", "TRUE", "FALSE", "Room One", "a@b.test", true, false},
        {"  ", "x@y", "true", "False", dn, "x@y", true, false},
        {"R", "e", "truee", "0", "R", "e", false, true},
    };
    for (const auto& c : cases) {
        // The guard sits inside the loop because absent or blank properties keep the current
        // value. Without a reset, the fourth row would find "Room One" from the third instead of
        // the default name.
        RoomGuard room;
        Casino::init(c.name, c.email, c.realMoney, c.showAll);
        EXPECT_EQ(Casino::getRoomName(), c.expectName);
        EXPECT_EQ(Casino::getSupportEmail(), c.expectEmail);
        EXPECT_EQ(Casino::isRealMoney(), c.expectReal) << c.realMoney.value_or("none");
        EXPECT_EQ(Casino::isShowAllGroupGames(), c.expectShowAll) << c.showAll.value_or("none");
    }
}

}  // namespace
