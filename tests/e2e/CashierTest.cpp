// The real client.exe's cashier against the sandbox site's credit service, driven by the scripted
// cashier movie: it loads after login and gets the balances the login's details brought, a
// deposit reaches the router with its arguments in order and the approved balance reaches the
// movie, a refused deposit shows its box, a transfer to another player, the history and a
// cancellation without a selected row, a play-money top-up, and none of the planted secrets in
// anything the client writes.
#include <regex>

#include "SandboxCashier.h"
#include "SiteFixture.h"

namespace {

using namespace e2e;
using gaming::client::Argument;
using gaming::client::ArgumentCodeEnum;
using gaming::client::ArgumentNameEnum;
using gaming::client::ServiceEnum;

constexpr const char* PLANTED_PASSWORD = "Pl4nted!Secret";
constexpr const char* PLANTED_SSN = "078051120";

// The installed language file's text of a key, placeholders untouched.
std::string installedText(const std::string& key) {
    std::ifstream in(fs::path(GC_INSTALL_DIR) / "language.dat");
    std::stringstream all;
    all << in.rdbuf();
    std::smatch m;
    const std::string text = all.str();
    if (std::regex_search(text, m, std::regex("<I>" + key + "<I>([^<]*)<M>"))) return m[1];
    return "";
}

std::vector<testsupport::TestRouter::Received> requestsOf(sandbox::SandboxSite& site, FunctionNameEnum f) {
    std::vector<testsupport::TestRouter::Received> out;
    for (const auto& r : site.router().received())
        if (r.message && r.message->getFunctionName() == f) out.push_back(r);
    return out;
}

// name=value of each argument, in order (a code stands in for a missing value).
std::vector<std::string> argumentsOf(const gaming::client::Message& m) {
    std::vector<std::string> out;
    for (const Argument& a : m.getFunction()->getArgument()) {
        std::string v =
            a.getValue1() ? *a.getValue1() : (a.getCode1() ? gaming::client::toString(*a.getCode1()) : "");
        out.push_back(gaming::client::toString(*a.getName()) + "=" + v);
    }
    return out;
}

// A file's bytes, read at once: the client's folder is a hundred megabytes.
std::string fileBytes(const fs::path& file) {
    std::string bytes(fs::file_size(file), '\0');
    std::ifstream in(file, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

TEST_F(SiteFixture, CashierDepositsThroughTheCreditServiceAndKeepsTheWallet) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();

    // The cashier loads with the lobby and its movie starts.
    ASSERT_TRUE(waitForTranscript("cashier", "game state stateInit", 60s)) << clientOutput();

    // The player's details, asked for at login, bring the balances; the movie asks for nothing.
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 250.00|R", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 150.00|P", 60s))
        << clientOutput();

    // The deposit screen asks for the methods, the stored options and a pending deposit, in order.
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::HAS_PENDING_TRANSACTION));
    std::vector<FunctionNameEnum> credit;
    for (const auto& r : site_->router().received())
        if (r.message && r.message->getService() == ServiceEnum::CREDIT)
            credit.push_back(*r.message->getFunctionName());
    ASSERT_GE(credit.size(), 3u);
    EXPECT_EQ(std::vector<FunctionNameEnum>(credit.begin(), credit.begin() + 3),
              (std::vector<FunctionNameEnum>{FunctionNameEnum::GET_DEPOSIT_OPTIONS,
                                             FunctionNameEnum::GET_USER_PAYMENT_OPTIONS,
                                             FunctionNameEnum::HAS_PENDING_TRANSACTION}));
    EXPECT_TRUE(waitForTranscript(
        "cashier", "system state stateDepositOptions 2|3|20.00|1000.00||1|100.00|5000.00|ABC", 60s));

    // The deposit goes to the router with its arguments in order.
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::DEPOSIT)) << clientOutput();
    const auto deposit = requestsOf(*site_, FunctionNameEnum::DEPOSIT).front().message;
    EXPECT_EQ(deposit->getService(), ServiceEnum::CREDIT);
    EXPECT_EQ(deposit->getSessionId(), testsupport::TestRouter::SESSION_ID);
    EXPECT_EQ(argumentsOf(*deposit),
              (std::vector<std::string>{"PAYMENT_OPTION=501", "AMOUNT=75.00",
                                        std::string("PASSWORD=") + PLANTED_PASSWORD, "COUPON_CODE=WELCOME",
                                        std::string("SOCIAL_SECURITY=") + PLANTED_SSN}));

    // Its approval brings the new balance to the movie.
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateDepositPending 9101", 60s)) << clientOutput();
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 325.00|R", 60s))
        << clientOutput();
    // The lobby window's own bar lists the lobby and follows the wallet.
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state newExtension -1,0,1,0,Lobby", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForTranscript("extensionbar", "game state realBalance 325.00", 60s)) << clientOutput();

    // The second deposit is refused: its box shows the reason's text.
    const std::string refusal = installedText("00330");
    ASSERT_FALSE(refusal.empty());
    EXPECT_TRUE(waitForOutput("Notification window opened: " + installedText("00327") + ": " + refusal, 60s))
        << clientOutput();

    // The transfer limits in whole units, then a transfer to another player with its description.
    EXPECT_TRUE(waitForTranscript("cashier", "system state stateTransferOptions 5|250", 60s))
        << clientOutput();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::TRANSFER)) << clientOutput();
    EXPECT_EQ(
        argumentsOf(*requestsOf(*site_, FunctionNameEnum::TRANSFER).front().message),
        (std::vector<std::string>{"NICK_NAME=RiverRat", "AMOUNT=15.00",
                                  std::string("DESCRIPTION=thanks for the game, my ssn is ") + PLANTED_SSN}));
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 310.00|R", 60s))
        << clientOutput();

    // The history is asked for the last 30 days; cancelling with no row selected is refused.
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_TRANSACTION_HISTORY));
    EXPECT_EQ(argumentsOf(*requestsOf(*site_, FunctionNameEnum::GET_TRANSACTION_HISTORY).back().message),
              std::vector<std::string>{"DAYS=30"});
    EXPECT_TRUE(waitForOutput(installedText("00360"), 60s)) << clientOutput();
    EXPECT_TRUE(requestsOf(*site_, FunctionNameEnum::CANCEL_TRANSACTION).empty());

    // The play-money top-up.
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateWalletBalance 1150.00|P", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForTranscript("cashier", "game state stateDepositedPlayMoney", 60s)) << clientOutput();

    client->signal(SIGTERM);
    auto status = client->wait(90s);
    ASSERT_TRUE(status) << clientOutput();

    // The password and the social-security number (also the one typed into the transfer's
    // description) reached the router, and nothing the client printed or wrote.
    const std::string output = clientOutput();
    const std::vector<std::string> secrets{std::string(PLANTED_PASSWORD), std::string(PLANTED_SSN)};
    for (const std::string& secret : secrets)
        EXPECT_EQ(output.find(secret), std::string::npos) << secret << "\n" << output;
    // Every file of the client's folder but the scripts that play its movies.
    for (const auto& entry : fs::recursive_directory_iterator(site_->clientDir())) {
        if (!entry.is_regular_file() || entry.path().parent_path().filename() == "movie-scripts") continue;
        const std::string bytes = fileBytes(entry.path());
        for (const std::string& secret : secrets)
            EXPECT_EQ(bytes.find(secret), std::string::npos) << secret << " in " << entry.path();
    }
    EXPECT_TRUE(waitForTranscript("cashier",
                                  "game state statePaymentOptions 1|501|3|||||" +
                                      std::string(sandbox::SandboxCashier::STORED_CARD) + "|12|2030||||||",
                                  60s));
}

}  // namespace
