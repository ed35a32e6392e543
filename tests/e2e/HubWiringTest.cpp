// The real client.exe against the sandbox site: what the hub hands on after the login.
#include "SiteFixture.h"

namespace {

using namespace e2e;
using namespace gaming::client;

// The answer to GET_NOTIFICATIONS with one event that waited while the player was away.
std::string notificationsWithEvent(ArgumentCodeEnum kind, const std::string& id, const std::string& text) {
    auto m = Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::AUTHENTICATION,
                             FunctionNameEnum::GET_NOTIFICATIONS);
    m->setSessionId(testsupport::TestRouter::SESSION_ID);
    Argument result(ArgumentNameEnum::RESULT);
    result.setCode1(ArgumentCodeEnum::SUCCESS);
    m->getFunction()->getArgument().push_back(result);
    Argument event(ArgumentNameEnum::EVENT);
    event.setCode1(kind);
    event.setCode2(ArgumentCodeEnum::DATA);
    event.setValue2(id);
    event.setCode3(ArgumentCodeEnum::DATA);
    event.setValue3(text);
    m->getFunction()->getArgument().push_back(event);
    return XMLParser::marshal(*m);
}

// An event waiting at login is shown to the player, and the client asks for his details again.
TEST_F(SiteFixture, AnEventWaitingAtLoginIsShownAndRefreshesThePlayer) {
    const std::string text = "Your withdrawal of 40.00 has been approved";
    site_->router().addResponder([text](const Message& m) -> std::optional<std::vector<std::string>> {
        if (m.getFunctionName() != FunctionNameEnum::GET_NOTIFICATIONS) return std::nullopt;
        return std::vector<std::string>{
            notificationsWithEvent(ArgumentCodeEnum::TRANSACTION_APPROVED, "7001", text)};
    });
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_NOTIFICATIONS, 120s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("Notification window opened: ", 60s) && waitForOutput(text, 60s))
        << clientOutput();
    EXPECT_TRUE(site_->router().waitFor(
        [](const auto& r) {
            // The refresh follows the notifications answer.
            bool asked = false;
            for (const auto& m : r) {
                if (!m.message) continue;
                if (m.message->getFunctionName() == FunctionNameEnum::GET_NOTIFICATIONS) asked = true;
                if (asked && m.message->getFunctionName() == FunctionNameEnum::GET_USER) return true;
            }
            return false;
        },
        60s))
        << clientOutput();
    // The event's window opens once (the site's own play may open others).
    const std::string output = clientOutput();
    EXPECT_EQ(countOf(output, "Notification window opened: Notification: " + text), 1) << output;

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0);
}

}  // namespace
