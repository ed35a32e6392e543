/*
 * Feeds box answers, each a callback string with a button label, to the lobby window or the hub
 * and checks the result. One test tabulates which answers dispose of the hub or ask for a restart.
 * The other installs a recording GameProcessor as the shared instance, so a transfer answer can be
 * judged by the join it produces.
 */
#include <gtest/gtest.h>

#include "HubTestClient.h"
#include "gaming/client/game/GameProcessor.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/notification/NotificationResponseListenerData.h"

using namespace gaming::client;
using hubtest::TempDir;
using hubtest::TestHub;
using C = NotificationConstants;

namespace {

// The callback is optional so that a case can also send an answer without one.
NotificationResponseListenerData answer(const std::optional<std::string>& callBack,
                                        const std::string& button) {
    NotificationResponseListenerData d;
    d.setCallBack(callBack);
    d.setButton(button);
    return d;
}

// Both expected flags are read from the hub, even when the lobby window takes the answer.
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
    // The button counts as well as the callback: CALLBACK_CONNECT_FAIL closes on exit but not on
    // retry. Only OK for the missing movie player expects a restart too.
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
        // Declaration order matters: locals are destroyed in reverse, so the hub outlives this
        // pointer to the lobby window that was given its address, and the folder goes last.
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
        // Must precede the checks, which read the state that closing leaves behind.
        hub.joinClosing();
        EXPECT_EQ(hub.isDisposed(), c.closes);
        EXPECT_EQ(hub.isRestartRequired(), c.restart);
        lobby->dispose();
    }
}

// Notes the joins it is asked for instead of sending them.
class JoinRecorder : public GameProcessor {
public:
    struct Join {
        int64_t instanceId;
        int32_t serverId;
        const GameType* gameType;
        std::optional<std::string> viewType;
    };
    using GameProcessor::joinGame;
    void joinGame(int64_t instanceId, int32_t serverId, const GameType* gameType,
                  const std::optional<std::string>& viewType, const std::optional<std::string>&, int32_t,
                  int32_t) override {
        joins.push_back({instanceId, serverId, gameType, viewType});
    }
    std::vector<Join> joins;
};

TEST(PromptAnswers, ATransferredTournamentIsJoinedAtItsNewTable) {
    TempDir dir("transfer");
    TestHub hub(dir.path);
    auto lobby = std::make_shared<LobbyWindow>(&hub, 800, 600);
    // Exactly four comma-separated values give a join; two, five, none, or an x in first place
    // give none.
    const struct {
        std::string callBack;
        bool joins;
    } cases[] = {
        {"tournamentTransfer 77,3,1,0", true}, {"tournamentTransfer 77,3", false},
        {"tournamentTransfer x,3,1,0", false}, {"tournamentTransfer 77,3,1,0,9", false},
        {"tournamentTransfer", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callBack);
        // A new recorder per case starts with an empty list, so the count belongs to this answer
        // alone.
        auto games = std::make_shared<JoinRecorder>();
        GameProcessor::setInstance(games);
        auto data = answer(c.callBack, C::BUTTON_OK());
        lobby->buttonPressed(data);
        ASSERT_EQ(games->joins.size(), c.joins ? 1u : 0u);
        if (c.joins) {
            // The values are taken in order: instance 77, server 3, game type ID 1, and the view
            // type kept as the text 0.
            EXPECT_EQ(games->joins[0].instanceId, 77);
            EXPECT_EQ(games->joins[0].serverId, 3);
            EXPECT_EQ(games->joins[0].gameType, GameType::fromID(1));
            EXPECT_EQ(games->joins[0].viewType, "0");
        }
    }
    // Takes the last recorder out, so neither the answer below nor a later test reaches it.
    GameProcessor::setInstance(nullptr);
    // A table that is not open is not looked for further.
    auto data = answer("showGame 77", C::BUTTON_OK());
    lobby->buttonPressed(data);
    EXPECT_FALSE(hub.isDisposed());
    lobby->dispose();
}

}  // namespace
