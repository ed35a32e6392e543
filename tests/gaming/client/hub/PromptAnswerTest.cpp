#include <gtest/gtest.h>

#include "HubTestClient.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

using namespace gaming::client;
using hubtest::TempDir;
using hubtest::TestHub;
using C = NotificationConstants;

namespace {

NotificationResponseListenerData answer(const std::optional<std::string>& callBack,
                                        const std::string& button) {
    NotificationResponseListenerData d;
    d.setCallBack(callBack);
    d.setButton(button);
    return d;
}

struct AnswerCase {
    const char* name;
    bool toLobby;  // the lobby window's boxes, else the hub's own
    std::optional<std::string> callBack;
    std::string button;
    bool closes;
    bool restart;
};

// Which answers of the hub's and the lobby window's boxes close the client.
TEST(PromptAnswers, AnswersThatCloseTheClient) {
    const std::vector<AnswerCase> cases = {
        {"connection failed, exit", true, C::CALLBACK_CONNECT_FAIL, C::BUTTON_EXIT(), true, false},
        {"connection failed, retry", true, C::CALLBACK_CONNECT_FAIL, C::BUTTON_RETRY(), false, false},
        {"leave, OK", true, C::CALLBACK_LOGOUT, C::BUTTON_OK(), true, false},
        {"leave, cancel", true, C::CALLBACK_LOGOUT, C::BUTTON_CANCEL(), false, false},
        {"restart", true, C::CALLBACK_RESTART, C::BUTTON_OK(), true, false},
        {"outdated client at the lobby", true, C::CALLBACK_INVALID_VERSION, C::BUTTON_CANCEL(), true, false},
        {"invalid session", true, C::CALLBACK_INVALID_SESSION_ID, C::BUTTON_OK(), true, false},
        {"no callback", true, std::nullopt, C::BUTTON_OK(), false, false},
        {"outdated client", false, C::CALLBACK_INVALID_VERSION, C::BUTTON_CANCEL(), true, false},
        {"movie player missing, cancel", false, C::CALLBACK_FLASH_ERROR, C::BUTTON_CANCEL(), false, false},
        {"movie player missing, OK", false, C::CALLBACK_FLASH_ERROR, C::BUTTON_OK(), true, true},
        {"other word", false, "somethingElse", C::BUTTON_OK(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("answers");
        // Closing here would hand over to an updater: work in a folder without one.
        hubtest::CurrentDirectory cd(dir.path);
        TestHub hub(dir.path);
        auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
        auto data = answer(c.callBack, c.button);
        if (c.toLobby) {
            lobby->buttonPressed(data);
        } else {
            hub.buttonPressed(data);
        }
        hub.joinClosing();
        EXPECT_EQ(hub.isDisposed(), c.closes);
        EXPECT_EQ(hub.isRestartRequired(), c.restart);
        lobby->dispose();
    }
}

}  // namespace
