/*
 * Plays two scripted tournament tables by turning each incoming game message into a finished list
 * of marshalled messages. The responder picks a block of the script by table id and function, and
 * the small builders above it assemble the arguments. No step is remembered: a request gets its
 * block whatever came before, so the order of watch, rebuy, add-on and final table is the client's
 * to keep. The tournament's name and antes are process-wide behind one lock, while the sequence
 * numbers belong to the object's shared state behind another.
 */
#include "SandboxTournamentTable.h"

#include <map>
#include <mutex>

#include "SandboxMessages.h"
#include "SandboxTournaments.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"

namespace sandbox {

using namespace gaming::client;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;
using T = SandboxTournamentTable;

// Shared between the object and the responders it hands out; the lock guards the numbering.
struct SandboxTournamentTable::State {
    std::mutex lock;
    // The last number given out per table. A table's entry starts at 0 on first use, so its first
    // message carries 1.
    std::map<int64_t, int64_t> sequence;
};

namespace {

// Guards the two settings below, which static setters change for every table of the process.
std::mutex tournamentLock;
std::optional<std::string> tournamentNameSet;
std::optional<std::string> antesSet;

// Hands out a copy made under the lock, so the caller can use the text after the lock is released.
std::optional<std::string> antes() {
    std::lock_guard g(tournamentLock);
    return antesSet;
}

// The blinds of the hand, and the antes when the dealer posts them.
Argument blinds() {
    // The balances are those left after posting: Gull's 1500.00 less 15.00 gives 1485.00, Heron's
    // 1800.00 less 30.00 gives 1770.00. They must change together with the chips told in the join
    // and start messages.
    Argument all = values(N::ALL_BLINDS, {{1, "1,1485.00,15.00,false,0"}, {2, "3,1770.00,30.00,false,0"}});
    // Read once, so the test and the use see the same antes even if another thread sets them in
    // between.
    if (const std::optional<std::string> posted = antes()) {
        all.setCode(3, C::DATA);
        all.setValue(3, *posted);
    }
    return all;
}

// Position 1 is taken by the kind of event, so the items a caller passes start at position 2.
Argument event(C kind, std::initializer_list<std::pair<int, std::string>> items,
               std::initializer_list<std::pair<int, C>> codes = {}) {
    Argument a = values(N::EVENT, items, codes);
    a.setCode1(kind);
    return a;
}

// A level: its number, the next one's, the blinds, and when the next level starts (in hands).
Argument level(const std::string& number, const std::string& blinds) {
    // For "2" and "15/30" this gives "2", "2|3|15/30|0|0", "3" and 5 hands. The number must be
    // decimal text, as std::stoi throws on anything it can't read.
    return values(N::LEVEL,
                  {{1, number},
                   {2, number + "|" + std::to_string(std::stoi(number) + 1) + "|" + blinds + "|0|0"},
                   {3, std::to_string(std::stoi(number) + 1)},
                   {4, "5"}},
                  {{4, C::NEXT_LEVEL_START_HANDS}});
}

// The tournament and table settings an answer to a join carries.
void tableArguments(GameServerMessage& b, const char* tableName) {
    // Fills the message in place. Both tables share these settings and differ in the game name
    // alone; the blinds here stay at 10.00 and 20.00, and the level in play travels in its own
    // argument.
    b.data(N::GAME_NAME, tableName)
        .data(N::TOURNAMENT_NAME, T::tournamentName())
        .data(N::TOURNAMENT_ID, std::to_string(SandboxTournaments::PLAYING_ID))
        .data(N::TOURNAMENT_GAME_NUMBER, std::to_string(SandboxTournaments::PLAYING_NUMBER))
        .data(N::GAME_LIMIT_TYPE, "P")
        .data(N::MAX_PLAYERS, "6")
        .data(N::SMALL_BLIND, "10.00")
        .data(N::MINBET, "20.00")
        .data(N::BUY_IN, "10.00")
        .data(N::ENTRY_FEE, "1.00")
        .add(flag(N::REAL_MONEY, C::FALSE))
        .add(flag(N::CHAT_ALLOWED, C::TRUE));
}

}  // namespace

SandboxTournamentTable::SandboxTournamentTable() : state_(std::make_shared<State>()) {}

void SandboxTournamentTable::setTournament(std::optional<std::string> name,
                                           std::optional<std::string> antes) {
    // Both settings change under one lock, and both are overwritten: a caller who wants to change
    // just the name has to pass the antes again.
    std::lock_guard g(tournamentLock);
    tournamentNameSet = std::move(name);
    antesSet = std::move(antes);
}

std::string SandboxTournamentTable::tournamentName() {
    std::lock_guard g(tournamentLock);
    return tournamentNameSet.value_or(TOURNAMENT_NAME);
}

std::string SandboxTournamentTable::seatNotice(int32_t gameTypeId) {
    // The namespace is spelled out because the member of the same name would hide the free
    // function. The title reads "Pot Limit Turbo - Table 2" by default.
    return sandbox::seatNotice(PLAYER_TABLE_ID, SERVER_ID, gameTypeId,
                               tournamentName() + " - " + PLAYER_TABLE_NAME);
}

testsupport::TestRouter::Responder SandboxTournamentTable::responder() {
    // The lambda holds its own reference, so the state outlives the table object if need be, and
    // several responders of one object continue the same numbering.
    std::shared_ptr<State> state = state_;
    return [state](const Message& m) -> std::optional<std::vector<std::string>> {
        const int64_t table = m.getInstanceId();
        // No value means the message is not for these tables; an empty list, as returned further
        // down, means it is theirs but gets no messages back.
        if (m.getService() != ServiceEnum::GAME || (table != PLAYER_TABLE_ID && table != FINAL_TABLE_ID))
            return std::nullopt;
        const auto f = m.getFunctionName();
        std::vector<std::string> out;
        if (!f) return out;
        // Held until the whole block is built, so its numbers run on without a gap from another
        // request. The settings' lock is taken inside this one; keep that order.
        std::lock_guard g(state->lock);
        const std::string nick = PlayerName::get();
        auto message = [&](MessageTypeEnum type, F function, int32_t id = 0) {
            GameServerMessage b(type, function, table, SERVER_ID, id);
            // The number is drawn when a message is built, not when it is queued. Messages must
            // therefore be queued in the order they are built, and none may be built and then
            // dropped.
            b.numbered(++state->sequence[table]);
            return b;
        };
        auto notice = [&](F function) { return message(MessageTypeEnum::NOTIFY, function); };
        // Repeats the request's function and id, which is why the function is checked for presence
        // first.
        auto answer = [&] { return message(MessageTypeEnum::RESPONSE, *f, m.getId()); };

        if (*f == F::LEAVE_GAME) {
            out.push_back(answer().success().text());
            return out;
        }
        if (*f == F::GET_ACCOLADES || *f == F::CHAT) return out;
        // The tournament seats its players itself: a seat the movie asks for is passed over.
        if (*f == F::JOIN_GAME && XMLParser::getArgument(m, N::SEAT)) return out;

        // Returns on every path, so a rebuy or add-on sent to the final table gets nothing.
        if (table == FINAL_TABLE_ID) {
            if (*f != F::JOIN_GAME && *f != F::UPDATE_PLAYER) return out;
            // The player arrives from his old table: six left of eighteen, hand for hand is over.
            auto join = answer();
            // The 4750.50 is the stack the add-on left him with at the old table.
            join.success().add(event(*f == F::JOIN_GAME ? C::JOIN_GAME : C::UPDATE_PLAYER,
                                     {{2, FINAL_SEAT}, {3, nick}, {4, "4750.50"}}));
            tableArguments(join, FINAL_TABLE_NAME);
            join.add(values(N::PLAYER_DETAILS, {{1, "1"}, {2, "Gull"}, {3, "3100.00"}}))
                .add(values(N::PLAYER_DETAILS, {{1, FINAL_SEAT}, {2, nick}, {3, "4750.50"}}))
                .add(values(N::NUMBER_PLAYERS, {{3, "6"}, {4, "18"}}, {{3, C::PLAYING}, {4, C::REGISTERED}}))
                .add(level("3", "25/50"))
                .add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
            out.push_back(join.text());
            auto last = notice(F::GAME_STATUS);
            last.add(flag(N::LAST_TABLE, C::TRUE))
                .add(flag(N::HAND_FOR_HAND_MODE, C::FALSE))
                .data(N::PLAYER_RANK, "4");
            out.push_back(last.text());
            return out;
        }

        if (*f == F::JOIN_GAME || *f == F::UPDATE_PLAYER) {
            // The player's seat with his chips, in the rebuy period of level 1.
            auto join = answer();
            join.success().add(event(*f == F::JOIN_GAME ? C::JOIN_GAME : C::UPDATE_PLAYER,
                                     {{2, PLAYER_SEAT}, {3, nick}, {4, "2250.50"}}));
            tableArguments(join, PLAYER_TABLE_NAME);
            join.add(values(N::PLAYER_DETAILS, {{1, "1"}, {2, "Gull"}, {3, "1500.00"}}))
                .add(values(N::PLAYER_DETAILS, {{1, "4"}, {2, "Dove"}, {3, "900.00"}}))
                .add(values(N::PLAYER_DETAILS, {{1, PLAYER_SEAT}, {2, nick}, {3, "2250.50"}}))
                .add(values(N::NUMBER_PLAYERS, {{3, "9"}, {4, "18"}}, {{3, C::PLAYING}, {4, C::REGISTERED}}))
                .add(values(N::PRIZE_POOL, {{1, "180.00"}, {2, "1^90.00#2^54.00#3^36.00"}}))
                .add(level("1", "10/20"))
                .add(values(N::REBUY_ALLOWED, {{2, "1000"}, {3, "10.00"}, {4, "1"}}, {{1, C::TRUE}}))
                .add(flag(N::CURRENT_STATE, C::WAITING_FOR_PLAYERS));
            out.push_back(join.text());
            // A player moved in from a broken table.
            auto moved = notice(F::GAME_STATUS);
            // Has to precede the start of the hand, whose balances already list Heron on seat 3.
            moved.add(event(C::TRANSFER_IN, {{2, "3"}, {3, "Heron"}, {4, "1800.00"}}));
            out.push_back(moved.text());
            // The blinds rise and a hand starts.
            auto start = notice(F::START_GAME);
            start.data(N::GAME_ID, HandIds::next())
                .data(N::PLAYER_BALANCE, "1^Gull^1500.00|3^Heron^1800.00|4^Dove^900.00|" +
                                             std::string(PLAYER_SEAT) + "^" + nick + "^2250.50")
                .add(flag(N::CURRENT_STATE, C::SMALL_BLIND))
                .data(N::DEALER, "4");
            out.push_back(start.text());
            auto deal = notice(F::GAME_STATUS);
            // The player faces the big blind: 30.00 to call, with 2250.50 being his whole stack.
            // The 45.00 pot is the two blinds, 15.00 and 30.00.
            deal.add(level("2", "15/30"))
                .add(blinds())
                .add(flag(N::CURRENT_STATE, C::PREFLOP))
                .add(values(N::PLAYER_CARDS, {{1, "1|3|4|" + std::string(PLAYER_SEAT)}, {2, "Ah,Kh"}}))
                .add(values(N::CURRENT_PLAYER, {{1, PLAYER_SEAT}, {2, "15"}}))
                .add(values(N::ACTIONS, {{2, "30.00"}, {3, "60.00"}, {4, "2250.50"}}, {{1, C::CALL}}))
                .data(N::MAIN_POT, "45.00");
            out.push_back(deal.text());
            return out;
        }
        if (*f == F::REBUY) {
            auto rebuy = answer();
            // His 2250.50 plus the 1000 rebuy chips. The stack is fixed text, so a second rebuy
            // reports the same 3250.50.
            rebuy.success().add(event(C::REBUY, {{2, PLAYER_SEAT}, {3, "3250.50"}}, {{4, C::TRUE}}));
            out.push_back(rebuy.text());
            // The rebuy period ends; the add-on is offered.
            auto period = notice(F::GAME_STATUS);
            period.add(flag(N::REBUY_ALLOWED, C::FALSE))
                .add(values(N::ADDON_ALLOWED, {{2, "1500"}, {3, "10.00"}}, {{1, C::TRUE}}));
            out.push_back(period.text());
            return out;
        }
        if (*f == F::ADDON) {
            auto addon = answer();
            addon.success()
                .add(event(C::ADDON, {{2, PLAYER_SEAT}, {3, "4750.50"}}, {{4, C::TRUE}}))
                .add(flag(N::ADDON_ALLOWED, C::FALSE));
            out.push_back(addon.text());
            // Near the money: hand for hand. The player folds, Dove is knocked out in the money.
            auto hfh = notice(F::GAME_STATUS);
            hfh.add(flag(N::HAND_FOR_HAND_MODE, C::TRUE));
            out.push_back(hfh.text());
            auto end = notice(F::GAME_STATUS);
            // Heron's 1875.00 is the 1770.00 left after his big blind plus the 105.00 he wins.
            end.add(event(C::FOLD, {{2, PLAYER_SEAT}}))
                .add(flag(N::CURRENT_STATE, C::END_OF_GAME))
                .add(values(N::WINNER, {{1, "105.00"}, {2, "3"}, {3, "1875.00"}, {4, "105.00"}},
                            {{7, C::HI_POT}}))
                .add(values(N::PLAYER_OUT_OF_GAME, {{1, "4"}}))
                .add(values(N::ELIMINATED_PLAYER, {{1, "Dove"}, {2, "7"}, {3, "5.00"}}));
            out.push_back(end.text());
            // The table breaks: the player is moved to the final table.
            auto move = notice(F::TRANSFER);
            // Sent under the old table's id and numbering. The final table's own numbers begin
            // with the answer to the client's join there.
            move.data(N::INSTANCE_ID, std::to_string(FINAL_TABLE_ID))
                .data(N::SERVER_ID, std::to_string(SERVER_ID));
            out.push_back(move.text());
            return out;
        }
        return out;
    };
}

}  // namespace sandbox
