/*
 * Finds the text for a refused game request in two steps. Each public formatter hands its own
 * table of codes and a general key to a shared look-up, which yields one language key; a second
 * helper then loads that key's text and fills in its placeholders. The tables differ because the
 * same code can call for another wording depending on what the player was trying to do.
 * Placeholders are tied to the key and not to the formatter, so a key used in several tables is
 * filled in the same way everywhere. Nothing is stored between calls.
 */
#include "gaming/client/game/GameMessageUtils.h"

#include <initializer_list>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using C = ArgumentCodeEnum;

// One line of a formatter's table. The key points to a string literal, so it stays valid after the
// table itself, a temporary of the call, is gone.
struct Row {
    C code;
    const char* key;
};

// The key of the code's row, or the default key.
const char* keyOf(GameMessageUtils::Code code, std::initializer_list<Row> rows, const char* defaultKey) {
    // Has to come before the loop, which reads the code without checking that there is one.
    if (!code) return defaultKey;
    // The rows are tried in order and the first match wins, so a second row for the same code
    // would never be reached.
    for (const Row& row : rows) {
        if (row.code == *code) return row.key;
    }
    return defaultKey;
}

// A missing value is passed on as missing, so StringUtils::replaceAll decides what then becomes of
// the placeholder.
std::string replace(const std::string& text, const char* placeholder, std::optional<std::string_view> value) {
    return StringUtils::replaceAll(text, std::string_view(placeholder), value);
}

// The text of the key with the placeholders that this key's text carries
// filled in. The line break goes in before the room name, so a room name that
// holds the line-break placeholder shows it as it is.
std::string text(std::string_view key, GameMessageUtils::Text gameName = std::nullopt) {
    std::string t = LanguageMgr::text(key);
    // The key is a string view, so these comparisons look at the characters and not at the address
    // of the literal. A key without a branch here is returned as loaded: a language text that
    // gains a placeholder needs a branch too, or the player sees the raw placeholder.
    if (key == "00032") {
        t = replace(t, LanguageConstants::PARAM_NEW_LINE, LanguageConstants::NEWLINE);
        t = replace(t, LanguageConstants::PARAM_CASINO_NAME, Casino::getRoomName());
    } else if (key == "00038" || key == "00065" || key == "00660") {
        // Reached by a game type restriction, a banned MAC address on a deposit and a tournament
        // that needs an opt-in.
        t = replace(t, LanguageConstants::PARAM_SUPPORT_EMAIL, Casino::getSupportEmail());
    } else if (key == "00054") {
        // Only formatCreateGameResponse uses this key, and it is also the only one to pass a game
        // name.
        t = replace(t, LanguageConstants::PARAM_GAME_NAME, gameName);
    } else if (key == "00055") {
        // The limits shown are fixed here and do not come from the server's answer, so they must
        // be kept in step with the range it accepts.
        t = replace(t, LanguageConstants::PARAM_MIN_PLAYERS, "2");
        t = replace(t, LanguageConstants::PARAM_MAX_PLAYERS, "10");
    }
    return t;
}

}  // namespace

// Several codes may share a text: a shut-down server and a game that does not exist both give
// "00023", and both password codes give "00025". The rows with "00021" name the general text
// explicitly. As an example, EMAIL_VERIFICATION_REQUIRED finds "00032", whose line break and room
// name are then filled in.
std::string GameMessageUtils::formatJoinGameResponse(Code code) {
    return text(keyOf(code,
                      {{C::INSUFFICIENT_FUNDS, "00022"},
                       {C::SHUTDOWN, "00023"},
                       {C::SHUTDOWN_PENDING, "00024"},
                       {C::GAME_NOT_EXIST, "00023"},
                       {C::INCORRECT_PASSWORD, "00025"},
                       {C::PASSWORD_INCORRECT, "00025"},
                       {C::MAXIMUM_PLAYERS_REACHED, "00026"},
                       {C::MAXIMUM_WATCHERS_REACHED, "00027"},
                       {C::POSITION_UNAVAILABLE, "00028"},
                       {C::IP_ADDRESS_ON_TABLE, "00029"},
                       {C::TOURNAMENT_STARTED, "00030"},
                       {C::CASINO_NOT_AUTHORISED, "00031"},
                       {C::CLASS_NOT_AUTHORISED, "00031"},
                       {C::EMAIL_VERIFICATION_REQUIRED, "00032"},
                       {C::AMOUNT_TOO_LOW, "00033"},
                       {C::AMOUNT_TOO_HIGH, "00034"},
                       {C::NOT_PREVIOUS_BALANCE, "00035"},
                       {C::INVALID_ARGUMENT_VALUE, "00021"},
                       {C::REAL_MONEY_FIELDS_MISSING, "00036"},
                       {C::NOT_ELIGIBLE, "00037"},
                       {C::INVALID_ACTION, "00021"},
                       {C::GAME_TYPE_RESTRICTION, "00038"},
                       {C::PROP_SEAT_NOT_AVAILABLE, "00039"},
                       {C::PROP_NOT_ALLOWED, "00040"}},
                      "00021"));
}

// Shares many keys with joining, so a change to such a language text shows in both places. Codes
// without a row here differ, though: INSUFFICIENT_FUNDS gives the general "00092", where joining
// has "00022".
std::string GameMessageUtils::formatReserveResponse(Code code) {
    return text(keyOf(code,
                      {{C::SHUTDOWN, "00023"},
                       {C::SHUTDOWN_PENDING, "00024"},
                       {C::GAME_NOT_EXIST, "00023"},
                       {C::POSITION_UNAVAILABLE, "00028"},
                       {C::IP_ADDRESS_ON_TABLE, "00029"},
                       {C::CASINO_NOT_AUTHORISED, "00031"},
                       {C::CLASS_NOT_AUTHORISED, "00031"},
                       {C::EMAIL_VERIFICATION_REQUIRED, "00032"},
                       {C::ALREADY_RESERVED, "00046"},
                       {C::ALREADY_PLAYING, "00048"},
                       {C::REAL_MONEY_FIELDS_MISSING, "00036"},
                       {C::NOT_ELIGIBLE, "00037"},
                       {C::INVALID_ARGUMENT_VALUE, "00092"},
                       {C::INVALID_ACTION, "00092"},
                       {C::GAME_TYPE_RESTRICTION, "00038"},
                       {C::PROP_SEAT_NOT_AVAILABLE, "00039"},
                       {C::PROP_NOT_ALLOWED, "00040"}},
                      "00092"));
}

// Some codes are worded for the list instead of the seat: POSITION_UNAVAILABLE gives "00049" here
// but "00028" when joining or reserving, and PROP_NOT_ALLOWED gives "00816" instead of "00040".
std::string GameMessageUtils::formatAddToWaitList(Code code) {
    return text(keyOf(code,
                      {{C::NO_WAIT_LIST, "00045"},
                       {C::ALREADY_RESERVED, "00046"},
                       {C::ALREADY_WAITING, "00047"},
                       {C::ALREADY_PLAYING, "00048"},
                       {C::POSITION_UNAVAILABLE, "00049"},
                       {C::EMAIL_VERIFICATION_REQUIRED, "00032"},
                       {C::CASINO_NOT_AUTHORISED, "00031"},
                       {C::CLASS_NOT_AUTHORISED, "00031"},
                       {C::IP_ADDRESS_ON_TABLE, "00029"},
                       {C::INVALID_ACTION, "00044"},
                       {C::GAME_TYPE_RESTRICTION, "00038"},
                       {C::PROP_SEAT_NOT_AVAILABLE, "00039"},
                       {C::PROP_NOT_ALLOWED, "00816"},
                       {C::NOT_REAL_MONEY, "00789"}},
                      "00044"));
}

// Every code but the one in the table, and no code at all, gives "00050".
std::string GameMessageUtils::formatRemoveFromWaitList(Code code) {
    return text(keyOf(code, {{C::CLIENT_NOT_WAITLISTED, "00051"}}, "00050"));
}

// The name is handed on for every code but has an effect only for TOO_MANY_GAMES, whose key
// "00054" is the one with a game name to fill in.
std::string GameMessageUtils::formatCreateGameResponse(Code code, Text gameName) {
    return text(keyOf(code,
                      {{C::CONTAINS_PROFANITY, "00053"},
                       {C::TOO_MANY_GAMES, "00054"},
                       {C::INVALID_MAX_PLAYERS, "00055"},
                       {C::INVALID_START_TIME, "00056"},
                       {C::GAME_ALREADY_EXISTS, "00057"},
                       {C::GAME_TYPE_RESTRICTION, "00038"},
                       {C::PROP_NOT_ALLOWED, "00058"}},
                      "00052"),
                gameName);
}

// The text argument is ignored: too many games leads to "00059" here, a key for which no
// placeholder is filled in. PROP_NOT_ALLOWED has no row and so ends in the general "00052".
std::string GameMessageUtils::formatCreateBackgammonGameResponse(Code code, Text) {
    return text(keyOf(code,
                      {{C::CONTAINS_PROFANITY, "00053"},
                       {C::TOO_MANY_GAMES, "00059"},
                       {C::INVALID_MAX_PLAYERS, "00055"},
                       {C::INVALID_START_TIME, "00056"},
                       {C::GAME_ALREADY_EXISTS, "00057"},
                       {C::GAME_TYPE_RESTRICTION, "00038"}},
                      "00052"));
}

// Has its own wording for codes that also occur at tables, such as "00080" for IP_ADDRESS_ON_TABLE
// and "00087" for GAME_NOT_EXIST. The text argument is ignored.
std::string GameMessageUtils::formatTournamentRegisterResponse(Code code, Text) {
    return text(keyOf(code,
                      {{C::PASSWORD_INCORRECT, "00025"},
                       {C::ANNOUNCED, "00076"},
                       {C::REGISTRATION_CLOSED, "00077"},
                       {C::TOURNAMENT_FULL, "00078"},
                       {C::USER_ALREADY_REGISTERED, "00079"},
                       {C::IP_ADDRESS_ON_TABLE, "00080"},
                       {C::MULTIPLE_IP_ADDRESS_ON_TABLE, "00081"},
                       {C::INSUFFICIENT_FUNDS, "00082"},
                       {C::ENTRY_BY_COUPON_ONLY, "00083"},
                       {C::NOT_ELIGIBLE_FOR_COUPON, "00084"},
                       {C::NOT_ELIGIBLE, "00085"},
                       {C::REAL_MONEY_FIELDS_MISSING, "00086"},
                       {C::EMAIL_VERIFICATION_REQUIRED, "00032"},
                       {C::GAME_NOT_EXIST, "00087"},
                       {C::INVALID_ACTION, "00075"},
                       {C::GAME_TYPE_RESTRICTION, "00038"},
                       {C::NOT_OPTED_IN, "00660"}},
                      "00075"));
}

// REGISTRATION_CLOSED shares "00077" with registering, so that text has to read well for a player
// who wants in and for one who wants out.
std::string GameMessageUtils::formatTournamentDeregisterResponse(Code code, Text) {
    return text(keyOf(code,
                      {{C::REGISTRATION_CLOSED, "00077"},
                       {C::USER_NOT_REGISTERED, "00089"},
                       {C::NO_DEREGISTER, "00090"},
                       {C::USER_AUTO_REGISTERED, "00091"}},
                      "00088"));
}

// An invalid action and one out of turn share "00069", which is separate from the general "00066".
std::string GameMessageUtils::formatRebuyResponse(Code code) {
    return text(keyOf(code,
                      {{C::INSUFFICIENT_FUNDS, "00067"},
                       {C::REBUY_NOT_ALLOWED, "00068"},
                       {C::INVALID_ACTION, "00069"},
                       {C::OUT_OF_TURN_ACTION, "00069"},
                       {C::CLIENT_NOT_PLAYER, "00070"}},
                      "00066"));
}

// Built like the rebuy table but with keys of its own. CLIENT_NOT_PLAYER has no row here and gives
// the general "00071".
std::string GameMessageUtils::formatAddonResponse(Code code) {
    return text(keyOf(code,
                      {{C::INSUFFICIENT_FUNDS, "00072"},
                       {C::ADDON_NOT_ALLOWED, "00073"},
                       {C::INVALID_ACTION, "00074"},
                       {C::OUT_OF_TURN_ACTION, "00074"}},
                      "00071"));
}

// The amount codes have deposit texts of their own: AMOUNT_TOO_HIGH gives "00061" here and "00034"
// when joining.
std::string GameMessageUtils::formatDepositResponse(Code code) {
    return text(keyOf(code,
                      {{C::AMOUNT_TOO_HIGH, "00061"},
                       {C::AMOUNT_TOO_LOW, "00062"},
                       {C::INSUFFICIENT_FUNDS, "00063"},
                       {C::PENDING_DEPOSIT_EXISTS, "00064"},
                       {C::BANNED_MAC_ADDRESS, "00065"}},
                      "00060"));
}

// None of these keys has a placeholder filled in, and the text argument is ignored.
std::string GameMessageUtils::formatInvalidGameServerResponse(Code code, Text) {
    return text(keyOf(code,
                      {{C::INSUFFICIENT_FUNDS, "00094"},
                       {C::INVALID_ARGUMENT_VALUE, "00095"},
                       {C::INVALID_ACTION, "00096"}},
                      "00093"));
}

// A shorter table than for other games: a code without a row, such as INSUFFICIENT_FUNDS, gives
// "00021". A taken position has its own text, "00041" instead of "00028".
std::string GameMessageUtils::formatBackgammonJoinGameResponse(Code code) {
    return text(keyOf(code,
                      {{C::SHUTDOWN, "00023"},
                       {C::GAME_NOT_EXIST, "00023"},
                       {C::PASSWORD_INCORRECT, "00025"},
                       {C::POSITION_UNAVAILABLE, "00041"},
                       {C::IP_ADDRESS_ON_TABLE, "00029"},
                       {C::CASINO_NOT_AUTHORISED, "00031"},
                       {C::CLASS_NOT_AUTHORISED, "00031"},
                       {C::EMAIL_VERIFICATION_REQUIRED, "00032"},
                       {C::INVALID_ARGUMENT_VALUE, "00021"},
                       {C::INVALID_ACTION, "00021"},
                       {C::GAME_TYPE_RESTRICTION, "00038"}},
                      "00021"));
}

// Only an invalid move is told apart; any other refusal reads "00042".
std::string GameMessageUtils::formatBackgammonActionResponse(Code code) {
    return text(keyOf(code, {{C::INVALID_MOVE, "00043"}}, "00042"));
}

}  // namespace gaming::client
