// The real client.exe against the sandbox site's waiting lists: seats the site reserves for the
// player are put before him one at a time, so a second reservation waits behind the prompt of
// the first instead of opening a prompt of its own.
#include <algorithm>

#include "SandboxPokerTables.h"
#include "SandboxWaitlist.h"
#include "SiteFixture.h"
#include "gaming/client/xml/XMLParser.h"

namespace {

using namespace e2e;

TEST_F(SiteFixture, ReservedSeatsArePutBeforeThePlayerOneAtATime) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();

    site_->router().sendTexts(
        {sandbox::SandboxWaitlist::seatReserved(7001, 3), sandbox::SandboxWaitlist::seatReserved(7002, 3)});
    const std::string prompt =
        std::string("Seat reserved prompt opened: ") + sandbox::SandboxWaitlist::TABLE_NAME;
    ASSERT_TRUE(waitForOutput(prompt, 60s)) << clientOutput();
    std::this_thread::sleep_for(3s);
    const std::string output = clientOutput();
    EXPECT_EQ(countOf(output, prompt), 1) << output;
    // Neither seat has been given back: the first waits for the player, the second for its turn.
    EXPECT_FALSE(hasFunction(site_->router().received(), FunctionNameEnum::UNRESERVE)) << output;
    client->signal(SIGTERM);
}

// A seat reserved at a table of the lobby is offered under that table's own name, not a made-up
// one, with its stakes: the least bet of the table, as its join gives it.
TEST_F(SiteFixture, ASeatReservedAtAListedTableIsOfferedUnderItsName) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    const auto& tables = sandbox::SandboxPokerTables::listedTables();
    const auto kettle =
        std::find_if(tables.begin(), tables.end(), [](const auto& t) { return t.name == "Copper Kettle"; });
    ASSERT_NE(kettle, tables.end());
    const std::string offer = sandbox::SandboxWaitlist::seatReserved(kettle->id, kettle->server);
    // Its stakes are those the table's join names: its least bet, the big blind.
    const auto notice = gaming::client::XMLParser::unmarshal(offer);
    ASSERT_TRUE(notice);
    const auto* stake = gaming::client::XMLParser::getArgument(*notice, ArgumentNameEnum::MIN_STAKE);
    ASSERT_TRUE(stake);
    EXPECT_EQ(stake->getValue1(), sandbox::holdem::money(kettle->bigBlind));
    site_->router().sendTexts({offer});
    EXPECT_TRUE(waitForOutput("Seat reserved prompt opened: Copper Kettle", 60s)) << clientOutput();
    EXPECT_EQ(clientOutput().find(sandbox::SandboxWaitlist::TABLE_NAME), std::string::npos) << clientOutput();
    client->signal(SIGTERM);
}

}  // namespace

namespace {

using namespace e2e;

// A seat still before the player when he closes the client is given back, not left to lapse.
TEST_F(SiteFixture, ClosingTheClientDeclinesTheSeatBeforeThePlayer) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();

    site_->router().sendTexts({sandbox::SandboxWaitlist::seatReserved(7003, 3)});
    ASSERT_TRUE(waitForOutput(
        std::string("Seat reserved prompt opened: ") + sandbox::SandboxWaitlist::TABLE_NAME, 60s))
        << clientOutput();
    client->signal(SIGTERM);
    using Received = testsupport::TestRouter::Received;
    EXPECT_TRUE(site_->router().waitFor(
        [](const std::vector<Received>& received) {
            for (const auto& r : received)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::UNRESERVE &&
                    r.message->getInstanceId() == 7003 && r.message->getServerId() == 3)
                    return true;
            return false;
        },
        60s))
        << clientOutput();
}

}  // namespace
