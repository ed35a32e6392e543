#include <gtest/gtest.h>

#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/waitinglist/Recorder.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/Function.h"
#include "gaming/client/notification/NotificationConstants.h"

using namespace gaming::client;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

// Notes what the seat answers ask of the game processor instead of sending it.
class SeatRecorder : public GameProcessor {
public:
    using GameProcessor::joinGame;
    void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                  const std::optional<std::string>& viewType, int32_t seat, int32_t, int32_t) override {
        sent.record("join " + std::to_string(instanceId) + " " + std::to_string(serverId) + " " +
                    (gameType && gameType == GameType::fromID(2) ? "t2" : "t?") + " " +
                    viewType.value_or("") + " " + std::to_string(seat));
    }
    void unreserveSeat(int64_t instanceId, int32_t serverId) override {
        sent.record("unreserve " + std::to_string(instanceId) + " " + std::to_string(serverId));
    }
    void processGameMessage(const std::shared_ptr<Message>& message) override {
        sent.record("offer " + std::to_string(message->getInstanceId()));
    }
    Recorder sent;
};

std::shared_ptr<Message> seatReserved(int64_t id, bool withStakes = false) {
    auto m = Message::create(MessageTypeEnum::NOTIFY, ServiceEnum::CLIENT, FunctionNameEnum::SEAT_RESERVED);
    m->setInstanceId(id);
    m->setServerId(3);
    if (withStakes) {
        auto& arguments = m->getFunction()->getArgument();
        arguments.push_back(Argument::data(ArgumentNameEnum::GAME_TYPE_ID, "2"));
        arguments.push_back(Argument::data(ArgumentNameEnum::GAME_LIMIT_TYPE, "N"));
        arguments.push_back(Argument::data(ArgumentNameEnum::MIN_STAKE, "0.50"));
    }
    return m;
}

// The prompt's answer through the real lobby window: taking the seat joins the table at the
// reserved seat, declining gives the seat back, and either lets the next reservation be offered.
TEST(SeatAnswer, TheAnswerTakesOrGivesBackTheSeatAndLetsTheNextOfferGo) {
    hubtest::TempDir dir("seat-answer");
    hubtest::TestHub hub(dir.path);
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    auto games = std::make_shared<SeatRecorder>();
    GameProcessor::setInstance(games);
    SeatReservationMgr::init(&hub);
    auto seats = SeatReservationMgr::getInstance();
    ASSERT_TRUE(seats);

    seats->queueSeatReservedMsg(seatReserved(77));
    seats->queueSeatReservedMsg(seatReserved(78));
    seats->queueSeatReservedMsg(seatReserved(79));
    ASSERT_EQ(games->sent.waitFor(1), (Lines{"offer 77"}));

    auto press = [&](const std::string& callBack, const std::string& button,
                     const std::string& info = "false,false,2,N,0.50") {
        NotificationResponseListenerData data;
        data.setCallBack(callBack);
        data.setButton(button);
        data.setAdditionalInfo(info);
        lobby->buttonPressed(data);
    };
    // An answer for a seat that is not before the player is carried out but releases nothing.
    press("waitlistNotify 78,3,2,0,4", NotificationConstants::BUTTON_NO_THANKS());
    press("waitlistNotify 77,3,2,0,4", NotificationConstants::BUTTON_NO_THANKS());
    ASSERT_EQ(games->sent.waitFor(4), (Lines{"offer 77", "unreserve 78 3", "unreserve 77 3", "offer 78"}));
    press("waitlistNotify 78,3,2,0,5", NotificationConstants::BUTTON_TAKE_SEAT());
    EXPECT_EQ(games->sent.waitFor(6), (Lines{"offer 77", "unreserve 78 3", "unreserve 77 3", "offer 78",
                                             "join 78 3 t2 0 5", "offer 79"}));
    // An answer that cannot be carried out (no game type: the server named none) joins nothing
    // and gives nothing back, but the next seat is still offered; so it is after an answer whose
    // table cannot be read at all.
    seats->queueSeatReservedMsg(seatReserved(80));
    seats->queueSeatReservedMsg(seatReserved(81));
    press("waitlistNotify 79,3,,0,4", NotificationConstants::BUTTON_TAKE_SEAT());
    EXPECT_EQ(games->sent.waitFor(7).back(), "offer 80");
    press("waitlistNotify x,3", NotificationConstants::BUTTON_TAKE_SEAT());
    EXPECT_EQ(games->sent.waitFor(8).back(), "offer 81");
    press("waitlistNotify 81,3,2,0,4", NotificationConstants::BUTTON_NO_THANKS());
    ASSERT_EQ(games->sent.waitFor(9).size(), 9u);
    EXPECT_EQ(games->sent.settled().back(), "unreserve 81 3");

    // Leaving the waiting lists at these stakes gives back the queued seat at the same stakes;
    // a minimum bet that cannot be read names no stakes, so the queued seat is still offered.
    struct Case {
        std::string minBet;
        Lines sent;
    };
    for (const Case& c : {Case{"0.50", {"offer 90", "unreserve 90 3", "unreserve 91 3"}},
                          Case{"cheap", {"offer 90", "unreserve 90 3", "offer 91"}}}) {
        games->sent.clear();
        seats->queueSeatReservedMsg(seatReserved(90, true));
        seats->queueSeatReservedMsg(seatReserved(91, true));
        ASSERT_EQ(games->sent.waitFor(1), (Lines{"offer 90"})) << c.minBet;
        press("waitlistNotify 90,3,2,0,4", NotificationConstants::BUTTON_NO_THANKS(),
              "false,true,2,N," + c.minBet);
        EXPECT_EQ(games->sent.waitFor(3), c.sent) << c.minBet;
        EXPECT_EQ(games->sent.settled(), c.sent) << c.minBet;
        if (c.sent.back() == "offer 91") {
            press("waitlistNotify 91,3,2,0,4", NotificationConstants::BUTTON_NO_THANKS());
            EXPECT_EQ(games->sent.waitFor(4).back(), "unreserve 91 3");
        }
    }

    seats->shutdown();
    seats->join(2000ms);
    GameProcessor::setInstance(nullptr);
    lobby->dispose();
}

}  // namespace
