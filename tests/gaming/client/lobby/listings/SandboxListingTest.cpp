// The sandbox site's canned listings parse into the rows the lobby shows.
#include <gtest/gtest.h>

#include "ListingFixtures.h"
#include "SandboxLobby.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/RingGameKeyData.h"
#include "gaming/client/lobby/tournament/TournamentKeyData.h"

using namespace gaming::client;
using namespace listings_test;

TEST(SandboxListings, RingGames) {
    FakeLobby lobby;
    // Id 1003 belongs to the third listed game, as the ids run up from 1001 in listing order, so
    // the playing flag is expected on row 2.
    lobby.playing = {1003};
    auto rows = LobbyTableUtils::parseLobbyRingGameListing(sandbox::SandboxLobby::ringGames(), &lobby);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 5u);
    const std::vector<std::string> names{"Harbour Lights", "Copper Kettle", "Lantern Row", "Quiet Orchard",
                                         "North Pier"};
    for (size_t i = 0; i < rows->size(); ++i) {
        const TableRow& row = (*rows)[i];
        // A ring-game row has ten columns, and the asserted row count keeps names[i] inside its
        // five entries.
        EXPECT_EQ(row.size(), 10u);
        EXPECT_EQ(cell(row, 1), names[i]);
        auto key = keyOf<RingGameKeyData>(row);
        EXPECT_EQ(key->getGameInstanceId(), 1001 + static_cast<int64_t>(i));
        EXPECT_EQ(key->getGameName(), names[i]);
        // The texts of columns 3 and 4 are not pinned down, but they must be filled in; the
        // message names the game and the column.
        for (size_t p = 3; p <= 4; ++p) EXPECT_FALSE(cell(row, p).empty()) << names[i] << " column " << p;
    }
    // These checks pick rows by index, so reordering the canned listing would break them even if
    // its contents stayed the same.
    EXPECT_TRUE(keyOf<RingGameKeyData>((*rows)[1])->isFullTable());
    EXPECT_TRUE(keyOf<RingGameKeyData>((*rows)[2])->isPlaying());
    EXPECT_TRUE(keyOf<RingGameKeyData>((*rows)[2])->isPlayMoneyGame());
    EXPECT_TRUE(keyOf<RingGameKeyData>((*rows)[3])->isPrivateGame());
    EXPECT_EQ(cell((*rows)[0], 7), "$12.40");
}

TEST(SandboxListings, Tournaments) {
    auto rows =
        LobbyTableUtils::parseLobbyTournamentListing(nullptr, sandbox::SandboxLobby::tournaments(), false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(cells((*rows)[0]).at(0), "2026/12/20 18:00");
    EXPECT_EQ(cells((*rows)[0]).at(4), "$11");
    EXPECT_EQ(cells((*rows)[1]).at(4), LobbyTableUtils::FREE_TEXT());
    // All nine seats are taken, which fits the false registerable flag expected of this row below.
    EXPECT_EQ(cells((*rows)[2]).at(5), "9/9");
    EXPECT_TRUE(keyOf<TournamentKeyData>((*rows)[0])->isRegisterable());
    EXPECT_TRUE(keyOf<TournamentKeyData>((*rows)[1])->isPlayMoneyGame());
    EXPECT_FALSE(keyOf<TournamentKeyData>((*rows)[2])->isRegisterable());
}

TEST(SandboxListings, Players) {
    auto rows = LobbyTableUtils::parseGamePlayersListing(sandbox::SandboxLobby::players(), false);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ(cells((*rows)[0]), (std::vector<std::string>{"RiverRat", "$104.50"}));
    EXPECT_EQ(keyOf<GamePlayerKeyData>((*rows)[3])->getStatus(), "A");
    // The last player's second cell has no dollar sign while the first player's has one, so its
    // form is settled per player and not once for the whole listing.
    EXPECT_EQ(cells((*rows)[3]), (std::vector<std::string>{"LateFold", "1"}));
}
