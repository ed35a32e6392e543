#include "SandboxLobby.h"

#include <atomic>
#include <sstream>
#include <vector>

#include "SandboxBackgammon.h"

namespace sandbox {

namespace {

std::string join(const std::vector<std::vector<std::string>>& records) {
    // Field 0 is a header that the client does not read.
    std::string text = "sandbox";
    for (const auto& record : records)
        for (const auto& field : record) text += "|" + field;
    return text;
}

testsupport::GameListServer::Reply withData(std::string data) {
    testsupport::GameListServer::Reply r;
    r.result = "0";
    r.compressed = data.size() > 256;
    r.data = std::move(data);
    return r;
}

testsupport::GameListServer::Reply nothingToList() {
    testsupport::GameListServer::Reply r;
    r.result = "3";
    r.hasData = false;
    return r;
}

}  // namespace

std::string SandboxLobby::ringGames() {
    // instance, server, name, private, money, ante, bring-in, small blind, big blind, seated,
    // seats, waiting, average pot, players per flop, hands per hour, limit, game type, max bet
    return join({
        {"1001", "1", "Harbour Lights", "O", "R", "0", "0", "0.50", "1.00", "7", "9", "0", "12.40", "38",
         "72", "N", "1", "1.00"},
        {"1002", "1", "Copper Kettle", "O", "R", "0", "0", "1.00", "2.00", "9", "9", "3", "31.75", "44", "65",
         "P", "1", "2.00"},
        {"1003", "2", "Lantern Row", "O", "P", "0", "0", "5.00", "10.00", "4", "6", "0", "150.00", "51", "88",
         "F", "1", "20.00"},
        {"1004", "2", "Quiet Orchard", "P", "R", "0", "0", "0.05", "0.10", "2", "6", "0", "1.10", "29", "91",
         "N", "2", "0.10"},
        {"1005", "3", "North Pier", "O", "R", "0", "0", "1.00", "2.00", "5", "8", "1", "18.20", "0", "54",
         "F", "2", "4.00"},
    });
}

std::string SandboxLobby::tournaments() {
    // instance, server, number, name, private, buy-in, fee, -, flag, flag, -, flag, registered, -,
    // seats, status, money, start time, limit, registration delay, game type
    return join({
        {"2001", "4", "77001", "Sunday Sandbox", "",  "10.00",          "1.00", "",  "N", "N", "", "N",
         "58",   "",  "500",   "Registering",    "R", "20261220180000", "N",    "0", "1"},
        {"2002", "4", "77002", "Night Owl Freeroll", "",  "0.00",           "0.00", "",  "N", "N", "", "N",
         "212",  "",  "1000",  "Registering",        "P", "20261215230000", "N",    "0", "1"},
        {"2003", "5", "77003", "Pot Limit Turbo", "",  "5.00",           "0.50", "",  "N", "N", "", "N",
         "9",    "",  "9",     "In Progress",     "R", "20261214100000", "P",    "0", "2"},
    });
}

std::string SandboxLobby::players() {
    // lead, nickname, waiting position, chips, status, note
    return join({
        {"1", "RiverRat", "0", "104.50", "P", ""},
        {"1", "QuietAce", "0", "87.00", "P", ""},
        {"1", "BlueHeron", "0", "212.25", "P", ""},
        {"1", "LateFold", "1", "0", "A", ""},
    });
}

namespace {

// One ring game: instance, server, name, privacy ("O" open, "P" private), money ("R" real, "P" play),
// blinds, seated and seats, limit and game type, and the largest bet (a fixed-limit table's big
// bet; the big blind unless given); the statistics are made up from the instance.
std::vector<std::string> ring(int instance, const std::string& name, const std::string& privacy,
                              const std::string& money, const std::string& small, const std::string& big,
                              int seated, int seats, const std::string& limit, int gameType,
                              const std::string& maxBet = "") {
    return {std::to_string(instance),
            std::to_string(1 + instance % 3),
            name,
            privacy,
            money,
            "0",
            "0",
            small,
            big,
            std::to_string(seated),
            std::to_string(seats),
            std::to_string(instance % 4),
            std::to_string(instance % 97) + ".25",
            std::to_string(20 + instance % 50),
            std::to_string(40 + instance % 60),
            limit,
            std::to_string(gameType),
            maxBet.empty() ? big : maxBet};
}

}  // namespace

std::string SandboxLobby::ringGames(const std::string& category) {
    if (category == "Texas Holdem No Limit") return ringGames();
    if (category == "Texas Holdem Pot Limit")
        return join({ring(1101, "Salt Marsh", "O", "R", "0.25", "0.50", 5, 9, "P", 2),
                     // The quick start's table: a seat there stays free for the player.
                     ring(1102, "Gull Rock", "O", "P", "1.00", "2.00", 5, 9, "P", 1)});
    if (category == "Texas Holdem Fixed Limit")
        return join({ring(1201, "Tide Mill", "O", "R", "2.00", "4.00", 6, 10, "F", 2, "8.00"),
                     ring(1202, "Ferry Steps", "P", "R", "5.00", "10.00", 3, 10, "F", 2, "20.00")});
    if (category == "Omaha")
        return join({ring(1301, "Kelp Bed", "O", "R", "0.50", "1.00", 4, 6, "P", 9),
                     ring(1302, "Signal Hill", "O", "P", "2.00", "4.00", 6, 6, "P", 8)});
    if (category == "Custom")
        return join({ring(2301, "Sandbox Club", "P", "P", "0.10", "0.20", 2, 6, "N", 1)});
    // The sandbox's dealer deals hold'em and Omaha for the high hand only: it lists no table of a
    // game it cannot deal (the split pots of the hi-lo games, stud's up cards, the draws).
    return join({});
}

std::string SandboxLobby::sitAndGos() {
    return join({
        {"3001", "4", "78001", "Heads Up Dash", "",  "5.00", "0.25", "",  "N", "N", "", "N",
         "1",    "",  "2",     "Registering",   "R", "",     "N",    "0", "1"},
        {"3002", "4", "78002", "Nine Seat Turbo", "",  "10.00", "1.00", "",  "N", "N", "", "N",
         "9",    "",  "9",     "In Progress",     "R", "",      "P",    "0", "9"},
        {"3003", "5", "78003", "Free Six",    "",  "0.00", "0.00", "",  "N", "N", "", "N",
         "2",    "",  "6",     "Registering", "P", "",     "N",    "0", "1"},
    });
}

namespace {

std::atomic<SandboxLobby::RegisteredCounter> registeredCounter{nullptr};
std::atomic<SandboxLobby::PlayerReader> playerReader{nullptr};

// A listing with each record of `stride` fields after the header handed to `edit`, which may
// change its fields.
template <typename Edit>
std::string relisted(const std::string& listing, size_t stride, Edit edit) {
    std::vector<std::string> fields;
    std::istringstream in(listing);
    for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
    for (size_t i = 1; i + stride <= fields.size(); i += stride) edit(&fields[i]);
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? "|" : "") + fields[i];
    return text;
}

}  // namespace

void SandboxLobby::countRegisteredWith(RegisteredCounter counter) {
    registeredCounter = counter;
}

void SandboxLobby::readPlayersWith(PlayerReader reader) {
    playerReader = reader;
}

std::string SandboxLobby::sitAndGosNow() {
    const RegisteredCounter counter = registeredCounter;
    if (!counter) return sitAndGos();
    // Records of 21 fields; the registered players are field 12.
    return relisted(sitAndGos(), 21, [counter](std::string* record) {
        record[12] = std::to_string(counter(std::atoll(record[0].c_str()), std::atoi(record[12].c_str())));
    });
}

std::string SandboxLobby::ringGamesNow(const std::string& category) {
    const PlayerReader reader = playerReader;
    if (!reader) return ringGames(category);
    // Records of 18 fields; the seated players are field 9, those waiting field 11.
    return relisted(ringGames(category), 18, [reader](std::string* record) {
        const auto players = reader(std::atoll(record[0].c_str()));
        if (!players) return;
        int seated = 0, waiting = 0;
        for (const TablePlayer& p : *players) ++(p.waitingPlace > 0 ? waiting : seated);
        record[9] = std::to_string(seated);
        record[11] = std::to_string(waiting);
    });
}

std::string SandboxLobby::playersNow(int64_t id) {
    const PlayerReader reader = playerReader;
    const auto players = reader ? reader(id) : std::nullopt;
    if (!players) return SandboxLobby::players();
    // lead, nickname, waiting place, chips, status ("P" seated, "A" waiting), note
    std::vector<std::vector<std::string>> records;
    for (const TablePlayer& p : *players)
        records.push_back({"1", p.name, std::to_string(p.waitingPlace), p.waitingPlace > 0 ? "0" : p.chips,
                           p.waitingPlace > 0 ? "A" : "P", ""});
    return join(records);
}

std::string SandboxLobby::backgammonGames() {
    // instance, server, -, player 1, score 1, player 2, score 2, real money, privacy, stake, limit,
    // lowest rank, highest rank, match length, status
    return join({
        {"4001", "6", "", "DoubleSix", "2", "BearOff", "1", "true", "O", "5.00", "20.00", "0", "0", "7",
         "In Progress"},
        {"4002", "6", "", SandboxBackgammon::OPPONENT, "0", "", "0", "false", "O", "1.00", "4.00", "0",
         "1500", "5", "Registering"},
    });
}

testsupport::GameListServer::Reply SandboxLobby::answer(const testsupport::GameListServer::Request& request) {
    // Q | id | code | session | params... | items
    const std::vector<std::string>& f = request.fields;
    const std::string code = f.size() > 2 ? f[2] : "";
    if (code == "P" || code == "AA") {
        const std::string& text = request.text;
        if (text.find("Tournament SitNGo") != std::string::npos) return withData(sitAndGosNow());
        if (text.find("Tournament") != std::string::npos) return withData(tournaments());
        // Every ring-game category the request names, in the order of the catalogue.
        static const char* categories[] = {"Texas Holdem No Limit",
                                           "Texas Holdem Pot Limit",
                                           "Texas Holdem Fixed Limit",
                                           "Omaha HiLo",
                                           "Omaha",
                                           "Seven Card Stud HiLo",
                                           "Seven Card Stud",
                                           "Razz",
                                           "Five Card Stud",
                                           "Five Card Draw",
                                           "Badugi",
                                           "Mixed",
                                           "Custom"};
        std::string listing = "sandbox";
        std::string remaining = text;
        for (const char* category : categories) {
            const size_t at = remaining.find(category);
            if (at == std::string::npos) continue;
            // "Omaha HiLo" also holds "Omaha": each name is taken once.
            remaining.replace(at, std::string(category).size(),
                              std::string(std::string(category).size(), '#'));
            const std::string records = ringGamesNow(category);
            listing += records.substr(std::string("sandbox").size());
        }
        return withData(listing);
    }
    if (code == "Z") return withData(backgammonGames());
    if (code == "D") return withData(playersNow(f.size() > 4 ? std::atoll(f[4].c_str()) : 0));
    if (code == "Y") return withData(std::to_string(ONLINE_PLAYERS));
    // The news: a site's words may hold the ticker's own "~" (one item all the same).
    if (code == "O")
        return withData(
            "2|1|ticker|Welcome to the sandbox site|0||5000|1|"
            "2|ticker|Sunday Million ~ $1,000,000 guaranteed|0||5000|1");
    // The player's games: the lists alone know of none (the site's record of them answers first).
    if (code == "C") return withData("0");
    if (code == "AC" || code == "AD") return withData("0");
    return nothingToList();
}

}  // namespace sandbox
