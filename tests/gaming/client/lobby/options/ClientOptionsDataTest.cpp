/*
 * Checks how a player's client options are read from and written to a table of text properties. A
 * typical case gives a record known starting values, builds a table with options_test::userData,
 * runs load on it and compares the getters; the round trips also call storeToProperties and pass
 * the table through options_test::reread before a second record loads it. Two kinds of key matter
 * throughout: one that begins with the player's name and an underscore, and a bare one that serves
 * as a fallback for some options. Filters kept per grid are also measured against the number of
 * columns their grid has.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "OptionsTestSupport.h"
#include "gaming/client/lobby/filter/FilterConstants.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/table/TableData.h"

namespace gaming::client {
namespace {

using options_test::Entries;

// Collects what the load hooks report. An empty vector means the hook was not called, which
// differs from a call with 0, and a second call would show as a second element.
struct Loaded {
    std::vector<int32_t> windowModes;
    std::vector<int32_t> layoutModes;
};

// A record as the client has it after start-up, loaded for `user` from a
// user data table holding `stored`.
void load(ClientOptionsData& o, const std::string& user, EncryptedProperties& props, Loaded* told = nullptr) {
    // The hooks keep the raw pointer told, so it has to stay valid until loadFromProperties
    // returns. Without told both hooks remain unset, and the load has to run without them.
    ClientOptionsData::LoadHooks hooks;
    if (told) {
        hooks.windowModeLoaded = [told](int32_t m) { told->windowModes.push_back(m); };
        hooks.layoutModeLoaded = [told](int32_t m) { told->layoutModes.push_back(m); };
    }
    o.loadFromProperties(user, props, hooks);
}

// A plain record and one after setClientDefaults are not the same. The ended status, full tables
// and ticker news are off in the first and on in the second, and the sound level goes from no
// value to 0.2.
TEST(ClientOptionsDataTest, RecordAndClientDefaults) {
    ClientOptionsData plain;
    EXPECT_EQ(plain.getHandHistoryKeepDays(), 7);
    EXPECT_TRUE(plain.isShowHandDescription() && plain.isShowPlayMoney() && plain.showChatBubbles() &&
                plain.showOfflineContacts() && plain.isStoreHandHistory());
    EXPECT_FALSE(plain.isShowEndedStatus() || plain.showFullTables() || plain.isShowTickerNews());
    EXPECT_EQ(plain.getSoundLevel(), std::nullopt);
    // The lobby options are null in a plain record, so a caller has to check before using them.
    // Both setClientDefaults and a load create them; the older-text test below relies on the load
    // doing so.
    EXPECT_EQ(plain.getLobbyOptions(), nullptr);
    EXPECT_EQ(plain.getActiveLobbyPokerTab(), "texas|all");
    EXPECT_EQ(plain.getActiveLobbyTournamentTab(), "scheduled|all");

    ClientOptionsData client;
    client.setClientDefaults();
    EXPECT_EQ(client.getSoundLevel(), "0.2");
    EXPECT_EQ(client.getLastNotificationId(), "0");
    EXPECT_EQ(client.getDefaultPokerViewType(), "0");
    EXPECT_TRUE(client.isShowEndedStatus() && client.showFullTables() && client.isShowTickerNews() &&
                client.isShowPlayerChatMessages() && client.isShowDealerChatMessages() &&
                client.isShowToolTips());
    EXPECT_FALSE(client.isAutoMuck() || client.isSupportSlowPC() || client.isUseColorCards());
    // An ASSERT rather than an EXPECT, because the next check dereferences the pointer.
    ASSERT_NE(client.getLobbyOptions(), nullptr);
    EXPECT_EQ(client.getLobbyOptions()->getGameVolume(), 50);
    EXPECT_TRUE(client.getTableFilters().empty());
}

// The cases load for the player ann into a record whose fields were set beforehand. A field can
// then end in one of three ways: it keeps its earlier value, takes the default, or takes the
// stored text, and the starting values are picked so that these can be told apart.
TEST(ClientOptionsDataTest, LoadingFromStoredFiles) {
    struct Case {
        const char* name;
        Entries stored;
        std::function<void(const ClientOptionsData&, const Loaded&)> check;
    };
    const std::vector<Case> cases = {
        {"a fresh user keeps every default",
         {{"bob_automuck", "true"}, {"bob_windowMode", "2"}},
         [](const ClientOptionsData& o, const Loaded& told) {
             // Both stored keys start with bob_, so the load for ann finds nothing of hers and the
             // values from before the load stand. The window hook is not called either, since no
             // mode was read.
             EXPECT_FALSE(o.isAutoMuck());
             EXPECT_EQ(o.getWindowMode(), 0);
             EXPECT_EQ(o.getActiveLobbyPokerTab(), "texas|all");
             EXPECT_EQ(o.getActiveLobbyTournamentTab(), "scheduled|all");
             EXPECT_TRUE(told.windowModes.empty());
         }},
        {"bare keys apply, per-user keys win",
         {{"autoblind", "true"},
          {"soundlevel", "0.7"},
          {"ann_soundlevel", "0.9"},
          {"showToolTips", "false"},
          {"ann_showToolTips", "TRUE"},
          {"ann_useColorCards", "yes"},
          {"activeLobbyPokerTab", "omaha|all"},
          {"backgammonTableSkin", "3"}},
         [](const ClientOptionsData& o, const Loaded&) {
             // The key autoblind exists only in its bare form and still applies. For soundlevel
             // both forms are stored, and 0.9 under ann_soundlevel beats the bare 0.7.
             EXPECT_TRUE(o.isAutoBlind());
             EXPECT_EQ(o.getSoundLevel(), "0.9");
             // The text TRUE counts as true whatever its case, and it beats the bare false. The
             // text yes is not accepted as true, so the colour cards stay off.
             EXPECT_TRUE(o.isShowToolTips());
             EXPECT_FALSE(o.isUseColorCards());
             EXPECT_EQ(o.getActiveLobbyPokerTab(), "omaha|all");
             EXPECT_EQ(o.getBackgammonTableSkin(), 3);
         }},
        {"window and layout modes are read per user only",
         {{"windowMode", "2"}, {"layoutMode", "1"}, {"ann_layoutMode", "3"}},
         [](const ClientOptionsData& o, const Loaded& told) {
             // The bare windowMode of 2 is passed over: the field keeps the 0 set before the load
             // and its hook is silent. The layout mode has a key of ann's, so 3 is stored in the
             // field and reported once, while the bare 1 is ignored.
             EXPECT_EQ(o.getWindowMode(), 0);
             EXPECT_EQ(o.getLayoutMode(), 3);
             EXPECT_TRUE(told.windowModes.empty());
             EXPECT_EQ(told.layoutModes, std::vector<int32_t>{3});
         }},
        {"empty colour and quick-start texts leave the fields",
         {{"ann_playerBoxColour", ""}, {"ann_quickStartDefaults", ""}, {"ann_defaultPokerViewType", ""}},
         [](const ClientOptionsData& o, const Loaded&) {
             // An empty text is treated differently from option to option. The colour and the
             // quick-start text keep what they had before the load, blue and q, while the poker
             // view type takes the empty text in place of the "0" from setClientDefaults.
             EXPECT_EQ(o.getPlayerBoxColour(), "blue");
             EXPECT_EQ(o.getQuickStartDefaults(), "q");
             EXPECT_EQ(o.getDefaultPokerViewType(), "");
         }},
        {"unreadable numbers take their defaults and the load goes on",
         {{"ann_windowMode", "two"},
          {"ann_layoutMode", ""},
          {"ann_backgammonTableSkin", "1.5"},
          {"ann_handHistoryKeepDays", "99999999999"},
          {"ann_dontPromptOnLeave", "true"},
          {"ann_storeHandHistory", "false"},
          {"ann_lobby.option.gameVolume", "80"},
          {"ann_table_filters_6", "true,true,false|1,true,a,||||||||"}},
         [](const ClientOptionsData& o, const Loaded& told) {
             // A key that is present but unreadable is not the same as a missing key: the mode
             // becomes 0 and the hook is still told, so windowModes holds a single 0 instead of
             // being empty.
             EXPECT_EQ(o.getWindowMode(), 0);
             EXPECT_EQ(o.getLayoutMode(), 0);
             // The field held 4 before the load and 1.5 is not a whole number, so the 0 proves
             // that the default replaced the old value.
             EXPECT_EQ(o.getBackgammonTableSkin(), 0);
             // The stored number is larger than the greatest 32-bit value, 2147483647. It is
             // neither cut down nor wrapped round: the default 7 takes the place of the 30 set
             // before the load.
             EXPECT_EQ(o.getHandHistoryKeepDays(), 7);
             EXPECT_EQ(told.windowModes, std::vector<int32_t>{0});
             EXPECT_TRUE(o.isDontPromptOnLeave());
             EXPECT_FALSE(o.isStoreHandHistory());
             EXPECT_EQ(o.getLobbyOptions()->getGameVolume(), 80);
             EXPECT_TRUE(o.getTableFilter(6).has_value());
         }},
        {"grid filters: the user's filters of every filtered grid that fit its columns",
         {{"ann_table_filters_9", "false,true,false|3,true,x,||||||||"},
          {"ann_table_filters_14", "true,true,true|1,true,Seven,||||||||"},
          {"ann_table_filters_18", "true,true,true|1,true,Draw,"},
          {"ann_table_filters_20", "true,true,true||||||||||"},
          {"table_filters_30", "true,true,true|1,true,a,|||||"},
          {"ann_table_filters_7", "true,true,true|1,true,a,||||||||"},
          {"ann_table_filters_25", "true,false,true|2,true,10,||||||"},
          {"ann_table_filters_36", "true,true,true|||||||1,true,x,"}},
         [](const ClientOptionsData& o, const Loaded&) {
             // In a stored filter the flags come first and each pipe then opens one slot. The text
             // for grid 9 has one item followed by eight bare pipes, which makes nine slots. A
             // filter is kept when this number equals the grid's columns and the grid filters at
             // all.
             const auto filters = o.getTableFilters();
             // Eight keys are stored and four filters remain, those of grids 9, 14, 25 and 36.
             EXPECT_EQ(filters.size(), 4u);
             ASSERT_EQ(filters.count("9"), 1u);
             EXPECT_EQ(filters.at("9").getFilterItems().size(), 9u);
             EXPECT_EQ(filters.at("9").getFilterItems()[0]->getValue1(), "x");
             ASSERT_EQ(filters.count("14"), 1u);
             EXPECT_EQ(filters.at("14").getFilterItems()[0]->getValue1(), "Seven");
             ASSERT_EQ(filters.count("25"), 1u);
             // Writing the loaded filter gives the stored text again, character for character,
             // including the empty slots at its end. Saving a filter that was merely loaded
             // therefore does not alter it.
             EXPECT_EQ(filters.at("25").toPropertyString(), "true,false,true|2,true,10,||||||");
             // Here six empty slots come before the single item, so slots have to be counted from
             // the pipes and not from the items that are filled.
             EXPECT_EQ(filters.count("36"), 1u);
             // One item for nine columns, ten for nine, another user's, a grid without filters.
             EXPECT_EQ(filters.count("18") + filters.count("20") + filters.count("30") + filters.count("7"),
                       0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientOptionsData o;
        o.setClientDefaults();
        // These assignments follow setClientDefaults so that they stand whatever it sets. The skin
        // 4 and the 30 days differ from the defaults 0 and 7, which makes a default taken during
        // the load visible.
        o.setWindowMode(0);
        o.setLayoutMode(0);
        o.setBackgammonTableSkin(4);
        o.setHandHistoryKeepDays(30);
        o.setPlayerBoxColour("blue");
        o.setQuickStartDefaults("q");
        Loaded told;
        auto props = options_test::userData(c.stored);
        load(o, "ann", *props, &told);
        c.check(o, told);
    }
}

// The older form keeps the lobby options in one text under the key lobbyOptions. When such a text
// exists the load prefers it to the separate lobby.option keys and removes it from the table, and
// the next store writes its values under those separate keys.
TEST(ClientOptionsDataTest, OlderLobbyTextIsAppliedOnceAndDropped) {
    struct Case {
        const char* name;
        Entries stored;
        int32_t gameVolume;
        // The key from which the load takes the older text, and which must be gone from the table
        // afterwards.
        const char* droppedKey;
    };
    const std::vector<Case> cases = {
        {"per-user older text wins over the new keys",
         {{"ann_lobbyOptions", "gvo=75|tx2=Pals"},
          {"lobbyOptions", "gvo=10"},
          {"ann_lobby.option.gameVolume", "5"}},
         75,
         "ann_lobbyOptions"},
        {"bare older text",
         {{"lobbyOptions", "gvo=10"}, {"ann_lobby.option.gameVolume", "5"}},
         10,
         "lobbyOptions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is left without setClientDefaults on purpose: the load itself has to create
        // the lobby options that are checked below.
        ClientOptionsData o;
        auto props = options_test::userData(c.stored);
        load(o, "ann", *props);
        ASSERT_NE(o.getLobbyOptions(), nullptr);
        EXPECT_EQ(o.getLobbyOptions()->getGameVolume(), c.gameVolume);
        // If the key stayed, the next load would apply the older text again and undo whatever
        // volume the player had chosen since.
        EXPECT_EQ(props->getProperty(c.droppedKey), std::nullopt);

        // In the first case the table still holds 5 under the new key while the record holds 75.
        // Storing replaces the 5, so a later load gets 75 without the older text.
        o.storeToProperties("ann", *props);
        EXPECT_EQ(props->getProperty("ann_lobby.option.gameVolume"), std::to_string(c.gameVolume));
    }
}

// A value that came from a bare key is saved under the player's own key, and the bare key itself
// stays where it was.
TEST(ClientOptionsDataTest, SavingWritesPerUserKeysOnly) {
    ClientOptionsData o;
    o.setClientDefaults();
    // These four options are switched on so that the loop over the keys can prove that none of
    // them is written, even when set.
    o.setPostAndFold(true);
    o.setAlwaysCall(true);
    o.setSitOutNextHand(true);
    o.setIgnoreConnectionCheck(true);
    o.setQuickStartDefaults("");
    auto props = options_test::userData({{"autoblind", "true"}});
    load(o, "ann", *props);
    o.storeToProperties("ann", *props);

    EXPECT_EQ(props->getProperty("ann_autoblind"), "true");
    // No value and an empty value are saved differently: the colour was never set and gets no key,
    // while the quick-start text was set to "" and is written as an empty text.
    EXPECT_EQ(props->getProperty("ann_playerBoxColour"), std::nullopt);
    EXPECT_EQ(props->getProperty("ann_quickStartDefaults"), "");
    EXPECT_EQ(props->getProperty("ann_handHistoryKeepDays"), "7");
    // The tab still has its default texas|all and leaves no key, unlike the 7 days above, which
    // are written although they are a default. The next test shows that a changed tab is stored.
    EXPECT_EQ(props->getProperty("ann_activeLobbyPokerTab"), std::nullopt);
    for (const std::string& key : props->keys()) {
        // The bare autoblind is allowed because the table held it before the load; any further key
        // has to carry the player's prefix.
        EXPECT_TRUE(key == "autoblind" || key.starts_with("ann_")) << key;
        for (const char* transient :
             {"postAndFold", "alwaysCall", "sitOutNextHand", "ignoreConnectionCheck"}) {
            EXPECT_EQ(key.find(transient), std::string::npos) << key;
        }
    }

    // No user name, no key to keep the values under.
    auto untouched = options_test::userData();
    o.storeToProperties("", *untouched);
    EXPECT_EQ(untouched->size(), 0u);
}

// The second record starts from the same defaults as the first, so an option that was lost on the
// way would show its default. That is why the values are chosen away from the defaults, such as a
// sound level of 0.55 against 0.2. A new stored option belongs in both halves of this test.
TEST(ClientOptionsDataTest, EveryStoredOptionSurvivesTheFile) {
    ClientOptionsData o;
    o.setClientDefaults();
    o.setAutoMuck(true);
    o.setAutoBlind(true);
    o.setDontAskAutoPost(true);
    o.setAutoJackpotBet(true);
    o.setSoundLevel("0.55");
    o.setLastNotificationId("1234");
    o.setDefaultPokerViewType("2");
    o.setShowHandDescription(false);
    o.setShowPlayMoney(false);
    o.setShowOfflineContacts(false);
    o.setShowEndedStatus(false);
    o.setShowFullTables(false);
    o.setShowToolTips(false);
    o.setUseColorCards(true);
    o.setWaitForBigBlind(true);
    o.setShowTickerNews(false);
    o.setShowPlayerChatMessages(false);
    o.setShowDealerChatMessages(false);
    o.setShowChatBubbles(false);
    o.setSupportSlowPC(true);
    o.setActiveLobbyPokerTab("omaha|play");
    o.setActiveLobbyTournamentTab("sitngo|all");
    o.setWindowMode(2);
    o.setLayoutMode(1);
    o.setBackgammonAutoRoll(true);
    o.setBackgammonIgnoreChat(true);
    o.setBackgammonTableSkin(3);
    o.setPlayerBoxColour("#ff0000");
    o.setQuickStartDefaults("a=1;b=2");
    o.setDontPromptOnLeave(true);
    o.setStoreHandHistory(false);
    o.setHandHistoryKeepDays(30);
    o.getLobbyOptions()->setMovieQuality("low");
    FilterItemOptionData single;
    single.setShowNoLimit(true);
    // One item and five empty slots, because grid 30 has six columns. With another number of slots
    // the load would drop the filter and the comparison at the end would fail.
    single.setFilterItems({FilterItem(2, "10", std::nullopt, true), std::nullopt, std::nullopt, std::nullopt,
                           std::nullopt, std::nullopt});
    o.putTableFilter(30, single);

    auto props = options_test::userData();
    o.storeToProperties("ann", *props);
    auto stored = options_test::reread(*props);

    // A separate record takes the load, so nothing can pass the checks merely by still being in
    // the record that was saved.
    ClientOptionsData back;
    back.setClientDefaults();
    Loaded told;
    load(back, "ann", *stored, &told);
    EXPECT_TRUE(back.isAutoMuck() && back.isAutoBlind() && back.isDontAskAutoPost() &&
                back.isAutoJackpotBet() && back.isUseColorCards() && back.isWaitForBigBlind() &&
                back.isSupportSlowPC() && back.isBackgammonAutoRoll() && back.isBackgammonIgnoreChat() &&
                back.isDontPromptOnLeave());
    EXPECT_FALSE(back.isShowHandDescription() || back.isShowPlayMoney() || back.showOfflineContacts() ||
                 back.isShowEndedStatus() || back.showFullTables() || back.isShowToolTips() ||
                 back.isShowTickerNews() || back.isShowPlayerChatMessages() ||
                 back.isShowDealerChatMessages() || back.showChatBubbles() || back.isStoreHandHistory());
    EXPECT_EQ(back.getSoundLevel(), "0.55");
    EXPECT_EQ(back.getLastNotificationId(), "1234");
    EXPECT_EQ(back.getDefaultPokerViewType(), "2");
    EXPECT_EQ(back.getActiveLobbyPokerTab(), "omaha|play");
    EXPECT_EQ(back.getActiveLobbyTournamentTab(), "sitngo|all");
    EXPECT_EQ(back.getWindowMode(), 2);
    EXPECT_EQ(back.getLayoutMode(), 1);
    EXPECT_EQ(told.windowModes, std::vector<int32_t>{2});
    EXPECT_EQ(back.getBackgammonTableSkin(), 3);
    EXPECT_EQ(back.getPlayerBoxColour(), "#ff0000");
    EXPECT_EQ(back.getQuickStartDefaults(), "a=1;b=2");
    EXPECT_EQ(back.getHandHistoryKeepDays(), 30);
    EXPECT_EQ(back.getLobbyOptions()->getMovieQuality(), "low");
    EXPECT_EQ(back.getTableFilter(30), single);
}

// Two conditions make a filter fit: the grid has a column that filters, and the filter has as many
// slots as the grid has columns. Columns that do not filter are counted as well, so the slots keep
// the positions of the columns.
TEST(ClientOptionsDataTest, AStoredFilterFitsAGridThatFiltersWithOneItemPerColumn) {
    using F = FilterConstants;
    auto grid = [](std::vector<std::vector<int32_t>> filters) {
        // The count is read before filters is moved into the table, and it gives the other
        // per-column lists the same length.
        const size_t n = filters.size();
        return std::make_shared<TableData>(
            99, TableConstants::LOBBY_STANDARD_TABLE_DIMENSIONS, std::vector<std::string>(n, "c"),
            std::vector<int32_t>(n, 10), std::vector<int32_t>(n, TableConstants::COL_STRING),
            std::vector<int32_t>(n, TableConstants::LEFT), std::move(filters), std::vector<int32_t>{1},
            std::vector<bool>{false}, "", nullptr, std::nullopt);
    };
    // The result is dereferenced without a check, so the text given here must be readable; an
    // empty one would yield no filter at all.
    auto filter = [](const std::string& text) { return *FilterItemOptionData::fromPropertyString(text); };
    const auto oneColumn = grid({F::FILTER_EQUALS});
    const auto threeColumns = grid({F::FILTER_EQUALS, F::FILTER_NONE, F::FILTER_EQUALS});
    const auto noFilter = grid({F::FILTER_NONE});
    EXPECT_TRUE(ClientOptionsData::filterFitsGrid(filter("true,true,true|1,true,a,"), *oneColumn));
    // One item and two empty slots make three, and the middle slot belongs to the column that does
    // not filter.
    EXPECT_TRUE(ClientOptionsData::filterFitsGrid(filter("true,true,true|1,true,a,||"), *threeColumns));
    EXPECT_FALSE(ClientOptionsData::filterFitsGrid(filter("true,true,true|1,true,a,"), *threeColumns));
    // The last pipe opens a second, empty slot, which is one too many for a single column.
    EXPECT_FALSE(ClientOptionsData::filterFitsGrid(filter("true,true,true|1,true,a,|"), *oneColumn));
    // The number of slots is right here; the filter is refused because the grid's one column does
    // not filter.
    EXPECT_FALSE(ClientOptionsData::filterFitsGrid(filter("true,true,true|1,true,a,"), *noFilter));
}

// Keys are made from nicknames; the writer must escape them so that a name
// cannot end its key early or start a new entry.
TEST(ClientOptionsDataTest, HostileNicknamesStayInsideTheirKeys) {
    // The names hold characters that carry meaning in a property text: key separators, comment
    // signs, line breaks, a leading blank and the backslash. Written as it stands,
    // "x\nautoblind=true" would end its line early and add an entry named autoblind.
    const std::vector<std::string> names = {
        "a=b",   "a:b",         "#comment", "x\nautoblind=true", "y\r\nlobbyOptions=gvo=1",
        " lead", "back\\slash", "!bang"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ClientOptionsData o;
        o.setClientDefaults();
        o.setAutoMuck(true);
        o.setLayoutMode(2);
        o.putTableFilter(6, FilterItemOptionData());
        // An entry that is in the table before the store. It is part of the snapshot, so it has to
        // come back unchanged next to the new keys.
        auto props = options_test::userData({{"victim_automuck", "false"}});
        o.storeToProperties(name, *props);
        const auto written = props->snapshot();
        auto stored = options_test::reread(*props);
        // Comparing whole tables catches a split key, a lost character and an extra entry alike,
        // whichever name caused it.
        EXPECT_EQ(stored->snapshot(), written);
        // These are the two keys that the names with line breaks would create if the breaks were
        // not escaped.
        EXPECT_EQ(stored->getProperty("autoblind"), std::nullopt);
        EXPECT_EQ(stored->getProperty("lobbyOptions"), std::nullopt);

        ClientOptionsData back;
        back.setClientDefaults();
        load(back, name, *stored);
        EXPECT_TRUE(back.isAutoMuck());
        EXPECT_FALSE(back.isAutoBlind());
        EXPECT_EQ(back.getLayoutMode(), 2);
        // 50 is the default volume. An entry lobbyOptions=gvo=1 taken from the name would have
        // made it 1.
        EXPECT_EQ(back.getLobbyOptions()->getGameVolume(), 50);
    }
}

}  // namespace
}  // namespace gaming::client
