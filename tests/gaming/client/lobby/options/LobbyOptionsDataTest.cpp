/*
 * Covers the lobby part of the options: volumes, flags, movie quality and the seven contact tags.
 * Values reach a record in two ways, from one older text through parseOptions or from separate
 * property keys through loadOptions, and setOptions writes them back under a player's name.
 * loadOptions returns another record but shares the tag objects with the one it was called on, so
 * changing a tag in either changes both. The defaults of the tag texts come from the language
 * given to the constructor.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OptionsTestSupport.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"

namespace gaming::client {
namespace {

using options_test::Entries;

// A copy of a tag's fields that compares by value. The record hands out shared tag objects, whose
// pointers would say nothing about equal contents.
struct Tag {
    int32_t id;
    int32_t icon;
    std::optional<std::string> text;
    bool notify;
    bool operator==(const Tag&) const = default;
};

// Copies the tags in list order. The list must not be null here, so this cannot be used after
// setTagOptions(nullptr).
std::vector<Tag> tags(const LobbyOptionsData& o) {
    std::vector<Tag> out;
    for (const auto& t : *o.getTagOptions()) {
        out.push_back({t->getTagId(), t->getTagIndex(), t->getTagText(), t->notifyWhenOnline()});
    }
    return out;
}

// The ids run from 1 to 7 in list order, while the icon numbers follow no order. Fish is the one
// tag with its notice on, which lets a test see that flag being switched off. The texts match what
// options_test::tagLanguage supplies.
const std::vector<Tag> DEFAULT_TAGS = {
    {1, 1, "Friend", false}, {2, 5, "Rock", false},    {3, 0, "Fish", true},  {4, 9, "Shark", false},
    {5, 3, "Maniac", false}, {6, 4, "Bluffer", false}, {7, 8, "Other", false}};

class LobbyOptionsDataTest : public ::testing::Test {
protected:
    LanguageMgr language = options_test::tagLanguage();
};

TEST_F(LobbyOptionsDataTest, FreshRecordHasTheDefaults) {
    LobbyOptionsData o(language);
    EXPECT_EQ(o.getLobbyVolume(), 20);
    EXPECT_EQ(o.getGameVolume(), 50);
    EXPECT_EQ(o.getMovieQuality(), "high");
    EXPECT_FALSE(o.getLobbyMute() || o.getGameMute() || o.hideAllStars() || o.hideMyGames());
    EXPECT_TRUE(o.showGameNews() && o.showUserStars() && o.notifyContactLogin() && o.showMyGameToContacts() &&
                o.bringToFront());
    EXPECT_EQ(tags(o), DEFAULT_TAGS);
    // The lookup goes by id and not by position: id 4 is Shark, the tag at index 3. An id without
    // a tag gives null, and so does a record whose tag list is null.
    EXPECT_EQ(o.getTagOptionsData(4)->getTagText(), "Shark");
    EXPECT_EQ(o.getTagOptionsData(8), nullptr);
    o.setTagOptions(nullptr);
    EXPECT_EQ(o.getTagOptionsData(1), nullptr);

    // Without a language text a tag has no text, and saving such a tag must
    // not invent one.
    LobbyOptionsData bare{LanguageMgr()};
    EXPECT_EQ(bare.getTagOptionsData(1)->getTagText(), std::nullopt);
    auto props = options_test::userData();
    bare.setOptions("ann", *props);
    EXPECT_EQ(props->getProperty("ann_lobby.option.tag0.text"), std::nullopt);
    // The keys count the tags from 0 and the ids from 1, so tag0 is the tag with id 1 and icon 1.
    EXPECT_EQ(props->getProperty("ann_lobby.option.tag0.icon"), "1");
}

// The older text is a row of items split at pipes. An item has a three-character key, one
// separating character and the value; gvo=75, tx2:Regulars and ic3x11 show that the separator may
// differ. In the tag keys the third character is the tag's id.
TEST_F(LobbyOptionsDataTest, OlderOptionText) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        std::function<void(const LobbyOptionsData&)> check;
    };
    const std::vector<Case> cases = {
        {"volume and a tag text", "gvo=75|tx2:Regulars",
         [](const LobbyOptionsData& o) {
             EXPECT_EQ(o.getGameVolume(), 75);
             EXPECT_EQ(o.getLobbyVolume(), 20);
             EXPECT_EQ(o.getTagOptionsData(2)->getTagText(), "Regulars");
         }},
        {"flags compare case", "sus=TRUE|has=true|hmg=true|scg=false",
         [](const LobbyOptionsData& o) {
             // In this form the value has to be exactly true, so TRUE switches the stars off
             // although they are on by default. The property keys are more generous and accept
             // TRUE as well.
             EXPECT_FALSE(o.showUserStars());
             EXPECT_TRUE(o.hideAllStars());
             EXPECT_TRUE(o.hideMyGames());
             EXPECT_FALSE(o.showMyGameToContacts());
         }},
        {"tag icon sets the icon and the id", "ic3x11",
         [](const LobbyOptionsData& o) {
             EXPECT_EQ(o.getTagOptionsData(3)->getTagIndex(), 11);
             EXPECT_EQ(o.getTagOptionsData(3)->getTagText(), "Fish");
         }},
        {"unreadable items are skipped, later ones still apply",
         "gvo=abc|lvo|ic0=4|ic8=4|icx=4|ic1=z|xyz=1||lvo=33|tx7=Last",
         [](const LobbyOptionsData& o) {
             // The volume abc and the bare lvo change nothing, ic0, ic8 and icx match no tag, and
             // z is no icon number. Parsing goes on past each of them, so the later lvo=33 and
             // tx7=Last still count.
             EXPECT_EQ(o.getGameVolume(), 50);
             EXPECT_EQ(o.getLobbyVolume(), 33);
             EXPECT_EQ(o.getTagOptionsData(1)->getTagIndex(), 1);
             EXPECT_EQ(o.getTagOptionsData(7)->getTagText(), "Last");
         }},
        {"no text", std::nullopt,
         [](const LobbyOptionsData& o) {
             EXPECT_EQ(o.getGameVolume(), 50);
             EXPECT_EQ(tags(o), DEFAULT_TAGS);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyOptionsData o(language);
        o.parseOptions(c.text);
        c.check(o);
    }
}

TEST_F(LobbyOptionsDataTest, LoadingFromStoredFiles) {
    struct Case {
        const char* name;
        Entries stored;
        std::function<void(const LobbyOptionsData&)> check;
    };
    const std::vector<Case> cases = {
        {"no keys keeps the defaults",
         {{"bob_lobby.option.gameVolume", "5"}},
         [](const LobbyOptionsData& o) {
             EXPECT_EQ(o.getGameVolume(), 50);
             EXPECT_EQ(o.getMovieQuality(), "high");
             EXPECT_EQ(tags(o), DEFAULT_TAGS);
         }},
        {"per-user keys win over bare ones",
         {{"ann_lobby.option.lobbyVolume", "70"},
          {"lobby.option.lobbyVolume", "10"},
          {"lobby.option.gameVolume", "15"},
          {"ann_lobby.option.movieQuality", "low"},
          {"lobby.option.showMyStars", "TRUE"},
          {"ann_lobby.option.bringToFront", "no"},
          {"lobby.option.lobbyMute", "True"}},
         [](const LobbyOptionsData& o) {
             // The lobby volume is stored in both forms and ann's 70 beats the bare 10. The game
             // volume has just the bare key, so its 15 applies.
             EXPECT_EQ(o.getLobbyVolume(), 70);
             EXPECT_EQ(o.getGameVolume(), 15);
             EXPECT_EQ(o.getMovieQuality(), "low");
             EXPECT_TRUE(o.showUserStars());
             EXPECT_FALSE(o.bringToFront());
             EXPECT_TRUE(o.getLobbyMute());
         }},
        {"an unreadable volume takes its default, the rest still loads",
         {{"ann_lobby.option.lobbyVolume", "loud"},
          {"ann_lobby.option.gameVolume", "9x"},
          {"ann_lobby.option.gameMute", "true"},
          {"ann_lobby.option.hideMyGames", "true"}},
         [](const LobbyOptionsData& o) {
             // A number has to be readable as a whole: 9x is not taken as 9 but gives the default
             // 50.
             EXPECT_EQ(o.getLobbyVolume(), 20);
             EXPECT_EQ(o.getGameVolume(), 50);
             EXPECT_TRUE(o.getGameMute());
             EXPECT_TRUE(o.hideMyGames());
         }},
        {"tags: icon required, text falls back, notice per user only",
         {{"ann_lobby.option.tag0.icon", "6"},
          {"lobby.option.tag0.text", "Pals"},
          {"lobby.option.tag0.notify", "true"},
          {"lobby.option.tag1.icon", "2"},
          {"ann_lobby.option.tag1.notify", "TRUE"},
          {"ann_lobby.option.tag2.icon", "bad"},
          {"ann_lobby.option.tag2.text", "Ignored"},
          {"ann_lobby.option.tag2.notify", "false"},
          {"ann_lobby.option.tag3.text", "No icon"}},
         [](const LobbyOptionsData& o) {
             // Tag 0 takes ann's icon 6 and the bare text, but the bare notice is ignored. Tag 1
             // accepts a bare icon, keeps Rock for want of a text and takes ann's notice. Tag 2
             // has an unreadable icon and tag 3 has none, so their other keys are not used and
             // both stay at the defaults.
             std::vector<Tag> expected = DEFAULT_TAGS;
             expected[0] = {1, 6, "Pals", false};
             expected[1] = {2, 2, "Rock", true};
             EXPECT_EQ(tags(o), expected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LobbyOptionsData current(language);
        // The property table is a temporary that ends with this statement, so the loaded record
        // must not keep references into it.
        auto loaded = current.loadOptions("ann", *options_test::userData(c.stored));
        c.check(*loaded);
        // The tag objects are the current record's, updated in place.
        EXPECT_EQ(loaded->getTagOptions(), current.getTagOptions());
    }
}

TEST_F(LobbyOptionsDataTest, SavedOptionsReadBackForTheirUserOnly) {
    LobbyOptionsData o(language);
    // A volume of 0 is a real choice and has to come back as 0, not be mistaken for a missing
    // value and turned into 20.
    o.setLobbyVolume(0);
    o.setGameVolume(100);
    o.setMovieQuality("medium");
    o.setLobbyMute(true);
    o.setGameMute(true);
    o.setShowGameNews(false);
    o.setShowUserStars(false);
    o.setHideAllStars(true);
    o.setHideMyGames(true);
    o.setNotifyContactLogin(false);
    o.setShowMyGameToContacts(false);
    o.setBringToFront(false);
    // This is the record's own tag object, so the setters below change o itself. The comparison of
    // tags at the end depends on that.
    auto tag = o.getTagOptionsData(5);
    tag->setTagIndex(11);
    // The pipe and the equals sign divide items in the older text. Under a key of its own the text
    // has to keep them unchanged.
    tag->setTagText("Has | and = in it");
    tag->setNotifyWhenOnline(true);
    o.getTagOptionsData(3)->setNotifyWhenOnline(false);

    auto props = options_test::userData({{"lobby.option.gameVolume", "1"}});
    o.setOptions("ann", *props);
    EXPECT_EQ(props->getProperty("lobby.option.gameVolume"), "1") << "bare keys are left alone";
    // The key says Games where the methods say Game. Changing the spelling of the key would orphan
    // the choices already saved.
    EXPECT_EQ(props->getProperty("ann_lobby.option.showMyGamesToContacts"), "false");
    EXPECT_EQ(props->getProperty("ann_lobby.option.tag4.icon"), "11");
    auto stored = options_test::reread(*props);

    LobbyOptionsData fresh(language);
    auto back = fresh.loadOptions("ann", *stored);
    EXPECT_EQ(back->getLobbyVolume(), 0);
    EXPECT_EQ(back->getGameVolume(), 100);
    EXPECT_EQ(back->getMovieQuality(), "medium");
    EXPECT_TRUE(back->getLobbyMute() && back->getGameMute() && back->hideAllStars() && back->hideMyGames());
    EXPECT_FALSE(back->showGameNews() || back->showUserStars() || back->notifyContactLogin() ||
                 back->showMyGameToContacts() || back->bringToFront());
    EXPECT_EQ(tags(*back), tags(o));

    LobbyOptionsData other(language);
    auto someoneElse = other.loadOptions("bob", *stored);
    // Nothing is stored for bob, so he gets the bare volume 1 and not the 100 that ann saved.
    EXPECT_EQ(someoneElse->getGameVolume(), 1);
    EXPECT_EQ(tags(*someoneElse), DEFAULT_TAGS);
}

}  // namespace
}  // namespace gaming::client
