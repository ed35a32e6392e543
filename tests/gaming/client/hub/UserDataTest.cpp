#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <memory>

#include "HubTestClient.h"
#include "gaming/client/GameClientConstants.h"
#include "gaming/client/SecretStore.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/lobby/filter/FilterItem.h"
#include "gaming/client/lobby/filter/FilterItemOptionData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/utils/EncryptedProperties.h"
#include "support/PlantedFifo.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using hubtest::TempDir;
using hubtest::TestHub;

namespace {

std::unique_ptr<TestHub> hubFor(const fs::path& dir, const std::optional<std::string>& nick) {
    auto hub = std::make_unique<TestHub>(dir);
    hub->getUser()->setNickName(nick);
    return hub;
}

// Names that would add or overwrite entries if written into the property
// text as they stand.
const std::vector<std::string> HOSTILE = {"a=b",    "x:y",   "#c",          "!d",          "line\nbreak=true",
                                          "cr\rlf", " lead", "back\\slash", "uni\xc3\xa9", "mekIGNORED"};

// Notes and ignore markers written for awkward nicknames read back the same
// in a new hub, and the file holds exactly the entries written.
TEST(UserData, NotesAndIgnoreMarkersRoundTripForHostileNicknames) {
    TempDir dir("notes");
    {
        auto hub = hubFor(dir.path, "me");
        for (size_t i = 0; i < HOSTILE.size(); ++i)
            hub->savePlayerNotes(HOSTILE[i], "undefined", "note " + std::to_string(i) + "\n=x",
                                 i % 2 ? "true" : "false");
    }
    auto hub = hubFor(dir.path, "me");
    hub->loadNotes();
    size_t ignored = 0;
    for (size_t i = 0; i < HOSTILE.size(); ++i) {
        SCOPED_TRACE(HOSTILE[i]);
        EXPECT_EQ(hub->loadPlayerNotes(HOSTILE[i]), "note " + std::to_string(i) + "\n=x");
        EXPECT_EQ(hub->isPlayerIgnored(HOSTILE[i]), i % 2 == 1);
        ignored += i % 2;
    }
    EXPECT_EQ(hub->getNotes().size(), HOSTILE.size() + ignored);
    // Another player's view shares nothing.
    auto other = hubFor(dir.path, "you");
    other->loadNotes();
    EXPECT_FALSE(other->loadPlayerNotes(HOSTILE[0]).has_value());

    // Removing a note and an ignore marker writes the file again.
    hub->savePlayerNotes(HOSTILE[1], std::nullopt, std::nullopt, "false");
    auto again = hubFor(dir.path, "me");
    again->loadNotes();
    EXPECT_FALSE(again->loadPlayerNotes(HOSTILE[1]).has_value());
    EXPECT_FALSE(again->isPlayerIgnored(HOSTILE[1]));
}

TEST(UserData, UnchangedNotesWriteNothing) {
    TempDir dir("notes_unchanged");
    auto hub = hubFor(dir.path, "me");
    hub->savePlayerNotes("p", "undefined", std::nullopt, std::nullopt);
    EXPECT_FALSE(fs::exists(dir.path / "notes.dat"));
    hub->savePlayerNotes("p", std::nullopt, "n", std::nullopt);
    fs::remove(dir.path / "notes.dat");
    hub->savePlayerNotes("p", "undefined", "n", "false");
    EXPECT_FALSE(fs::exists(dir.path / "notes.dat"));
}

// The login choices as stored and as read at the next start.
TEST(UserData, LoginChoicesStoredAndReadBack) {
    struct Case {
        bool autoLogin;
        bool savePassword;
        std::string storedPassword;
        bool autoLoginNextStart;
    } cases[] = {{false, false, "", false}, {false, true, "s3cret", false}, {true, false, "s3cret", true}};
    // Without a secret service the file keeps the password, as it always did.
    SecretStore::setAvailableForTests(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoLogin) + std::to_string(c.savePassword));
        TempDir dir("login");
        {
            TestHub hub(dir.path);
            User u;
            u.setUsername("pat");
            u.setPassword("s3cret");
            hub.setUserLoginProperties(u, c.autoLogin, c.savePassword);
        }
        TestHub next(dir.path);
        next.loadUserProperties();
        EXPECT_FALSE(next.isNewUser());
        auto& props = next.getUserProperties();
        EXPECT_EQ(props.getProperty("username"), "pat");
        EXPECT_EQ(props.getProperty("pat_password"), c.storedPassword);
        EXPECT_EQ(props.getProperty("pat_savePassword"), "false");
        User u;
        next.setUserFromProperties(u);
        EXPECT_EQ(u.getUsername(), "pat");
        EXPECT_EQ(u.isAutoLogin(), c.autoLoginNextStart);
        EXPECT_FALSE(u.isSavePassword());
    }
}

TEST(UserData, OptionSettersAndGridFiltersAreWrittenAndReadBackForTheUser) {
    TempDir dir("options");
    {
        TestHub hub(dir.path);
        hub.getUser()->setUsername("pat");
        EXPECT_EQ(hub.getActiveLobbyPokerTab(), "texas|all");
        hub.setActiveLobbyPokerTab("gamelist|omaha|omaha");
        hub.setActiveLobbyTournamentTab("tournament|sitngo|headsup");
        hub.setShowPlayMoney(false);
        hub.setSupportSlowPC(true);
        gaming::client::FilterItemOptionData filter;
        filter.setShowFixedLimit(true);
        filter.setShowPotLimit(false);
        filter.setShowNoLimit(true);
        gaming::client::FilterItem item;
        item.setOperationSelected(2);
        item.setEnabled(true);
        item.setValue1("10");
        filter.setFilterItems({item});
        hub.saveTableFilterValues(6, filter);
    }
    TestHub next(dir.path);
    next.loadUserProperties();
    auto& props = next.getUserProperties();
    EXPECT_EQ(props.getProperty("pat_table_filters_6"), "true,false,true|2,true,10,");
    next.getUser()->setUsername("pat");
    next.setOptionsFromProperties();
    EXPECT_EQ(next.getActiveLobbyPokerTab(), "gamelist|omaha|omaha");
    EXPECT_EQ(next.getActiveLobbyTournamentTab(), "tournament|sitngo|headsup");
    EXPECT_FALSE(next.getOptionsData()->showPlayMoney());
    EXPECT_TRUE(next.getOptionsData()->isSupportSlowPC());
    // Another player of the same computer keeps his own defaults.
    TestHub other(dir.path);
    other.loadUserProperties();
    other.getUser()->setUsername("sam");
    other.setOptionsFromProperties();
    EXPECT_EQ(other.getActiveLobbyPokerTab(), "texas|all");
}

// A user name built to smuggle entries into the user file stays one name.
TEST(UserData, HostileUserNameAddsNoEntries) {
    TempDir dir("hostile_user");
    {
        TestHub hub(dir.path);
        User u;
        u.setUsername("eve\nadmin_password=x\nusername=root");
        u.setPassword("p");
        hub.setUserLoginProperties(u, true, false);
    }
    TestHub next(dir.path);
    next.loadUserProperties();
    EXPECT_EQ(next.getUserProperties().size(), 4u);
    EXPECT_EQ(next.getUserProperties().getProperty("username"), "eve\nadmin_password=x\nusername=root");
    EXPECT_FALSE(next.getUserProperties().getProperty("admin_password").has_value());
}

TEST(UserData, NoUserFileMeansNewUser) {
    TempDir dir("new_user");
    TestHub hub(dir.path);
    hub.loadUserProperties();
    EXPECT_TRUE(hub.isNewUser());
}

void writeCreatedAccount(const fs::path& dir, const std::string& text) {
    EncryptedProperties p("AES/ECB/NoPadding", "AES", GameClientConstants::CREATE_USER_KEY());
    p.setProperty("username", text);
    p.setProperty("password", "pw");
    p.store(dir / "cu.dat");
}

// The created-account record is read once and deleted; a damaged one is
// deleted too and gives nothing.
TEST(UserData, CreatedAccountReadOnceAndDeleted) {
    TempDir dir("created");
    writeCreatedAccount(dir.path, "newbie");
    TestHub hub(dir.path);
    auto created = hub.getCreateUserProperties();
    ASSERT_TRUE(created.has_value());
    EXPECT_EQ(created->at("username"), "newbie");
    EXPECT_EQ(created->at("password"), "pw");
    EXPECT_FALSE(fs::exists(dir.path / "cu.dat"));
    EXPECT_FALSE(hub.getCreateUserProperties().has_value());

    std::ofstream(dir.path / "cu.dat") << "not a cipher text";
    auto damaged = hub.getCreateUserProperties();
    // Bytes that are not the record decipher to noise: never to an account.
    EXPECT_TRUE(!damaged || (!damaged->count("username") && !damaged->count("password")));
    EXPECT_FALSE(fs::exists(dir.path / "cu.dat"));
}

// A link planted in place of "user.dat", "notes.dat" or "cu.dat" gives the client nothing of the
// file it leads to, and a FIFO there does not hold the start: each reads as a file that cannot be
// read. No user.dat means a new user with every default; the record of a created account that
// cannot be read stays where it is. The next save of user.dat puts the player's own file in place.
TEST(UserData, ALinkOrFifoInPlaceOfAUserFileIsNotRead) {
    struct Planted {
        const char* kind;
        std::function<void(const fs::path& at, const fs::path& target)> make;
    };
    std::vector<std::unique_ptr<testsupport::PlantedFifo>> fifos;
    const Planted kinds[] = {
        {"link", [](const fs::path& at, const fs::path& target) { fs::create_symlink(target, at); }},
        {"fifo",
         [&](const fs::path& at, const fs::path&) {
             fifos.push_back(std::make_unique<testsupport::PlantedFifo>(at));
             ASSERT_TRUE(fifos.back()->made());
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        TempDir dir(std::string("planted_") + kind.kind);
        TempDir elsewhere(std::string("private_") + kind.kind);
        // Another account's files, which the planted names lead to.
        {
            TestHub other(elsewhere.path);
            User u;
            u.setUsername("victim");
            u.setPassword("s3cret");
            other.setUserLoginProperties(u, false, false);
            other.getUser()->setNickName("me");
            other.savePlayerNotes("rival", "undefined", "private note", std::nullopt);
        }
        writeCreatedAccount(elsewhere.path, "victim");
        kind.make(dir.path / "user.dat", elsewhere.path / "user.dat");
        kind.make(dir.path / "notes.dat", elsewhere.path / "notes.dat");
        kind.make(dir.path / "cu.dat", elsewhere.path / "cu.dat");

        TestHub hub(dir.path);
        hub.loadUserProperties();
        EXPECT_TRUE(hub.isNewUser());
        EXPECT_EQ(hub.getUserProperties().size(), 0u);
        User u;
        hub.setUserFromProperties(u);
        EXPECT_FALSE(u.getUsername().has_value());
        hub.getUser()->setNickName("me");
        hub.loadNotes();
        EXPECT_FALSE(hub.loadPlayerNotes("rival").has_value());
        EXPECT_FALSE(hub.getCreateUserProperties().has_value());
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path / "cu.dat")));
        EXPECT_TRUE(fs::exists(elsewhere.path / "cu.dat"));

        User me;
        me.setUsername("pat");
        hub.setUserLoginProperties(me, false, false);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / "user.dat")));
        TestHub next(dir.path);
        next.loadUserProperties();
        EXPECT_FALSE(next.isNewUser());
        EXPECT_EQ(next.getUserProperties().getProperty("username"), "pat");
        TestHub victim(elsewhere.path);
        victim.loadUserProperties();
        EXPECT_EQ(victim.getUserProperties().getProperty("username"), "victim");
    }
}

// The last nickname is user data: owner-only, also where an older client
// left the file readable by all and whatever the umask says.
TEST(UserData, LastNickNameFileHoldsTheNameOnlyAndIsPrivate) {
    TempDir dir("last_nick");
    std::ofstream(dir.path / "ln.dat") << "old";
    fs::permissions(dir.path / "ln.dat", fs::perms(0644));
    const mode_t oldMask = ::umask(0);
    TestHub hub(dir.path);
    hub.writeLastNickNameFile("Ann\xc3\xa9");
    ::umask(oldMask);
    std::ifstream f(dir.path / "ln.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(f)), {});
    EXPECT_EQ(text, "Ann\xc3\xa9");
    EXPECT_EQ(fs::status(dir.path / "ln.dat").permissions() & fs::perms::all, fs::perms(0600));
}

// A user name that looks like an address becomes the account's e-mail
// address when they differ.
TEST(UserData, UserNameFollowsTheEmailAddress) {
    struct Case {
        const char* name;
        std::optional<std::string> email;
        const char* expected;
    } cases[] = {
        {"pat@old.example", "pat@new.example", "pat@new.example"},
        {"@pat", "pat@new.example", "@pat"},
        {"pat", "pat@new.example", "pat"},
        {"pat@old.example", std::nullopt, "pat@old.example"},
    };
    SecretStore::setAvailableForTests(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("username");
        TestHub hub(dir.path);
        hub.getUser()->setUsername(c.name);
        hub.getUser()->setEmailAddress(c.email);
        hub.updateUsername();
        EXPECT_EQ(hub.getUser()->getUsername(), c.expected);
        bool changed = std::string(c.name) != c.expected;
        EXPECT_EQ(fs::exists(dir.path / "user.dat"), changed);
    }
}

TEST(UserData, ChatIgnoreList) {
    TempDir dir("chat_ignore");
    TestHub hub(dir.path);
    hub.ignoreUser("bob");
    hub.ignoreUser("bob");
    hub.ignoreUser(std::nullopt);
    EXPECT_TRUE(hub.isIgnoredUser("bob"));
    EXPECT_FALSE(hub.isIgnoredUser(std::nullopt));
    hub.unignoreUser("bob");
    EXPECT_FALSE(hub.isIgnoredUser("bob"));
}

}  // namespace
