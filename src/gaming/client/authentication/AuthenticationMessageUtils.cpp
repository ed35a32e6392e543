/*
 * Picks the text a player sees for a refused login, account creation or account update. Each
 * formatter maps the refusal code to a language key and a set of placeholder flags, and one shared
 * helper fetches the text and fills in the flagged placeholders. A missing code and a code without
 * its own case still give a text. The one way to get none is a refused country in a play-money
 * room.
 */
#include "gaming/client/authentication/AuthenticationMessageUtils.h"

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using Code = ArgumentCodeEnum;

// Bit flags that are joined with |: NEW_LINE | SUPPORT is 3, so both tests in text() hold. A
// further placeholder needs the next free bit, 8.
constexpr unsigned SUPPORT = 1, NEW_LINE = 2, NUM_YEARS = 4;

// The text of the key with the placeholders filled, line feeds before the
// support address as the texts expect.
std::string text(const char* key, unsigned placeholders) {
    std::string t = LanguageMgr::text(key);
    // A placeholder whose flag is not passed stays in the text as it stands, so the flags at each
    // call have to match the language text of that key.
    if (placeholders & NEW_LINE)
        t = StringUtils::replaceAll(t, std::string_view("%new_line%"), std::string_view("\n"));
    if (placeholders & SUPPORT) {
        // The view given to replaceAll points into this string, so it has to live until that call
        // is done.
        std::string email = Casino::getSupportEmail();
        t = StringUtils::replaceAll(t, std::string_view("%support_email%"), std::string_view(email));
    }
    if (placeholders & NUM_YEARS)
        t = StringUtils::replaceAll(t, std::string_view("%num_years%"), std::string_view("18"));
    return t;
}

// A play-money room does not tell the player that the country is refused.
std::optional<std::string> invalidCountry() {
    // None differs from an empty text here: the callers test the optional and open no error box.
    if (!Casino::isRealMoney()) return std::nullopt;
    return text("00017", NEW_LINE | SUPPORT);
}

}  // namespace

std::optional<std::string> AuthenticationMessageUtils::formatLoginResponse(std::optional<Code> code) {
    if (!code) return text("00001", 0);
    switch (*code) {
        // An unknown user and a wrong password share one text, so the player is not told which of
        // the two was wrong.
        case Code::INVALID_USER_ID:
        case Code::INCORRECT_PASSWORD:
            return text("00002", 0);
        case Code::INACTIVE_USER_ACCOUNT:
        case Code::BANNED_MAC_ADDRESS:
            return text("00003", SUPPORT);
        case Code::TOO_MANY_FAILED_LOGINS:
            return text("00004", SUPPORT);
        default:
            return text("00005", SUPPORT);
    }
}

std::optional<std::string> AuthenticationMessageUtils::formatCreateUserResponse(std::optional<Code> code) {
    if (!code) return text("00006", SUPPORT);
    switch (*code) {
        case Code::INVALID_USERNAME:
            return text("00007", 0);
        case Code::INVALID_NICKNAME:
            return text("00008", 0);
        case Code::INVALID_EMAIL_ADDRESS:
            return text("00009", 0);
        case Code::INVALID_PASSWORD:
            return text("00010", 0);
        case Code::NICKNAME_ALREADY_EXISTS:
            return text("00012", NEW_LINE);
        case Code::EMAIL_ALREADY_EXISTS:
            return text("00013", 0);
        case Code::BANNED_MAC_ADDRESS:
            return text("00014", SUPPORT);
        case Code::NOT_ELIGIBLE_FOR_COUPON:
            return text("00015", NEW_LINE);
        case Code::NOT_OLD_ENOUGH:
            return text("00016", NUM_YEARS);
        case Code::INVALID_COUNTRY:
            return invalidCountry();
        default:
            return text("00006", SUPPORT);
    }
}

std::optional<std::string> AuthenticationMessageUtils::formatUpdateUserResponse(std::optional<Code> code) {
    if (!code) return text("00018", SUPPORT);
    switch (*code) {
        // Several keys are shared with account creation. A code that only creation lists, such as
        // INVALID_NICKNAME, ends in the default text here.
        case Code::EMAIL_ALREADY_EXISTS:
            return text("00013", 0);
        case Code::INVALID_EMAIL_ADDRESS:
            return text("00009", 0);
        case Code::REQUIRED_FIELD_MISSING:
            return text("00019", 0);
        case Code::INVALID_COUNTRY:
            return invalidCountry();
        case Code::NOT_OLD_ENOUGH:
            return text("00016", NUM_YEARS);
        default:
            return text("00018", SUPPORT);
    }
}

}  // namespace gaming::client
