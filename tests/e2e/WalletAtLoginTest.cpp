// The real client.exe logging in to the sandbox site: once the lobby's extension bar has drawn
// its entries the client asks for the player's details, and their balances reach the lobby's bar
// and the cashier without the cashier movie asking; the bar also names the player. A table the
// player opens afterwards starts with his balance line.
#include "SandboxTables.h"
#include "SiteFixture.h"
#include "gaming/client/game/GameType.h"

namespace e2e {
namespace {

using gaming::client::GameType;
using sandbox::SandboxTables;

class WalletAtLoginTest : public SiteFixture {
protected:
    void SetUp() override {
        SiteFixture::SetUp();
        SandboxTables::setFaults({});
        SandboxTables::setRealMoney(true);
    }
    void TearDown() override {
        SandboxTables::setRealMoney(false);
        SiteFixture::TearDown();
    }
    void writeScript(const std::string& movie, const std::string& text) {
        std::ofstream(site_->clientDir() / "movie-scripts" / (movie + ".script"), std::ios::trunc) << text;
    }
    size_t told(const std::string& movie, const std::string& text) const {
        const auto lines = transcript(movie);
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), text));
    }
    std::vector<FunctionNameEnum> functions() const {
        std::vector<FunctionNameEnum> out;
        for (const auto& r : site_->router().received())
            if (r.message && r.message->getFunctionName()) out.push_back(*r.message->getFunctionName());
        return out;
    }
};

TEST_F(WalletAtLoginTest, TheDetailsAskedAtLoginReachTheBarTheCashierAndALaterTable) {
    // The cashier movie asks for nothing; the table movie looks at its first texts and leaves.
    writeScript("cashier", "# only acknowledges\n");
    writeScript("pokergame",
                "expect ^game state stateUpdateWallet \nack\nwait 300\nsend system action requestQuit\n");
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_USER, 120s)) << clientOutput();

    // The lobby's bar names the player and shows both balances; the cashier keeps them.
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state nickname sandbox", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state realBalance 250.00", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state playBalance 150.00", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 250.00|R", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 150.00|P", 60s))
        << clientOutput();
    // The details were asked for after the login, by the client itself.
    const auto asked = functions();
    const auto login = std::find(asked.begin(), asked.end(), FunctionNameEnum::LOGIN_USER);
    ASSERT_NE(login, asked.end());
    EXPECT_NE(std::find(login, asked.end(), FunctionNameEnum::GET_USER), asked.end());

    // A real-money table opened now starts with the balance the details brought.
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getRealMoneyGameTypeId())});
    EXPECT_TRUE(waitForTranscript("pokergame", "game state stateUpdateWallet 250.00", 120s))
        << clientOutput();
    ASSERT_TRUE(site_->router().waitFor(
        [](const auto& received) {
            for (const auto& r : received)
                if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID &&
                    r.message->getFunctionName() == FunctionNameEnum::LEAVE_GAME)
                    return true;
            return false;
        },
        120s))
        << clientOutput();
    EXPECT_EQ(told("pokergame", "game state stateUpdateWallet 0.00"), 0u);

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();
    EXPECT_EQ(status->code, 0);
}

}  // namespace
}  // namespace e2e
