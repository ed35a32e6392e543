#include "SandboxPokerTables.h"

#include <condition_variable>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "SandboxLobby.h"
#include "SandboxMessages.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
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

// A description of two hole cards as the table codes it: a pair, or the high card.
std::string holeCode(const std::vector<Card>& cards) {
    static const char* names[] = {"TWO",  "THREE", "FOUR", "FIVE",  "SIX",  "SEVEN", "EIGHT",
                                  "NINE", "TEN",   "JACK", "QUEEN", "KING", "ACE"};
    if (cards.size() != 2) return {};
    if (cards[0].rank == cards[1].rank) return std::string("2,") + names[cards[0].rank - 2];
    return std::string("1,") + names[std::max(cards[0].rank, cards[1].rank) - 2];
}

}  // namespace

const std::vector<SandboxPokerTables::Listed>& SandboxPokerTables::listedTables() {
    static const std::vector<Listed> tables = [] {
        std::vector<Listed> out;
        static const char* categories[] = {"Texas Holdem No Limit",
                                           "Texas Holdem Pot Limit",
                                           "Texas Holdem Fixed Limit",
                                           "Omaha",
                                           "Omaha HiLo",
                                           "Seven Card Stud",
                                           "Seven Card Stud HiLo",
                                           "Razz",
                                           "Five Card Stud",
                                           "Five Card Draw",
                                           "Badugi",
                                           "Mixed",
                                           "Custom"};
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
                out.push_back(t);
            }
        }
        return out;
    }();
    return tables;
}

void SandboxPokerTables::configure(Settings s) {
    std::lock_guard g(settingsLock);
    settings = std::move(s);
}

struct SandboxPokerTables::State {
    enum class Next { None, StartHand, Bot, PlayerTime };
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
        Table(Listed l, uint32_t seed)
            : info(std::move(l)), dealer(info.seats, info.smallBlind, info.bigBlind, seed) {}
    };

    testsupport::TestRouter* router;
    Settings settings = currentSettings();
    std::mutex lock;
    std::condition_variable wake;
    bool stop = false;
    std::map<int64_t, Table> tables;
    std::thread worker;

    explicit State(testsupport::TestRouter* r) : router(r), worker([this] { run(); }) {}
    ~State() {
        {
            std::lock_guard g(lock);
            stop = true;
        }
        wake.notify_all();
        worker.join();
    }

    static const Listed* listed(int64_t id) {
        for (const Listed& t : listedTables())
            if (t.id == id) return &t;
        return nullptr;
    }

    Table& table(const Listed& l) {
        auto at = tables.find(l.id);
        if (at != tables.end()) return at->second;
        const uint32_t seed = settings.seed ? settings.seed : std::random_device{}();
        Table& t = tables.emplace(l.id, Table(l, seed)).first->second;
        // Bots in the seats but the third, which the quick start holds for the player.
        const int bots = std::clamp(std::min(l.seated, settings.bots), 2, l.seats - 1);
        int seat = 1;
        for (int i = 0; i < bots; ++i, ++seat) {
            if (seat == 3) ++seat;
            const Cents stack =
                (i < static_cast<int>(settings.botStacks.size()) ? settings.botStacks[i] : 100) * l.bigBlind;
            t.dealer.sit(seat, {BOT_NAMES[i % std::size(BOT_NAMES)], stack, true});
        }
        std::vector<Card> first;
        for (const std::string& c : settings.firstCards)
            if (auto card = Card::parse(c)) first.push_back(*card);
        if (!first.empty()) t.dealer.stackDeck(first);
        return t;
    }

    // ---- Messages

    GameServerMessage message(Table& t, MessageTypeEnum type, F function, int32_t id = 0) {
        GameServerMessage b(type, function, t.info.id, t.info.server, id);
        b.numbered(++t.sequence);
        return b;
    }

    void tableArguments(Table& t, GameServerMessage& b) {
        b.data(N::GAME_NAME, t.info.name)
            .data(N::GAME_LIMIT_TYPE, t.info.limit)
            .data(N::MAX_PLAYERS, std::to_string(t.info.seats))
            .data(N::SMALL_BLIND, money(t.info.smallBlind))
            .data(N::MINBET, money(t.info.bigBlind))
            .data(N::MIN_BUY_IN, money(20 * t.info.bigBlind))
            .data(N::MAX_BUY_IN, money(100 * t.info.bigBlind))
            .add(flag(N::REAL_MONEY, t.info.realMoney ? C::TRUE : C::FALSE));
        for (const auto& [seat, p] : t.dealer.players())
            b.add(values(N::PLAYER_DETAILS, {{1, std::to_string(seat)}, {2, p.name}, {3, money(p.stack)}}));
    }

    void pots(Table& t, GameServerMessage& b) {
        const std::vector<Pot> all = t.dealer.pots();
        b.data(N::MAIN_POT, money(all.empty() ? 0 : all[0].amount));
        for (size_t i = 1; i < all.size(); ++i) b.data(N::SIDE_POT, money(all[i].amount));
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
                    start.data(N::GAME_ID, std::to_string(t.info.id * 1000 + t.dealer.handNumber()))
                        .data(N::PLAYER_BALANCE, playerBalances(t))
                        .add(flag(N::CURRENT_STATE, C::SMALL_BLIND))
                        .data(N::DEALER, std::to_string(t.dealer.button()));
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
                    b.data(N::GAME_ID, std::to_string(t.info.id * 1000 + t.dealer.handNumber()))
                        .add(cards)
                        .add(flag(N::CURRENT_STATE, C::PREFLOP));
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
                    if (t.playerSeat && t.dealer.holeCards(*t.playerSeat).size() == 2) {
                        std::vector<Card> all = t.dealer.holeCards(*t.playerSeat);
                        all.insert(all.end(), e.cards.begin(), e.cards.end());
                        board.setCode(2, C::DATA);
                        board.setValue(2, evaluate(all).code());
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
        if (!t.dealer.inHand()) {
            if (settings.waitForPlayer && !t.playerSeat) return;
            if (settings.hands > 0 && t.dealer.handNumber() >= settings.hands) return;
            t.next = Next::StartHand;
            t.due = now + settings.handPause;
        } else if (auto seat = t.dealer.toAct()) {
            const bool bot = t.dealer.players().count(*seat) && t.dealer.players().at(*seat).bot;
            t.next = bot ? Next::Bot : Next::PlayerTime;
            t.due = now + (bot ? settings.botPause : settings.playerTime);
        }
        wake.notify_all();
    }

    // One step of the table's own play: a hand begins, a bot acts, or the player's time runs out.
    std::vector<std::string> step(Table& t) {
        std::vector<Event> events;
        const Next what = t.next;
        t.next = Next::None;
        if (what == Next::StartHand) {
            // Bots that lost their chips buy in again.
            for (const auto& [seat, p] : t.dealer.players())
                if (p.bot && p.stack < t.info.bigBlind) t.dealer.addChips(seat, 100 * t.info.bigBlind);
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
        std::vector<std::string> texts = tell(t, events, nullptr);
        schedule(t);
        return texts;
    }

    void run() {
        std::unique_lock g(lock);
        while (!stop) {
            auto until = Clock::now() + std::chrono::seconds(10);
            for (auto& [id, t] : tables)
                if (t.next != Next::None) until = std::min(until, t.due);
            wake.wait_until(g, until);
            if (stop) break;
            const auto now = Clock::now();
            const int connection = router ? router->connectionCount() : 0;
            for (auto& [id, t] : tables) {
                if (t.next == Next::None || t.due > now) continue;
                if (t.connection != connection) {
                    // The client that watched it is gone: the table waits for the next look.
                    t.watched = false;
                    t.next = Next::None;
                    continue;
                }
                std::vector<std::string> texts = step(t);
                // Queued on the router under the lock, so that the table's numbers go out in order.
                if (!texts.empty() && router) router->sendTexts(texts);
            }
        }
    }

    std::string loginName() const {
        std::string name = "sandbox";
        if (!router) return name;
        for (const auto& r : router->received())
            if (r.message && r.message->getFunctionName() == F::LOGIN_USER)
                if (const Argument* user = XMLParser::getArgument(*r.message, N::USER_NAME);
                    user && user->getValue1() && !user->getValue1()->empty())
                    name = *user->getValue1();
        return name;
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
        b.add(values(N::NUMBER_PLAYERS, {{1, "1"}}, {{1, C::WATCHING}}));
        if (t.dealer.inHand()) {
            b.data(N::DEALER, std::to_string(t.dealer.button()))
                .add(flag(N::CURRENT_STATE, streetCode(t.dealer.street())));
            pots(t, b);
        } else {
            b.add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
        }
        return b.text();
    }

    std::optional<std::vector<std::string>> answer(const Message& m) {
        if (m.getService() != ServiceEnum::GAME) return std::nullopt;
        const Listed* l = listed(m.getInstanceId());
        if (!l) return std::nullopt;
        const auto f = m.getFunctionName();
        std::vector<std::string> out;
        if (!f) return out;
        const int connection = router ? router->connectionCount() : 0;
        std::lock_guard g(lock);
        Table& t = table(*l);
        t.connection = connection;
        const Argument* seatArgument = XMLParser::getArgument(m, N::SEAT);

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
                hold.add(values(N::SEAT_RESERVED, {{1, std::to_string(s)}}))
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
            t.nick = loginName();
            t.playerSeat = s;
            t.dealer.sit(s, {t.nick, *amount, false});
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
                // The player may act again on what he was offered.
                auto no = refusal(t, m, C::INVALID_ACTION, "not allowed");
                turn(t, no);
                out.push_back(no.text());
                return out;
            }
            out = tell(t, *done, &m);
            schedule(t);
            return out;
        }
        if (*f == F::LEAVE_GAME) {
            if (t.playerSeat) {
                std::vector<Event> events = t.dealer.leave(*t.playerSeat);
                t.playerSeat.reset();
                out = tell(t, events, nullptr);
            }
            t.watched = false;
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

SandboxPokerTables::SandboxPokerTables(testsupport::TestRouter* router)
    : state_(std::make_shared<State>(router)) {}

testsupport::TestRouter::Responder SandboxPokerTables::responder() {
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) { return state->answer(m); };
}

}  // namespace sandbox
