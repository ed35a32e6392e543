// Every web address the client opens goes one road, the lobby window's, which hands it to the
// lobby movie: a movie's "external" request and a clicked tray balloon reach the lobby movie as
// "game state openURL" texts with the session token filled in. The addresses of the server's
// notices and of the suspended-account answer pass the same check.
#include "InProcessLobby.h"
#include "gaming/client/notification/NotificationConstants.h"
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

// The addresses a server notification has the lobby movie open pass the same check as every other:
// only http and https addresses with no control character reach the movie.
TEST_F(AddressRoadTest, NotificationAddressesPassTheSameCheckAsEveryAddressOpened) {
    using C = NotificationConstants;
    hub->setOperatorChatHash("h1");
    hub->setOperatorChatNickName("Rat");
    struct Case {
        ArgumentCodeEnum event;
        std::string button;
        std::string url;
        std::optional<std::string> opened;
    };
    const std::vector<Case> cases{
        {ArgumentCodeEnum::VBV_REQUIRED, C::BUTTON_OK(), "https://bank.example/vbv",
         "game state openURL https://bank.example/vbv"},
        {ArgumentCodeEnum::VBV_REQUIRED, C::BUTTON_OK(), "javascript:alert(1)", std::nullopt},
        {ArgumentCodeEnum::VERIFICATION_REQUIRED, C::BUTTON_OK(), "file:///etc/passwd", std::nullopt},
        {ArgumentCodeEnum::TRANSACTION_DENIED_NETELLER, C::BUTTON_CONTINUE(),
         "https://pay.example/a\ngame state suspended x", std::nullopt},
        {ArgumentCodeEnum::TRANSACTION_DENIED, C::BUTTON_CONTINUE(), "https://pay.example/?n=%nick_name%",
         "game state openURL https://pay.example/?n=" + std::string(PLAYER)},
        {ArgumentCodeEnum::TRANSACTION_DENIED, C::BUTTON_CONTINUE(), "ftp://pay.example/%nick_name%",
         std::nullopt},
        {ArgumentCodeEnum::OPERATOR_CHAT, C::BUTTON_OK(), "https://chat.example/",
         "game state openURL https://chat.example/?hash=h1&operator=op7&nick_name=Rat"},
        {ArgumentCodeEnum::OPERATOR_CHAT, C::BUTTON_OK(), "data:text/html,x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t before = lobbyToldStartingWith("game state openURL ").size();
        NotificationResponseListenerData data;
        data.setCallBack(std::string(C::NOTIFICATION_CALLBACK));
        data.setEventType(c.event);
        data.setButton(c.button);
        data.setUrl(c.url);
        data.setAdditionalInfo(std::string("op7"));
        window->buttonPressed(data);
        const auto opened = lobbyToldStartingWith("game state openURL ");
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1);
            EXPECT_EQ(opened.back(), *c.opened);
        } else {
            EXPECT_EQ(opened.size(), before);
        }
    }

    // The support answer of a suspended account opens no page the client has no valid address for.
    NotificationResponseListenerData support;
    support.setCallBack(std::string(C::CALLBACK_CONTACT_SUPPORT_AND_EXIT));
    support.setButton(C::BUTTON_OK());
    window->buttonPressed(support);
    EXPECT_TRUE(lobbyToldStartingWith("game state suspended").empty());
}

}  // namespace
}  // namespace e2e
