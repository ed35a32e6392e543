// Seats reserved by the site through the real hub, router connection, game processor, seat
// queue and lobby window: the player's answers come from the prompt's place (a scripted answer
// instead of the dialog), everything else takes the client's own road to the router.
#include "InProcessLobby.h"
#include "SandboxWaitlist.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/lobby/reservation/SeatReservationMgr.h"
#include "gaming/client/lobby/reservation/SeatReservedWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/WindowMgr.h"

namespace e2e {
namespace {

using F = FunctionNameEnum;

class SeatOfferTest : public InProcessLobby {
protected:
    void SetUp() override {
        InProcessLobby::SetUp();
        // The prompt opens over the active window, here the lobby window, as in the client.
        WindowMgr::init(hub.get(), 768, 1024, 1, 0);
        WindowMgr::getInstance()->addWindow(window);
        SeatReservationMgr::init(hub.get());
        // Every seat offered is declined; the callbacks say which seats were offered.
        SeatReservedWindow::setPrompt([this](QWidget*, const std::string& callBack, const std::string&,
                                             const GameType*, const std::string&,
                                             const std::optional<Decimal>&, bool) {
            {
                std::lock_guard l(offersLock);
                offers.push_back(callBack);
            }
            NotificationResponseListenerData answer;
            answer.setCallBack(callBack);
            answer.setButton(NotificationConstants::BUTTON_NO_THANKS());
            answer.setAdditionalInfo("false,false,2,N,0.50");
            return answer;
        });
    }
    void TearDown() override {
        SeatReservedWindow::setPrompt(nullptr);
        WindowMgr::getInstance()->removeWindow(window);
        SeatReservationMgr::resetForTests();
        InProcessLobby::TearDown();
        // A fresh registry lets go of this test's hub.
        WindowMgr::init(nullptr, 768, 1024, 1, 0);
    }
    std::vector<std::string> offered() {
        std::lock_guard l(offersLock);
        return offers;
    }
    // The site's notice without the game type the seat's fourth value carries.
    static std::string seatReservedWithoutGameType(int64_t instanceId) {
        std::string text = sandbox::SandboxWaitlist::seatReserved(instanceId, 3);
        auto message = XMLParser::unmarshal(text);
        for (Argument& a : message->getFunction()->getArgument())
            if (a.getName() == ArgumentNameEnum::SEAT) a.setValue4(std::nullopt);
        return XMLParser::marshal(*message);
    }
    std::vector<int64_t> unreserved() const {
        std::vector<int64_t> ids;
        for (const auto& m : received(F::UNRESERVE)) ids.push_back(m->getInstanceId());
        return ids;
    }

    std::mutex offersLock;
    std::vector<std::string> offers;
};

// A seat whose answer cannot be carried out (the site named no game type) still lets the next
// seat be offered; that one's answer reaches the router.
TEST_F(SeatOfferTest, AMalformedSeatAnswerStillOffersTheNextSeat) {
    router.sendTexts({seatReservedWithoutGameType(77), sandbox::SandboxWaitlist::seatReserved(78, 3)});
    ASSERT_TRUE(await([&] { return offered().size() >= 2; }, 60s)) << offered().size();
    EXPECT_EQ(offered()[0].rfind("waitlistNotify 77,3,,", 0), 0u) << offered()[0];
    EXPECT_EQ(offered()[1].rfind("waitlistNotify 78,3,2,", 0), 0u) << offered()[1];
    // Both declined seats go back to the site: giving one back needs only its table and server.
    ASSERT_TRUE(awaitReceived(F::UNRESERVE, 2)) << unreserved().size();
    EXPECT_EQ(unreserved(), (std::vector<int64_t>{77, 78}));
}

// A seat at a table the player has open (still starting, or whose worker has already stopped as it
// closes) is put before him all the same, and the seats after it are offered in turn.
TEST_F(SeatOfferTest, ASeatAtAnOpenTableIsOfferedWhateverTheTableDoesWithIt) {
    struct Case {
        const char* what;
        int64_t instance;
        std::function<void(PokerFlashPanel&)> state;
    };
    const Case cases[] = {
        {"a table still starting", 77, [](PokerFlashPanel&) {}},
        {"a table whose worker stopped", 79, [](PokerFlashPanel& table) { table.shutdown(); }},
    };
    std::vector<std::shared_ptr<PokerFlashPanel>> tables;
    size_t expected = 0;
    for (const Case& c : cases) {
        auto table = std::make_shared<PokerFlashPanel>(flashHub.get(), hub.get(), nullptr, c.instance, 3,
                                                       &GameType::TEXAS_HOLDEM, std::nullopt,
                                                       std::string("0"), true, -1, -1);
        WindowMgr::getInstance()->addUnassignedFlashPanel(c.instance, table, -1, -1);
        c.state(*table);
        tables.push_back(table);
        router.sendTexts({sandbox::SandboxWaitlist::seatReserved(c.instance, 3),
                          sandbox::SandboxWaitlist::seatReserved(c.instance + 100, 3)});
        expected += 2;
        EXPECT_TRUE(await([&] { return offered().size() >= expected; }, 60s))
            << c.what << ": " << offered().size();
        EXPECT_TRUE(awaitReceived(F::UNRESERVE, expected)) << c.what;
    }
    EXPECT_EQ(unreserved(), (std::vector<int64_t>{77, 177, 79, 179}));
    for (const auto& table : tables) {
        WindowMgr::getInstance()->removeUnassignedFlashPanel(table->getId());
        table->shutdown();
    }
}

}  // namespace
}  // namespace e2e
