/*
 * Checks how GameMessageUtils turns a server's answer code into a text for the player. The first
 * test is a table that runs each formatter with a code, or with none, and compares the result with
 * the language text of the expected key. The second covers texts with placeholders, filled from
 * the Casino settings, a game name or a player range. Casino holds process-wide state, so that
 * test sets it up and resets it at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/game/GameMessageUtils.h"
#include "gaming/client/lang/LanguageMgr.h"

using namespace gaming::client;

namespace {

using C = ArgumentCodeEnum;
using M = GameMessageUtils;
using Code = M::Code;

}  // namespace

TEST(GameMessageUtilsTest, EachFormatterMapsItsCodesAndFallsBackToItsOwnText) {
    struct Case {
        const char* formatter;
        // One type for plain functions and lambdas alike, so a single loop can run the whole
        // table.
        std::function<std::string(Code)> format;
        // Either a code or nullopt; nullopt selects the formatter's fallback text.
        Code code;
        // The key of the expected text in the language data, not the text itself.
        const char* key;
    };
    const auto join = M::formatJoinGameResponse;
    const auto reserve = M::formatReserveResponse;
    const auto addWait = M::formatAddToWaitList;
    const auto removeWait = M::formatRemoveFromWaitList;
    // Formatters that take more than a code are wrapped to fit the table's one-argument form; here
    // the wrapper supplies a game name.
    const auto create = [](Code c) { return M::formatCreateGameResponse(c, "name"); };
    const auto createBg = [](Code c) { return M::formatCreateBackgammonGameResponse(c, "name"); };
    // A function pointer drops default arguments, so the lambda is needed to call with the code
    // alone.
    const auto reg = [](Code c) { return M::formatTournamentRegisterResponse(c); };
    const auto dereg = [](Code c) { return M::formatTournamentDeregisterResponse(c); };
    const auto rebuy = M::formatRebuyResponse;
    const auto addon = M::formatAddonResponse;
    const auto deposit = M::formatDepositResponse;
    const auto invalid = [](Code c) { return M::formatInvalidGameServerResponse(c); };
    // Passes a second argument as well; the rows that use it still expect the key's own text, so
    // "ignored" must not show.
    const auto invalidWithText = [](Code c) { return M::formatInvalidGameServerResponse(c, "ignored"); };
    const auto bgJoin = M::formatBackgammonJoinGameResponse;
    const auto bgAction = M::formatBackgammonActionResponse;
    const Case cases[] = {
        {"join", join, std::nullopt, "00021"},
        {"join", join, C::PASSWORD_INCORRECT, "00025"},
        {"join", join, C::INCORRECT_PASSWORD, "00025"},
        {"join", join, C::INSUFFICIENT_FUNDS, "00022"},
        {"join", join, C::GAME_NOT_EXIST, "00023"},
        {"join", join, C::POSITION_UNAVAILABLE, "00028"},
        {"join", join, C::IP_ADDRESS_ON_TABLE, "00029"},
        {"join", join, C::NOT_PREVIOUS_BALANCE, "00035"},
        {"join", join, C::PROP_NOT_ALLOWED, "00040"},
        {"join", join, C::ALREADY_RESERVED, "00021"},
        {"reserve", reserve, std::nullopt, "00092"},
        {"reserve", reserve, C::ALREADY_RESERVED, "00046"},
        {"reserve", reserve, C::ALREADY_PLAYING, "00048"},
        {"reserve", reserve, C::IP_ADDRESS_ON_TABLE, "00029"},
        {"reserve", reserve, C::INVALID_ACTION, "00092"},
        {"reserve", reserve, C::INSUFFICIENT_FUNDS, "00092"},
        {"add to waiting list", addWait, std::nullopt, "00044"},
        {"add to waiting list", addWait, C::POSITION_UNAVAILABLE, "00049"},
        {"add to waiting list", addWait, C::IP_ADDRESS_ON_TABLE, "00029"},
        {"add to waiting list", addWait, C::PROP_NOT_ALLOWED, "00816"},
        {"add to waiting list", addWait, C::NOT_REAL_MONEY, "00789"},
        {"add to waiting list", addWait, C::ALREADY_WAITING, "00047"},
        {"remove from waiting list", removeWait, std::nullopt, "00050"},
        {"remove from waiting list", removeWait, C::CLIENT_NOT_WAITLISTED, "00051"},
        {"remove from waiting list", removeWait, C::ALREADY_WAITING, "00050"},
        {"create", create, std::nullopt, "00052"},
        {"create", create, C::CONTAINS_PROFANITY, "00053"},
        {"create", create, C::PROP_NOT_ALLOWED, "00058"},
        {"create", create, C::INSUFFICIENT_FUNDS, "00052"},
        {"create backgammon", createBg, C::TOO_MANY_GAMES, "00059"},
        {"create backgammon", createBg, C::PROP_NOT_ALLOWED, "00052"},
        {"create backgammon", createBg, C::GAME_ALREADY_EXISTS, "00057"},
        {"register", reg, std::nullopt, "00075"},
        {"register", reg, C::IP_ADDRESS_ON_TABLE, "00080"},
        {"register", reg, C::PASSWORD_INCORRECT, "00025"},
        {"register", reg, C::INCORRECT_PASSWORD, "00075"},
        {"register", reg, C::TOURNAMENT_FULL, "00078"},
        {"register", reg, C::GAME_NOT_EXIST, "00087"},
        {"deregister", dereg, std::nullopt, "00088"},
        {"deregister", dereg, C::REGISTRATION_CLOSED, "00077"},
        {"deregister", dereg, C::USER_AUTO_REGISTERED, "00091"},
        {"rebuy", rebuy, std::nullopt, "00066"},
        {"rebuy", rebuy, C::REBUY_NOT_ALLOWED, "00068"},
        {"rebuy", rebuy, C::ADDON_NOT_ALLOWED, "00066"},
        {"rebuy", rebuy, C::OUT_OF_TURN_ACTION, "00069"},
        {"rebuy", rebuy, C::CLIENT_NOT_PLAYER, "00070"},
        {"add-on", addon, std::nullopt, "00071"},
        {"add-on", addon, C::ADDON_NOT_ALLOWED, "00073"},
        {"add-on", addon, C::REBUY_NOT_ALLOWED, "00071"},
        {"add-on", addon, C::INVALID_ACTION, "00074"},
        {"add-on", addon, C::CLIENT_NOT_PLAYER, "00071"},
        {"deposit", deposit, std::nullopt, "00060"},
        {"deposit", deposit, C::AMOUNT_TOO_HIGH, "00061"},
        {"deposit", deposit, C::PENDING_DEPOSIT_EXISTS, "00064"},
        {"invalid", invalid, std::nullopt, "00093"},
        {"invalid", invalid, C::INVALID_ACTION, "00096"},
        {"invalid", invalidWithText, C::INSUFFICIENT_FUNDS, "00094"},
        {"invalid", invalidWithText, C::INVALID_MOVE, "00093"},
        {"backgammon join", bgJoin, std::nullopt, "00021"},
        {"backgammon join", bgJoin, C::POSITION_UNAVAILABLE, "00041"},
        {"backgammon join", bgJoin, C::PASSWORD_INCORRECT, "00025"},
        {"backgammon join", bgJoin, C::INCORRECT_PASSWORD, "00021"},
        {"backgammon join", bgJoin, C::SHUTDOWN_PENDING, "00021"},
        {"backgammon action", bgAction, C::INVALID_MOVE, "00043"},
        {"backgammon action", bgAction, C::INVALID_DIE_VALUE, "00042"},
        {"backgammon action", bgAction, std::nullopt, "00042"},
    };
    for (const Case& c : cases) {
        const std::string text = c.format(c.code);
        // Comparing through the language data leaves the wording free to change; what is fixed
        // here is the choice of key.
        EXPECT_EQ(text, LanguageMgr::text(c.key)) << c.formatter << " " << c.key;
        // Needed because a lookup that gave back the key itself would satisfy the check above on
        // both sides.
        EXPECT_NE(text, c.key) << "language file lacks " << c.key;
    }
}

TEST(GameMessageUtilsTest, PlaceholdersAreFilledInForTheirKeys) {
    // The room name contains a placeholder on purpose, to show in which order the replacements
    // happen.
    Casino::init(std::string("Room%new_line%"), std::string("help@room.test"), std::nullopt, std::nullopt);
    // The line break goes in before the room name, whose own placeholder stays.
    EXPECT_EQ(M::formatJoinGameResponse(C::EMAIL_VERIFICATION_REQUIRED), "V\nRoom%new_line%!\n");
    EXPECT_EQ(M::formatTournamentRegisterResponse(C::EMAIL_VERIFICATION_REQUIRED), "V\nRoom%new_line%!\n");
    // This code and the deposit one below take the support address, the second value given to
    // Casino::init.
    EXPECT_EQ(M::formatReserveResponse(C::GAME_TYPE_RESTRICTION), "S:help@room.test");
    EXPECT_EQ(M::formatDepositResponse(C::BANNED_MAC_ADDRESS), "D:help@room.test");
    // Only the support address belongs to this key's text.
    EXPECT_EQ(M::formatTournamentRegisterResponse(C::NOT_OPTED_IN), "O:help@room.test, %casino_name%");
    // The game name goes into both places that the text has for it.
    EXPECT_EQ(M::formatCreateGameResponse(C::TOO_MANY_GAMES, "Omaha 5"), "G[Omaha 5|Omaha 5]");
    // Without a name both places become empty, so no raw placeholder reaches the player.
    EXPECT_EQ(M::formatCreateGameResponse(C::TOO_MANY_GAMES, std::nullopt), "G[|]");
    // The backgammon formatter returns this key's text as stored, even though a name is passed.
    EXPECT_EQ(M::formatCreateBackgammonGameResponse(C::TOO_MANY_GAMES, "Omaha 5"),
              LanguageMgr::text("00059"));
    // The range 2-10 is filled in by the formatter itself; the name "x" has no place in this text.
    EXPECT_EQ(M::formatCreateGameResponse(C::INVALID_MAX_PLAYERS, "x"), "P2-10");
    // The name may be left out here, and the backgammon formatter fills in the same range.
    EXPECT_EQ(M::formatCreateBackgammonGameResponse(C::INVALID_MAX_PLAYERS), "P2-10");
    // Clears the room's details so that they don't carry over into tests run later in the same
    // process.
    Casino::reset();
}
