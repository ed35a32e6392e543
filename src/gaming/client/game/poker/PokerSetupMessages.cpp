/*
 * Builds the text commands that set up the table movie and keep it current, and keeps a few values
 * in PokerTableState along the way. The first command stores the minimum bet and limit type, and
 * the options command stores the tag list if none is kept. A new game number goes through
 * updateMultiGameType, which stores the game that the set-game-type and first commands then read,
 * so it has to run before them. Values pass through PokerCommandFormat with the shape of the
 * command they go into; commands about a named player yield none when the name does not fit.
 */
#include "gaming/client/game/poker/PokerSetupMessages.h"

#include <charconv>
#include <utility>

#include "gaming/client/game/GameStakesType.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/game/MultiGameTypeConstants.h"
#include "gaming/client/game/poker/PokerCommandFormat.h"
#include "gaming/client/game/poker/PokerTableState.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/IllegalArgumentException.h"

namespace gaming::client {

namespace {

using F = PokerCommandFormat;

// The rows of the table of movie texts that the table's commands take their places from.
constexpr const MovieTextShape& FIELDS = MovieTexts::TABLE_FIELDS;
// The first command and the seat records of stateUpdatePlayerDetails are written with this shape,
// and recordCarriesName tests names against the same one. The two uses must change together.
constexpr const MovieTextShape& FREE_TEXT = MovieTexts::TABLE_FREE_TEXT;
// For commands whose arguments are parted at blanks, where a name has to be a single word.
constexpr const MovieTextShape& WORDS = MovieTexts::TABLE_WORDS;
// The shape of statePlayerSits, also used by seatCarriesName to test a name for it.
constexpr const MovieTextShape& SEAT = MovieTexts::TABLE_SEAT;

std::string joinFields(std::string text, std::initializer_list<std::string_view> fields) {
    return std::move(F::appendFields(text, fields));
}

// The result points into text, so text has to stay alive until the command is built.
F::Text view(const std::optional<std::string>& text) {
    return text ? F::Text(*text) : std::nullopt;
}

// A money text read for the panel's own use; a text that is no amount
// leaves the value unknown rather than failing the table's first command.
std::optional<Decimal> readAmount(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        return CurrencyUtils::create(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> tagOf(const PokerSetupMessages::PlayerMarks& marks, F::Text nickname) {
    // An empty std::function throws when called, so a caller that left the lookup unset is
    // answered with no tag. The same guard stands in isIgnored.
    if (!nickname || !marks.tagOf) return std::nullopt;
    return marks.tagOf(std::string(*nickname));
}

bool isIgnored(const PokerSetupMessages::PlayerMarks& marks, F::Text nickname) {
    return nickname && marks.isIgnored && marks.isIgnored(std::string(*nickname));
}

// Turns a missing type into an exception that names it, such as "No current game at the table",
// rather than letting a null pointer be dereferenced.
const GameType& requireType(const GameType* type, const char* what) {
    if (!type) throw IllegalArgumentException(std::string("No ") + what + " at the table");
    return *type;
}

}  // namespace

// The views point to string literals, so they stay valid however long the caller keeps them.
std::string_view PokerSetupMessages::getStreets(const GameType* type) {
    if (GameTypeUtils::isSevenCardStud(type)) return "2|3|4|5";
    if (GameTypeUtils::isFiveCardStud(type)) return "1|2|3|4";
    return "";
}

std::string PokerSetupMessages::getInitMsg(PokerTableState& state, const InitRecord& r) {
    // Both types are checked before the state is written, so a table without a game type throws
    // and leaves the state as it was.
    const GameType& table = requireType(state.gameType, "game type");
    const GameType& current = requireType(state.currentGameType(), "game type");
    // The state gets the parsed amount while the command below gets the original text, so a text
    // that is no amount leaves the state without a minimum bet but is still handed to the movie.
    state.minBet = readAmount(r.minBet);
    state.gameLimitType = r.limitType;

    // The table's own name comes first and the game in play follows in brackets: "A" with current
    // game "B" gives "A (B)". Without a current game it stays "A".
    std::string names = table.getGameListName();
    if (state.multiGameType) names.append(" (").append(state.multiGameType->getGameListName()).append(")");
    // A missing key and a key without a text both end as a missing value, written as "null".
    const std::optional<std::string> stakes =
        r.stakesDesc ? GameStakesType::textFromKey(*r.stakesDesc) : std::nullopt;
    const std::string numCards = std::to_string(current.getNumCards());
    // The fields are told apart by position alone, so each one is written even when its value is
    // missing. The card count (11), discard flag (22) and streets (23) describe the game in play,
    // not the table's own type; the streets are empty for a game that is not stud.
    return F::gameState("stateInit", {F::wrappedOr(view(r.gameName), "null"),
                                      F::orNull(FREE_TEXT, view(r.smallBlind)),
                                      F::orNull(FREE_TEXT, view(r.minBet)),
                                      F::orNull(FREE_TEXT, view(r.maxBet)),
                                      F::orNull(FREE_TEXT, view(r.minBuyIn)),
                                      F::orNull(FREE_TEXT, view(r.maxBuyIn)),
                                      F::orNull(FREE_TEXT, view(r.limitType)),
                                      F::wrappedOr(view(stakes), "null"),
                                      F::orNull(FREE_TEXT, view(r.passwordProtected)),
                                      F::orNull(FREE_TEXT, view(r.maxPlayers)),
                                      numCards,
                                      F::oneOrEmpty(r.realMoney),
                                      F::oneOrEmpty(r.tournament),
                                      F::oneOrEmpty(r.tournamentAgain),
                                      F::orNull(FREE_TEXT, view(r.minChipValue)),
                                      F::orNull(FREE_TEXT, view(r.previousBalance)),
                                      F::encodeFileName(FREE_TEXT, view(r.background)),
                                      F::oneOrEmpty(r.finalTable),
                                      F::encodeFileName(FREE_TEXT, view(r.background2)),
                                      F::encodeFileName(FREE_TEXT, view(r.background3)),
                                      F::oneOrEmpty(r.flag),
                                      F::trueFalse(current.canDiscard()),
                                      getStreets(&current),
                                      F::wrapped(names)});
}

std::string PokerSetupMessages::getSetGameTypeMsg(const PokerTableState& state, bool flag) {
    const GameType& table = requireType(state.gameType, "game type");
    // Required here, although the first command treats it as optional: without a current game
    // there is nothing to announce and the call throws.
    const GameType& game = requireType(state.multiGameType, "current game");
    const std::string names =
        std::string(table.getGameListName()).append(" (").append(game.getGameListName()).append(")");
    const std::string numCards = std::to_string(game.getNumCards());
    return F::gameState("setGameType", {names, numCards, F::trueFalse(game.canDiscard()), getStreets(&game),
                                        F::oneOrEmpty(flag)});
}

// Writes a comma before each field but the first, so there are always 16 commas and a field's
// place equals its ConfigField value. With just AUTO_BLIND (1) set to "x", the head is followed by
// ",x" and then 15 more commas.
std::string PokerSetupMessages::getUpdateConfigMsg(const std::array<Text, CONFIG_FIELDS>& fields) {
    // The tag list (index|text pairs) keeps each tag's "#", "%", "&" and apostrophes.
    std::string text(MovieTexts::TABLE_OPTIONS.head);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text.append(",");
        text.append(F::orEmpty(MovieTexts::TABLE_OPTIONS, fields[i]));
    }
    return text;
}

std::optional<std::string> PokerSetupMessages::getUpdateConfigMsg(PokerTableState& state,
                                                                  const ClientOptionsData* options,
                                                                  const LobbyOptionsData* lobbyOptions,
                                                                  bool hideAccolades) {
    // Returns before the state is touched, so a call made too early does not fix the tag list.
    if (!options) return std::nullopt;
    const std::optional<std::string> tags = getTagOptionsAsString(lobbyOptions);
    // A list already kept is not replaced, even when the one sent now differs from it. If there
    // are no tags yet the state stays empty and a later call can still fill it.
    if (!state.currentTagOptions) state.currentTagOptions = tags;
    const std::optional<std::string> colour = options->getPlayerBoxColour();

    // The array holds views into tags and colour, so both locals have to live until the command
    // has been built in the return statement.
    std::array<Text, CONFIG_FIELDS> f;
    f[AUTO_MUCK] = F::trueFalse(options->isAutoMuck());
    f[AUTO_BLIND] = F::trueFalse(options->isAutoBlind());
    f[AUTO_JACKPOT_BET] = F::trueFalse(options->isAutoJackpotBet());
    // This setting comes from the caller rather than from the player's options.
    f[HIDE_ACCOLADES] = F::trueFalse(hideAccolades);
    f[SHOW_HAND_DESCRIPTION] = F::trueFalse(options->isShowHandDescription());
    f[USE_COLOR_CARDS] = F::trueFalse(options->isUseColorCards());
    f[WAIT_FOR_BIG_BLIND] = F::trueFalse(options->isWaitForBigBlind());
    f[SHOW_TICKER_NEWS] = F::trueFalse(options->isShowTickerNews());
    f[SHOW_PLAYER_CHAT] = F::trueFalse(options->isShowPlayerChatMessages());
    f[SHOW_DEALER_CHAT] = F::trueFalse(options->isShowDealerChatMessages());
    f[SHOW_TOOL_TIPS] = F::trueFalse(options->isShowToolTips());
    // The whole list travels as one field; its inner "|" parts the tags, while the comma parts the
    // options.
    f[TAG_OPTIONS] = view(tags);
    f[SHOW_CHAT_BUBBLES] = F::trueFalse(options->showChatBubbles());
    // The movie's setting is "animations on", the option "support a slow PC".
    f[ANIMATIONS] = F::trueFalse(!options->isSupportSlowPC());
    f[PLAYER_BOX_COLOUR] = view(colour);
    f[DONT_PROMPT_ON_LEAVE] = F::trueFalse(options->isDontPromptOnLeave());
    f[DONT_ASK_AUTO_POST] = F::trueFalse(options->isDontAskAutoPost());
    return getUpdateConfigMsg(f);
}

// Missing options, a missing list and an empty list all give none. A list that holds nothing but
// null entries gives an empty text instead.
std::optional<std::string> PokerSetupMessages::getTagOptionsAsString(const LobbyOptionsData* lobbyOptions) {
    if (!lobbyOptions) return std::nullopt;
    const std::shared_ptr<LobbyOptionsData::TagList> tags = lobbyOptions->getTagOptions();
    if (!tags || tags->empty()) return std::nullopt;
    std::string text;
    bool first = true;
    for (const auto& tag : *tags) {
        // Null entries are skipped before a separator is written, and first is cleared just after
        // a tag has been added, so no stray "|" appears: null, (3, "a"), (5, "b") gives "3|a|5|b".
        if (!tag) continue;
        if (!first) text.append("|");
        const std::optional<std::string> tagText = tag->getTagText();
        text.append(std::to_string(tag->getTagIndex()))
            .append("|")
            .append(F::tagText(view(tagText), MovieTexts::TABLE_OPTIONS));
        first = false;
    }
    return text;
}

// Names the tag as "tag" plus its id, the form getPlayerTagMsg uses too, so both commands speak of
// the same tag. Id 2 with index 5 and text "x" gives "tag2 5 x" after the head.
std::string PokerSetupMessages::getTagChangedMsg(int tagId, int tagIndex, Text tagText) {
    return std::string(MovieTexts::TABLE_TAG_CHANGED.head)
        .append("tag")
        .append(std::to_string(tagId))
        .append(" ")
        .append(std::to_string(tagIndex))
        .append(" ")
        .append(F::tagText(tagText, MovieTexts::TABLE_TAG_CHANGED));
}

std::string PokerSetupMessages::getPlayerSitsMsg(Text nickname, Text chips, Text seat, bool flag1, bool flag2,
                                                 bool flag3, Text accolade, Text freeText, bool flag4,
                                                 const PlayerMarks& marks) {
    // Kept in a local because the field list below only views it.
    const std::optional<std::string> tag = tagOf(marks, nickname);
    // The order of the fields differs from that of the parameters: flag4 is written before
    // freeText, which closes the command. The four flags go out through oneZero, but the ignored
    // mark through trueFalse.
    return F::gameState(
        "statePlayerSits",
        {F::nameField(SEAT, nickname), F::orNull(SEAT, chips), F::orNull(SEAT, seat), F::oneZero(flag1),
         F::oneZero(flag2), F::oneZero(flag3), F::orEmpty(SEAT, accolade), F::orEmpty(SEAT, view(tag)),
         F::trueFalse(isIgnored(marks, nickname)), F::oneZero(flag4), F::freeText(SEAT, freeText)});
}

// The record's order is not the argument's: value 2 (the name) leads, then values 1 and 3, the
// status from code 5, the cards from value 4, the tag, the ignored mark and value 6 last.
std::string PokerSetupMessages::getPlayerDetailsString(const Argument& details, bool returnedAsIn,
                                                       const PlayerMarks& marks) {
    const Text nickname = view(details.getValue2());
    // Stays empty when the argument has no fifth code, and the field is still passed on so that
    // the later ones keep their place.
    std::string_view status;
    if (const std::optional<ArgumentCodeEnum> code = details.getCode5()) {
        status =
            returnedAsIn && *code == ArgumentCodeEnum::RETURNED ? std::string_view("IN") : getValue(*code);
    }
    const std::optional<std::string> cards = F::cardList(FREE_TEXT, view(details.getValue4()));
    const std::optional<std::string> tag = tagOf(marks, nickname);
    return joinFields(
        std::string(),
        {F::nameField(FREE_TEXT, nickname), F::orNull(FREE_TEXT, view(details.getValue1())),
         F::orNull(FREE_TEXT, view(details.getValue3())), status, F::orEmpty(FREE_TEXT, view(cards)),
         F::orEmpty(FREE_TEXT, view(tag)), F::trueFalse(isIgnored(marks, nickname)),
         F::freeText(FREE_TEXT, view(details.getValue6()))});
}

std::string PokerSetupMessages::getUpdatePlayerDetailsMsg(const std::vector<Argument>& details,
                                                          bool returnedAsIn, const PlayerMarks& marks) {
    // The number of records comes before them, so it has to match what the loop appends. Two
    // records give "2 ", the first record, "%", the second record, "%"; an empty list gives "0 "
    // and no record.
    std::string text = std::string(F::GAME_STATE)
                           .append("stateUpdatePlayerDetails ")
                           .append(std::to_string(details.size()))
                           .append(" ");
    for (const Argument& record : details)
        text.append(getPlayerDetailsString(record, returnedAsIn, marks)).append("%");
    return text;
}

// A missing name counts as carried, since it has no character that could break the record.
bool PokerSetupMessages::recordCarriesName(Text nickname) {
    return !nickname || MovieField::fits(*nickname, MovieField::Place::FIELD, FREE_TEXT.separators);
}

// Less strict than recordCarriesName: a name such as "A%B" fits here, because "%" ends a record
// but parts nothing in this command.
bool PokerSetupMessages::seatCarriesName(Text nickname) {
    return !nickname || MovieField::fits(*nickname, MovieField::Place::FIELD, SEAT.separators);
}

std::optional<std::string> PokerSetupMessages::getSetPlayerNotesMsg(Text nickname, Text notes) {
    // The name is tested as a word because the movie ends it at the first blank; the notes come
    // last and run to the end of the command. Missing notes still yield a command, with nothing
    // after the name.
    const Text name = F::playerName(WORDS, nickname, MovieField::Place::WORD);
    if (!name) return std::nullopt;
    return std::string(F::GAME_STATE)
        .append("setPlayerNotes ")
        .append(*name)
        .append(" ")
        .append(F::restOrEmpty(WORDS, notes));
}

// The same command sets and lifts the mark, so the flag is written in both cases. It goes out
// under the system prefix, unlike the notes.
std::optional<std::string> PokerSetupMessages::getSetPlayerIgnoredMsg(Text nickname, bool ignored) {
    const Text name = F::playerName(WORDS, nickname, MovieField::Place::WORD);
    if (!name) return std::nullopt;
    return std::string(F::SYSTEM_STATE)
        .append("ignoreChat ")
        .append(*name)
        .append(" ")
        .append(F::trueFalse(ignored));
}

std::optional<std::string> PokerSetupMessages::getPlayerTagMsg(Text nickname, Text tagId) {
    const Text name = F::playerName(WORDS, nickname, MovieField::Place::WORD);
    if (!name) return std::nullopt;
    // For the name "Ann", tag id "3" gives "statePlayerTag Ann tag3" and a missing id gives
    // "statePlayerTag Ann none", so taking a tag away needs a call with no id rather than no call.
    return std::string(F::SYSTEM_STATE)
        .append("statePlayerTag ")
        .append(*name)
        .append(tagId ? " tag" + std::string(F::wordOrNull(WORDS, tagId)) : std::string(" none"));
}

std::string PokerSetupMessages::getChangeBackgroundImageMsg(Text path) {
    return std::string(F::SYSTEM_STATE)
        .append("changeBackgroundImage ")
        .append(F::encodeFileName(FIELDS, path));
}

std::string PokerSetupMessages::getLastTableMsg(Text path) {
    std::string text = std::string(F::SYSTEM_STATE).append("lastTable");
    // Without a path the command ends right after its name, with no trailing blank.
    if (path) text.append(" ").append(F::encodeFileName(FIELDS, path));
    return text;
}

// The result points to one of the shared GameType objects, so the caller does not own it and may
// compare it by address, as updateMultiGameType does.
const GameType* PokerSetupMessages::getMultiGameType(const PokerTableState& state, Text number) {
    using M = MultiGameTypeConstants;
    using G = GameType;
    // Each game number has two rows: the first for ordinary tables, the second for tournaments.
    static const std::pair<int32_t, std::pair<const GameType*, const GameType*>> games[] = {
        {M::TEXAS_HOLDEM, {&G::TEXAS_HOLDEM, &G::TEXAS_HOLDEM_MTT}},
        {M::OMAHA, {&G::OMAHA, &G::OMAHA_MTT}},
        {M::OMAHA_HILO, {&G::OMAHA_HILO, &G::OMAHA_HILO_MTT}},
        {M::SEVEN_CARD_STUD, {&G::SEVEN_CARD_STUD, &G::SEVEN_CARD_STUD_MTT}},
        {M::SEVEN_CARD_STUD_HILO, {&G::SEVEN_CARD_STUD_HILO, &G::SEVEN_CARD_STUD_HILO_MTT}},
        {M::RAZZ, {&G::RAZZ, &G::RAZZ_MTT}},
        {M::FIVE_CARD_STUD, {&G::FIVE_CARD_STUD, &G::FIVE_CARD_STUD_MTT}},
        {M::FIVE_CARD_DRAW, {&G::FIVE_CARD_DRAW, &G::FIVE_CARD_DRAW_MTT}},
        {M::FIVE_CARD_DRAW_JOKER, {&G::FIVE_CARD_DRAW_JOKER, &G::FIVE_CARD_DRAW_JOKER_MTT}},
        {M::ACE_TO_FIVE_LOWBALL, {&G::ACE_TO_FIVE_LOWBALL, &G::ACE_TO_FIVE_LOWBALL_MTT}},
        {M::DEUCE_TO_SEVEN_LOWBALL, {&G::DEUCE_TO_SEVEN_LOWBALL, &G::DEUCE_TO_SEVEN_LOWBALL_MTT}},
        {M::BADUGI, {&G::BADUGI, &G::BADUGI_MTT}},
    };
    if (!number || number->empty()) return nullptr;
    std::string_view digits = *number;
    // std::from_chars does not accept a leading plus, so one is taken off first and "+7" reads as
    // 7. A lone "+" leaves no digits and fails the check below.
    if (digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number has to use up the whole text: "7 " or "7a" is refused rather than read as 7. A
    // value too large for int32_t is caught by the error code, and a negative one parses but finds
    // no row.
    if (error != std::errc() || end != digits.data() + digits.size()) return nullptr;
    // A state without a game type is treated as no tournament.
    const bool tournament = state.gameType && state.gameType->isTournament();
    for (const auto& [id, rows] : games) {
        if (id == value) return tournament ? rows.second : rows.first;
    }
    return nullptr;
}

bool PokerSetupMessages::updateMultiGameType(PokerTableState& state, Text number,
                                             const std::function<void()>& redrawTitle) {
    const GameType* game = getMultiGameType(state, number);
    // An unknown or malformed number keeps the current game, and a repeated one is no change, so
    // the title is not redrawn for each message that names the same game.
    if (!game || game == state.multiGameType) return false;
    // Stored before the callback runs, so a title built from the state already shows the new game.
    state.multiGameType = game;
    // The callback is optional. Exceptions derived from std::exception stop here; another kind
    // would reach the caller with the new game already stored.
    if (redrawTitle) {
        try {
            redrawTitle();
        } catch (const std::exception&) {
            // The title catches up with the next change; the game has changed all the same.
        }
    }
    // Reports the change of game, whether or not the title could be redrawn.
    return true;
}

}  // namespace gaming::client
