// A game's player list and the player's contacts.
#include <gtest/gtest.h>

#include "ListingFixtures.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/LobbyTableUtils.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/utils/IllegalArgumentException.h"

using namespace gaming::client;
using namespace listings_test;

// The key joins fields 0, 1 and 4 of the record, and an empty status is written into it as the
// word null. The second cell shows field 2 unless that is "0", in which case it shows the balance:
// "104.50" becomes "$104.50", while a field 2 of "3" gives "3" whatever the balance is.
TEST(GamePlayerListing, KeyNameAndSecondCell) {
    struct Case {
        Record record;
        bool backgammon;
        std::string key, name, second;
    } cases[] = {
        {{"1", "RiverRat", "0", "104.50", "P", ""}, false, "1|RiverRat|P", "RiverRat", "$104.50"},
        {{"1", "LateFold", "3", "0", "A", ""}, false, "1|LateFold|A", "LateFold", "3"},
        {{"1", "LateFold", "3", "0", "A", ""}, true, "1|LateFold|A", "LateFold", "3"},
        // Backgammon balances are points: the decimal point goes.
        {{"1", "Doubler", "0", "1.500", "P", ""}, true, "1|Doubler|P", "Doubler", "1500"},
        {{"1", "Doubler", "0", "", "P", ""}, true, "1|Doubler|P", "Doubler", ""},
        {{"1", "Noted", "0", "5", "P", "sits out"}, false, "1|Noted|P", "Noted (sits out)", "$5"},
        {{"1", "NoStatus", "0", "5", "", ""}, false, "1|NoStatus|null", "NoStatus", "$5"},
    };
    for (const Case& c : cases) {
        auto rows = LobbyTableUtils::parseGamePlayersListing(listing({c.record}), c.backgammon);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 1u) << c.key;
        auto key = keyOf<GamePlayerKeyData>((*rows)[0]);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->getKey(), c.key);
        // The note in the last field belongs to the name cell only, so the key must still give the
        // bare nickname: "Noted", not "Noted (sits out)".
        EXPECT_EQ(key->getNickName(), c.record[1]);
        EXPECT_EQ(cells((*rows)[0]), (std::vector<std::string>{c.name, c.second})) << c.key;
    }
}

TEST(GamePlayerListing, RecordWalk) {
    EXPECT_FALSE(LobbyTableUtils::parseGamePlayersListing(std::nullopt, false));
    // Six fields in all hold no whole record; a trailing part is ignored; a
    // record without its lead field is skipped.
    EXPECT_EQ(LobbyTableUtils::parseGamePlayersListing(listingOfFields(6), false)->size(), 0u);
    // Ghost has an empty lead field, yet all six of its fields must be stepped over, or Real would
    // be read out of step. The two fields after Real are the start of a record that never
    // completes.
    const std::string text =
        listing({{"", "Ghost", "0", "1", "P", ""}, {"1", "Real", "0", "2", "P", ""}}) + "|1|Half";
    auto rows = LobbyTableUtils::parseGamePlayersListing(text, false);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(keyOf<GamePlayerKeyData>((*rows)[0])->getNickName(), "Real");
}

TEST(GamePlayerKey, ShortKeyAndTagImage) {
    // Two parts are too few for a key, so even the nickname, which is there as the second part,
    // stays unset.
    GamePlayerKeyData shortKey("1|Solo");
    EXPECT_FALSE(shortKey.getNickName());
    EXPECT_FALSE(shortKey.getStatus());

    FakeLobby lobby;
    auto star = std::make_shared<QPixmap>(1, 1);
    lobby.tagImages[3] = star;
    // Only "tag3" leads to an image. "tagx" and "tag" carry no number, "tag7" has a number with no
    // image registered for it, and the last case has no tag at all; each of these must give null
    // rather than fail.
    lobby.tags = {{"Tagged", "tag3"}, {"Odd", "tagx"}, {"Bare", "tag"}, {"Unknown", "tag7"}};
    struct Case {
        std::string nickname;
        std::shared_ptr<QPixmap> image;
    } cases[] = {
        {"Tagged", star}, {"Odd", nullptr}, {"Bare", nullptr}, {"Unknown", nullptr}, {"Untagged", nullptr}};
    for (const Case& c : cases) {
        GamePlayerKeyData key("1|" + c.nickname + "|P");
        EXPECT_EQ(key.getRowImage(&lobby), c.image) << c.nickname;
        EXPECT_FALSE(key.getRowForeground());
    }
    // Tagged has an image in the lobby above, but without a lobby to ask there is none to return.
    EXPECT_EQ(GamePlayerKeyData("1|Tagged|P").getRowImage(nullptr), nullptr);
}

namespace {

// Four fields per contact: name, tag, state, and a last one that shows up in neither key nor
// cells. Bob's tag is no number and Cy's state is a whole word, to cover both odd forms.
std::vector<Record> contacts() {
    return {{"Ann", "2", "O", "x"}, {"Bob", "x", "F", ""}, {"Cy", "5", "Online", ""}};
}

}  // namespace

TEST(TaggedPlayerListing, BuildsOneRowPerContact) {
    // No earlier rows are passed, which makes the parser build new ones; the update tests below
    // pass the built rows instead.
    auto rows = LobbyTableUtils::parseLobbyTaggedPlayersListing(listing(contacts()), std::nullopt);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    struct Expect {
        std::string key;
        // A tag that is no number reads as -1, while the key text keeps it as it came: "Bob|x|F".
        int32_t tag;
        bool online;
        std::vector<std::string> cells;
    } expected[] = {
        {"Ann|2|O", 2, true, {LobbyTableUtils::ONLINE_TEXT(), "Ann"}},
        {"Bob|x|F", -1, false, {LobbyTableUtils::OFFLINE_TEXT(), "Bob"}},
        // The online column and the key agree on a state that only begins with "O".
        {"Cy|5|Online", 5, true, {LobbyTableUtils::ONLINE_TEXT(), "Cy"}},
    };
    for (size_t i = 0; i < rows->size(); ++i) {
        auto key = keyOf<TaggedPlayerKeyData>((*rows)[i]);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->getKey(), expected[i].key);
        EXPECT_EQ(key->getTagId(), expected[i].tag) << i;
        EXPECT_EQ(key->isOnline(), expected[i].online) << i;
        EXPECT_EQ(cells((*rows)[i]), expected[i].cells) << i;
    }
}

TEST(TaggedPlayerListing, UpdateKeepsEveryRowAndChangesOnlyTheOnlineState) {
    const auto built = LobbyTableUtils::parseLobbyTaggedPlayersListing(listing(contacts()), std::nullopt);
    ASSERT_TRUE(built);
    // Ann goes offline with another tag, Bob comes online, Cy is gone.
    const std::string later = listing({{"Zed", "1", "O", ""}, {"Ann", "9", "F", ""}, {"Bob", "1", "O", ""}});
    // With earlier rows given, records are matched to them by name. Zed matches none and adds no
    // row, and Cy keeps his row although no record names him.
    auto updated = LobbyTableUtils::parseLobbyTaggedPlayersListing(later, built);
    ASSERT_TRUE(updated);
    ASSERT_EQ(updated->size(), 3u);
    // The keys are compared as pointers, so the new online state is written into the objects that
    // the built rows hold too. Anyone still holding a built row sees its key change.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*updated)[i].key, (*built)[i].key) << "same key objects, same order";

    auto ann = keyOf<TaggedPlayerKeyData>((*updated)[0]);
    EXPECT_FALSE(ann->isOnline());
    EXPECT_EQ(ann->getTagId(), 2) << "the tag is not updated";
    EXPECT_EQ(cell((*updated)[0], 1), LobbyTableUtils::OFFLINE_TEXT());
    EXPECT_TRUE(keyOf<TaggedPlayerKeyData>((*updated)[1])->isOnline());
    EXPECT_EQ(cell((*updated)[1], 1), LobbyTableUtils::ONLINE_TEXT());
    // Cy has no record in the later listing, so his cells and his online state stay as they were
    // built.
    EXPECT_EQ(cells((*updated)[2]), cells((*built)[2]));
    EXPECT_TRUE(keyOf<TaggedPlayerKeyData>((*updated)[2])->isOnline());
}

TEST(TaggedPlayerListing, UpdateEdges) {
    const auto built = LobbyTableUtils::parseLobbyTaggedPlayersListing(listing(contacts()), std::nullopt);
    // An absent listing gives no rows at all, not the earlier ones.
    EXPECT_FALSE(LobbyTableUtils::parseLobbyTaggedPlayersListing(std::nullopt, built));
    // Ann's record breaks off after two of its four fields, so it is not applied and her row keeps
    // its cells.
    auto unchanged = LobbyTableUtils::parseLobbyTaggedPlayersListing("h|Ann|2", built);
    ASSERT_TRUE(unchanged);
    ASSERT_EQ(unchanged->size(), 3u);
    EXPECT_EQ(cells((*unchanged)[0]), cells((*built)[0]));
    // A matching record must say whether the contact is online.
    EXPECT_THROW(LobbyTableUtils::parseLobbyTaggedPlayersListing(listing({{"Ann", "2", "", ""}}), built),
                 IllegalArgumentException);
    // A key of one part is left alone, even when a record could match it.
    LobbyTableUtils::Rows odd{{std::make_shared<TaggedPlayerKeyData>("Ann"), {"keep", "Ann"}}};
    // Had the record been applied, the first cell would now hold the online text instead of
    // "keep".
    auto oddRows = LobbyTableUtils::parseLobbyTaggedPlayersListing(listing({{"Ann", "2", "O", ""}}), odd);
    EXPECT_EQ(cell((*oddRows)[0], 1), "keep");
}
