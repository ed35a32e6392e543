/*
 * Turns texts from the backgammon movie into requests for the game server. classify sorts a text
 * by its opening words or its acknowledgement ending. For an action, decodeAction matches the
 * title and builds the request with the small builders also offered to the panel, leaving the
 * three move titles to BackgammonNotation. Nothing is sent from here: the caller gets an Action
 * and acts on its kind. Option texts take a separate path through applyUpdateConfig, which writes
 * straight into the options object it is given.
 */
#include "gaming/client/game/backgammon/BackgammonMovieCommands.h"

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/backgammon/BackgammonNotation.h"
#include "gaming/client/game/casino/CasinoFlashPanel.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using Kind = BackgammonMovieCommands::ActionKind;

bool is(std::string_view title, std::string_view name) {
    return StringUtils::equalsIgnoreCase(title, name);
}

// The meaning lies wholly in the first code; no value is set.
Argument codeOnly(N name, C code) {
    Argument a(name);
    a.setCode1(code);
    return a;
}

// Of the actions decodeAction returns, only those of kind REQUEST carry a request, so a caller has
// to look at the kind before reading it.
BackgammonMovieCommands::Action request(BackgammonRequest r) {
    return {Kind::REQUEST, std::move(r)};
}

BackgammonMovieCommands::Action refused(std::string_view title, const std::optional<std::string>& parameter) {
    LogMgr::writeToLog("Refused the backgammon movie's " + std::string(title) + " with the parameter " +
                       parameter.value_or("null"));
    return {Kind::REFUSED, std::nullopt};
}

// Exactly "1" is on; "0", "true" and an empty piece are all off.
bool optionOn(std::string_view part) {
    return part == "1";
}

}  // namespace

BackgammonMovieCommands::TextKind BackgammonMovieCommands::classify(std::string_view text) {
    // The casino games' test: the movie's own commands ("system ...") never acknowledge.
    if (CasinoFlashPanel::isAcknowledgement(std::string(text))) return TextKind::ACKNOWLEDGE;
    // The lowered copy serves only the prefix tests below. "system state" texts other than the two
    // named here end up as OTHER.
    const std::string low = StringUtils::toLower(text);
    if (low.starts_with("system action")) return TextKind::ACTION;
    if (low.starts_with("system error")) return TextKind::ERROR;
    if (low.starts_with("system state updateconfig")) return TextKind::UPDATE_CONFIG;
    if (low.starts_with("system state attention")) return TextKind::ATTENTION;
    return TextKind::OTHER;
}

BackgammonRequest BackgammonMovieCommands::plain(FunctionNameEnum function) {
    return {function, {}};
}

BackgammonRequest BackgammonMovieCommands::joinGame(int seat, const std::optional<std::string>& password) {
    BackgammonRequest r{F::JOIN_GAME, {}};
    // Seat 0 or below means no particular seat: the argument is left out and not sent as "0".
    if (seat > 0) r.arguments.push_back(Argument::data(N::SEAT, std::to_string(seat)));
    // The movie's script writes an unset variable as "undefined", so that text counts as no
    // password. An empty password is still sent.
    if (password && *password != "undefined") r.arguments.push_back(Argument::data(N::PASSWORD, *password));
    return r;
}

BackgammonRequest BackgammonMovieCommands::resign(int kind) {
    // A single game is the default, so 1 and any number outside 2 to 4, such as 0 or 9, resign a
    // single game.
    C code = C::SINGLE_GAME;
    if (kind == 2)
        code = C::GAMMON;
    else if (kind == 3)
        code = C::BACKGAMMON;
    else if (kind == 4)
        code = C::MATCH;
    return {F::RESIGN, {codeOnly(N::RESIGN_TYPE, code)}};
}

BackgammonRequest BackgammonMovieCommands::acceptDouble(bool beaver) {
    BackgammonRequest r{F::ACCEPT_DOUBLE, {}};
    // The argument is present only for a beaver; a plain acceptance goes out with no arguments,
    // not with a false flag.
    if (beaver) r.arguments.push_back(codeOnly(N::BEAVER, C::TRUE));
    return r;
}

BackgammonRequest BackgammonMovieCommands::changeStakes(const std::string& min, const std::string& max) {
    return {F::CHANGE_STAKES, {Argument::data(N::MIN_STAKE, min), Argument::data(N::MAX_STAKE, max)}};
}

BackgammonRequest BackgammonMovieCommands::chat(const std::string& line) {
    return {F::CHAT, {Argument::data(N::CHAT_TEXT, line)}};
}

BackgammonMovieCommands::Action BackgammonMovieCommands::decodeAction(
    std::string_view title, const std::optional<std::string>& parameter,
    const std::optional<std::string>& password) {
    // The pieces are views into `parameter` and may be absent, hence the tests before each
    // dereference and the string copies for the stakes.
    const StringUtils::PieceViews parts =
        parameter ? StringUtils::splitViews(*parameter, ",") : StringUtils::PieceViews{};
    if (is(title, "repeatLastSend")) return {Kind::REPEAT_LAST_SEND, std::nullopt};
    if (is(title, "requestJoin")) {
        // Only the first piece counts. "0" reads as a number and passes, and joinGame then leaves
        // the seat out; a missing or unreadable seat is refused.
        auto seat = !parts.empty() && parts[0] ? NumberUtils::tryParseInt(*parts[0]) : std::nullopt;
        if (!seat) return refused(title, parameter);
        return request(joinGame(*seat, password));
    }
    if (is(title, "diceRolled")) return request(plain(F::ROLL));
    if (auto move = BackgammonNotation::movieMoveForAction(title)) {
        // A missing parameter becomes an empty text, which fails the notation's shape test and is
        // refused there.
        auto stone = BackgammonNotation::getMoveStoneArgument(*move, parameter.value_or(""));
        if (!stone) return {Kind::REFUSED, std::nullopt};  // logged by the notation
        return request({F::MOVE, {*stone}});
    }
    if (is(title, "requestUndo")) return request(plain(F::UNDO));
    if (is(title, "requestFinish")) return request(plain(F::COMPLETE));
    if (is(title, "requestResign")) {
        auto kind = parameter ? NumberUtils::tryParseInt(*parameter) : std::nullopt;
        // Unlike a join, a missing or unreadable kind is not refused: it falls back to 1, a single
        // game.
        return request(resign(kind.value_or(1)));
    }
    if (is(title, "requestRematch")) return request(plain(F::REMATCH));
    if (is(title, "changeStakes")) {
        // Both stakes must be there; they travel on as text and are not parsed here.
        if (parts.size() < 2 || !parts[0] || !parts[1]) return refused(title, parameter);
        return request(changeStakes(std::string(*parts[0]), std::string(*parts[1])));
    }
    if (is(title, "acceptStakes")) return request(plain(F::ACCEPT_STAKES));
    if (is(title, "requestDouble")) return request(plain(F::DOUBLE));
    if (is(title, "acceptDouble")) return request(acceptDouble(false));
    if (is(title, "rejectDouble")) return request(plain(F::REJECT_DOUBLE));
    // A beaver is sent as the acceptance of a double with the beaver flag; accepting the other
    // side's beaver is the same function without it.
    if (is(title, "requestBeaver")) return request(acceptDouble(true));
    if (is(title, "acceptBeaver")) return request(acceptDouble(false));
    if (is(title, "acceptResign")) return request(plain(F::ACCEPT_RESIGN));
    if (is(title, "rejectResign")) return request(plain(F::REJECT_RESIGN));
    // Chat takes the whole parameter and not the split pieces, so commas in the line survive.
    if (is(title, "requestChat")) return request(chat(parameter.value_or("")));
    if (is(title, "requestHelp")) return {Kind::HELP, std::nullopt};
    if (is(title, "requestQuit")) return request(plain(F::LEAVE_GAME));
    return {Kind::UNKNOWN, std::nullopt};
}

bool BackgammonMovieCommands::applyUpdateConfig(std::string_view text, ClientOptionsData& options) {
    // "system state updateconfig" and the settings after its blank.
    size_t at = 0;
    // Each pass steps over one blank, so after three `at` stands on the first setting: index 26 in
    // "system state updateconfig 1,0,3". A text ending in that third blank leaves `settings`
    // empty.
    for (int word = 0; word < 3; ++word) {
        at = text.find(' ', at);
        if (at == std::string_view::npos) return false;
        ++at;
    }
    const std::string_view settings = text.substr(at);
    if (settings.empty()) return false;
    const StringUtils::PieceViews parts = StringUtils::splitViews(settings, ",");
    if (parts.empty()) return false;
    // Auto roll is written every time, so an absent first piece turns it off, while an absent
    // second or third piece leaves its option as it was. "1,0,3" sets auto roll on, ignore chat
    // off and skin 3.
    options.setBackgammonAutoRoll(parts[0] && optionOn(*parts[0]));
    if (parts.size() > 1 && parts[1]) options.setBackgammonIgnoreChat(optionOn(*parts[1]));
    if (parts.size() > 2 && parts[2]) {
        auto skin = NumberUtils::tryParseInt(*parts[2]);
        if (!skin) {
            LogMgr::writeToLog("Refused the backgammon movie's table skin " + std::string(*parts[2]));
            return false;
        }
        options.setBackgammonTableSkin(*skin);
    }
    return true;
}

}  // namespace gaming::client
