#include "SandboxLobby.h"

#include <vector>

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
        {"1001", "1", "Harbour Lights", "", "R", "0", "0", "0.50", "1.00", "7", "9", "0", "12.40", "38", "72",
         "N", "1", "1.00"},
        {"1002", "1", "Copper Kettle", "", "R", "0", "0", "1.00", "2.00", "9", "9", "3", "31.75", "44", "65",
         "P", "1", "2.00"},
        {"1003", "2", "Lantern Row", "", "P", "0", "0", "5.00", "10.00", "4", "6", "0", "150.00", "51", "88",
         "F", "1", "20.00"},
        {"1004", "2", "Quiet Orchard", "P", "R", "0", "0", "0.05", "0.10", "2", "6", "0", "1.10", "29", "91",
         "N", "2", "0.10"},
        {"1005", "3", "North Pier", "", "R", "0.25", "0.50", "0", "2.00", "5", "8", "1", "18.20", "0", "54",
         "F", "5", "4.00"},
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

testsupport::GameListServer::Reply SandboxLobby::answer(const testsupport::GameListServer::Request& request) {
    // Q | id | code | session | params... | items
    const std::vector<std::string>& f = request.fields;
    const std::string code = f.size() > 2 ? f[2] : "";
    if (code == "P" || code == "AA") {
        const std::string& items = f.empty() ? std::string() : f.back();
        return withData(items.find("Tournament") != std::string::npos ? tournaments() : ringGames());
    }
    if (code == "D") return withData(players());
    if (code == "Y") return withData(std::to_string(ONLINE_PLAYERS));
    if (code == "O") return withData("1|1|ticker|Welcome to the sandbox site|0||5000|1");
    // The player's games: one tournament he is registered for, not yet at a table.
    if (code == "C") return withData("1|0|4|1|Sunday Sandbox|Registering|77001|2001");
    if (code == "AC" || code == "AD") return withData("0");
    return nothingToList();
}

}  // namespace sandbox
