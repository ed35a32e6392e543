// Every web address the client opens goes one road, the lobby window's, which hands it to the
// lobby movie: a movie's "external" request and a clicked tray balloon reach the lobby movie as
// "game state openURL" texts with the session token filled in.
#include "InProcessLobby.h"
#include "gaming/client/notification/NotificationMgr.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

namespace e2e {
namespace {

class AddressRoadTest : public InProcessLobby {
protected:
    std::vector<std::string> lobbyToldStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : panel->getPendingMessages())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(AddressRoadTest, MovieAndTrayAddressesOpenThroughTheLobbyWindow) {
    hub->setToken("tok42");
    panel->processRequestFromMovie("system request external https://site.example/help?t=__TOKEN__");
    ASSERT_TRUE(await([&] { return lobbyToldStartingWith("game state openURL ").size() == 1; }));
    EXPECT_EQ(lobbyToldStartingWith("game state openURL ")[0],
              "game state openURL https://site.example/help?t=tok42");

    NotificationMgr::setTrayProbe([] { return true; });
    auto tray = std::make_shared<NotificationMgr>(hub->getNotificationHub(), window->getShell());
    NotificationResponseListenerData clicked;
    clicked.setEventType(ArgumentCodeEnum::PLAYER_NOTIFICATION);
    clicked.setUrl(std::string("https://site.example/news?s=%token%"));
    tray->buttonPressed(clicked);
    ASSERT_TRUE(await([&] { return lobbyToldStartingWith("game state openURL ").size() == 2; }));
    EXPECT_EQ(lobbyToldStartingWith("game state openURL ")[1],
              "game state openURL https://site.example/news?s=tok42");
    // A link that is no web address goes nowhere.
    clicked.setUrl(std::string("file:///etc/passwd"));
    tray->buttonPressed(clicked);
    std::this_thread::sleep_for(300ms);
    QApplication::processEvents();
    EXPECT_EQ(lobbyToldStartingWith("game state openURL ").size(), 2u);
    tray->dispose();
    NotificationMgr::setTrayProbe(nullptr);
}

}  // namespace
}  // namespace e2e
