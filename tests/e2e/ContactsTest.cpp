// Contacts against the sandbox site. Through the real client.exe: the contacts list is fetched
// after login and a contact with an announced tag who logs in is told to the player. Through the
// real hub, lobby and router connection (what a player clicks in the lobby's own windows): adding,
// retagging and removing a contact reach the router and its answers change the contacts list and
// raise the contact events; the contact's tables window lists his tables and keeps the note typed
// in it, also when it is closed with the close box.
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "InProcessLobby.h"
#include "SiteFixture.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/framework/ClientThreadGroup.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lobby/GamePlayerKeyData.h"
#include "gaming/client/lobby/GamePlayerTablePanel.h"
#include "gaming/client/lobby/LobbyFlashPanelTestSeam.h"
#include "gaming/client/lobby/MyClientTablePanel.h"
#include "gaming/client/lobby/contact/AddContactWindow.h"
#include "gaming/client/lobby/contact/ContactTableListWindow.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/contact/TaggedPlayerKeyData.h"
#include "gaming/client/lobby/contact/TaggedPlayerTablePanel.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/table/DialogTablePanel.h"

namespace e2e {
namespace {

using Contacts = sandbox::SandboxContacts;

class ContactsSiteTest : public SiteFixture {
protected:
    void SetUp() override {
        SiteFixture::SetUp();
        // The login answer names the player, whose contacts the lobby then fetches.
        site_->router().addResponder([](const Message& m) -> std::optional<std::vector<std::string>> {
            if (m.getFunctionName() != FunctionNameEnum::LOGIN_USER) return std::nullopt;
            auto r =
                Message::create(MessageTypeEnum::RESPONSE, ServiceEnum::CLIENT, FunctionNameEnum::LOGIN_USER);
            r->setId(m.getId());
            r->setSessionId(testsupport::TestRouter::SESSION_ID);
            Argument result(ArgumentNameEnum::RESULT);
            result.setCode1(ArgumentCodeEnum::SUCCESS);
            auto& args = r->getFunction()->getArgument();
            args.push_back(result);
            args.push_back(Argument::data(ArgumentNameEnum::SESSION_ID,
                                          std::to_string(testsupport::TestRouter::SESSION_ID)));
            args.push_back(Argument::data(ArgumentNameEnum::NICK_NAME, "sandbox"));
            args.push_back(Argument::data(ArgumentNameEnum::LAST_EVENT_ID, "0"));
            return std::vector<std::string>{XMLParser::marshal(*r)};
        });
    }
};

TEST_F(ContactsSiteTest, AContactWithAnAnnouncedTagLoggingInIsToldToThePlayer) {
    auto client = startClient();
    ASSERT_TRUE(waitForFunction(*site_, FunctionNameEnum::LOGIN_USER, 120s)) << clientOutput();
    ASSERT_TRUE(waitForTranscript("lobby", "game state initdone", 60s)) << clientOutput();
    // The lobby fetches the player's contacts from the game-list server.
    ASSERT_TRUE(waitForGameListCodes(*site_, {"T"}, 60s)) << clientOutput();
    std::this_thread::sleep_for(1s);

    site_->router().sendTexts({Contacts::contactOnline(Contacts::SEATED_CONTACT, true)});
    // Ann carries the tag whose log-in is announced. The virtual screen has no tray, so the
    // notice comes as a box: "<tag> player is online" / "Ann is online".
    ASSERT_TRUE(waitForOutput("player is online: Ann is online", 60s)) << clientOutput();
    // Bob's tag is not announced.
    site_->router().sendTexts({Contacts::contactOnline("Bob", true)});
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(clientOutput().find("Bob is online"), std::string::npos) << clientOutput();
    EXPECT_EQ(countOf(clientOutput(), "Ann is online"), 1) << clientOutput();
    client->signal(SIGTERM);
}

class ContactsTest : public InProcessLobby {
protected:
    std::shared_ptr<TaggedPlayerTablePanel> contacts() const {
        return panel->getMyClientTable()->getTaggedPlayers();
    }
    std::vector<std::string> nicknames() const { return column(contacts()->getTable(), 1); }
    bool selectContact(const std::string& nickname) {
        GridView* table = contacts()->getTable();
        const auto names = nicknames();
        for (size_t r = 0; r < names.size(); ++r) {
            if (names[r] != nickname) continue;
            table->selectRow(static_cast<int>(r));
            return await([&] { return panel->getMyClientTable()->getCurrentlySelectedTag() != nullptr; });
        }
        return false;
    }
    void loadContacts() {
        panel->showOfflineContacts(true);
        panel->refreshTaggedPlayers(true);
        ASSERT_TRUE(await([&] { return nicknames().size() == 3; })) << nicknames().size();
    }
};

TEST_F(ContactsTest, AddRetagAndRemoveAContactThroughTheRouter) {
    loadContacts();
    EXPECT_EQ(panel->getPlayerTag("ann"), "tag3");
    EXPECT_TRUE(panel->getTagImage(3) || !ImageMgr::getInstance());

    // An empty or blank nickname, or one already a contact (case ignored), sends nothing.
    for (const char* typed : {"", "   ", "aNN"}) {
        LobbyFlashPanelTestSeam::setContactPrompt(*panel, [typed](QWidget*) {
            return std::make_optional(std::make_pair(std::optional<std::string>(typed), 2));
        });
        panel->addContact();
    }
    LobbyFlashPanelTestSeam::setContactPrompt(*panel, [](QWidget*) { return std::nullopt; });  // cancelled
    panel->addContact();
    LobbyFlashPanelTestSeam::setContactPrompt(*panel, [](QWidget*) {
        return std::make_optional(std::make_pair(std::optional<std::string>("  Dan "), 2));
    });
    panel->addContact();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TAG, 1));
    ASSERT_EQ(received(FunctionNameEnum::ADD_TAG).size(), 1u);
    auto add = received(FunctionNameEnum::ADD_TAG)[0];
    EXPECT_EQ(value(*add, ArgumentNameEnum::NICK_NAME), "Dan");
    EXPECT_EQ(value(*add, ArgumentNameEnum::TAG_ID), "2");
    // The router's answer adds the row and tells every window.
    ASSERT_TRUE(await([&] { return nicknames().size() == 4; }));
    ASSERT_TRUE(panel->getPlayerTagKeyData("Dan"));
    EXPECT_EQ(panel->getPlayerTagKeyData("Dan")->getTagId(), 2);
    EXPECT_TRUE(await([&] { return eventRaised(ClientEventType::CHANGE_TAGGED_PLAYER, "Dan"); }));

    // Retag from the contacts menu: its tag entries follow the options.
    ASSERT_TRUE(selectContact("Dan"));
    QMenu* menu = contacts()->getPopupMenu();
    ASSERT_TRUE(menu);
    auto options = hub->getLobbyOptions();
    ASSERT_TRUE(options && options->getTagOptions() && options->getTagOptions()->size() >= 5);
    (*options->getTagOptions())[4]->setTagText(std::string("Plays_loose"));
    emit menu->aboutToShow();
    QAction* fifth = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == "Plays loose") fifth = a;
    ASSERT_TRUE(fifth);
    fifth->trigger();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::UPDATE_TAG, 1));
    auto update = received(FunctionNameEnum::UPDATE_TAG)[0];
    EXPECT_EQ(value(*update, ArgumentNameEnum::NICK_NAME), "Dan");
    EXPECT_EQ(value(*update, ArgumentNameEnum::TAG_ID),
              std::to_string((*options->getTagOptions())[4]->getTagId()));
    ASSERT_TRUE(await([&] {
        return panel->getPlayerTagKeyData("Dan")->getTagId() == (*options->getTagOptions())[4]->getTagId();
    }));

    // Remove: a refused confirmation sends nothing, a confirmed one the deletion.
    ASSERT_TRUE(selectContact("Dan"));
    std::string asked;
    LobbyFlashPanelTestSeam::setConfirmPrompt(*panel, [&](const std::string&, const std::string& message) {
        asked = message;
        return false;
    });
    panel->deleteTag();
    EXPECT_EQ(asked, "00396");
    LobbyFlashPanelTestSeam::setConfirmPrompt(*panel,
                                              [](const std::string&, const std::string&) { return true; });
    panel->deleteTag();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::DELETE_TAG, 1));
    EXPECT_EQ(received(FunctionNameEnum::DELETE_TAG).size(), 1u);
    EXPECT_EQ(value(*received(FunctionNameEnum::DELETE_TAG)[0], ArgumentNameEnum::NICK_NAME), "Dan");
    ASSERT_TRUE(await([&] { return nicknames().size() == 3; }));
    EXPECT_FALSE(panel->getPlayerTagKeyData("Dan"));
    EXPECT_TRUE(await([&] { return eventRaised(ClientEventType::REMOVE_TAGGED_PLAYER, "Dan"); }));
}

TEST_F(ContactsTest, AContactLoggingInTurnsOnlineAndOfflineContactsCanBeHidden) {
    loadContacts();
    router.sendTexts({Contacts::contactOnline(Contacts::SEATED_CONTACT, true)});
    ASSERT_TRUE(await([&] {
        auto ann = panel->getPlayerTagKeyData(Contacts::SEATED_CONTACT);
        return ann && ann->isOnline();
    }));
    hub->setNotifyContactOnline(true);
    EXPECT_TRUE(hub->notifyWhenTaggedPlayerLogin(Contacts::SEATED_CONTACT));
    EXPECT_FALSE(hub->notifyWhenTaggedPlayerLogin("Bob"));
    // Offline contacts hidden: Bob goes from the grid, the rows stay.
    panel->showOfflineContacts(false);
    ASSERT_TRUE(await([&] {
        return nicknames() == std::vector<std::string>{"Ann", "Cora"} ||
               nicknames() == std::vector<std::string>{"Cora", "Ann"};
    })) << nicknames().size();
    panel->showOfflineContacts(true);
    ASSERT_TRUE(await([&] { return nicknames().size() == 3; }));
}

// The router's answers are handled on a worker: two that arrive before the UI thread has drawn
// the first are both listed, and a contact's log-in handled after them keeps them.
TEST_F(ContactsTest, AnswersHandledBeforeTheListIsDrawnAreAllKept) {
    loadContacts();
    hub->getAuthProcessor()->addTag("Dan", 2);
    hub->getAuthProcessor()->addTag("Eve", 4);
    // The UI thread runs nothing until the hub has handled both answers.
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!(eventRaised(ClientEventType::CHANGE_TAGGED_PLAYER, "Dan") &&
             eventRaised(ClientEventType::CHANGE_TAGGED_PLAYER, "Eve")) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(eventRaised(ClientEventType::CHANGE_TAGGED_PLAYER, "Eve"));
    std::thread([&] { panel->refreshTaggedPlayer("Dan", true); }).join();

    ASSERT_TRUE(await([&] {
        auto dan = panel->getPlayerTagKeyData("Dan");
        return nicknames().size() == 5 && dan && dan->isOnline();
    })) << nicknames().size();
    EXPECT_EQ(received(FunctionNameEnum::ADD_TAG).size(), 2u);
    EXPECT_TRUE(panel->getPlayerTagKeyData("Eve"));
    EXPECT_EQ(panel->getPlayerTagKeyData("Eve")->getTagId(), 4);
}

// The movie's "tagPlayer" reads the player list's selection while the UI thread keeps replacing
// the list's rows: the read happens on the UI thread (in a debug build the UI-thread check stops a
// read from the panel's worker, and the sanitizer build would see the rows freed under it).
TEST_F(ContactsTest, TaggingTheSelectedPlayerWhileThePlayerListIsRedrawnTagsHim) {
    loadContacts();
    auto list = panel->getPlayerList();
    ASSERT_TRUE(list);
    auto rowsOf = [] {
        auto rows = std::make_shared<TablePanel::Rows>();
        for (const char* nick : {"Gus", "Hal"}) {
            TableRow row;
            row.key = std::make_shared<GamePlayerKeyData>(std::string("1001|") + nick + "|P");
            row.cells = {std::string(nick), std::string("5.00")};
            rows->push_back(std::move(row));
        }
        return rows;
    };
    list->repopulate(rowsOf());
    ASSERT_TRUE(await([&] { return list->getTable() && list->getTable()->rowCount() == 2; }));
    const int gus = column(list->getTable(), 0)[0] == "Gus" ? 0 : 1;
    list->getTable()->selectRow(gus);

    constexpr int TAGS = 20;
    std::atomic<bool> done{false};
    std::thread movie([&] {
        for (int i = 0; i < TAGS; ++i) {
            panel->onSocketCommand("update", "system action tagPlayer");
            std::this_thread::sleep_for(2ms);
        }
        done = true;
    });
    while (!done.load()) {
        list->repopulate(rowsOf());
        list->getTable()->selectRow(gus);
        QApplication::processEvents();
    }
    movie.join();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::ADD_TAG, TAGS));
    for (const auto& add : received(FunctionNameEnum::ADD_TAG))
        EXPECT_EQ(value(*add, ArgumentNameEnum::NICK_NAME), "Gus");
}

TEST_F(ContactsTest, TheContactsTablesWindowListsHisTablesAndKeepsTheNoteOnTheCloseBox) {
    loadContacts();
    ASSERT_TRUE(selectContact(Contacts::SEATED_CONTACT));
    std::shared_ptr<ContactTableListWindow> window;
    LobbyFlashPanelTestSeam::setContactTablesOpener(*panel, [&](const std::string& nickname) {
        window = std::make_shared<ContactTableListWindow>(hub.get(), this->window->getShell());
        window->display(nickname);
    });
    panel->listTaggedPlayerTables();
    ASSERT_TRUE(window);
    ASSERT_TRUE(await([&] { return window->getContactTables()->getTable()->rowCount() == 2; }));
    EXPECT_EQ(window->getStatusLabel()->text().toStdString(), "00436");
    ASSERT_TRUE(await([&] { return window->getJoinButton()->isEnabled(); }));
    ASSERT_FALSE(listRequests("V").empty());
    EXPECT_EQ(listRequests("V")[0][4], Contacts::SEATED_CONTACT);

    window->getNotes()->setPlainText("raises every button\nfolds to 3-bets");
    window->getShell()->close();  // the close box
    window->joinRefresh();
    EXPECT_EQ(hub->loadPlayerNotes(Contacts::SEATED_CONTACT), "raises every button\nfolds to 3-bets");

    // Opened again, the note is there; a contact at no table has the join button off.
    window.reset();
    ASSERT_TRUE(selectContact("Bob"));
    panel->listTaggedPlayerTables();
    ASSERT_TRUE(await([&] { return window->getStatusLabel()->text().toStdString() == "00437"; }));
    EXPECT_FALSE(window->getJoinButton()->isEnabled());
    window->getShell()->findChild<QPushButton*>("close")->click();
    window->dispose();

    auto again = std::make_shared<ContactTableListWindow>(hub.get(), this->window->getShell());
    again->display(Contacts::SEATED_CONTACT);
    EXPECT_EQ(again->getNotes()->toPlainText().toStdString(), "raises every button\nfolds to 3-bets");
    // Joining his open table goes to the router as a watching join.
    ASSERT_TRUE(await([&] { return again->getContactTables()->getTable()->rowCount() == 2; }));
    for (int r = 0; r < 2; ++r) {
        again->getContactTables()->getTable()->selectRow(r);
        auto key = again->getContactTables()->getCurrentlySelectedItem();
        if (key && key->getKey().rfind("1001|", 0) == 0) break;
    }
    again->joinTable();
    ASSERT_TRUE(awaitReceived(FunctionNameEnum::JOIN_GAME, 1));
    EXPECT_EQ(received(FunctionNameEnum::JOIN_GAME)[0]->getInstanceId(), 1001);
    again->dispose();
}

// The game-list server stops answering: the contact's tables window, opened the lobby's own way,
// still closes at once; its fetch is left to end on its own.
TEST_F(ContactsTest, TheContactsTablesWindowClosesAtOnceWithASilentGameListServer) {
    loadContacts();
    ASSERT_TRUE(selectContact(Contacts::SEATED_CONTACT));
    GameListMgr::getInstance()->getGameListProcessor()->setReadTimeoutMillis(3000);
    listServer.setBehaviour(testsupport::GameListServer::Behaviour::Hang);
    auto fetches = [] {
        int n = 0;
        for (const auto& t : ClientThreadGroup::getDefault()->getActiveThreads())
            if (t->getName() == "ContactTableListWindow (refreshTable)" && t->isAlive()) ++n;
        return n;
    };
    const int asked = listServer.requestCount();
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "contactTableListWindow" && w->isVisible())
                w->findChild<QPushButton*>("close")->click();
    });
    // Runs until the window has closed, then disposes it.
    panel->listTaggedPlayerTables();
    EXPECT_EQ(fetches(), 1);
    EXPECT_TRUE(listServer.waitForRequests(asked + 1));
    EXPECT_TRUE(await([&] { return fetches() == 0; }, 60s));
}

// The player's tag texts are his own words: an "&" in one is no shortcut mark.
TEST(AddContactWindow, TagEntriesShowTheTagTextsAsWritten) {
    ensureApplication();
    hubtest::TempDir dir("add_contact_tags");
    hubtest::TestHub hub(dir.path);
    auto tags = hub.getLobbyOptions()->getTagOptions();
    ASSERT_TRUE(tags && tags->size() >= 2);
    (*tags)[0]->setTagText("Fish_&_Chips_0.05/0.10");
    (*tags)[1]->setTagText("R&&R");
    AddContactWindow window(nullptr, &hub);
    const auto entries = window.getTagButton()->menu()->actions();
    ASSERT_GE(entries.size(), 2);
    // What the menu draws: the entry's text with the toolkit's shortcut marks taken out.
    EXPECT_EQ(entries[0]->iconText().toStdString(), "Fish & Chips 0.05/0.10");
    EXPECT_EQ(entries[1]->iconText().toStdString(), "R&&R");
}

TEST(AddContactWindow, OkGivesTheTrimmedNicknameAndTheChosenTag) {
    ensureApplication();
    hubtest::TempDir dir("add_contact");
    hubtest::TestHub hub(dir.path);
    AddContactWindow window(nullptr, &hub);
    auto tags = hub.getLobbyOptions()->getTagOptions();
    ASSERT_TRUE(tags && tags->size() >= 2);
    QTimer::singleShot(0, [&] {
        window.getNickNameField()->setText("Eve");
        window.getTagButton()->menu()->actions()[1]->trigger();
        window.getShell()->findChild<QPushButton*>("ok")->click();
    });
    EXPECT_EQ(window.open(), NotificationConstants::BUTTON_OK());
    EXPECT_EQ(window.getNickName(), "Eve");
    EXPECT_EQ(window.getTagId(), (*tags)[1]->getTagId());

    QTimer::singleShot(0, [&] { window.getShell()->findChild<QPushButton*>("cancel")->click(); });
    EXPECT_EQ(window.open(), NotificationConstants::BUTTON_CANCEL());
    QTimer::singleShot(0, [&] {
        window.getNickNameField()->clear();
        window.pressOk();
    });
    EXPECT_EQ(window.open(), NotificationConstants::BUTTON_OK());
    EXPECT_FALSE(window.getNickName());
}

}  // namespace
}  // namespace e2e
