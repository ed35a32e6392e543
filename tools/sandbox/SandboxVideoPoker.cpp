/*
 * Scores a five-card hand by trying each rank for its wild cards and keeping the try that pays
 * most, then the strongest. Each try goes through make(), which classes five concrete cards
 * without regard to the machine, then scoreOf(), which turns that class into the machine's result
 * key and looks up its pay. The same pay tables serve the scoring and the text sent out. The deck
 * is built apart from this: a fixed head, then a shuffle that depends only on the round and the
 * rules.
 */
#include "SandboxVideoPoker.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <tuple>

namespace sandbox::videopoker {

namespace {

// A card's rank is its place in this string, and RANK_WORDS follows the same order: '7' is at 5,
// and RANK_WORDS[5] is "SEVEN".
constexpr const char* RANKS = "23456789TJQKA";
constexpr const char* SUITS = "SHDC";
constexpr const char* RANK_WORDS[] = {"TWO",  "THREE", "FOUR", "FIVE",  "SIX",  "SEVEN", "EIGHT",
                                      "NINE", "TEN",   "JACK", "QUEEN", "KING", "ACE"};
constexpr int JACK = 9, KING = 11, ACE = 12;

// The client's result keys.
enum Key {
    // These numbers go out in payTableText() and Score::text(), so they must stay as they are,
    // gaps included. HIGH and PAIR stand in no pay table and so pay 0.
    HIGH = 1,
    PAIR = 2,
    TWO_PAIR = 3,
    THREE_KIND = 4,
    STRAIGHT = 5,
    FLUSH = 6,
    FULL_HOUSE = 7,
    FOUR_KIND = 8,
    STRAIGHT_FLUSH = 9,
    FIVE_KIND = 10,
    ROYAL_FLUSH = 11,
    KINGS_OR_BETTER = 13,
    ROYAL_FLUSH_WITH_WILD = 14,
    FOUR_TWOS = 19,
    JACKS_OR_BETTER = 20,
};

struct Card {
    int rank = 0;  // 0 for a two ... 12 for an ace
    char suit = 'S';
};

// What five concrete cards make, before any machine's rules: the category (in the order of
// strength), the ranks that name it, best first, and the ranks to break a tie.
struct Made {
    int strength = 0;  // 0 high card ... 10 five of a kind
    std::vector<int> named;
    std::vector<int> order;
    bool royal = false;
};

// score() compares these as numbers between tries that pay the same, so a stronger hand must keep
// a higher value.
enum Strength {
    S_HIGH,
    S_PAIR,
    S_TWO_PAIR,
    S_THREE,
    S_STRAIGHT,
    S_FLUSH,
    S_FULL,
    S_FOUR,
    S_STRAIGHT_FLUSH,
    S_FIVE
};

// Each rank must be 0 to 12, since it indexes the counts.
Made make(const std::array<Card, 5>& cards) {
    std::array<int, 13> count{};
    for (const Card& c : cards) ++count[c.rank];
    // Ranks by how many, then by rank, best first.
    std::vector<int> ranks;
    for (int r = 12; r >= 0; --r)
        if (count[r]) ranks.push_back(r);
    // The sort is stable, so ranks with equal counts stay best first: K K 9 7 7 gives K, 7, 9, the
    // two pairs and then the odd card.
    std::stable_sort(ranks.begin(), ranks.end(), [&](int a, int b) { return count[a] > count[b]; });
    const bool flush =
        std::all_of(cards.begin(), cards.end(), [&](const Card& c) { return c.suit == cards[0].suit; });
    // The top rank of a straight, or -1 for none. Five different ranks that span 4 must be
    // consecutive. For the wheel, an ace with a five as the next rank leaves only 4, 3 and 2 below
    // it.
    int high = -1;
    if (ranks.size() == 5) {
        if (ranks[0] - ranks[4] == 4) high = ranks[0];
        // The wheel: ace, 5, 4, 3, 2.
        if (ranks[0] == ACE && ranks[1] == 3) high = 3;
    }
    Made m;
    m.order = ranks;
    // The strongest class is tested first, because wild cards take the others' suit and a hand can
    // fit two classes: K♥ 7♥ with three wild sevens is four of a kind and also all hearts. Past
    // this test at least two ranks exist, so ranks[1] can be read.
    if (count[ranks[0]] == 5) {
        m.strength = S_FIVE;
        m.named = {ranks[0]};
    } else if (high >= 0 && flush) {
        m.strength = S_STRAIGHT_FLUSH;
        m.named = {high};
        m.royal = high == ACE;
        // Only the top of the straight counts in a tie. With its ace first in the order, the wheel
        // would beat a six-high straight; as {3} it loses to {4}.
        m.order = {high};
    } else if (count[ranks[0]] == 4) {
        m.strength = S_FOUR;
        m.named = {ranks[0]};
    } else if (count[ranks[0]] == 3 && count[ranks[1]] == 2) {
        m.strength = S_FULL;
        m.named = {ranks[0], ranks[1]};
    } else if (flush) {
        m.strength = S_FLUSH;
        m.named = {ranks[0]};
    } else if (high >= 0) {
        m.strength = S_STRAIGHT;
        m.named = {high};
        m.order = {high};
    } else if (count[ranks[0]] == 3) {
        m.strength = S_THREE;
        m.named = {ranks[0]};
    } else if (count[ranks[0]] == 2 && count[ranks[1]] == 2) {
        m.strength = S_TWO_PAIR;
        m.named = {ranks[0], ranks[1]};
    } else if (count[ranks[0]] == 2) {
        m.strength = S_PAIR;
        m.named = {ranks[0]};
    } else {
        m.strength = S_HIGH;
        m.named = {ranks[0]};
    }
    return m;
}

// A key the machine's table lacks pays 0, which is how two pairs at deuces wild or a low pair at
// jacks or better come out as no win.
int pays(Rules rules, int key) {
    for (const PayLine& line : payTable(rules))
        if (line.key == key) return line.pays;
    return 0;
}

// The result a made hand is under the machine's rules; `wild` says whether a wild card is in it.
Score scoreOf(Rules rules, const Made& m, bool wild) {
    Score s;
    std::vector<int> named = m.named;
    switch (m.strength) {
        case S_FIVE:
            s.key = FIVE_KIND;
            break;
        case S_STRAIGHT_FLUSH:
            s.key = !m.royal ? STRAIGHT_FLUSH : wild ? ROYAL_FLUSH_WITH_WILD : ROYAL_FLUSH;
            // A royal flush names no card, so its text is the key alone.
            if (m.royal) named.clear();
            break;
        case S_FOUR:
            s.key = FOUR_KIND;
            break;
        case S_FULL:
            s.key = FULL_HOUSE;
            break;
        case S_FLUSH:
            s.key = FLUSH;
            break;
        case S_STRAIGHT:
            s.key = STRAIGHT;
            break;
        case S_THREE:
            s.key = THREE_KIND;
            break;
        case S_TWO_PAIR:
            s.key = TWO_PAIR;
            break;
        case S_PAIR:
            // The same pair reads differently by machine: queens are "20" with no card at jacks or
            // better, but "2,QUEEN" at joker poker, where kings give "13,KING".
            if (rules == Rules::JacksOrBetter && m.named[0] >= JACK) {
                s.key = JACKS_OR_BETTER;
                named.clear();
            } else if (rules == Rules::JokerPoker && m.named[0] >= KING) {
                s.key = KINGS_OR_BETTER;
            } else {
                s.key = PAIR;
            }
            break;
        default:
            s.key = HIGH;
            break;
    }
    for (int r : named) s.cards.emplace_back(RANK_WORDS[r]);
    s.pays = pays(rules, s.key);
    return s;
}

// An empty code or an unknown rank letter reads as a two, and a missing suit as spades.
Card parse(const std::string& code) {
    const char* rank = code.empty() ? nullptr : std::strchr(RANKS, code[0]);
    Card c;
    c.rank = rank ? static_cast<int>(rank - RANKS) : 0;
    c.suit = code.size() > 1 ? code[1] : 'S';
    return c;
}

}  // namespace

const std::vector<PayLine>& payTable(Rules rules) {
    static const std::vector<PayLine> jacks{{ROYAL_FLUSH, "ROYAL_FLUSH", 800},
                                            {STRAIGHT_FLUSH, "STRAIGHT_FLUSH", 50},
                                            {FOUR_KIND, "FOUR_KIND", 25},
                                            {FULL_HOUSE, "FULL_HOUSE", 9},
                                            {FLUSH, "FLUSH", 6},
                                            {STRAIGHT, "STRAIGHT", 4},
                                            {THREE_KIND, "THREE_KIND", 3},
                                            {TWO_PAIR, "TWO_PAIR", 2},
                                            {JACKS_OR_BETTER, "JACKS_OR_BETTER", 1}};
    // Two pairs and pairs have no line here, so they pay nothing on this machine.
    static const std::vector<PayLine> deuces{{ROYAL_FLUSH, "ROYAL_FLUSH", 800},
                                             {FOUR_TWOS, "FOUR_TWOS", 200},
                                             {ROYAL_FLUSH_WITH_WILD, "ROYAL_FLUSH_WITH_WILD", 25},
                                             {FIVE_KIND, "FIVE_KIND", 15},
                                             {STRAIGHT_FLUSH, "STRAIGHT_FLUSH", 9},
                                             {FOUR_KIND, "FOUR_KIND", 5},
                                             {FULL_HOUSE, "FULL_HOUSE", 3},
                                             {FLUSH, "FLUSH", 2},
                                             {STRAIGHT, "STRAIGHT", 2},
                                             {THREE_KIND, "THREE_KIND", 1}};
    static const std::vector<PayLine> joker{{ROYAL_FLUSH, "ROYAL_FLUSH", 800},
                                            {FIVE_KIND, "FIVE_KIND", 200},
                                            {ROYAL_FLUSH_WITH_WILD, "ROYAL_FLUSH_WITH_WILD", 100},
                                            {STRAIGHT_FLUSH, "STRAIGHT_FLUSH", 50},
                                            {FOUR_KIND, "FOUR_KIND", 20},
                                            {FULL_HOUSE, "FULL_HOUSE", 7},
                                            {FLUSH, "FLUSH", 5},
                                            {STRAIGHT, "STRAIGHT", 3},
                                            {THREE_KIND, "THREE_KIND", 2},
                                            {TWO_PAIR, "TWO_PAIR", 1},
                                            {KINGS_OR_BETTER, "KINGS_OR_BETTER", 1}};
    return rules == Rules::DeucesWild ? deuces : rules == Rules::JokerPoker ? joker : jacks;
}

// The first line gets no bar before it: "11,ROYAL_FLUSH,800|9,STRAIGHT_FLUSH,50|..." at jacks or
// better.
std::string payTableText(Rules rules) {
    std::string text;
    for (const PayLine& line : payTable(rules))
        text += (text.empty() ? "" : "|") + std::to_string(line.key) + "," + line.name + "," +
                std::to_string(line.pays);
    return text;
}

// Four sevens read "8,SEVEN"; kings full of sevens read "7,KING,SEVEN".
std::string Score::text() const {
    std::string out = std::to_string(key);
    for (const std::string& c : cards) out += "," + c;
    return out;
}

// The hand must hold no more than five codes, the size of the array that each try fills.
Score score(Rules rules, const std::vector<std::string>& hand) {
    std::vector<Card> fixed;
    int wilds = 0;
    for (const std::string& code : hand) {
        const bool wild = rules == Rules::JokerPoker
                              ? code == "JK"
                              : rules == Rules::DeucesWild && !code.empty() && code[0] == '2';
        if (wild)
            ++wilds;
        else
            fixed.push_back(parse(code));
    }
    // This must come before the tries: scoreOf() never gives FOUR_TWOS, and four wild cards beside
    // an ace would come out as a royal flush with wilds, at 25 instead of 200. It also leaves at
    // most three wild deuces to try, 13 * 13 * 13 = 2197 hands.
    if (rules == Rules::DeucesWild && wilds == 4) return Score{FOUR_TWOS, {}, pays(rules, FOUR_TWOS)};
    // The wild cards take every rank; their suit is the one the other cards share, when they
    // share one (a flush), else any: no flush can be made then.
    const char suit =
        std::all_of(fixed.begin(), fixed.end(), [&](const Card& c) { return c.suit == fixed[0].suit; }) &&
                !fixed.empty()
            ? fixed[0].suit
            : SUITS[0];
    // With a strength of -1 to beat, the first try is always taken, even when it pays nothing.
    Score best;
    int bestStrength = -1;
    std::vector<int> bestOrder;
    // One rank for each wild card, stepped like the wheels of a counter: after {12, 0} comes {0,
    // 1}. Without wild cards the list is empty and the loop runs once.
    std::vector<int> ranks(static_cast<size_t>(wilds), 0);
    for (;;) {
        std::array<Card, 5> cards{};
        size_t i = 0;
        for (const Card& c : fixed) cards[i++] = c;
        for (int r : ranks) cards[i++] = Card{r, suit};
        const Made m = make(cards);
        const Score s = scoreOf(rules, m, wilds > 0);
        // Pay decides first, then strength, then the ranks in order. At deuces wild K 9 5 3 and a
        // 2 pay nothing whatever the 2 becomes; strength prefers a pair to a high card, and the
        // order prefers kings to nines, so the result is "2,KING".
        if (std::tie(s.pays, m.strength, m.order) > std::tie(best.pays, bestStrength, bestOrder)) {
            best = s;
            bestStrength = m.strength;
            bestOrder = m.order;
        }
        // The next choice of ranks for the wild cards.
        size_t w = 0;
        while (w < ranks.size() && ++ranks[w] == 13) ranks[w++] = 0;
        // Every wheel has turned back to 0, so all the choices have been tried.
        if (w == ranks.size()) break;
    }
    return best;
}

// Held sevens thus score "8,SEVEN" for 25 at jacks or better, "10,SEVEN" for 15 at deuces wild and
// "8,SEVEN" for 20 at joker poker.
std::vector<std::string> deck(Rules rules, int round) {
    // Dealt A♥ K♥ 7♣ 7♦ 9♦; the pair of sevens held draws 7♥ 7♠ and a third card: the 2♠ at
    // jacks or better (four sevens), the same 2♠ at deuces wild, where it is wild (five sevens),
    // and at joker poker the 9♠ and the joker (four sevens, the joker one of them).
    std::vector<std::string> head = {"AH", "KH", "7C", "7D", "9D", "7H", "7S", "2S"};
    if (rules == Rules::JokerPoker) head = {"AH", "KH", "7C", "7D", "9D", "7H", "9S", "JK"};
    std::vector<std::string> rest;
    for (const char* r = RANKS; *r; ++r)
        for (const char* s = SUITS; *s; ++s) {
            const std::string code{*r, *s};
            // Cards already in the head are left out, so that each card is in the deck once.
            if (std::find(head.begin(), head.end(), code) == head.end()) rest.push_back(code);
        }
    // The loops above make no joker, so it is added when the head lacks it. Joker poker's deck has
    // 53 cards, the others 52.
    if (rules == Rules::JokerPoker && std::find(head.begin(), head.end(), "JK") == head.end())
        rest.push_back("JK");
    // The product wraps at 32 bits. As the multiplier is odd, different rounds of one machine
    // still get different seeds. The order std::shuffle makes from a seed may differ between
    // standard libraries, so only the head can be relied on everywhere.
    std::mt19937 random(static_cast<uint32_t>(round) * 2654435761u + static_cast<uint32_t>(rules));
    std::shuffle(rest.begin(), rest.end(), random);
    head.insert(head.end(), rest.begin(), rest.end());
    return head;
}

}  // namespace sandbox::videopoker
