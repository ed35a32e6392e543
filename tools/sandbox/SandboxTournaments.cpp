/*
 * Answers tournament detail and level queries and takes registrations, from fixed data and from
 * the sit-and-gos in play. Listing requests go through listing() to details() or levels();
 * details() builds one flat record in which a field's meaning is its position, 53 fields followed
 * by a counted block of tables and a counted block of players. Registrations come in through
 * answer() and sit in a process-wide set behind a lock. That set does not feed the details, so
 * registering leaves the listed player counts as they are.
 */
#include "SandboxTournaments.h"

#include <mutex>
#include <set>

#include "SandboxLobby.h"
#include "SandboxPokerTables.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/xml/XMLParser.h"
#include "support/TestRouter.h"

namespace sandbox {

namespace {

using namespace gaming::client;
using Reply = testsupport::GameListServer::Reply;

// Empty fields keep their place: "a", "" and "b" give "a||b". Nothing is escaped, so a field must
// not contain the separator itself.
std::string join(const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "|" : "") + fields[i];
    return out;
}

Reply withData(std::string data) {
    Reply r;
    r.result = "0";
    // The size has to be read before the text is moved away on the next line. Exactly 256
    // characters still counts as short.
    r.compressed = data.size() > 256;
    r.data = std::move(data);
    return r;
}

// The 53 detail fields of a tournament, in listing order.
std::vector<std::string> detailFields(int64_t id, int32_t server, int64_t number, const std::string& name,
                                      bool playing) {
    // details() overwrites entries by index, counted from 0, so a field added or removed here
    // shifts every f[...] after it. For example, f[18] is "9" or "58" and f[24] is "Closed" or
    // "Registering".
    return {std::to_string(id),
            std::to_string(server),
            std::to_string(number),
            "9",
            "23",
            name,
            playing ? "Fast blinds, pot limit" : "The weekly sandbox tournament",
            playing ? "5.00" : "10.00",
            playing ? "0.50" : "1.00",
            "",
            "N",
            "N",
            "N",
            "N",
            "N",
            playing ? "P" : "N",
            "N",
            "N",
            playing ? "9" : "58",
            playing ? "2" : "0",
            "0",
            playing ? "2" : "10",
            playing ? "9" : "500",
            "0",
            playing ? "Closed" : "Registering",
            playing ? "1^$30.00^^$0#2^$15.00^^$0" : "1^$500.00^^$0#2^$300.00^Seat^$50.00#3^$0^Ticket^$0",
            playing ? "45.00" : "1000.00",
            playing ? "" : "20261201120000",
            playing ? "" : "20261220175500",
            playing ? "" : "20261220180000",
            playing ? "Level 3" : "",
            playing ? "Level 4" : "",
            "",
            playing ? "20261214110000" : "",
            "",
            "1",
            "1500",
            "10.00",
            "-1",
            "1000",
            "10.00",
            "0",
            "0",
            "R",
            playing ? "N" : "Y",
            playing ? "In Progress" : "Registering",
            playing ? "10 Hands" : "20 Minutes",
            std::to_string(SandboxTournaments::LEVEL_STRUCTURE),
            "5.00",
            "0",
            playing ? "4 Hands" : "",
            "5",
            "60"};
}

// Guards the set below, which every caller in the process shares.
std::mutex registrationLock;
// Being a set, it holds a tournament once however often it is registered for.
std::set<int64_t> registeredFor;

// Copies the request's id, instance and server into the reply so that the client can match the
// two; the session is the test router's fixed one.
std::shared_ptr<Message> toClient(FunctionNameEnum function, const Message& request) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, function);
    m->setId(request.getId());
    m->setInstanceId(request.getInstanceId());
    m->setServerId(request.getServerId());
    m->setSessionId(testsupport::TestRouter::SESSION_ID);
    return m;
}

}  // namespace

// Tries the sit-and-gos first, then the two fixed tournaments. An unknown id gives an empty text,
// which listing() turns into no reply.
std::string SandboxTournaments::details(int64_t instanceId) {
    if (const auto* g = SandboxPokerTables::sitAndGo(instanceId)) {
        // The lobby's record of the sit-and-go gives its registered players.
        std::string registered = "0";
        const std::string listing = SandboxLobby::sitAndGosNow();
        // The separators on both sides keep id 12 from matching inside 5123. When the id is not
        // found, the count stays "0".
        const std::string id = "|" + std::to_string(instanceId) + "|";
        if (const size_t at = listing.find(id); at != std::string::npos) {
            // Starts on the id itself; each round moves to the start of the next field, so twelve
            // rounds reach the twelfth field after the id, which is then cut at its closing
            // separator.
            size_t from = at + 1;
            for (int i = 0; i < 12 && from != std::string::npos; ++i) from = listing.find('|', from) + 1;
            registered = listing.substr(from, listing.find('|', from) - from);
        }
        using gaming::client::GameType;
        // The table's game type may be the real or the play money id, so both are compared.
        // Whatever is not Omaha is listed as Hold'em.
        const bool omaha = g->gameType == GameType::OMAHA.getRealMoneyGameTypeId() ||
                           g->gameType == GameType::OMAHA.getPlayMoneyGameTypeId();
        const GameType& type = omaha ? GameType::OMAHA_MTT : GameType::TEXAS_HOLDEM_MTT;
        const int32_t typeId = g->realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
        // Starts from the fixed record of a tournament not yet playing; the assignments below
        // replace by position what differs for a sit-and-go.
        std::vector<std::string> f = detailFields(g->id, g->server, g->number, g->name, false);
        const std::string status = g->registering ? "Registering" : "In Progress";
        std::string prizes;
        holdem::Cents pool = 0;
        const auto byPlace = g->prizes();
        // The first entry is first place, hence the i + 1. Prizes of 30.00 and 15.00 give
        // "1^$30.00^^$0#2^$15.00^^$0", and the pool, summed from the same amounts, 45.00.
        for (size_t i = 0; i < byPlace.size(); ++i) {
            prizes += (prizes.empty() ? "" : "#") + std::to_string(i + 1) + "^$" + holdem::money(byPlace[i]) +
                      "^^$0";
            pool += byPlace[i];
        }
        f[3] = std::to_string(typeId);
        f[4] = std::to_string(typeId);
        f[6] = "Starts when " + std::to_string(g->seats) + " players have registered";
        f[7] = holdem::money(g->buyIn);
        f[8] = holdem::money(g->fee);
        f[15] = g->limit;
        f[18] = registered;
        // Before it starts, every one registered is still in.
        f[19] = registered;
        f[21] = std::to_string(g->seats);
        f[22] = std::to_string(g->seats);
        f[24] = status;
        f[25] = prizes;
        f[26] = holdem::money(pool);
        f[27] = f[28] = f[29] = "";
        // No rebuys or add-ons: everyone plays the chips he started with.
        f[35] = f[38] = f[41] = f[42] = "0";
        f[36] = f[37] = f[39] = f[40] = "";
        f[43] = g->realMoney ? "R" : "P";
        f[44] = "N";
        f[45] = status;
        f[46] = std::to_string(5) + " Hands";
        const auto table = SandboxPokerTables::tableInPlay(g->id);
        if (!table) {
            // The record still needs both counts: no tables and no players.
            f.insert(f.end(), {"0", "0"});
            return join(f);
        }
        // A table in play outweighs the registering flag, so both status fields set above are
        // corrected here.
        if (g->registering) f[24] = f[45] = "In Progress";
        // At its table every seat was taken; those still in are those seated.
        f[18] = std::to_string(g->seats);
        // Replaces the number still in, which until now equalled the number registered.
        f[19] = std::to_string(table->seated.size());
        f[30] = "Level " + std::to_string(table->level);
        f[31] = "Level " + std::to_string(table->level + 1);
        // Its one table: instance, server, game type, table number, -, tournament, players, and the
        // average, largest and smallest stack.
        const std::string tournament = std::to_string(g->id);
        const std::string number = std::to_string(g->number);
        // A low of 0 stands for no stack seen yet: with 1500.00 and then 900.00 it becomes
        // 1500.00, then 900.00. Starting std::min from 0 would leave it at 0.
        holdem::Cents total = 0, high = 0, low = 0;
        for (const auto& p : table->seated) {
            total += p.chips;
            high = std::max(high, p.chips);
            low = low == 0 ? p.chips : std::min(low, p.chips);
        }
        // May be 0 when nobody is seated, so the average below is divided only after a check.
        const auto seated = static_cast<holdem::Cents>(table->seated.size());
        f.insert(f.end(),
                 {"1", std::to_string(table->id), std::to_string(table->server),
                  std::to_string(table->gameType), "1", "", tournament, std::to_string(seated),
                  holdem::money(seated ? total / seated : 0), holdem::money(high), holdem::money(low)});
        // Its players and those out: tournament, number, nickname, table, seat, chips, place,
        // winnings, coupon, refund.
        f.push_back(std::to_string(table->seated.size() + table->places.size()));
        // Every row, here and in the next loop, has ten fields, and the two loops together must
        // add as many rows as the count pushed just before. Those seated have place "0".
        for (const auto& p : table->seated)
            f.insert(f.end(), {tournament, number, p.name, "1", std::to_string(p.seat),
                               holdem::money(p.chips), "0", "", "", "N"});
        // Those out have "0" for table, seat and chips and carry a place instead; the winnings
        // stay empty when there was no prize.
        for (const auto& p : table->places)
            f.insert(f.end(), {tournament, number, p.name, "0", "0", "0", std::to_string(p.place),
                               p.prize > 0 ? holdem::money(p.prize) : "", "", "N"});
        return join(f);
    }
    if (instanceId == REGISTERING_ID) {
        std::vector<std::string> f =
            detailFields(REGISTERING_ID, REGISTERING_SERVER, REGISTERING_NUMBER, "Sunday Sandbox", false);
        // No tables and no players are listed, so the two counts end the record.
        f.insert(f.end(), {"0", "0"});
        return join(f);
    }
    if (instanceId == PLAYING_ID) {
        std::vector<std::string> f =
            detailFields(PLAYING_ID, PLAYING_SERVER, PLAYING_NUMBER, "Pot Limit Turbo", true);
        // Below, the line breaks do not follow the rows. After the leading "2" come two tables of
        // ten fields each, and after the leading "3" three players of ten fields each; a field
        // added to one row must be added to all of its kind.
        const std::string tournament = std::to_string(PLAYING_ID);
        const std::string number = std::to_string(PLAYING_NUMBER);
        // Two tables: instance, server, game type, table number, -, tournament, players, stacks.
        f.insert(f.end(), {"2",        std::to_string(PLAYING_TABLE_1),
                           "5",        "23",
                           "1",        "",
                           tournament, "1",
                           "1500.00",  "1500.00",
                           "1500.00",  std::to_string(PLAYING_TABLE_2),
                           "5",        "23",
                           "2",        "",
                           tournament, "1",
                           "2250.50",  "2250.50",
                           "2250.50"});
        // Two players and one result: tournament, number, nickname, table, seat, chips, place,
        // winnings, coupon, refund.
        f.insert(f.end(), {"3",       tournament, number, "Gull",     "1",    "4",        "1500.00", "0",
                           "",        "",         "N",    tournament, number, "Kestrel",  "2",       "6",
                           "2250.50", "0",        "",     "",         "N",    tournament, number,    "Heron",
                           "0",       "0",        "0",    "3",        "4.00", "Ticket",   "N"});
        return join(f);
    }
    return "";
}

std::vector<int64_t> SandboxTournaments::registrations() {
    // The copy is made under the lock, and the ids come out in ascending order.
    std::lock_guard g(registrationLock);
    return {registeredFor.begin(), registeredFor.end()};
}

void SandboxTournaments::forgetRegistrations() {
    // Empties the set for the whole process, so registrations made through any other caller go
    // too.
    std::lock_guard g(registrationLock);
    registeredFor.clear();
}

std::string SandboxTournaments::levels() {
    // Levels are joined by "#" and their fields by "^". The blinds, 10/20, 15/30 and 25/50, match
    // those SandboxTournamentTable sends for levels 1 to 3, and the two should change together.
    return "1^10^20^0^0^0^0^0#2^15^30^0^0^0^0^0#3^25^50^5^0^0^0^0";
}

std::optional<Reply> SandboxTournaments::listing(const testsupport::GameListServer::Request& request) {
    // Q | id | code | session | params...
    const std::vector<std::string>& f = request.fields;
    // A request too short to have a code gets an empty one, which matches neither case below.
    const std::string code = f.size() > 2 ? f[2] : "";
    if (code == "S" && f.size() > 4) {
        // The size check above is what allows f[4] to be read. Text that is not a number turns
        // into 0 and is looked up like any other id.
        const std::string text = details(std::atoll(f[4].c_str()));
        if (text.empty()) return std::nullopt;
        return withData(text);
    }
    // Takes no notice of the parameters: the same levels go out for every structure asked for.
    if (code == "W") return withData(levels());
    return std::nullopt;
}

std::optional<std::vector<std::string>> SandboxTournaments::answer(const Message& request) {
    const auto function = request.getFunctionName();
    // A request without a function name differs from both and leaves here too, so the function can
    // be dereferenced further down.
    if (function != FunctionNameEnum::REGISTER && function != FunctionNameEnum::DEREGISTER)
        return std::nullopt;
    // The sit-and-gos' tables take their own players (SandboxPokerTables).
    if (SandboxPokerTables::sitAndGo(request.getInstanceId())) return std::nullopt;
    {
        // The lock covers just the change of the set, not the building of the reply. Registering
        // twice, or deregistering without a registration, changes nothing and is still answered
        // with success.
        std::lock_guard g(registrationLock);
        if (function == FunctionNameEnum::REGISTER)
            registeredFor.insert(request.getInstanceId());
        else
            registeredFor.erase(request.getInstanceId());
    }
    auto r = toClient(*function, request);
    // A reference into the reply itself, so the arguments added below go out in this order:
    // result, number, name.
    auto& args = r->getFunction()->getArgument();
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    args.push_back(result);
    // Every id other than the playing tournament's is answered with the number and name of the
    // registering one.
    const int64_t number = request.getInstanceId() == PLAYING_ID ? PLAYING_NUMBER : REGISTERING_NUMBER;
    args.push_back(Argument::data(ArgumentNameEnum::GAME_NUMBER, std::to_string(number)));
    args.push_back(Argument::data(ArgumentNameEnum::GAME_NAME, request.getInstanceId() == PLAYING_ID
                                                                   ? "Pot Limit Turbo"
                                                                   : "Sunday Sandbox"));
    return std::vector<std::string>{XMLParser::marshal(*r)};
}

}  // namespace sandbox
