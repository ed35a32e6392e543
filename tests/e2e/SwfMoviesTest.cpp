// The sandbox's SWF movies played by the client's movie engine on a virtual screen, worked as a
// person works them: xdotool clicks their buttons and types into their fields, and the router
// receives what the movies asked for. A picture of the screen is taken at every step and kept
// when a step fails.
#include <sstream>

#include "SandboxRefusals.h"
#include "SandboxTables.h"
#include "SwfMoviesFixture.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/utils/EncryptedProperties.h"

namespace e2e {
namespace {

using gaming::client::GameType;
using sandbox::SandboxTables;

TEST_F(SwfMoviesTest, APersonLogsInSitsWithATypedBuyInCallsSeesTheWinnerAndLeaves) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    auto lobby = logIn("alice");
    ASSERT_TRUE(lobby);

    // The hold'em tab asks the game-list servers for its games, every hold'em table of every
    // limit: the no-limit, fixed-limit and pot-limit lists together.
    ASSERT_TRUE(click(*lobby, 75, 57));
    EXPECT_TRUE(waitForOutput("Lobby grid 5 listed 9 rows", 60s)) << clientOutput();
    shot("lobby-grid");

    // The site seats the player at its table (the table that plays hands); the table movie opens.
    site_->router().sendTexts({SandboxTables::seatNotice(GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    auto table = waitForMovie(TABLE_BAND, "table-drawn");
    ASSERT_TRUE(table) << clientOutput();
    ASSERT_TRUE(waitForMovieText("game state stateInit ")) << clientOutput();

    // The client says the table is ready in a box over it; the person closes it.
    dismissNotice(std::string("^") + SandboxTables::TABLE_NAME + "$", "table-ready");

    // Seat 3 with a typed buy-in of 40.
    ASSERT_TRUE(typeBuyIn(*table, 115, 41, "40"));
    shot("table-buy-in");
    ASSERT_TRUE(click(*table, 433, 146));
    std::shared_ptr<gaming::client::Message> join;
    site_->router().waitFor(
        [&join](const auto& all) {
            for (const auto& r : all)
                if (r.message && r.message->getFunctionName() == FunctionNameEnum::JOIN_GAME &&
                    gaming::client::XMLParser::getArgument(*r.message, ArgumentNameEnum::SEAT))
                    join = r.message;
            return join != nullptr;
        },
        60s);
    ASSERT_TRUE(join) << "no JOIN_GAME with a seat\n" << clientOutput();
    const auto* buyIn = gaming::client::XMLParser::getArgument(*join, ArgumentNameEnum::BUY_IN);
    ASSERT_TRUE(buyIn && buyIn->getValue1());
    EXPECT_EQ(std::stod(*buyIn->getValue1()), 40.0);

    // The player's turn: call.
    ASSERT_TRUE(waitForMovieText("game state stateGameCurrentPlayer 3,")) << clientOutput();
    shot("table-turn");
    // The Call button shows once the movie has taken the turn, which a busy machine draws later
    // than the text came: a click before it lands on nothing, and the player clicks again.
    ASSERT_TRUE(clickUntil([&] { return click(*table, 220, 455); },
                           [&] { return waitForFunction(*site_, FunctionNameEnum::CALL, 0s); }))
        << clientOutput();

    // The winner's line is drawn.
    ASSERT_TRUE(waitForMovieText("game state stateGamePlayersWin ")) << clientOutput();
    EXPECT_TRUE(waitForScreen("table-winner", [&](const QImage& image) {
        return pixelsOf(image, *table, {20, 290, 760, 24}, QColor(0x80, 0xed, 0x99)) >= 20;
    })) << "no winner's text on the table";

    // A chat line with the movie protocol's separators comes back whole, under the name typed at
    // login.
    ASSERT_TRUE(typeInto(*table, 300, 491, "nice hand, all | test #1"));
    ASSERT_TRUE(click(*table, 452, 491));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::CHAT, 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("pokergame shows chat: «alice: nice hand, all | test #1»", 60s))
        << clientOutput();
    // Five lines more: the chat shows the last five, the newest at the bottom ("chat").
    for (int n = 2; n <= 6; ++n) {
        ASSERT_TRUE(typeInto(*table, 300, 491, "line " + std::to_string(n)));
        ASSERT_TRUE(click(*table, 452, 491));
        ASSERT_TRUE(waitForOutput("pokergame shows chat: «alice: line " + std::to_string(n) + "»", 60s))
            << clientOutput();
    }
    shot("table-chat");
    {
        const auto fields = shownIn(clientOutput(), "pokergame");
        const std::pair<const char*, const char*> lines[] = {{"chat_1", "alice: line 2"},
                                                             {"chat_2", "alice: line 3"},
                                                             {"chat_3", "alice: line 4"},
                                                             {"chat_4", "alice: line 5"},
                                                             {"chat", "alice: line 6"}};
        for (const auto& [field, text] : lines) {
            const auto it = fields.find(field);
            ASSERT_NE(it, fields.end()) << field << " never showed\n" << clientOutput();
            EXPECT_EQ(it->second, text) << field;
        }
    }

    ASSERT_TRUE(click(*table, 745, 455));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LEAVE_GAME, 60s)) << clientOutput();
    shot("table-left");

    // In the order the person asked: seat, call, leave.
    std::vector<FunctionNameEnum> order;
    for (const auto& r : site_->router().received())
        if (r.message && r.message->getInstanceId() == SandboxTables::TABLE_ID) {
            const auto f = r.message->getFunctionName();
            if ((f == FunctionNameEnum::JOIN_GAME &&
                 gaming::client::XMLParser::getArgument(*r.message, ArgumentNameEnum::SEAT)) ||
                f == FunctionNameEnum::CALL || f == FunctionNameEnum::LEAVE_GAME)
                order.push_back(*f);
        }
    EXPECT_EQ(order, (std::vector<FunctionNameEnum>{FunctionNameEnum::JOIN_GAME, FunctionNameEnum::CALL,
                                                    FunctionNameEnum::LEAVE_GAME}));

    // Back in the lobby: a row of the grid (the client's own, laid over the movie at its design
    // place, the first row 35 below its top) and the movie's "Open table" join that table. The
    // first row is a private table, which asks for its password first: the second, an open one.
    lobby = waitForMovie(LOBBY_BAND, "lobby-again");
    ASSERT_TRUE(lobby) << clientOutput();
    const auto before = site_->router().received().size();
    const auto row = waitForGridRow(*lobby, 2, "lobby-grid");
    ASSERT_TRUE(row) << "the grid's second row is not drawn\n" << clientOutput();
    ASSERT_TRUE(click(*lobby, row->x(), row->y()));
    shot("lobby-row-picked");
    ASSERT_TRUE(click(*lobby, 85, 133));
    EXPECT_TRUE(waitForOutput("arg=system action openTable", 60s)) << "the movie did not ask to open";
    ASSERT_TRUE(site_->router().waitFor(
        [before](const auto& all) {
            for (size_t i = before; i < all.size(); ++i)
                if (all[i].message && all[i].message->getFunctionName() == FunctionNameEnum::JOIN_GAME &&
                    all[i].message->getInstanceId() != SandboxTables::TABLE_ID)
                    return true;
            return false;
        },
        60s))
        << "no JOIN_GAME for the grid's table\n"
        << clientOutput();
    shot("grid-table-opened");
    // Every movie took its link-up variable: nothing logs one as not taken (the page tries for
    // some 15 s, long over by now for the extension bar and the first table).
    EXPECT_EQ(clientOutput().find("did not take a variable"), std::string::npos) << clientOutput();
}

// The login screen's window is titled by the room and the connection, not "Connecting...". Its one
// choice is "Log me in automatically", off until ticked: ticked, the client keeps it and its next
// start logs in without the form.
TEST_F(SwfMoviesTest, TheLoginScreenIsTitledAndLogsInAutomaticallyOnlyWhenTicked) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    ASSERT_TRUE(waitForMovie(LOGIN_BAND, "login-shown")) << clientOutput();
    const auto titled = [&](const std::string& pattern) {
        return screen_
            ->run({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(client_->pid()),
                   "--name", pattern})
            .has_value();
    };
    // The connection is up once the login movie is told its state.
    ASSERT_TRUE(waitForMovieText("game state stateInit ")) << clientOutput();
    EXPECT_TRUE(waitUntil([&] { return titled("^Sandbox \\(Connected\\) - Not logged in$"); }, 60s, 200ms))
        << "the login screen's window is not titled by the room and the connection";
    EXPECT_FALSE(titled("^Connecting"));

    auto lobby = logIn("carol", [&](const Place& login) {
        EXPECT_NE(shownIn(clientOutput(), "login")["autoLogin_mark"], "[x]")
            << "ticked before the person did";
        EXPECT_TRUE(click(login, 465, 260));
        EXPECT_TRUE(waitForOutput("login shows autoLogin_mark: «[x]»", 60s)) << clientOutput();
    });
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(waitUntil([&] { return titled("^Sandbox - .* \\(Connected\\)$"); }, 60s, 200ms))
        << "the lobby's title does not name the player";
    endClient();
    gaming::client::EncryptedProperties kept("DESede", "DESede",
                                             gaming::client::GameClientConstants::USER_PROPS_KEY());
    kept.load(site_->clientDir() / std::string(gaming::client::GameClientConstants::USER_PROPS));
    EXPECT_EQ(kept.getProperty("carol_autoLogin").value_or(""), "true");

    // The next start logs in by itself, with the name and password kept.
    const int logins = loginsReceived(*site_);
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    EXPECT_TRUE(site_->router().waitFor(
        [&](const auto& all) { return countFunction(all, FunctionNameEnum::LOGIN_USER) > logins; }, 120s))
        << "the next start did not log in by itself\n"
        << clientOutput();
    EXPECT_TRUE(waitForMovie(LOBBY_BAND, "lobby-by-itself")) << clientOutput();
}

TEST_F(SwfMoviesTest, APersonDepositsATypedAmountInTheCashierMovie) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    auto lobby = logIn("bob");
    ASSERT_TRUE(lobby);

    // The cashier's entry of the extension bar, the 28 pixels over the lobby movie, opens the
    // cashier; its movie asks for the payment options.
    // The bar shows the cashier's entry once it has answered it, the second entry after the lobby's.
    const std::string barEntry =
        "Movie -> ExtensionBar (LobbyWindow:0) : command=update, arg=system state newExtension Complete";
    for (int i = 0; i < 600 && countOf(clientOutput(), barEntry) < 2; ++i) std::this_thread::sleep_for(100ms);
    ASSERT_GE(countOf(clientOutput(), barEntry), 2) << clientOutput();
    shot("bar-drawn");
    // The cashier's name on the bar (its entry from x 90, 86 wide), clicked until the cashier
    // shows: the bar draws the entry it has answered when it next draws.
    std::optional<Place> cashier;
    ASSERT_TRUE(clickUntil(
        [&] { return screen_->click(lobby->sx(2 + 88 + 30), lobby->y - 20); },
        [&] { return (cashier = waitForMovie(CASHIER_BAND, "cashier-drawn", 0s)).has_value(); }, MOVIE_READY))
        << clientOutput();
    ASSERT_TRUE(click(*cashier, 290, 128));
    ASSERT_TRUE(waitForMovieText("game state statePaymentOptions ")) << clientOutput();
    std::this_thread::sleep_for(1s);
    const QImage before = shot("cashier-options");

    ASSERT_TRUE(typeInto(*cashier, 430, 242, "75.00"));
    ASSERT_TRUE(typeInto(*cashier, 190, 274, "Pl4nted!Secret"));
    shot("cashier-typed");
    ASSERT_TRUE(click(*cashier, 580, 261));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::DEPOSIT, 60s)) << clientOutput();
    const auto deposits = received(FunctionNameEnum::DEPOSIT);
    ASSERT_EQ(deposits.size(), 1u);
    const auto* amount =
        gaming::client::XMLParser::getArgument(*deposits[0].message, ArgumentNameEnum::AMOUNT);
    ASSERT_TRUE(amount && amount->getValue1());
    EXPECT_EQ(*amount->getValue1(), "75.00");

    // The new balance reaches the movie, which draws it in its balance line.
    ASSERT_TRUE(waitForMovieText("game state stateWalletBalance 325.00|R")) << clientOutput();
    const QRect line(cashier->sx(10), cashier->sy(50), cashier->sx(790) - cashier->sx(10),
                     cashier->sy(76) - cashier->sy(50));
    EXPECT_TRUE(waitForScreen("cashier-balance", [&](const QImage& after) {
        return before.copy(line) != after.copy(line) &&
               pixelsOf(after, *cashier, {10, 50, 780, 26}, QColor(0xff, 0xff, 0x99)) > 20;
    })) << "the cashier's balance line did not change";

    // One message tells the player of the deposit: the client's box with its transaction. The
    // site's approval, which brought the new balance above, adds no box of its own.
    auto boxes = [&](const std::string& title) {
        const auto ids = screen_->run({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                       std::to_string(client_->pid()), "--name", title});
        const std::string text = ids.value_or("");
        return std::count(text.begin(), text.end(), '\n');
    };
    EXPECT_EQ(boxes("^Deposit$"), 1);
    EXPECT_EQ(boxes("^Notification$"), 0);
    dismissNotice("^Deposit$", "deposit-box");
    // The cashier's own line says what became of it: made, as the balance and history say.
    EXPECT_TRUE(waitForShownIn("cashier", "status", "Your deposit is made: the balance above shows it"))
        << clientOutput();

    // The history lists the deposit.
    ASSERT_TRUE(click(*cashier, 480, 128));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_TRANSACTION_HISTORY, 60s)) << clientOutput();
    std::this_thread::sleep_for(2s);
    shot("cashier-history");
}

TEST_F(SwfMoviesTest, TheLobbyMoviesCashierButtonOpensTheCashierMovie) {
    start();
    auto lobby = logIn("carol");
    ASSERT_TRUE(lobby);

    // The lobby movie's own button: the cashier panel is shown and its movie played from the
    // lobby panel's worker, which must leave the movie's web view to the UI thread.
    ASSERT_TRUE(click(*lobby, 245, 133));
    EXPECT_TRUE(waitForOutput("arg=system action cashier", 60s)) << "the movie did not ask for the cashier";
    auto cashier = waitForMovie(CASHIER_BAND, "cashier-drawn");
    ASSERT_TRUE(cashier) << clientOutput();
    ASSERT_TRUE(click(*cashier, 290, 128));
    ASSERT_TRUE(waitForMovieText("game state statePaymentOptions ")) << clientOutput();
    EXPECT_TRUE(client_->running()) << clientOutput();
}

// The history grid, the client's own white table over the cashier movie, is not there when the
// cashier first opens; the movie's History button brings it, and the lobby's Cashier button, which
// opens the deposit screen, takes it away again rather than leave it over the deposit form.
TEST_F(SwfMoviesTest, TheHistoryGridComesOnlyWithTheHistoryAndMakesWayForTheDepositScreen) {
    start();
    auto lobby = logIn("erin");
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(click(*lobby, 245, 133));
    auto cashier = waitForMovie(CASHIER_BAND, "cashier-drawn");
    ASSERT_TRUE(cashier) << clientOutput();
    // The grid's body, where the movie has its form: a few white fields, or the white grid.
    const QRect body(60, 200, 600, 200);
    constexpr int FORM_AT_MOST = 30000;
    constexpr int GRID_AT_LEAST = 90000;
    const auto white = [&](const QImage& image) {
        return pixelsOf(image, *cashier, body, QColor(Qt::white));
    };
    // The cashier asks for its deposit form as it opens, and the client answers with the payment
    // options it asks the site for: the grid, had the open shown it, would be on show by then.
    const std::string depositAsked = "arg=system action requestDepositInfo";
    ASSERT_TRUE(waitForOutput(depositAsked, 60s)) << clientOutput();
    ASSERT_TRUE(waitForMovieText("game state statePaymentOptions ")) << clientOutput();
    EXPECT_LE(white(shot("cashier-opened")), FORM_AT_MOST) << "the history grid covers the cashier at open";

    ASSERT_TRUE(click(*cashier, 480, 128));
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::GET_TRANSACTION_HISTORY, 60s)) << clientOutput();
    EXPECT_TRUE(waitForScreen("cashier-history", [&](const QImage& image) {
        return white(image) >= GRID_AT_LEAST;
    })) << "no history grid";

    // Back to the lobby through the bar, and, once the lobby shows, its Cashier button again: the
    // movie asks for the deposit form once more.
    const int asked = countOf(clientOutput(), depositAsked);
    ASSERT_TRUE(screen_->click(lobby->sx(11), lobby->y - 14));
    ASSERT_TRUE(waitForMovie(LOBBY_BAND, "lobby-again", SCREEN_WAIT)) << clientOutput();
    ASSERT_TRUE(click(*lobby, 245, 133));
    EXPECT_TRUE(waitUntil([&] { return countOf(clientOutput(), depositAsked) > asked; }, 60s))
        << clientOutput();
    ASSERT_TRUE(waitForMovie(CASHIER_BAND, "cashier-again", SCREEN_WAIT)) << clientOutput();
    EXPECT_TRUE(waitForScreen("cashier-deposit-again", [&](const QImage& image) {
        return white(image) <= FORM_AT_MOST;
    })) << "the history grid stayed over the deposit form";
}

// The lobby fills its window: at the normal size the bar and the movie take the whole inside,
// with no strip below; made larger, the movie stretches over the new size and the grid laid over
// it grows with it, while the bar keeps its own size.
TEST_F(SwfMoviesTest, TheLobbyFillsItsWindowAndFollowsItsSize) {
    start();
    auto lobby = logIn("frank");
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(click(*lobby, 75, 57));  // the hold'em grid
    ASSERT_TRUE(waitForOutput("Lobby grid 5 listed", 60s)) << clientOutput();
    const std::string title = "^Sandbox - ";
    const auto normal = screen_->settledWindowOf(client_->pid(), title);
    ASSERT_TRUE(normal) << clientOutput();
    EXPECT_EQ(normal->width, 800);
    EXPECT_EQ(normal->height, 600);
    // The movie's foot stripe is the window's last line.
    EXPECT_NEAR(lobby->sy(MOVIE_HEIGHT), normal->y + normal->height, 2)
        << "a strip is left below the lobby movie";

    const auto id = screen_->run(
        {"xdotool", "search", "--all", "--pid", std::to_string(client_->pid()), "--name", title});
    ASSERT_TRUE(id && !id->empty());
    // At the screen's corner, so that the larger window stays wholly on the screen.
    const std::string window = id->substr(0, id->find('\n'));
    ASSERT_TRUE(
        screen_->run({"xdotool", "windowmove", window, "0", "0", "windowsize", window, "1200", "900"}));
    std::optional<Place> large;
    for (int i = 0; i < 30 && !(large && large->scaleX > 1.4); ++i) {
        large = waitForMovie(LOBBY_BAND, "lobby-larger", 10s);
        if (!(large && large->scaleX > 1.4)) std::this_thread::sleep_for(500ms);
    }
    ASSERT_TRUE(large && large->scaleX > 1.4) << "the lobby movie kept its size\n" << clientOutput();
    EXPECT_NEAR(large->scaleX, 1.5, 0.02);
    EXPECT_NEAR(large->sy(MOVIE_HEIGHT), 900, 2);
    // The grid's header spans what its design does at this size: from 208 to 796 of 800, at
    // 182 below the bar (28 high at any size) of 600, all scaled by 1.5.
    std::optional<VirtualScreen::Rect> now = screen_->settledWindowOf(client_->pid(), title);
    ASSERT_TRUE(now);
    const int headerY = now->y + 28 + static_cast<int>(182 * 1.5) + 3;  // above the labels
    std::optional<VirtualScreen::HeaderRow> header;
    waitForScreen("grid-larger", [&](const QImage&) {
        header = screen_->headerRow(now->x + 312 + 8, headerY);
        return header && header->to - header->from > 800;
    });
    ASSERT_TRUE(header) << "no grid header at the larger size\n" << clientOutput();
    EXPECT_NEAR(header->from, now->x + 312, 4);
    EXPECT_GT(header->to, now->x + 1150) << "the grid kept its normal width";
    // The bar does not grow with the window: its first entry's face, along a line below its name,
    // is as wide as its design's 82 pixels, not half as wide again.
    const auto faceWidth = [&](const QImage& image) {
        int from = -1, to = -1;
        const int y = now->y + 24;
        for (int x = now->x; x < now->x + 400 && (to < 0 || to == x - 1); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c != QColor(0xdd, 0xdd, 0xdd) && c != QColor(0xff, 0xff, 0xcc)) continue;
            if (from < 0) from = x;
            to = x;
        }
        return from < 0 ? 0 : to - from + 1;
    };
    int face = 0;
    waitForScreen("bar-larger", [&](const QImage& image) {
        face = faceWidth(image);
        return face > 0 && face < 100;
    });
    EXPECT_NEAR(face, 82, 4) << "the bar's first entry is not drawn at its own size";
}

// What a new player meets before any hand: the lobby lists its first tab's tables at once and
// shows the site's news, the bar shows both balances, the cashier names its balances and the card
// to pay with, has the payment option at once and tells no site code (a pending deposit of "-1" is
// none), and the viewer says there is no hand yet instead of an empty entry. With eight screens
// open (the lobby, the cashier, the viewer, four casino games and a table, each in a window of its
// own) the bar shows every entry whole beside the balances, on one line, a name too long for it
// shortened, and a click on an entry's name brings its screen forward. A ninth screen's entry comes
// into view with the bar's ">", and brings it forward too.
TEST_F(SwfMoviesTest, TheLobbyCashierAndViewerSayWhatTheyShowInWords) {
    start({"GC_MOVIE_ENGINE_TRACE=1"});
    auto lobby = logIn("dora");
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(waitForOutput("Lobby grid 5 listed", 60s)) << "no grid without a tab clicked\n"
                                                           << clientOutput();
    // The site's news items, as the ticker fetched them, in the lobby's top band.
    EXPECT_TRUE(waitForOutput("-> Movie Sent : game state news 1|ticker|Welcome to the sandbox site|", 60s))
        << clientOutput();
    EXPECT_TRUE(waitForOutput("lobby shows news: «Welcome to the sandbox site   --   Sunday Million ", 60s))
        << clientOutput();
    // The bar keeps both balances, not the one told last.
    EXPECT_TRUE(waitForOutput("extensionbar shows realBalance: «Real 250.00»", 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("extensionbar shows playBalance: «Play 150.00»", 60s)) << clientOutput();

    // The name typed at login is the player's in the window's title and in the cashier.
    EXPECT_TRUE(screen_
                    ->run({"xdotool", "search", "--pid", std::to_string(client_->pid()), "--name",
                           "^Sandbox - dora \\("})
                    .value_or("")
                    .find_first_of("0123456789") != std::string::npos)
        << "no window titled with the player's name";

    ASSERT_TRUE(click(*lobby, 245, 133));
    auto cashier = waitForMovie(CASHIER_BAND, "cashier-drawn");
    ASSERT_TRUE(cashier) << clientOutput();
    EXPECT_TRUE(waitForOutput("cashier shows nickname: «dora»", 60s)) << clientOutput();
    // The payment option is there when the cashier first opens, and again when asked for.
    EXPECT_TRUE(waitForOutput("cashier shows payOptions: «Visa ending 1111", 60s)) << clientOutput();
    EXPECT_TRUE(waitForOutput("cashier shows payCard: «Visa ending 1111»", 60s)) << clientOutput();
    ASSERT_TRUE(click(*cashier, 290, 128));
    ASSERT_TRUE(waitForMovieText("game state statePaymentOptions ")) << clientOutput();
    EXPECT_TRUE(waitForOutput("cashier shows balanceR: «250.00»", 60s)) << clientOutput();
    std::this_thread::sleep_for(1s);
    shot("cashier-words");
    std::istringstream lines(clientOutput());
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("cashier shows ");
        if (at == std::string::npos) continue;
        for (const char* code : {"-1", "(R)", "(P)", "|", "(option"})
            EXPECT_EQ(line.find(code, at), std::string::npos) << line;
    }

    ASSERT_TRUE(screen_->click(lobby->sx(11), lobby->y - 14));
    ASSERT_TRUE(waitForMovie(LOBBY_BAND, "lobby-again", SCREEN_WAIT)) << clientOutput();
    ASSERT_TRUE(click(*lobby, 565, 133));
    EXPECT_TRUE(waitForOutput("history shows entry_label: «No hand played yet", 60s)) << clientOutput();
    shot("viewer-empty");

    // The bar of a window lies over its movie, 28 high across its width. Its entry N is a button
    // from x 2 + 84 (N - 1), 82 wide, with the name over it; "<" and ">" follow the eighth, the
    // balances take the right end.
    const auto barOver = [](const Place& movie) { return Place{movie.x, movie.y - 28, movie.scaleX, 1}; };
    const auto entryName = [](int slot) { return QPoint(2 + 84 * (slot - 1) + 30, 8); };
    const QPoint barNext(697, 14);
    // The names' colour, which small letters draw only in part.
    const QColor BAR_TEXT(0x1a, 0x1a, 0x2e);
    // Back to the lobby by the name "Lobby" on the viewer's bar (not its edge).
    ASSERT_TRUE(click(barOver(*lobby), entryName(1).x(), entryName(1).y()));
    ASSERT_TRUE(waitForOutput("arg=system action attention -1", 60s)) << clientOutput();
    // Four casino games from the lobby's line and the quick start's table (the three video poker
    // games are one game of the site's), each in a window of its own over the lobby, which the
    // name "Lobby" on the window's bar brings back.
    const struct {
        int lobbyX, lobbyY;
        QColor colour;
    } games[] = {{257, 571, QColor(0x14, 0x53, 0x2d)},
                 {354, 571, QColor(0x6a, 0x04, 0x0f)},
                 {451, 571, QColor(0x5a, 0x18, 0x9a)},
                 {548, 571, QColor(0x02, 0x3e, 0x8a)},
                 {720, 133, TABLE_BAND}};
    // A click that a bar answers once it has drawn what is clicked, which a busy machine may take a
    // while to do: made again, a few seconds apart, until what it does is seen.
    const auto clickUntil = [&](const Place& at, QPoint point, const std::function<bool()>& done) {
        auto clicked = std::chrono::steady_clock::time_point{};
        return waitUntil(
            [&] {
                if (done()) return true;
                if (std::chrono::steady_clock::now() - clicked >= 3s) {
                    EXPECT_TRUE(click(at, point.x(), point.y()));
                    clicked = std::chrono::steady_clock::now();
                }
                return false;
            },
            60s);
    };
    for (const auto& game : games) {
        lobby = waitForMovie(LOBBY_BAND, "lobby-forward");
        ASSERT_TRUE(lobby) << clientOutput();
        ASSERT_TRUE(click(*lobby, game.lobbyX, game.lobbyY));
        auto at = waitForMovie(game.colour, "game-drawn");
        ASSERT_TRUE(at) << clientOutput();
        if (game.colour == TABLE_BAND) {
            ASSERT_TRUE(waitForMovieText("game state stateInit ")) << clientOutput();
            dismissNotice(std::string("^") + SandboxTables::TABLE_NAME + "$", "table-ready");
        }
        // "Lobby" on the game's bar, until the lobby is asked for.
        const int attentions = countOf(clientOutput(), "arg=system action attention -1");
        ASSERT_TRUE(clickUntil(barOver(*at), entryName(1), [&] {
            return countOf(clientOutput(), "arg=system action attention -1") > attentions;
        })) << clientOutput();
    }
    lobby = waitForMovie(LOBBY_BAND, "lobby-with-eight-screens");
    ASSERT_TRUE(lobby) << clientOutput();
    // Every window's bar was told the eight entries, each with a name.
    const auto bar = shownIn(clientOutput(), "extensionbar");
    std::set<std::string> names;
    for (int slot = 1; slot <= 8; ++slot) {
        const auto it = bar.find("ext_" + std::to_string(slot));
        ASSERT_TRUE(it != bar.end() && !it->second.empty()) << "no entry " << slot << "\n" << clientOutput();
        names.insert(it->second);
    }
    EXPECT_GE(names.size(), 6u) << ::testing::PrintToString(names);
    // Each of the eight stands whole in the lobby's bar, clear of the balances: a button's face
    // (grey, or pale yellow under the mouse) across its width.
    const auto face = [&](const QImage& image, const QRect& box) {
        return pixelsOf(image, barOver(*lobby), box, QColor(0xdd, 0xdd, 0xdd)) +
               pixelsOf(image, barOver(*lobby), box, QColor(0xff, 0xff, 0xcc));
    };
    QImage image;
    const bool whole = waitUntil(
        [&] {
            image = shot("bar-with-eight-screens");
            for (int slot = 1; slot <= 8; ++slot)
                if (face(image, {4 + 84 * (slot - 1), 3, 78, 22}) <= 300) return false;
            return true;
        },
        60s, 500ms);
    EXPECT_TRUE(whole) << "an entry of the bar is not drawn whole";
    // (The balances' pale yellow text is too near the face under the mouse to tell apart.)
    EXPECT_EQ(pixelsOf(image, barOver(*lobby), {708, 0, 90, 28}, QColor(0xdd, 0xdd, 0xdd)), 0)
        << "an entry runs under the balances";
    for (int slot = 1; slot <= 8; ++slot) {
        const auto text = textIn(image, barOver(*lobby), {4 + 84 * (slot - 1), 3, 78, 22}, BAR_TEXT, 250);
        EXPECT_GT(text.end, 0) << "entry " << slot << " has no name";
        EXPECT_LE(text.rows, 14) << "entry " << slot << " takes more than a line";
    }

    // A ninth screen, whose name is longer than an entry: a table the site seats the player at,
    // which opens behind the lobby.
    const int64_t ninth = sandbox::SandboxRefusals::BROKE_TABLE_ID;
    const std::string ninthName = sandbox::SandboxRefusals::BROKE_TABLE_NAME;
    site_->router().sendTexts(
        {sandbox::SandboxRefusals::seatNotice(ninth, GameType::TEXAS_HOLDEM.getPlayMoneyGameTypeId())});
    ASSERT_TRUE(waitForOutput(
        "ExtensionBar (LobbyWindow:0) -> Movie Sent : game state newExtension " + std::to_string(ninth) + ",",
        60s))
        << clientOutput();
    // The lobby's bar offers ">" for the entry past its eighth; the entry then shows, and its name
    // brings the table forward.
    ASSERT_TRUE(waitForOutput("extensionbar shows ext_next button: «>»", 60s)) << clientOutput();
    shot("bar-with-nine-screens");
    // The name's start, and "…" for the rest, on one line.
    const std::string ninthShown = "extensionbar shows ext_8: «" + ninthName.substr(0, 10);
    const int shownBefore = countOf(clientOutput(), ninthShown);
    ASSERT_TRUE(clickUntil(barOver(*lobby), barNext, [&] {
        return countOf(clientOutput(), ninthShown) > shownBefore;
    })) << clientOutput();
    const std::string out = clientOutput();
    const size_t from = out.rfind(ninthShown) + ninthShown.size() - 10;
    const std::string shortened = out.substr(from, out.find("»", from) - from);
    const std::string ellipsis = "\u2026";
    ASSERT_GT(shortened.size(), ellipsis.size()) << shortened;
    EXPECT_EQ(shortened.substr(shortened.size() - ellipsis.size()), ellipsis) << shortened;
    EXPECT_EQ(ninthName.rfind(shortened.substr(0, shortened.size() - ellipsis.size()), 0), 0u) << shortened;
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto text =
                textIn(shot("bar-scrolled"), barOver(*lobby), {4 + 84 * 7, 3, 78, 22}, BAR_TEXT, 250);
            return text.end > 0 && text.rows <= 14;
        },
        60s, 500ms))
        << "the ninth entry's name does not show on one line";
    const std::string attention = "arg=system action attention " + std::to_string(ninth);
    ASSERT_TRUE(click(barOver(*lobby), entryName(8).x(), entryName(8).y()));
    EXPECT_TRUE(waitForOutput(attention, 60s)) << clientOutput();
    EXPECT_TRUE(waitForMovie(TABLE_BAND, "ninth-forward")) << clientOutput();
}

}  // namespace
}  // namespace e2e
