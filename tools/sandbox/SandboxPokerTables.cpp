#include "SandboxPokerTables.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "SandboxCashier.h"
#include "SandboxLobby.h"
#include "SandboxMessages.h"
#include "SandboxWaitlist.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using namespace holdem;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using Clock = std::chrono::steady_clock;

namespace {

std::mutex settingsLock;
SandboxPokerTables::Settings settings;

SandboxPokerTables::Settings currentSettings() {
    std::lock_guard g(settingsLock);
    return settings;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, separator)) out.push_back(item);
    if (!text.empty() && text.back() == separator) out.emplace_back();
    return out;
}

constexpr const char* BOT_NAMES[] = {"Alice", "Bob",   "Gull",  "Heron",  "Dove",
                                     "Wren",  "Finch", "Robin", "Kestrel"};

std::string cardText(const std::vector<Card>& cards) {
    std::string out;
    for (const Card& c : cards) out += (out.empty() ? "" : ",") + c.text();
    return out;
}

C streetCode(Street s) {
    switch (s) {
        case Street::Preflop:
            return C::PREFLOP;
        case Street::Flop:
            return C::FLOP;
        case Street::Turn:
            return C::TURN;
        case Street::River:
            return C::RIVER;
        default:
            return C::SHOWDOWN;
    }
}

// A description of the hole cards as the table codes it: the highest pair, or the high card.
std::string holeCode(const std::vector<Card>& cards) {
    static const char* names[] = {"TWO",  "THREE", "FOUR", "FIVE",  "SIX",  "SEVEN", "EIGHT",
                                  "NINE", "TEN",   "JACK", "QUEEN", "KING", "ACE"};
    if (cards.empty()) return {};
    int pair = 0, high = 0;
    for (size_t a = 0; a < cards.size(); ++a) {
        high = std::max(high, cards[a].rank);
        for (size_t b = a + 1; b < cards.size(); ++b)
            if (cards[a].rank == cards[b].rank) pair = std::max(pair, cards[a].rank);
    }
    if (pair) return std::string("2,") + names[pair - 2];
    return std::string("1,") + names[high - 2];
}

// The game types whose tables deal Omaha: four hole cards.
bool isOmaha(int gameType) {
    for (const GameType* t : {&GameType::OMAHA, &GameType::OMAHA_MTT})
        if (gameType == t->getRealMoneyGameTypeId() || gameType == t->getPlayMoneyGameTypeId()) return true;
    return false;
}

Rules rulesOf(const std::string& limit, int gameType) {
    return Rules{Rules::limitOf(limit), isOmaha(gameType) ? 4 : 2};
}

gaming::client::Decimal decimal(Cents amount) {
    return CurrencyUtils::create(money(amount));
}

// A sit-and-go's blinds by level, in chips: the big blind; the small one is half of it.
constexpr Cents LEVEL_BIG_BLINDS[] = {2000, 3000, 5000, 10000, 20000, 40000, 80000, 160000};

}  // namespace

const std::vector<SandboxPokerTables::Listed>& SandboxPokerTables::listedTables() {
    static const std::vector<Listed> tables = [] {
        std::vector<Listed> out;
        static const char* categories[] = {"Texas Holdem No Limit", "Texas Holdem Pot Limit",
                                           "Texas Holdem Fixed Limit", "Omaha", "Custom"};
        // Records of 18 fields after the listing's header: instance, server, name, privacy, money,
        // ante, bring-in, small blind, big blind, seated, seats, ..., limit, game type, max bet.
        for (const char* category : categories) {
            const std::vector<std::string> fields = split(SandboxLobby::ringGames(category), '|');
            for (size_t i = 1; i + 18 <= fields.size(); i += 18) {
                Listed t;
                t.id = std::stoll(fields[i]);
                t.server = std::stoi(fields[i + 1]);
                t.name = fields[i + 2];
                t.realMoney = fields[i + 4] == "R";
                t.bigBlind = parseMoney(fields[i + 8]).value_or(100);
                t.smallBlind = parseMoney(fields[i + 7]).value_or(0);
                if (t.smallBlind <= 0) t.smallBlind = std::max<Cents>(1, t.bigBlind / 2);
                t.seated = std::stoi(fields[i + 9]);
                t.seats = std::min(10, std::stoi(fields[i + 10]));
                t.limit = fields[i + 15];
                t.gameType = std::stoi(fields[i + 16]);
                t.maxBet = parseMoney(fields[i + 17]).value_or(t.bigBlind);
                t.full = t.seated >= t.seats;
                out.push_back(t);
            }
        }
        return out;
    }();
    return tables;
}

const std::vector<SandboxPokerTables::ListedSitAndGo>& SandboxPokerTables::listedSitAndGos() {
    static const std::vector<ListedSitAndGo> sitAndGos = [] {
        std::vector<ListedSitAndGo> out;
        // Records of 21 fields after the listing's header: instance, server, number, name, -,
        // buy-in, fee, ..., seats (14), status, money, start time, limit, delay, game type.
        const std::vector<std::string> fields = split(SandboxLobby::sitAndGos(), '|');
        for (size_t i = 1; i + 21 <= fields.size(); i += 21) {
            ListedSitAndGo g;
            g.id = std::stoll(fields[i]);
            g.server = std::stoi(fields[i + 1]);
            g.number = std::stoll(fields[i + 2]);
            g.name = fields[i + 3];
            g.buyIn = parseMoney(fields[i + 5]).value_or(0);
            g.fee = parseMoney(fields[i + 6]).value_or(0);
            g.seats = std::clamp(std::stoi(fields[i + 14]), 2, 10);
            g.registering = fields[i + 15] == "Registering";
            g.realMoney = fields[i + 16] == "R";
            g.limit = fields[i + 18];
            g.gameType = std::stoi(fields[i + 20]);
            out.push_back(g);
        }
        return out;
    }();
    return sitAndGos;
}

const SandboxPokerTables::ListedSitAndGo* SandboxPokerTables::sitAndGo(int64_t id) {
    for (const ListedSitAndGo& g : listedSitAndGos())
        if (g.id == id) return &g;
    return nullptr;
}

std::vector<Cents> SandboxPokerTables::ListedSitAndGo::prizes() const {
    const Cents pool = buyIn * seats;
    if (pool == 0) return {};
    std::vector<int> percent = seats <= 2   ? std::vector<int>{100}
                               : seats <= 6 ? std::vector<int>{65, 35}
                                            : std::vector<int>{50, 30, 20};
    std::vector<Cents> out;
    Cents given = 0;
    for (size_t i = 0; i < percent.size(); ++i) {
        // The odd cents to the winner.
        out.push_back(i == 0 ? 0 : pool * percent[i] / 100);
        given += out.back();
    }
    out[0] = pool - given;
    return out;
}

void SandboxPokerTables::configure(Settings s) {
    std::lock_guard g(settingsLock);
    settings = std::move(s);
}

struct SandboxPokerTables::State {
    enum class Next { None, OpenTournament, StartHand, Bot, PlayerTime };
    using Placed = SitAndGoTable::Placed;
    // A sit-and-go in play at its table.
    struct Tournament {
        const ListedSitAndGo* listed = nullptr;
        // The client has been told to open the table, and has opened it.
        bool opened = false;
        bool joined = false;
        bool finished = false;
        int level = 0;
        // A tournament already in play when the sandbox started: bots only, the player watches.
        bool running = false;
        // The hands it dealt before this table took it over (its levels count them).
        int handsBefore = 0;
        // Who is out, in the order they went: name, place and prize.
        std::vector<Placed> places;
    };
    struct Table {
        Listed info;
        Dealer dealer;
        int64_t sequence = 0;
        bool watched = false;
        std::optional<int> playerSeat;
        std::string nick;
        // The router's connection the table was opened on: a table plays for one client only.
        int connection = 0;
        Next next = Next::None;
        Clock::time_point due;
        // The seat held for the player from the waiting list, and when one is to come free for
        // him.
        std::optional<int> heldSeat;
        std::optional<Clock::time_point> seatDue;
        std::optional<Tournament> tournament;
        Table(Listed l, uint32_t seed)
            : info(std::move(l)),
              dealer(info.seats, info.smallBlind, info.bigBlind, seed, rulesOf(info.limit, info.gameType)) {}
    };

    testsupport::TestRouter* router;
    std::shared_ptr<SandboxCashier> cashier;
    Settings settings = currentSettings();
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::map<int64_t, Table> tables;
    // Of each sit-and-go: how many times it has been played, and the table of the latest.
    std::map<int64_t, int> runs;
    std::map<int64_t, int64_t> currentTable;
    // The ring tables whose waiting lists the player stands on.
    std::set<int64_t> waitingAt;
    // The ids of the site's notices: above those the sandbox's other parts give (the cashier's),
    // below those tests push themselves.
    int64_t noticeId = 20000;
    std::thread worker;

    State(testsupport::TestRouter* r, std::shared_ptr<SandboxCashier> c)
        : router(r), cashier(std::move(c)), worker([this] { run(); }) {}
    ~State() { end(); }

    // Ends the dealing: the worker sends nothing after this returns. The router's own thread may
    // still answer the player through the responders until the router ends.
    void end() {
        {
            std::lock_guard g(lock);
            stop = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    static const Listed* listed(int64_t id) {
        for (const Listed& t : listedTables())
            if (t.id == id) return &t;
        return nullptr;
    }

    // The sit-and-go listed in progress whose table this is.
    static const ListedSitAndGo* runningSitAndGo(int64_t tableId) {
        for (const ListedSitAndGo& g : listedSitAndGos())
            if (!g.registering && g.tableId() == tableId) return &g;
        return nullptr;
    }

    uint32_t seed() const { return settings.seed ? settings.seed : std::random_device{}(); }

    const std::vector<std::string>& firstCardsOf(const Table& t) const {
        const auto deal = settings.deals.find(t.info.name);
        return deal != settings.deals.end() ? deal->second.firstCards : settings.firstCards;
    }
    int handsOf(const Table& t) const {
        const auto deal = settings.deals.find(t.info.name);
        return deal != settings.deals.end() ? deal->second.hands : settings.hands;
    }

    void stackFirstCards(Table& t) {
        std::vector<Card> first;
        for (const std::string& c : firstCardsOf(t))
            if (auto card = Card::parse(c)) first.push_back(*card);
        if (!first.empty()) t.dealer.stackDeck(first);
    }

    Table& table(const Listed& l) {
        auto at = tables.find(l.id);
        if (at != tables.end()) return at->second;
        Table& t = tables.emplace(l.id, Table(l, seed())).first->second;
        // A full table has a bot in every seat; another one in the seats but the third, which the
        // quick start holds for the player.
        const int bots = l.full ? l.seats : std::clamp(std::min(l.seated, settings.bots), 2, l.seats - 1);
        int seat = 1;
        for (int i = 0; i < bots; ++i, ++seat) {
            if (seat == 3 && !l.full) ++seat;
            t.dealer.sit(seat, {BOT_NAMES[i % std::size(BOT_NAMES)], botStack(l, i), true});
        }
        stackFirstCards(t);
        return t;
    }

    // The chips of the table's bot seated so many before this one.
    Cents botStack(const Listed& l, int index) const {
        return (index < static_cast<int>(settings.botStacks.size()) ? settings.botStacks[index] : 100) *
               l.bigBlind;
    }

    // ---- Waiting lists

    // A seat comes free for the player on the table's waiting list: a free one, or at a full
    // table the last bot's, who stands up. The seat is held for him and he is told; those who
    // watch the table see the seat change. Between hands only.
    std::vector<std::string> freeSeatForWaiting(Table& t) {
        t.seatDue.reset();
        if (!waitingAt.count(t.info.id) || t.playerSeat || t.heldSeat) return {};
        const auto& seated = t.dealer.players();
        std::optional<int> seat;
        for (int s = 1; s <= t.info.seats && !seat; ++s)
            if (!seated.count(s)) seat = s;
        const bool standsUp = !seat;
        if (standsUp) {
            for (const auto& [s, p] : seated)
                if (p.bot) seat = s;
            if (!seat) return {};
            t.dealer.leave(*seat);
        }
        t.heldSeat = seat;
        std::vector<std::string> out;
        if (t.watched) {
            auto change = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
            if (standsUp) change.add(values(N::EVENT, {{2, std::to_string(*seat)}}, {{1, C::LEAVE_GAME}}));
            change.add(values(N::SEAT_RESERVED, {{1, std::to_string(*seat)}, {2, PlayerName::get()}}));
            out.push_back(change.text());
        }
        out.push_back(SandboxWaitlist::seatReserved(t.info.id, t.info.server, *seat));
        return out;
    }

    // The seat held for the player goes back to the table: he gave it back or left the list.
    std::vector<std::string> releaseHeldSeat(Table& t) {
        if (!t.heldSeat) return {};
        const int seat = *t.heldSeat;
        t.heldSeat.reset();
        if (!t.watched) return {};
        auto change = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
        change.add(values(N::EVENT, {{2, std::to_string(seat)}}, {{1, C::UNRESERVE}}));
        return {change.text()};
    }

    // A full table fills its free seats with bots again, but for the one held for the player;
    // those who watch it see them sit. Between hands only.
    std::vector<std::string> refill(Table& t) {
        std::vector<std::string> out;
        if (!t.info.full || t.tournament || t.dealer.inHand()) return out;
        for (int seat = 1; seat <= t.info.seats; ++seat) {
            if (t.dealer.players().count(seat) || seat == t.heldSeat) continue;
            std::string name;
            for (const char* bot : BOT_NAMES)
                if (name.empty() && !t.dealer.seatOf(bot)) name = bot;
            if (name.empty()) name = "Bot " + std::to_string(seat);
            const Cents stack = botStack(t.info, seat - 1);
            t.dealer.sit(seat, {name, stack, true});
            if (!t.watched) continue;
            auto sits = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
            sits.add(values(N::EVENT, {{2, std::to_string(seat)}, {3, name}, {4, money(stack)}},
                            {{1, C::JOIN_GAME}}));
            out.push_back(sits.text());
        }
        return out;
    }

    // The table of a sit-and-go the player registered for: him in the first seat, bots in the
    // others, everyone with the same chips.
    Table& tournamentTable(const ListedSitAndGo& g, const std::string& nick) {
        Listed l;
        // Each run of the sit-and-go at a table of its own: the last one's may still be open at
        // the client, and the client opens a game it has open only once.
        l.id = g.tableId() + 100 * runs[g.id]++;
        currentTable[g.id] = l.id;
        l.server = g.server;
        // The client names a tournament's table after the tournament and the table: the table's
        // own name is the one of a single-table sit-and-go's tables.
        l.name = SIT_AND_GO_TABLE_NAME;
        l.bigBlind = LEVEL_BIG_BLINDS[0];
        l.smallBlind = l.bigBlind / 2;
        l.seats = g.seats;
        l.seated = g.seats;
        l.realMoney = g.realMoney;
        l.limit = g.limit;
        l.gameType = g.gameType;
        Table& t = tables.emplace(l.id, Table(l, seed())).first->second;
        t.tournament = Tournament{};
        t.tournament->listed = &g;
        t.nick = nick;
        t.playerSeat = 1;
        t.dealer.sit(1, {nick, SIT_AND_GO_CHIPS, false});
        for (int seat = 2; seat <= g.seats; ++seat)
            t.dealer.sit(seat, {BOT_NAMES[(seat - 2) % std::size(BOT_NAMES)], SIT_AND_GO_CHIPS, true});
        stackFirstCards(t);
        return t;
    }

    // The table of a sit-and-go listed in progress: it has dealt a few levels before the sandbox
    // started and three players are out; the bots still in hold all the chips, the player has no
    // seat and watches.
    Table& runningTable(const ListedSitAndGo& g) {
        Listed l;
        l.id = g.tableId();
        currentTable[g.id] = l.id;
        l.server = g.server;
        l.name = g.name;
        l.seats = g.seats;
        l.realMoney = g.realMoney;
        l.limit = g.limit;
        l.gameType = g.gameType;
        const int out = std::min(3, g.seats - 2);
        const int levelsPlayed = 2;
        l.bigBlind = LEVEL_BIG_BLINDS[levelsPlayed];
        l.smallBlind = l.bigBlind / 2;
        l.seated = g.seats - out;
        tables.erase(l.id);
        Table& t = tables.emplace(l.id, Table(l, seed())).first->second;
        t.tournament = Tournament{};
        t.tournament->listed = &g;
        t.tournament->opened = true;
        t.tournament->running = true;
        t.tournament->level = levelsPlayed;
        t.tournament->handsBefore = levelsPlayed * std::max(1, settings.levelHands);
        // The seats of those out stay empty; the chips they lost are spread over the others,
        // unevenly, as play leaves them.
        std::vector<int> seats;
        int emptied = 0;
        for (int seat = 1; seat <= g.seats; ++seat) {
            if (seat % 3 == 0 && emptied < out) {
                ++emptied;
                continue;
            }
            seats.push_back(seat);
        }
        while (static_cast<int>(seats.size()) > g.seats - out) seats.pop_back();
        // Shares of 2, 3, 4 and 5 parts in turn, in whole chips; the last seat takes what the
        // rounding leaves.
        auto weight = [](size_t i) { return 2 + static_cast<Cents>(i % 4); };
        Cents parts = 0;
        for (size_t i = 0; i < seats.size(); ++i) parts += weight(i);
        const Cents all = SIT_AND_GO_CHIPS * g.seats;
        Cents given = 0;
        for (size_t i = 0; i < seats.size(); ++i) {
            const Cents share = i + 1 == seats.size() ? all - given : all * weight(i) / parts / 100 * 100;
            given += share;
            t.dealer.sit(seats[i], {BOT_NAMES[i % std::size(BOT_NAMES)], share, true});
        }
        for (int i = 0; i < out; ++i)
            t.tournament->places.push_back(
                {BOT_NAMES[(seats.size() + i) % std::size(BOT_NAMES)], g.seats - i, 0});
        stackFirstCards(t);
        return t;
    }

    // What the sit-and-go's details list of its table in play.
    std::optional<SitAndGoTable> inPlay(const ListedSitAndGo& g) {
        auto current = currentTable.find(g.id);
        if (current == currentTable.end() && !g.registering) {
            runningTable(g);
            current = currentTable.find(g.id);
        }
        if (current == currentTable.end()) return std::nullopt;
        auto at = tables.find(current->second);
        if (at == tables.end() || !at->second.tournament || !at->second.tournament->opened)
            return std::nullopt;
        // A run the player registered for lists nothing once it is over: the next run registers.
        if (g.registering && at->second.tournament->finished) return std::nullopt;
        const Table& t = at->second;
        SitAndGoTable out;
        out.id = t.info.id;
        out.server = t.info.server;
        out.gameType = tournamentGameType(g);
        out.level = t.tournament->level + 1;
        for (const auto& [seat, p] : t.dealer.players()) out.seated.push_back({seat, p.name, p.stack});
        out.places = t.tournament->places;
        return out;
    }

    // The game type the client opens a sit-and-go's table as: the tournament kind of its game.
    static int32_t tournamentGameType(const ListedSitAndGo& g) {
        const GameType& type = isOmaha(g.gameType) ? GameType::OMAHA_MTT : GameType::TEXAS_HOLDEM_MTT;
        return g.realMoney ? type.getRealMoneyGameTypeId() : type.getPlayMoneyGameTypeId();
    }

    // The players of a ring table or a sit-and-go's table, as the lobby lists them.
    std::optional<std::vector<SandboxLobby::TablePlayer>> playersAt(int64_t id) {
        const Table* t = nullptr;
        if (auto at = tables.find(id); at != tables.end())
            t = &at->second;
        else if (const Listed* l = listed(id))
            t = &table(*l);
        else if (const ListedSitAndGo* running = runningSitAndGo(id))
            t = &runningTable(*running);
        if (!t) return std::nullopt;
        std::vector<SandboxLobby::TablePlayer> out;
        for (const auto& [seat, p] : t->dealer.players()) out.push_back({p.name, money(p.stack), 0});
        if (waitingAt.count(id)) out.push_back({PlayerName::get(), "", 1});
        return out;
    }

    std::vector<PlayersGame> playersGames() const {
        std::vector<PlayersGame> out;
        for (const auto& [id, t] : tables) {
            if (!t.playerSeat) continue;
            if (!t.tournament) {
                out.push_back({id, t.info.server, t.info.gameType, t.info.name, "P", 0, 0});
                continue;
            }
            if (t.tournament->finished) continue;
            const ListedSitAndGo& g = *t.tournament->listed;
            // Registered and waiting for the table: the tournament alone; at it, the table.
            if (t.tournament->opened)
                out.push_back({id, t.info.server, tournamentGameType(g), g.name, "P", g.number, g.id});
            else
                out.push_back({0, g.server, tournamentGameType(g), g.name, "Registering", g.number, g.id});
        }
        for (const int64_t id : waitingAt)
            if (const Listed* l = listed(id)) out.push_back({id, l->server, l->gameType, l->name, "A", 0, 0});
        return out;
    }

    // ---- Messages

    GameServerMessage message(Table& t, MessageTypeEnum type, F function, int32_t id = 0) {
        GameServerMessage b(type, function, t.info.id, t.info.server, id);
        b.numbered(++t.sequence);
        return b;
    }

    // The stakes as the lobby's grid writes them and the limit in words: the client names a table's
    // hands by them in the viewer, where the game's name alone does not tell the limit. A fixed
    // limit game goes by its small and big bet ("$4/$8 Limit", blinds of $2 and $4), the others by
    // their blinds; whole amounts without their cents, as in the grid.
    static std::string stakesText(const Listed& l) {
        const auto shortMoney = [](Cents c) { return c % 100 == 0 ? std::to_string(c / 100) : money(c); };
        if (l.limit == "F") return "$" + shortMoney(l.bigBlind) + "/$" + shortMoney(l.maxBet) + " Limit";
        const char* limit = l.limit == "P" ? "Pot Limit" : "No Limit";
        return "$" + shortMoney(l.smallBlind) + "/$" + shortMoney(l.bigBlind) + " " + limit;
    }

    void tableArguments(Table& t, GameServerMessage& b) {
        b.data(N::GAME_NAME, t.info.name)
            .data(N::GAME_LIMIT_TYPE, t.info.limit)
            .data(N::MAX_PLAYERS, std::to_string(t.info.seats))
            .data(N::SMALL_BLIND, money(t.dealer.smallBlind()))
            .data(N::MINBET, money(t.dealer.bigBlind()))
            .add(flag(N::REAL_MONEY, t.info.realMoney ? C::TRUE : C::FALSE));
        if (!t.tournament) b.data(N::STAKES_DESCRIPTION, stakesText(t.info));
        if (t.tournament) {
            const ListedSitAndGo& g = *t.tournament->listed;
            std::string prizes;
            Cents pool = 0;
            const std::vector<Cents> byPlace = g.prizes();
            for (size_t i = 0; i < byPlace.size(); ++i) {
                prizes += (prizes.empty() ? "" : "#") + std::to_string(i + 1) + "^" + money(byPlace[i]);
                pool += byPlace[i];
            }
            b.data(N::TOURNAMENT_NAME, g.name)
                .data(N::TOURNAMENT_ID, std::to_string(g.id))
                .data(N::TOURNAMENT_GAME_NUMBER, std::to_string(g.number))
                .data(N::BUY_IN, money(g.buyIn))
                .data(N::ENTRY_FEE, money(g.fee))
                .add(flag(N::CHAT_ALLOWED, C::TRUE))
                .add(values(N::PRIZE_POOL, {{1, money(pool)}, {2, prizes}}))
                .add(level(t))
                .add(values(N::NUMBER_PLAYERS,
                            {{3, std::to_string(t.dealer.players().size())}, {4, std::to_string(g.seats)}},
                            {{3, C::PLAYING}, {4, C::REGISTERED}}));
        } else {
            b.data(N::MIN_BUY_IN, money(20 * t.info.bigBlind))
                .data(N::MAX_BUY_IN, money(100 * t.info.bigBlind));
        }
        for (const auto& [seat, p] : t.dealer.players())
            b.add(values(N::PLAYER_DETAILS, {{1, std::to_string(seat)}, {2, p.name}, {3, money(p.stack)}}));
    }

    // A sit-and-go's level: its number, the next one's, the blinds, and the hands until the next.
    Argument level(Table& t) {
        const int n = t.tournament->level + 1;
        const std::string blinds = money(t.dealer.smallBlind()) + "/" + money(t.dealer.bigBlind());
        const int handsLeft = settings.levelHands - (t.dealer.handNumber() + t.tournament->handsBefore) %
                                                        std::max(1, settings.levelHands);
        return values(N::LEVEL,
                      {{1, std::to_string(n)},
                       {2, std::to_string(n) + "|" + std::to_string(n + 1) + "|" + blinds + "|0|0"},
                       {3, std::to_string(n + 1)},
                       {4, std::to_string(handsLeft)}},
                      {{4, C::NEXT_LEVEL_START_HANDS}});
    }

    void pots(Table& t, GameServerMessage& b) {
        // The dealer splits a pot only where a player is all in (bets of a round still open stay in
        // the pot below them).
        const std::vector<Pot> all = t.dealer.pots();
        b.data(N::MAIN_POT, money(all.empty() ? 0 : all[0].amount));
        // A bet nobody has called yet (or the part of it above a short stack) is no side pot: one
        // seat alone contests it, and it goes back to that seat if nobody calls.
        for (size_t i = 1; i < all.size(); ++i)
            if (all[i].eligible.size() > 1) b.data(N::SIDE_POT, money(all[i].amount));
    }

    // Whose turn it is, and for the player what he may do.
    void turn(Table& t, GameServerMessage& b) {
        const auto seat = t.dealer.toAct();
        if (!seat) return;
        b.add(values(N::CURRENT_PLAYER, {{1, std::to_string(*seat)}, {2, "15"}}));
        if (seat != t.playerSeat) return;
        const Options o = t.dealer.options(*seat);
        // What is not on offer is left out: nothing to call, no raise after a short all-in.
        Argument actions = values(N::ACTIONS, {}, {{1, o.toCall > 0 ? C::CALL : C::CHECK}});
        if (o.toCall > 0) {
            actions.setCode(2, C::DATA);
            actions.setValue(2, money(o.toCall));
        }
        if (o.mayRaise) {
            actions.setCode(3, C::DATA);
            actions.setValue(3, money(o.minRaiseTo));
            actions.setCode(4, C::DATA);
            actions.setValue(4, money(o.maxRaiseTo));
        }
        b.add(actions);
    }

    std::string playerBalances(Table& t) {
        std::string out;
        for (const auto& [seat, p] : t.dealer.players())
            out += (out.empty() ? "" : "|") + std::to_string(seat) + "^" + p.name + "^" + money(p.stack);
        return out;
    }

    static C eventCode(Event::Kind k) {
        switch (k) {
            case Event::Kind::SmallBlind:
                return C::SMALL_BLIND;
            case Event::Kind::BigBlind:
                return C::BIG_BLIND;
            case Event::Kind::Fold:
                return C::FOLD;
            case Event::Kind::Check:
                return C::CHECK;
            case Event::Kind::Call:
                return C::CALL;
            case Event::Kind::Bet:
                return C::BET;
            case Event::Kind::Raise:
                return C::RAISE;
            case Event::Kind::AllIn:
                return C::ALL_IN;
            default:
                return C::SHOW_CARDS;
        }
    }

    // The texts that tell the table's events; the first is the answer to the player's request
    // when there is one.
    std::vector<std::string> tell(Table& t, const std::vector<Event>& events, const Message* request) {
        std::vector<std::string> out;
        auto next = [&](F function) {
            if (request) {
                auto b = message(t, MessageTypeEnum::RESPONSE, *request->getFunctionName(), request->getId());
                b.success();
                request = nullptr;
                return b;
            }
            return message(t, MessageTypeEnum::NOTIFY, function);
        };
        std::vector<Event::Share> won;
        std::vector<Event> wins;
        for (size_t i = 0; i < events.size(); ++i) {
            const Event& e = events[i];
            const bool last = i + 1 == events.size();
            switch (e.kind) {
                case Event::Kind::SmallBlind: {
                    auto start = message(t, MessageTypeEnum::NOTIFY, F::START_GAME);
                    start.data(N::GAME_ID, HandIds::next())
                        .data(N::PLAYER_BALANCE, playerBalances(t))
                        .add(flag(N::CURRENT_STATE, C::SMALL_BLIND))
                        .data(N::DEALER, std::to_string(t.dealer.button()));
                    if (t.tournament) start.add(level(t));
                    out.push_back(start.text());
                }
                    [[fallthrough]];
                case Event::Kind::BigBlind: {
                    auto b = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
                    b.add(values(N::EVENT,
                                 {{2, std::to_string(e.seat)}, {3, money(e.stack)}, {4, money(e.amount)}},
                                 {{1, eventCode(e.kind)}}))
                        .add(flag(N::CURRENT_STATE, eventCode(e.kind)));
                    out.push_back(b.text());
                    break;
                }
                case Event::Kind::Deal: {
                    auto b = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
                    std::string seats;
                    for (int s : e.seats) seats += (seats.empty() ? "" : "|") + std::to_string(s);
                    Argument cards = values(N::PLAYER_CARDS, {{1, seats}});
                    if (t.playerSeat && !t.dealer.holeCards(*t.playerSeat).empty()) {
                        const auto& mine = t.dealer.holeCards(*t.playerSeat);
                        cards.setCode(2, C::DATA);
                        cards.setValue(2, cardText(mine));
                        cards.setCode(3, C::DATA);
                        cards.setValue(3, holeCode(mine));
                    }
                    // The hand's number came with its start: a second one would start it again at
                    // the client, clearing the blinds it has shown.
                    b.add(cards).add(flag(N::CURRENT_STATE, C::PREFLOP));
                    pots(t, b);
                    if (last) turn(t, b);
                    out.push_back(b.text());
                    break;
                }
                case Event::Kind::Fold:
                case Event::Kind::Check:
                case Event::Kind::Call:
                case Event::Kind::Bet:
                case Event::Kind::Raise:
                case Event::Kind::AllIn: {
                    auto b = next(F::GAME_STATUS);
                    Argument a = values(N::EVENT, {{2, std::to_string(e.seat)}, {3, money(e.stack)}},
                                        {{1, eventCode(e.kind)}});
                    if (e.kind != Event::Kind::Fold && e.kind != Event::Kind::Check) {
                        a.setCode(4, C::DATA);
                        a.setValue(4, money(e.amount));
                    }
                    // A bet or raise names the bet it makes.
                    a.setValue1(money(e.total));
                    b.add(a).add(flag(N::CURRENT_STATE, streetCode(e.street)));
                    pots(t, b);
                    if (last) turn(t, b);
                    out.push_back(b.text());
                    break;
                }
                case Event::Kind::Board: {
                    auto b = next(F::GAME_STATUS);
                    Argument board = values(N::COMMUNITY_CARDS, {{1, cardText(e.cards)}});
                    if (t.playerSeat && !t.dealer.holeCards(*t.playerSeat).empty()) {
                        board.setCode(2, C::DATA);
                        board.setValue(2, t.dealer.value(t.dealer.holeCards(*t.playerSeat), e.cards).code());
                    }
                    b.add(board).add(flag(N::CURRENT_STATE, streetCode(e.street)));
                    pots(t, b);
                    if (last) turn(t, b);
                    out.push_back(b.text());
                    break;
                }
                case Event::Kind::Show: {
                    auto b = next(F::GAME_STATUS);
                    b.add(values(N::EVENT, {{2, std::to_string(e.seat)}, {3, cardText(e.cards)}},
                                 {{1, C::SHOW_CARDS}}))
                        .add(flag(N::CURRENT_STATE, C::SHOWDOWN));
                    out.push_back(b.text());
                    break;
                }
                case Event::Kind::Win:
                    wins.push_back(e);
                    break;
                case Event::Kind::HandOver: {
                    // One winner's line for each pot, then the end of the hand.
                    auto b = next(F::GAME_STATUS);
                    for (const Event& w : wins) {
                        std::string seats, stacks, shares, hands, cards;
                        for (const auto& s : w.winners) {
                            const std::string bar = seats.empty() ? "" : "|";
                            seats += bar + std::to_string(s.seat);
                            stacks += bar + money(s.stack);
                            shares += bar + money(s.amount);
                            if (s.hand) hands += bar + s.hand->code();
                            if (cards.empty()) cards = cardText(s.cards);
                        }
                        std::initializer_list<std::pair<int, std::string>> items = {
                            {1, money(w.pot)}, {2, seats}, {3, stacks}, {4, shares}};
                        Argument a = values(N::WINNER, items, {{7, C::HI_POT}});
                        if (!hands.empty()) {
                            a.setCode(5, C::DATA);
                            a.setValue(5, hands);
                            a.setCode(6, C::DATA);
                            a.setValue(6, cards);
                        }
                        b.add(a);
                    }
                    b.add(flag(N::CURRENT_STATE, C::END_OF_GAME));
                    out.push_back(b.text());
                    break;
                }
            }
        }
        // A request that changed nothing visible still gets its answer.
        if (request) out.insert(out.begin(), next(F::GAME_STATUS).text());
        return out;
    }

    // ---- Play

    // After the table's events: what it waits for next.
    void schedule(Table& t) {
        const auto now = Clock::now();
        t.next = Next::None;
        if (!t.watched && !t.playerSeat) return;
        // A sit-and-go deals once its table is open at the client, and not after its winner.
        if (t.tournament && (!t.tournament->joined || t.tournament->finished)) return;
        if (!t.dealer.inHand()) {
            if (settings.waitForPlayer && !t.playerSeat) return;
            if (const int hands = handsOf(t); hands > 0 && t.dealer.handNumber() >= hands) return;
            t.next = Next::StartHand;
            t.due = now + settings.handPause;
        } else if (auto seat = t.dealer.toAct()) {
            const bool bot = t.dealer.players().count(*seat) && t.dealer.players().at(*seat).bot;
            t.next = bot ? Next::Bot : Next::PlayerTime;
            t.due = now + (bot ? settings.botPause : settings.playerTime);
        }
        wake.notify_all();
    }

    // Money to the player's balance in the cashier, for the table's kind of money.
    void credit(const Table& t, Cents amount) {
        if (cashier && amount > 0) cashier->give(t.info.realMoney, decimal(amount));
    }

    // At a sit-and-go, once a hand is over: who lost his chips is out with his place and prize,
    // the last one left wins. The texts that tell it.
    std::vector<std::string> tournamentAfterHand(Table& t) {
        std::vector<std::string> out;
        if (!t.tournament || t.dealer.inHand()) return out;
        const std::vector<Cents> prizes = t.tournament->listed->prizes();
        auto prizeOf = [&](int place) {
            return place >= 1 && place <= static_cast<int>(prizes.size()) ? prizes[place - 1] : 0;
        };
        std::vector<int> busted;
        for (const auto& [seat, p] : t.dealer.players())
            if (p.stack == 0) busted.push_back(seat);
        const int remaining = static_cast<int>(t.dealer.players().size() - busted.size());
        if (busted.empty() && remaining > 1) return out;
        auto b = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
        std::vector<std::string> notices;
        int place = remaining + static_cast<int>(busted.size());
        for (const int seat : busted) {
            const std::string name = t.dealer.players().at(seat).name;
            const Cents prize = prizeOf(place);
            b.add(values(N::PLAYER_OUT_OF_GAME, {{1, std::to_string(seat)}}))
                .add(
                    values(N::ELIMINATED_PLAYER, {{1, name}, {2, std::to_string(place)}, {3, money(prize)}}));
            t.tournament->places.push_back({name, place, prize});
            std::optional<std::string> finish;
            if (t.playerSeat == seat) {
                credit(t, prize);
                t.playerSeat.reset();
                finish = finished(t, place, prize);
            }
            t.dealer.leave(seat);
            --place;
            if (finish) notices.push_back(*finish);
        }
        if (remaining == 1) {
            const auto& [seat, winner] = *t.dealer.players().begin();
            const Cents prize = prizeOf(1);
            b.add(values(N::ELIMINATED_PLAYER, {{1, winner.name}, {2, "1"}, {3, money(prize)}}))
                .add(flag(N::TOURNAMENT_FINISHED, C::TRUE));
            t.tournament->places.push_back({winner.name, 1, prize});
            if (t.playerSeat == seat) {
                credit(t, prize);
                notices.push_back(finished(t, 1, prize));
            }
            t.tournament->finished = true;
        }
        b.add(values(N::NUMBER_PLAYERS,
                     {{3, std::to_string(t.dealer.players().size())}, {4, std::to_string(t.info.seats)}},
                     {{3, C::PLAYING}, {4, C::REGISTERED}}));
        out.push_back(b.text());
        out.insert(out.end(), notices.begin(), notices.end());
        return out;
    }

    // The site's notice of where the player finished and what he won, as it tells any event that
    // changes his balance: the client then asks for his details again.
    std::string finished(const Table& t, int place, Cents prize) {
        const ListedSitAndGo& g = *t.tournament->listed;
        std::string text = "You finished in place " + std::to_string(place) + " of " + g.name;
        if (prize > 0) text += " and won " + money(prize);
        auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, F::NOTIFY);
        m->setSessionId(testsupport::TestRouter::SESSION_ID);
        Argument event = values(N::EVENT,
                                {{2, std::to_string(++noticeId)},
                                 {3, text + "|" + std::to_string(g.id) + "|" + std::to_string(g.number)}},
                                {});
        event.setCode1(prize > 0 ? C::TOURNAMENT_POSITION_MONEY : C::TOURNAMENT_POSITION);
        m->getFunction()->getArgument().push_back(event);
        return XMLParser::marshal(*m);
    }

    // The texts of the events, and at a sit-and-go of what the hand's end decided.
    std::vector<std::string> tellAll(Table& t, const std::vector<Event>& events, const Message* request) {
        std::vector<std::string> out = tell(t, events, request);
        if (!events.empty() && events.back().kind == Event::Kind::HandOver) {
            std::vector<std::string> after = tournamentAfterHand(t);
            out.insert(out.end(), after.begin(), after.end());
        }
        return out;
    }

    // The notice that tells the client its sit-and-go has started at this table.
    std::string tournamentStart(Table& t) {
        const ListedSitAndGo& g = *t.tournament->listed;
        t.tournament->opened = true;
        return GameServerMessage(MessageTypeEnum::NOTIFY, F::TOURNAMENT_START, t.info.id, t.info.server)
            .data(N::GAME_TYPE_ID, std::to_string(tournamentGameType(g)))
            .data(N::GAME_NAME, g.name)
            .data(N::GAME_NUMBER, std::to_string(g.number))
            .data(N::TOURNAMENT_ID, std::to_string(g.id))
            .text();
    }

    // One step of the table's own play: a sit-and-go starts, a hand begins, a bot acts, or the
    // player's time runs out.
    std::vector<std::string> step(Table& t) {
        std::vector<Event> events;
        // Bots who sit down before the hand.
        std::vector<std::string> seated;
        const Next what = t.next;
        t.next = Next::None;
        if (what == Next::OpenTournament) return {tournamentStart(t)};
        if (what == Next::StartHand) {
            if (t.tournament) {
                // The blinds rise every few hands.
                const int level = std::min<int>(
                    (t.dealer.handNumber() + t.tournament->handsBefore) / std::max(1, settings.levelHands),
                    static_cast<int>(std::size(LEVEL_BIG_BLINDS)) - 1);
                t.tournament->level = level;
                t.dealer.setBlinds(LEVEL_BIG_BLINDS[level] / 2, LEVEL_BIG_BLINDS[level]);
            } else {
                // Bots that lost their chips buy in again, in sight of those who watch: a seat
                // shows the stack it was last told.
                for (const auto& [seat, p] : t.dealer.players()) {
                    if (!p.bot || p.stack >= t.info.bigBlind) continue;
                    t.dealer.addChips(seat, 100 * t.info.bigBlind);
                    if (!t.watched) continue;
                    auto deposit = message(t, MessageTypeEnum::NOTIFY, F::GAME_STATUS);
                    deposit.add(values(N::EVENT, {{2, std::to_string(seat)}, {3, money(p.stack)}},
                                       {{1, C::DEPOSIT}}));
                    seated.push_back(deposit.text());
                }
            }
            for (std::string& text : refill(t)) seated.push_back(std::move(text));
            events = t.dealer.startHand();
        } else if (what == Next::Bot || what == Next::PlayerTime) {
            if (auto seat = t.dealer.toAct()) {
                auto [action, amount] = t.dealer.botChoice(*seat);
                if (what == Next::PlayerTime)
                    action = t.dealer.options(*seat).toCall > 0 ? Action::Fold : Action::Check;
                auto done = t.dealer.act(*seat, action, amount);
                if (!done) done = t.dealer.act(*seat, Action::Fold);
                if (done) events = std::move(*done);
            }
        }
        std::vector<std::string> texts = tellAll(t, events, nullptr);
        texts.insert(texts.begin(), seated.begin(), seated.end());
        schedule(t);
        return texts;
    }

    // The client that sat at a ring table is gone: his seat is given up and his stack goes back
    // to his balance, as a leave would.
    void cashOutGone(Table& t) {
        if (!t.playerSeat || t.tournament) return;
        const Cents stack = t.dealer.players().at(*t.playerSeat).stack;
        t.dealer.leave(*t.playerSeat);
        t.playerSeat.reset();
        credit(t, stack);
    }

    void run() {
        std::unique_lock g(lock);
        while (!stop) {
            auto until = Clock::now() + std::chrono::seconds(10);
            for (auto& [id, t] : tables) {
                if (t.next != Next::None) until = std::min(until, t.due);
                // A seat comes free only between hands: the end of the hand wakes the loop.
                if (t.seatDue && !t.dealer.inHand()) until = std::min(until, *t.seatDue);
            }
            wake.wait_until(g, until);
            if (stop) break;
            const auto now = Clock::now();
            const int connection = router ? router->connectionCount() : 0;
            for (auto& [id, t] : tables) {
                if (t.seatDue && *t.seatDue <= now && !t.dealer.inHand()) {
                    // The client whose player waits is gone: nobody is told of a seat.
                    std::vector<std::string> texts;
                    if (t.connection == connection) texts = freeSeatForWaiting(t);
                    t.seatDue.reset();
                    if (!texts.empty() && router) router->sendTexts(texts);
                }
                if (t.next == Next::None || t.due > now) continue;
                if (t.connection != connection) {
                    // The client that watched it is gone: the table waits for the next look.
                    t.watched = false;
                    t.next = Next::None;
                    cashOutGone(t);
                    continue;
                }
                std::vector<std::string> texts = step(t);
                // Queued on the router under the lock, so that the table's numbers go out in order.
                if (!texts.empty() && router) router->sendTexts(texts);
            }
        }
    }

    GameServerMessage refusal(Table& t, const Message& m, C reason, const std::string& why) {
        auto b = message(t, MessageTypeEnum::RESPONSE, *m.getFunctionName(), m.getId());
        b.add(flag(N::RESULT, C::FAILED)).add(flag(N::REASON, reason, why));
        return b;
    }

    // The table as the player sees it on arrival: its settings, its players and its state.
    std::string snapshot(Table& t, const Message& m) {
        const F f = *m.getFunctionName();
        auto b = message(t, MessageTypeEnum::RESPONSE, f, m.getId());
        const std::string seat = t.playerSeat ? std::to_string(*t.playerSeat) : "-1";
        Argument event =
            values(N::EVENT, {{2, seat}}, {{1, f == F::JOIN_GAME ? C::JOIN_GAME : C::UPDATE_PLAYER}});
        if (t.playerSeat) {
            event.setCode(3, C::DATA);
            event.setValue(3, t.nick);
            event.setCode(4, C::DATA);
            event.setValue(4, money(t.dealer.players().at(*t.playerSeat).stack));
        }
        b.success().add(event);
        tableArguments(t, b);
        // A sit-and-go's table counts its players instead.
        if (!t.tournament) b.add(values(N::NUMBER_PLAYERS, {{1, "1"}}, {{1, C::WATCHING}}));
        if (t.dealer.inHand()) {
            b.data(N::DEALER, std::to_string(t.dealer.button()))
                .add(flag(N::CURRENT_STATE, streetCode(t.dealer.street())));
            pots(t, b);
        } else {
            b.add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
        }
        return b.text();
    }

    // The player has registered for the sit-and-go and its table has not opened yet.
    bool waitingFor(const ListedSitAndGo& g) const {
        const auto current = currentTable.find(g.id);
        if (current == currentTable.end()) return false;
        const auto at = tables.find(current->second);
        return at != tables.end() && at->second.tournament && !at->second.tournament->opened &&
               at->second.playerSeat;
    }

    // Registering for a sit-and-go and deregistering before it starts.
    std::optional<std::vector<std::string>> registration(const Message& m, const ListedSitAndGo& g) {
        const auto f = m.getFunctionName();
        if (f != F::REGISTER && f != F::DEREGISTER) return std::nullopt;
        std::lock_guard lk(lock);
        auto answer = GameServerMessage(MessageTypeEnum::RESPONSE, *f, g.id, g.server, m.getId());
        auto refuse = [&](C reason, const std::string& why) {
            answer.add(flag(N::RESULT, C::FAILED)).add(flag(N::REASON, reason, why));
            return std::vector<std::string>{answer.text()};
        };
        auto at = currentTable.count(g.id) ? tables.find(currentTable[g.id]) : tables.end();
        // A sit-and-go the player is in until its table is done with him.
        const bool entered = at != tables.end() && at->second.tournament &&
                             !at->second.tournament->finished && at->second.playerSeat;
        const Cents entry = g.buyIn + g.fee;
        if (*f == F::REGISTER) {
            if (entered) return refuse(C::USER_ALREADY_REGISTERED, "already registered");
            if (!g.registering) return refuse(C::TOURNAMENT_STARTED, "already started");
            if (cashier && entry > 0 && !cashier->take(g.realMoney, decimal(entry)))
                return refuse(C::INSUFFICIENT_FUNDS, "balance too low");
            Table& t = tournamentTable(g, PlayerName::get());
            t.connection = router ? router->connectionCount() : 0;
            // The other seats fill while the player reads that he is registered. The pause is
            // read as it is now: a test may shorten it once it has nothing left to do meanwhile.
            const auto fill = currentSettings().fillPause;
            t.next = Next::OpenTournament;
            t.due = Clock::now() + (fill.count() > 0 ? fill : settings.handPause);
            wake.notify_all();
            answer.success().data(N::GAME_NUMBER, std::to_string(g.number)).data(N::GAME_NAME, g.name);
            return std::vector<std::string>{answer.text()};
        }
        // Deregistering: only before the table opens; the entry comes back.
        if (!entered) return refuse(C::USER_NOT_REGISTERED, "not registered");
        if (at->second.tournament->opened) return refuse(C::TOURNAMENT_STARTED, "already started");
        tables.erase(at);
        currentTable.erase(g.id);
        if (cashier && entry > 0) cashier->give(g.realMoney, decimal(entry));
        answer.success().data(N::GAME_NUMBER, std::to_string(g.number)).data(N::GAME_NAME, g.name);
        return std::vector<std::string>{answer.text()};
    }

    // A sit-and-go's table seats its players itself: the player arrives in his seat and
    // watches it after he is out.
    std::optional<std::vector<std::string>> tournamentAnswer(Table& t, const Message& m) {
        const auto f = *m.getFunctionName();
        std::vector<std::string> out;
        if (f == F::JOIN_GAME && XMLParser::getArgument(m, N::SEAT)) return out;
        if (f == F::JOIN_GAME || f == F::UPDATE_PLAYER) {
            t.watched = true;
            t.tournament->joined = true;
            out.push_back(snapshot(t, m));
            if (t.next == Next::None) schedule(t);
            return out;
        }
        if (f == F::LEAVE_GAME) {
            // A player still in keeps his seat and is folded for until he is out; the table
            // only stops being shown to him.
            t.watched = false;
            auto leave = message(t, MessageTypeEnum::RESPONSE, F::LEAVE_GAME, m.getId());
            leave.success();
            out.push_back(leave.text());
            return out;
        }
        if (f == F::REBUY || f == F::ADDON || f == F::CHANGE_STATUS) {
            out.push_back(refusal(t, m, C::INVALID_ACTION, "not at this tournament").text());
            return out;
        }
        return std::nullopt;
    }

    std::optional<std::vector<std::string>> answer(const Message& m) {
        if (m.getService() != ServiceEnum::GAME) return std::nullopt;
        if (const ListedSitAndGo* g = sitAndGo(m.getInstanceId())) return registration(m, *g);
        const auto f = m.getFunctionName();
        std::vector<std::string> out;
        const int connection = router ? router->connectionCount() : 0;
        std::lock_guard lk(lock);
        Table* found = nullptr;
        if (auto at = tables.find(m.getInstanceId()); at != tables.end() && at->second.tournament) {
            found = &at->second;
        } else if (const Listed* l = listed(m.getInstanceId())) {
            found = &table(*l);
        } else if (const ListedSitAndGo* running = runningSitAndGo(m.getInstanceId())) {
            found = &runningTable(*running);
        }
        if (!found) return std::nullopt;
        if (!f) return out;
        // The tournament in progress, over and closed at the client, is in progress again at the
        // next look: the lobby still lists it so.
        if (found->tournament && found->tournament->running && found->tournament->finished &&
            !found->watched && (*f == F::JOIN_GAME || *f == F::UPDATE_PLAYER))
            found = &runningTable(*found->tournament->listed);
        Table& t = *found;
        t.connection = connection;
        const Argument* seatArgument = XMLParser::getArgument(m, N::SEAT);
        if (t.tournament && *f != F::GET_ACCOLADES && *f != F::CHAT)
            if (auto handled = tournamentAnswer(t, m)) return handled;

        // No player here has accolades: the table has nothing to answer.
        if (*f == F::GET_ACCOLADES) return out;
        if (*f == F::CHAT) {
            if (!t.playerSeat) return out;
            const Argument* text = XMLParser::getArgument(m, N::CHAT_TEXT);
            auto chat = message(t, MessageTypeEnum::NOTIFY, F::CHAT);
            chat.data(N::NICK_NAME, t.nick)
                .data(N::CHAT_TEXT, text && text->getValue1() ? *text->getValue1() : "");
            out.push_back(chat.text());
            return out;
        }
        if (*f == F::UPDATE_PLAYER || (*f == F::JOIN_GAME && !seatArgument)) {
            t.watched = true;
            out.push_back(snapshot(t, m));
            if (t.next == Next::None) schedule(t);
            return out;
        }
        if (*f == F::JOIN_GAME) {
            const auto seat =
                seatArgument->getValue1() ? parseMoney(*seatArgument->getValue1()) : std::nullopt;
            const int s = seat ? static_cast<int>(*seat / 100) : 0;
            if (t.playerSeat) {
                out.push_back(refusal(t, m, C::ALREADY_PLAYING, "already seated").text());
                return out;
            }
            if (s < 1 || s > t.info.seats || t.dealer.players().count(s)) {
                out.push_back(refusal(t, m, C::POSITION_UNAVAILABLE, "seat taken").text());
                return out;
            }
            const Argument* buyIn = XMLParser::getArgument(m, N::BUY_IN);
            const auto amount = buyIn && buyIn->getValue1() ? parseMoney(*buyIn->getValue1()) : std::nullopt;
            if (!amount) {
                // No buy-in yet (a seat held by the quick start): the player watches, the seat is
                // shown held for him, and he takes it with a buy-in.
                t.watched = true;
                auto hold = message(t, MessageTypeEnum::RESPONSE, F::JOIN_GAME, m.getId());
                hold.success().add(values(N::EVENT, {{2, "-1"}}, {{1, C::JOIN_GAME}}));
                tableArguments(t, hold);
                // Held for him by name: the table offers him its buy-in.
                hold.add(values(N::SEAT_RESERVED, {{1, std::to_string(s)}, {2, PlayerName::get()}}))
                    .add(flag(N::CURRENT_STATE,
                              t.dealer.inHand() ? streetCode(t.dealer.street()) : C::WAITING_FOR_PLAYERS));
                out.push_back(hold.text());
                if (t.next == Next::None) schedule(t);
                return out;
            }
            if (*amount < 20 * t.info.bigBlind) {
                out.push_back(refusal(t, m, C::AMOUNT_TOO_LOW, "buy-in too low").text());
                return out;
            }
            if (*amount > 100 * t.info.bigBlind) {
                out.push_back(refusal(t, m, C::AMOUNT_TOO_HIGH, "buy-in too high").text());
                return out;
            }
            if (cashier && !cashier->take(t.info.realMoney, decimal(*amount))) {
                out.push_back(refusal(t, m, C::INSUFFICIENT_FUNDS, "balance too low").text());
                return out;
            }
            t.nick = PlayerName::get();
            t.playerSeat = s;
            t.dealer.sit(s, {t.nick, *amount, false});
            // Seated, he waits no more, and any seat held for him here is his or free again.
            waitingAt.erase(t.info.id);
            t.seatDue.reset();
            t.heldSeat.reset();
            auto join = message(t, MessageTypeEnum::RESPONSE, F::JOIN_GAME, m.getId());
            join.success().add(values(N::EVENT, {{2, std::to_string(s)}, {3, t.nick}, {4, money(*amount)}},
                                      {{1, C::JOIN_GAME}}));
            tableArguments(t, join);
            join.add(flag(N::CURRENT_STATE,
                          t.dealer.inHand() ? streetCode(t.dealer.street()) : C::WAITING_FOR_PLAYERS));
            out.push_back(join.text());
            if (t.next == Next::None) schedule(t);
            return out;
        }
        if (*f == F::CALL || *f == F::CHECK || *f == F::BET || *f == F::RAISE || *f == F::ALL_IN ||
            *f == F::FOLD) {
            if (!t.playerSeat || t.dealer.toAct() != t.playerSeat) {
                out.push_back(refusal(t, m, C::OUT_OF_TURN_ACTION, "not your turn").text());
                return out;
            }
            const Argument* amountArgument = XMLParser::getArgument(m, N::BET_AMOUNT);
            const Cents amount = amountArgument && amountArgument->getValue1()
                                     ? parseMoney(*amountArgument->getValue1()).value_or(-1)
                                     : -1;
            const Action action = *f == F::CALL    ? Action::Call
                                  : *f == F::CHECK ? Action::Check
                                  : *f == F::BET   ? Action::Bet
                                  : *f == F::RAISE ? Action::Raise
                                  : *f == F::FOLD  ? Action::Fold
                                                   : Action::AllIn;
            auto done = (action == Action::Bet || action == Action::Raise) && amount < 0
                            ? std::nullopt
                            : t.dealer.act(*t.playerSeat, action, amount);
            if (!done) {
                // A bet or raise outside the amounts on offer is refused for its amount, as the
                // site refuses a value it does not take; any other for the action itself. The
                // player may act again on what he was offered.
                const Options o = t.dealer.options(*t.playerSeat);
                const bool outOfRange = (action == Action::Bet || action == Action::Raise) && o.mayRaise &&
                                        (amount < o.minRaiseTo || amount > o.maxRaiseTo);
                auto no = outOfRange
                              ? refusal(t, m, C::INVALID_ARGUMENT_VALUE,
                                        "raise to " + money(o.minRaiseTo) + " to " + money(o.maxRaiseTo))
                              : refusal(t, m, C::INVALID_ACTION, "not allowed");
                turn(t, no);
                out.push_back(no.text());
                return out;
            }
            out = tellAll(t, *done, &m);
            schedule(t);
            return out;
        }
        if (*f == F::LEAVE_GAME) {
            if (t.playerSeat) {
                // His stack goes back to his balance: a leave in a hand folds it first.
                const Cents stack = t.dealer.players().at(*t.playerSeat).stack;
                std::vector<Event> events = t.dealer.leave(*t.playerSeat);
                t.playerSeat.reset();
                credit(t, stack);
                out = tell(t, events, nullptr);
            }
            t.watched = false;
            // Between hands a full table takes a bot in his place at once.
            refill(t);
            auto leave = message(t, MessageTypeEnum::RESPONSE, F::LEAVE_GAME, m.getId());
            leave.success();
            out.push_back(leave.text());
            schedule(t);
            return out;
        }
        if (*f == F::CHANGE_STATUS) {
            // Sitting out and back: taken, the player is dealt in as before.
            auto ok = message(t, MessageTypeEnum::RESPONSE, *f, m.getId());
            ok.success();
            out.push_back(ok.text());
            return out;
        }
        return std::nullopt;
    }
};

// The state of the last site made in this process, which the game lists read; none once it is
// gone.
std::shared_ptr<SandboxPokerTables::State> SandboxPokerTables::current(
    const std::shared_ptr<State>* replacement) {
    static std::mutex lock;
    static std::weak_ptr<State> live;
    std::lock_guard g(lock);
    if (replacement) live = *replacement;
    return live.lock();
}

SandboxPokerTables::SandboxPokerTables(testsupport::TestRouter* router,
                                       std::shared_ptr<SandboxCashier> cashier)
    : state_(std::make_shared<State>(router, std::move(cashier))) {
    current(&state_);
    SandboxLobby::countRegisteredWith([](int64_t id, int listed) {
        const ListedSitAndGo* g = sitAndGo(id);
        return g ? registered(*g, listed) : listed;
    });
    SandboxLobby::readPlayersWith(&playersAt);
}

std::optional<std::vector<SandboxLobby::TablePlayer>> SandboxPokerTables::playersAt(int64_t id) {
    const std::shared_ptr<State> state = current();
    if (!state) return std::nullopt;
    std::lock_guard l(state->lock);
    return state->playersAt(id);
}

std::vector<SandboxPokerTables::PlayersGame> SandboxPokerTables::playersGames() {
    const std::shared_ptr<State> state = current();
    if (!state) return {};
    std::lock_guard l(state->lock);
    return state->playersGames();
}

testsupport::TestRouter::Responder SandboxPokerTables::waitingLists() {
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        const auto f = m.getFunctionName();
        if (f != F::ADD_TO_WAITLIST && f != F::REMOVE_FROM_WAITLIST && f != F::UNRESERVE) return std::nullopt;
        const Listed* listed = State::listed(m.getInstanceId());
        if (!listed) return std::nullopt;
        const int connection = state->router ? state->router->connectionCount() : 0;
        std::lock_guard l(state->lock);
        State::Table& t = state->table(*listed);
        std::vector<std::string> texts;
        if (*f == F::ADD_TO_WAITLIST) {
            if (!t.playerSeat && state->waitingAt.insert(listed->id).second) {
                t.connection = connection;
                t.seatDue = Clock::now() + state->settings.seatPause;
                state->wake.notify_all();
            }
        } else if (*f == F::REMOVE_FROM_WAITLIST) {
            // A seat already held for him stays his until he answers for it.
            state->waitingAt.erase(listed->id);
            t.seatDue.reset();
        } else {
            // He gave the seat back: he waits there no more, and a full table fills it again.
            state->waitingAt.erase(listed->id);
            t.seatDue.reset();
            texts = state->releaseHeldSeat(t);
            const std::vector<std::string> seated = state->refill(t);
            texts.insert(texts.end(), seated.begin(), seated.end());
        }
        // Queued under the lock, so that the table's numbers go out in order.
        if (!texts.empty() && state->router) state->router->sendTexts(texts);
        return std::nullopt;
    };
}

bool SandboxPokerTables::reservesItsSeats(int64_t id) {
    return State::listed(id) != nullptr;
}

std::optional<SandboxPokerTables::SitAndGoTable> SandboxPokerTables::tableInPlay(int64_t sitAndGoId) {
    const ListedSitAndGo* g = sitAndGo(sitAndGoId);
    const std::shared_ptr<State> state = g ? current() : nullptr;
    if (!state) return std::nullopt;
    std::lock_guard l(state->lock);
    return state->inPlay(*g);
}

int SandboxPokerTables::registered(const ListedSitAndGo& g, int listed) {
    const std::shared_ptr<State> state = g.registering ? current() : nullptr;
    if (!state) return listed;
    std::lock_guard l(state->lock);
    return std::min(g.seats, listed + (state->waitingFor(g) ? 1 : 0));
}

void SandboxPokerTables::stop() {
    state_->end();
}

testsupport::TestRouter::Responder SandboxPokerTables::responder() {
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) { return state->answer(m); };
}

}  // namespace sandbox
