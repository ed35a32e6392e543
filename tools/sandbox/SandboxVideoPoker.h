#pragma once
// The sandbox casino's video poker machines, each by its own rules: jacks or better (a pair of
// jacks or better pays), deuces wild (every 2 stands for any card; three of a kind pays, four
// deuces pay above all but a natural royal flush) and joker poker (a joker, "JK", added to the
// deck stands for any card; a pair of kings or better pays). A hand is scored as the best the
// wild cards can make of it, and pays by its machine's table, per coin bet.

#include <cstdint>
#include <string>
#include <vector>

namespace sandbox::videopoker {

enum class Rules { JacksOrBetter, DeucesWild, JokerPoker };

// One line of a machine's pay table: the result's key (as the client's result types number
// them), its name in the paytable ("FOUR_KIND") and what it pays per coin.
struct PayLine {
    int key = 0;
    const char* name = "";
    int pays = 0;
};
const std::vector<PayLine>& payTable(Rules rules);
// The table as the server sends it: "key,NAME,pays" lines joined by "|", best first.
std::string payTableText(Rules rules);

// A scored hand: the result's key, the rank words of the cards that name it ("SEVEN", best
// first; none for a result that names no card) and what it pays per coin (0: no win).
struct Score {
    int key = 0;
    std::vector<std::string> cards;
    int pays = 0;
    // "key,WORD,..." as the redealt hand's result reads.
    std::string text() const;
};
// Five cards ("7H", "TS", "JK" for the joker).
Score score(Rules rules, const std::vector<std::string>& hand);

// The machine's deck for a round: the same first cards every round, so that a person (and a
// test) knows what holding the pair of sevens dealt draws to, then the rest of the deck in a
// shuffle seeded by the round.
std::vector<std::string> deck(Rules rules, int round);

}  // namespace sandbox::videopoker
