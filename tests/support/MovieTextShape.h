#pragma once
// The shape of the texts the casino, blackjack and cashier panels send their movies: how many
// ","-separated fields each command carries, and how many entries its lists hold. The tests and
// the fuzz targets check every text sent against it, so that no server value can add a field, an
// entry or a command of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace movieshape {

enum class Game { VIDEO_POKER, ROULETTE, CARIBBEAN_STUD, BLACKJACK, CASHIER };

inline std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

inline bool hasControl(std::string_view text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

// A text split into its command and what follows the command's blank (or its "," for the two
// blackjack jackpot texts, which have no blank).
struct Parsed {
    std::string_view command;
    std::optional<std::string_view> fields;
};

inline std::optional<Parsed> parse(std::string_view text) {
    constexpr std::string_view head = "game state ";
    if (text.substr(0, head.size()) != head) return std::nullopt;
    const std::string_view rest = text.substr(head.size());
    const size_t end = rest.find_first_of(" ,");
    if (end == std::string_view::npos) return Parsed{rest, std::nullopt};
    return Parsed{rest.substr(0, end), rest.substr(end + 1)};
}

// Exact numbers of fields that depend on what the server gave (blackjack's limits and jackpot).
struct Expected {
    int blackjackConstraints = -1;  // 2 to 6
    int blackjackJackpot = -1;      // 1 to 2
    // The blackjack table's pay rules (and the jackpot's) are the rest of their texts, with
    // commas of their own: where given, the text has at least its count of fields.
    bool blackjackRules = false;
    bool blackjackJackpotRules = false;
    int redealtHands = -1;  // video poker: the entries of "redeal"
    int winningBets = -1;   // roulette: the entries of the first bet list
    int losingBets = -1;
};

// The fields a command carries in `game`; -1 where the count is not fixed by the command alone
// (the texts whose one argument has its own structure: paytables, history, strategies).
inline int fieldsOf(Game game, std::string_view command, const Expected& e) {
    struct Row {
        std::string_view command;
        int fields;
    };
    static const Row shared[] = {
        {"currentPlayerBalance", 1}, {"gameId", 1},        {"currentState", 1},
        {"stateWalletBalance", 1},   {"movingServers", 0}, {"movedServers", 0},
    };
    static const Row videoPoker[] = {
        {"currentConstraints", 8}, {"currentBet", 2},         {"deal", 2},
        {"playerWinnings", 1},     {"doubleUpDealerCard", 1}, {"doubleUpRedealtHand", 2},
    };
    static const Row roulette[] = {{"currentConstraints", 6}, {"spinResult", 5}, {"prevSpinResult", 5}};
    static const Row caribbean[] = {
        {"currentConstraints", 7},    {"playerAnteDetails", 2}, {"deal", 4}, {"bet", 5}, {"fold", 4},
        {"currentJackpotBalance", 1},
    };
    static const Row blackjack[] = {
        {"currentPlayerBalance", 1},  {"gameId", 1},
        {"currentState", 1},          {"replay", 0},
        {"checkForBlackjack", 0},     {"dealerHand", 4},
        {"handDescription", 7},       {"splitHand", 1},
        {"currentPlayerWinnings", 2}, {"insuranceWinnings", 1},
        {"currentInsurance", 2},      {"currentJackpotBalance", 1},
        {"stateWalletBalance", 1},    {"movingServers", 0},
        {"movedServers", 0},
    };
    auto find = [command](const auto& rows) -> std::optional<int> {
        for (const auto& row : rows)
            if (row.command == command) return row.fields;
        return std::nullopt;
    };
    switch (game) {
        case Game::VIDEO_POKER:
            if (auto f = find(videoPoker)) return *f;
            break;
        case Game::ROULETTE:
            if (auto f = find(roulette)) return *f;
            break;
        case Game::CARIBBEAN_STUD:
            if (auto f = find(caribbean)) return *f;
            break;
        case Game::BLACKJACK:
            if (command == "currentConstraints") return e.blackjackConstraints;
            if (command == "currentJackpot") return e.blackjackJackpot;
            if (auto f = find(blackjack)) return *f;
            return -1;
        case Game::CASHIER:
            return -1;
    }
    if (auto f = find(shared)) return *f;
    return -1;
}

// Why the text is not of its command's shape; empty when it is.
inline std::string fault(Game game, std::string_view text, const Expected& e = {}) {
    const std::string shown(text);
    if (hasControl(text)) return "control character in: " + shown;
    // The tables' refusals: "game error " and the function and reason codes, the client's own words.
    if (text.substr(0, 11) == "game error ") return {};
    const auto parsed = parse(text);
    if (!parsed) return "not a game state text: " + shown;
    const std::string_view command = parsed->command;
    const bool ownStructure = command == "gamePaytable" || command == "jackpotPaytable" ||
                              command == "spinHistory" || command == "url" || command == "setDefault" ||
                              command == "loadStrategy" || command == "loadAutoPlayOptions" ||
                              command == "winningResultTypes" || command == "mute";
    if (ownStructure) return {};
    const auto fields = parsed->fields ? split(*parsed->fields, ',') : std::vector<std::string_view>{};
    // A game's line in the cashier is parted by "|" alone: a "," or "%" of a name parts nothing.
    if (game == Game::CASHIER && command == "stateGameBalance")
        return split(parsed->fields.value_or(""), '|').size() == 5 ? std::string()
                                                                   : "game line entries in: " + shown;
    // Blackjack's balance is its text's one argument, as the server wrote it ("1,234.50").
    if (game == Game::BLACKJACK && command == "currentPlayerBalance") return {};
    // The server's actions list runs to the end of its text in the form the server gives it; at
    // blackjack the hand's number comes first, which no value may split.
    if (command == "currentPlayerActions") {
        if (game != Game::BLACKJACK || !parsed->fields || fields.size() >= 2) return {};
        return "no hand before the actions in: " + shown;
    }
    const int expected = fieldsOf(game, command, e);
    const bool restFollows =
        game == Game::BLACKJACK && ((command == "currentConstraints" && e.blackjackRules) ||
                                    (command == "currentJackpot" && e.blackjackJackpotRules));
    // A "%" would open free text; only the rest that closes a text (pay rules, "100%") may hold one.
    std::string_view checked = text;
    if (restFollows && expected > 0 && static_cast<int>(fields.size()) >= expected)
        checked = text.substr(
            0, static_cast<size_t>(fields[static_cast<size_t>(expected - 1)].data() - text.data()));
    if (checked.find('%') != std::string_view::npos) return "a \"%\" in: " + shown;
    if (command == "redeal") {
        if (parsed->fields.value_or("").empty())
            return e.redealtHands > 0 ? "no redealt hands in: " + shown : std::string();
        const auto entries = split(*parsed->fields, '#');
        if (e.redealtHands >= 0 && static_cast<int>(entries.size()) != e.redealtHands)
            return "redealt hands " + std::to_string(entries.size()) + " in: " + shown;
        for (auto entry : entries)
            if (split(entry, ',').size() != 3) return "a redealt hand of other than 3 fields in: " + shown;
        return {};
    }
    if (expected < 0) return "unknown command in: " + shown;
    const int count = expected == 0 && !parsed->fields ? 0 : static_cast<int>(fields.size());
    if (restFollows ? count < expected : count != expected)
        return std::to_string(count) + " fields for " + std::to_string(expected) + " in: " + shown;
    if (game == Game::ROULETTE && (command == "spinResult" || command == "prevSpinResult")) {
        // One empty (or refused) bet and no bet read alike: an empty list stands for either.
        auto fits = [](std::string_view list, int bets) {
            if (bets < 0) return true;
            if (list.empty()) return bets <= 1;
            return static_cast<int>(split(list, '|').size()) == bets;
        };
        if (!fits(fields[2], e.winningBets)) return "winning bets in: " + shown;
        if (!fits(fields[3], e.losingBets)) return "losing bets in: " + shown;
    }
    return {};
}

// A probe as a test's message shows it: control characters as "\xNN".
inline std::string printableProbe(std::string_view value) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The values the probes used: each separator of the movie's texts, and control characters.
inline const std::vector<std::string>& probeValues() {
    static const std::vector<std::string> values = {
        "G1,EXTRA",     "RED|BLACK",   "AH,KH#QS", "50%", "A\nB", std::string("A\0B", 3),
        "x,spinResult", "a\r|b,c#d%e",
    };
    return values;
}

}  // namespace movieshape
