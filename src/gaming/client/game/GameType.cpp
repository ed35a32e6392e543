/*
 * Holds the constant table of games and the ways into it: by server id, by display name and as a
 * whole list. Ids go through a hash map built from the rows alone, while names go through a map
 * built from language texts. Both are built once, on first use, and not changed afterwards, so
 * later reads need no lock of their own. The ordinal ties a row to its texts: it has to equal the
 * row's place in ALL, because the text vectors are filled in that order and read by ordinal.
 */
#include "gaming/client/game/GameType.h"

#include <array>
#include <map>
#include <unordered_map>
#include <vector>

#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

// Constant-initialised: the rows exist before any code of the client runs, so
// other files may keep pointers to them in their own static tables.
// Columns: position, real id, play id, name key, list key, seats, cards, poker,
// tournament, discard, card backs, resource package, help property.
constinit const GameType GameType::CARIBBEAN_STUD{0,
                                                  17,
                                                  14,
                                                  "00588",
                                                  "00588",
                                                  1,
                                                  0,
                                                  false,
                                                  false,
                                                  false,
                                                  false,
                                                  CARRIBBEAN_RESOURCES_IDENTIFIER,
                                                  "url.caribbeanstud.help"};
// The poker flag is false here, so isPokerGame() and not the name tells this row apart from
// TEXAS_HOLDEM. With a null package, getRequiredResourceName() gives nullopt.
constinit const GameType GameType::CASINO_HOLDEM{
    1, 28, 27, "00589", "00589", 1, 0, false, false, false, false, nullptr, "url.casinoholdem.help"};
// The two ids are 26 and 19. In most rows the play id is the real id minus one, but not here, so
// never compute one from the other; use the getters.
constinit const GameType GameType::JACKS_OR_BETTER{2,
                                                   26,
                                                   19,
                                                   "00852",
                                                   "00852",
                                                   1,
                                                   0,
                                                   false,
                                                   false,
                                                   false,
                                                   false,
                                                   JACKS_OR_BETTER_RESOURCES_IDENTIFIER,
                                                   "url.videopoker.jacksorbetter.help"};
constinit const GameType GameType::JOKER_POKER{3,
                                               21,
                                               18,
                                               "00853",
                                               "00853",
                                               1,
                                               0,
                                               false,
                                               false,
                                               false,
                                               false,
                                               JOKER_POKER_RESOURCES_IDENTIFIER,
                                               "url.videopoker.jokerpoker.help"};
constinit const GameType GameType::DEUCES_WILD{4,
                                               20,
                                               13,
                                               "00854",
                                               "00854",
                                               1,
                                               0,
                                               false,
                                               false,
                                               false,
                                               false,
                                               DEUCES_WILD_RESOURCES_IDENTIFIER,
                                               "url.videopoker.deuceswild.help"};
// The one row with the tournament flag but without the poker flag, so a check for isTournament()
// must not take isPokerGame() for granted. It is also the one row with a null help property, for
// which getHelpPropertyName() gives nullopt.
constinit const GameType GameType::TOURNAMENT{5,     6,    5,     "00148", "00148", 10,     0,
                                              false, true, false, false,   nullptr, nullptr};
constinit const GameType GameType::BLACKJACK{6,
                                             31,
                                             30,
                                             "00571",
                                             "00571",
                                             1,
                                             0,
                                             false,
                                             false,
                                             false,
                                             false,
                                             BLACKJACK_RESOURCES_IDENTIFIER,
                                             "url.blackjack.help"};
// Two seats: besides TOURNAMENT, this is the only row outside poker with more than one.
constinit const GameType GameType::BACKGAMMON{7,
                                              33,
                                              32,
                                              "00241",
                                              "00241",
                                              2,
                                              0,
                                              false,
                                              false,
                                              false,
                                              false,
                                              BACKGAMMON_RESOURCES_IDENTIFIER,
                                              "url.backgammon.help"};
// From here on each poker row is followed by an _MTT twin with the tournament flag set and its own
// ids and name key. Seats, cards, the remaining flags and the help property are equal in both, so
// a change to one of them belongs in both rows.
constinit const GameType GameType::TEXAS_HOLDEM{
    8, 2, 1, "00584", "00584", 10, 2, true, false, false, true, nullptr, "url.poker.help.holdem"};
// The list key is that of TEXAS_HOLDEM ("00584") while the name key is its own ("00585"), so the
// two rows share a list text but not a name key. The other _MTT rows follow the same pattern.
constinit const GameType GameType::TEXAS_HOLDEM_MTT{
    9, 23, 22, "00585", "00584", 10, 2, true, true, false, true, nullptr, "url.poker.help.holdem"};
// The card count covers a player's own cards and leaves out the five shared ones: 2 for hold'em, 4
// for Omaha, but 7 for seven-card stud, which has no shared cards.
constinit const GameType GameType::OMAHA{
    10, 9, 8, "00586", "00586", 10, 4, true, false, false, true, nullptr, "url.poker.help.omaha"};
constinit const GameType GameType::OMAHA_MTT{
    11, 25, 24, "00587", "00586", 10, 4, true, true, false, true, nullptr, "url.poker.help.omaha"};
// Seats, cards and flags equal those of OMAHA. No field records the split pot, so code that
// depends on it has to compare the row itself.
constinit const GameType GameType::OMAHA_HILO{
    12, 35, 34, "00591", "00591", 10, 4, true, false, false, true, nullptr, "url.poker.help.omahahilo"};
constinit const GameType GameType::OMAHA_HILO_MTT{
    13, 37, 36, "00592", "00591", 10, 4, true, true, false, true, nullptr, "url.poker.help.omahahilo"};
// The stud and razz rows have card backs on deal switched off, whereas the hold'em, Omaha and draw
// rows have them on.
constinit const GameType GameType::SEVEN_CARD_STUD{
    14, 39, 38, "00593", "00593", 8, 7, true, false, false, false, nullptr, "url.poker.help.7stud"};
constinit const GameType GameType::SEVEN_CARD_STUD_MTT{
    15, 41, 40, "00594", "00593", 8, 7, true, true, false, false, nullptr, "url.poker.help.7stud"};
constinit const GameType GameType::SEVEN_CARD_STUD_HILO{
    16, 43, 42, "00595", "00595", 8, 7, true, false, false, false, nullptr, "url.poker.help.7studhilo"};
constinit const GameType GameType::SEVEN_CARD_STUD_HILO_MTT{
    17, 45, 44, "00596", "00595", 8, 7, true, true, false, false, nullptr, "url.poker.help.7studhilo"};
// Razz is seven-card stud played for the low hand, hence the same 8 seats and 7 cards.
constinit const GameType GameType::RAZZ{
    18, 47, 46, "00597", "00597", 8, 7, true, false, false, false, nullptr, "url.poker.help.razz"};
constinit const GameType GameType::RAZZ_MTT{
    19, 49, 48, "00598", "00597", 8, 7, true, true, false, false, nullptr, "url.poker.help.razz"};
// Five cards instead of seven, but the seats and flags are those of SEVEN_CARD_STUD.
constinit const GameType GameType::FIVE_CARD_STUD{
    20, 51, 50, "00599", "00599", 8, 5, true, false, false, false, nullptr, "url.poker.help.5stud"};
constinit const GameType GameType::FIVE_CARD_STUD_MTT{
    21, 53, 52, "00600", "00599", 8, 5, true, true, false, false, nullptr, "url.poker.help.5stud"};
// The first row for which canDiscard() is true. Five full hands of five take 25 of 52 cards, which
// leaves 27 for exchanges.
constinit const GameType GameType::FIVE_CARD_DRAW{
    22, 55, 54, "00601", "00601", 5, 5, true, false, true, true, nullptr, "url.poker.help.5draw"};
constinit const GameType GameType::FIVE_CARD_DRAW_MTT{
    23, 57, 56, "00602", "00601", 5, 5, true, true, true, true, nullptr, "url.poker.help.5draw"};
// Seats, cards and flags are those of FIVE_CARD_DRAW; no field says that a joker is in play, so
// only the identity of the row tells.
constinit const GameType GameType::FIVE_CARD_DRAW_JOKER{
    24, 59, 58, "00658", "00658", 5, 5, true, false, true, true, nullptr, "url.poker.help.5drawjoker"};
constinit const GameType GameType::FIVE_CARD_DRAW_JOKER_MTT{
    25, 61, 60, "00659", "00658", 5, 5, true, true, true, true, nullptr, "url.poker.help.5drawjoker"};
// The lowball rows also repeat the values of FIVE_CARD_DRAW. That the low hand wins is not
// recorded in a field either.
constinit const GameType GameType::ACE_TO_FIVE_LOWBALL{
    26, 63, 62, "00720", "00720", 5, 5, true, false, true, true, nullptr, "url.poker.help.a5lowball"};
constinit const GameType GameType::ACE_TO_FIVE_LOWBALL_MTT{
    27, 65, 64, "00721", "00720", 5, 5, true, true, true, true, nullptr, "url.poker.help.a5lowball"};
constinit const GameType GameType::DEUCE_TO_SEVEN_LOWBALL{
    28, 67, 66, "00722", "00722", 5, 5, true, false, true, true, nullptr, "url.poker.help.27lowball"};
constinit const GameType GameType::DEUCE_TO_SEVEN_LOWBALL_MTT{
    29, 69, 68, "00723", "00722", 5, 5, true, true, true, true, nullptr, "url.poker.help.27lowball"};
// Four cards, one fewer than the other draw games, since a Badugi hand is made of four.
constinit const GameType GameType::BADUGI{
    30, 71, 70, "00724", "00724", 5, 4, true, false, true, true, nullptr, "url.poker.help.badugi"};
constinit const GameType GameType::BADUGI_MTT{
    31, 73, 72, "00725", "00724", 5, 4, true, true, true, true, nullptr, "url.poker.help.badugi"};
// A mixed game with the seats and cards of seven-card stud, yet with discard and card backs both
// set. The flags are fixed for the whole row, so they cannot tell which game of the mix is being
// dealt.
constinit const GameType GameType::HORSE{
    32, 75, 74, "00817", "00817", 8, 7, true, false, true, true, nullptr, "url.poker.help.horse"};
constinit const GameType GameType::HORSE_MTT{
    33, 77, 76, "00818", "00817", 8, 7, true, true, true, true, nullptr, "url.poker.help.horse"};
// Sits among the poker rows at ordinal 34, so the casino games cannot be picked out by a range of
// ordinals; use isPokerGame(). The play id (81) is the higher of the two here, the reverse of the
// other rows.
constinit const GameType GameType::ROULETTE{34,
                                            80,
                                            81,
                                            "00819",
                                            "00819",
                                            1,
                                            0,
                                            false,
                                            false,
                                            false,
                                            false,
                                            ROULETTE_RESOURCES_IDENTIFIER,
                                            "url.roulette.help"};
// Seats, cards and flags equal those of HORSE; ids, language keys and help property differ.
constinit const GameType GameType::HOSE{
    35, 83, 82, "00833", "00833", 8, 7, true, false, true, true, nullptr, "url.poker.help.hose"};
constinit const GameType GameType::HOSE_MTT{
    36, 85, 84, "00834", "00833", 8, 7, true, true, true, true, nullptr, "url.poker.help.hose"};
constinit const GameType GameType::SHOE{
    37, 87, 86, "00835", "00835", 8, 7, true, false, true, true, nullptr, "url.poker.help.shoe"};
constinit const GameType GameType::SHOE_MTT{
    38, 89, 88, "00836", "00835", 8, 7, true, true, true, true, nullptr, "url.poker.help.shoe"};
// Ten seats and four cards as in OMAHA, but with discard set.
constinit const GameType GameType::HA{
    39, 91, 90, "00837", "00837", 10, 4, true, false, true, true, nullptr, "url.poker.help.ha"};
constinit const GameType GameType::HA_MTT{
    40, 93, 92, "00838", "00837", 10, 4, true, true, true, true, nullptr, "url.poker.help.ha"};
constinit const GameType GameType::HO{
    41, 95, 94, "00839", "00839", 10, 4, true, false, true, true, nullptr, "url.poker.help.ho"};
constinit const GameType GameType::HO_MTT{
    42, 97, 96, "00840", "00839", 10, 4, true, true, true, true, nullptr, "url.poker.help.ho"};
// Returns to 8 seats and 7 cards, the values of HORSE.
constinit const GameType GameType::HAR{
    43, 99, 98, "00841", "00841", 8, 7, true, false, true, true, nullptr, "url.poker.help.har"};
constinit const GameType GameType::HAR_MTT{
    44, 101, 100, "00842", "00841", 8, 7, true, true, true, true, nullptr, "url.poker.help.har"};
constinit const GameType GameType::RASH{
    45, 103, 102, "00843", "00843", 8, 7, true, false, true, true, nullptr, "url.poker.help.rash"};
// The last row, with ordinal 46. A row added after it takes ordinal 47, two ids that no other row
// uses, and a matching entry at the end of ALL.
constinit const GameType GameType::RASH_MTT{
    46, 105, 104, "00844", "00843", 8, 7, true, true, true, true, nullptr, "url.poker.help.rash"};

namespace {

// Raise the size together with the list when adding a row. A size larger than the list fills the
// end with null pointers, which the loops below would dereference; a smaller one does not compile.
constexpr std::array<const GameType*, 47> ALL = {&GameType::CARIBBEAN_STUD,
                                                 &GameType::CASINO_HOLDEM,
                                                 &GameType::JACKS_OR_BETTER,
                                                 &GameType::JOKER_POKER,
                                                 &GameType::DEUCES_WILD,
                                                 &GameType::TOURNAMENT,
                                                 &GameType::BLACKJACK,
                                                 &GameType::BACKGAMMON,
                                                 &GameType::TEXAS_HOLDEM,
                                                 &GameType::TEXAS_HOLDEM_MTT,
                                                 &GameType::OMAHA,
                                                 &GameType::OMAHA_MTT,
                                                 &GameType::OMAHA_HILO,
                                                 &GameType::OMAHA_HILO_MTT,
                                                 &GameType::SEVEN_CARD_STUD,
                                                 &GameType::SEVEN_CARD_STUD_MTT,
                                                 &GameType::SEVEN_CARD_STUD_HILO,
                                                 &GameType::SEVEN_CARD_STUD_HILO_MTT,
                                                 &GameType::RAZZ,
                                                 &GameType::RAZZ_MTT,
                                                 &GameType::FIVE_CARD_STUD,
                                                 &GameType::FIVE_CARD_STUD_MTT,
                                                 &GameType::FIVE_CARD_DRAW,
                                                 &GameType::FIVE_CARD_DRAW_MTT,
                                                 &GameType::FIVE_CARD_DRAW_JOKER,
                                                 &GameType::FIVE_CARD_DRAW_JOKER_MTT,
                                                 &GameType::ACE_TO_FIVE_LOWBALL,
                                                 &GameType::ACE_TO_FIVE_LOWBALL_MTT,
                                                 &GameType::DEUCE_TO_SEVEN_LOWBALL,
                                                 &GameType::DEUCE_TO_SEVEN_LOWBALL_MTT,
                                                 &GameType::BADUGI,
                                                 &GameType::BADUGI_MTT,
                                                 &GameType::HORSE,
                                                 &GameType::HORSE_MTT,
                                                 &GameType::ROULETTE,
                                                 &GameType::HOSE,
                                                 &GameType::HOSE_MTT,
                                                 &GameType::SHOE,
                                                 &GameType::SHOE_MTT,
                                                 &GameType::HA,
                                                 &GameType::HA_MTT,
                                                 &GameType::HO,
                                                 &GameType::HO_MTT,
                                                 &GameType::HAR,
                                                 &GameType::HAR_MTT,
                                                 &GameType::RASH,
                                                 &GameType::RASH_MTT};

// The id registry needs no language text, so fromID works before the
// language file is read.
const std::unordered_map<int32_t, const GameType*>& idMap() {
    // Each row goes in twice, so 47 rows give 94 entries, and 23 and 22 both lead to
    // TEXAS_HOLDEM_MTT. The row found does not say which kind of money the id stood for; pass the
    // id to its isRealMoneyGameTypeId() to learn that.
    static const std::unordered_map<int32_t, const GameType*> map = [] {
        std::unordered_map<int32_t, const GameType*> m;
        for (const GameType* row : ALL) {
            // Ids must be unique across both columns, not just within one, because a repeated id
            // would silently replace the earlier row.
            m.insert_or_assign(row->getRealMoneyGameTypeId(), row);
            m.insert_or_assign(row->getPlayMoneyGameTypeId(), row);
        }
        return m;
    }();
    return map;
}

// The two vectors run parallel to ALL and are read by ordinal; the map keeps its own copies of the
// full names as keys.
struct DisplayTexts {
    std::vector<std::string> names;
    std::vector<std::string> listNames;
    std::map<std::string, const GameType*, std::less<>> byName;
};

// Read from the language file once, on first use; a function-local static is
// built by exactly one thread while any other waits for it.
const DisplayTexts& displayTexts() {
    // If loading throws, the static stays unbuilt and the next call tries again.
    static const DisplayTexts texts = [] {
        const LanguageMgr* language = LanguageMgr::getInstance();
        DisplayTexts t;
        for (const GameType* row : ALL) {
            t.names.push_back(language->getText(row->getNameKey()));
            // List names get no lookup map: a game and its _MTT twin read theirs from the same
            // key, so such a name could not identify one row.
            t.listNames.push_back(language->getText(row->getListKey()));
            // Uses the name just added, so it has to come after the push into names. Should two
            // full names be equal in some language, the later row wins in fromName.
            t.byName.insert_or_assign(t.names.back(), row);
        }
        return t;
    }();
    return texts;
}

}  // namespace

// Ids that belong to no row, such as 0 or 79, give nullptr, so callers must check before using the
// result.
const GameType* GameType::fromID(int32_t id) {
    const auto& map = idMap();
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second;
}

// The match is exact, including case, and runs against the texts as they were when first loaded. A
// list name is found only if it equals some full name.
const GameType* GameType::fromName(std::string_view name) {
    const auto& map = displayTexts().byName;
    auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

// The span points at a constant table with static lifetime, so it may be kept.
std::span<const GameType* const> GameType::values() {
    return ALL;
}

// TEXAS_HOLDEM_MTT has ordinal 9 and reads listNames[9], filled from "00584", the key that also
// filled listNames[8] for TEXAS_HOLDEM.
const std::string& GameType::getGameListName() const {
    return displayTexts().listNames[static_cast<size_t>(ordinal)];
}

// The same row reads names[9] here, filled from "00585". The index is not range-checked, so it
// relies on ordinals and ALL agreeing. The returned reference stays valid because the vectors are
// not altered after loading.
const std::string& GameType::getGameTypeName() const {
    return displayTexts().names[static_cast<size_t>(ordinal)];
}

}  // namespace gaming::client
