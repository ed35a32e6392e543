/*
 * Drives the options dialog through its real controls and checks what the client keeps, what it
 * tells others and what lands on disk. A test opens the window on a hub, clicks, and confirms or
 * cancels; two recorders on the event bus then show who was told, one listening to general events
 * and one holding the lobby's id. The bus and its recorders are shared by the whole suite, so
 * events have to be drained between tests, while each test gets its own hub and folder. Stored
 * hand histories and an open poker table are covered as well.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/MovieTestHub.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/poker/PokerFlashPanel.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/hub/HubTestClient.h"
#include "gaming/client/lobby/GameListOptionsEventData.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "support/InstallationFolder.h"

namespace fs = std::filesystem;
using namespace gaming::client;
using hubtest::TempDir;
using hubtest::TestHub;

namespace {

// The event type that drain posts for its own use. Events of this type are left out of its result,
// so the number must not be one that a test wants to see.
constexpr int32_t MARKER = 999;

// Everything the bus delivers to a listener of one id, in order.
class Recorder : public ClientEventListener {
public:
    explicit Recorder(int64_t id) : id(id) {}
    int64_t getId() const override { return id; }
    void handleEvent(const ClientEvent& event) override {
        // Delivery may happen on another thread than the one waiting in drain, so the list is
        // guarded and the waiter is woken after each event.
        std::lock_guard lock(mutex);
        events.push_back(event);
        changed.notify_all();
    }
    std::string toClientEventListenerString() const override { return "recorder"; }

    // The events raised before a marker posted now: the bus keeps order, so
    // once the marker arrives every earlier event has. Markers are left out.
    std::vector<ClientEvent> drain() {
        // The counter is shared by both recorders because a marker reaches both. A list can
        // therefore still hold the marker of the other recorder's drain, and the number tells
        // which one ends this wait.
        static std::atomic<int> next{0};
        const int mine = ++next;
        ClientEventMgr::createNewEvent(MARKER, mine, 0);
        std::unique_lock lock(mutex);
        auto isMine = [mine](const ClientEvent& e) {
            return e.getClientEventType() == MARKER && e.dataAs<int>() && *e.dataAs<int>() == mine;
        };
        // The wait releases the lock so that handleEvent can add events, and its condition also
        // covers a marker that came before the wait began. After ten seconds the test fails
        // instead of hanging.
        const bool seen = changed.wait_for(lock, std::chrono::seconds(10),
                                           [&] { return std::any_of(events.begin(), events.end(), isMine); });
        EXPECT_TRUE(seen);
        std::vector<ClientEvent> out;
        for (const auto& e : events) {
            if (isMine(e)) break;
            if (e.getClientEventType() != MARKER) out.push_back(e);
        }
        // Everything is cleared, including markers left by the other recorder, so the next drain
        // begins with an empty list.
        events.clear();
        return out;
    }

private:
    const int64_t id;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ClientEvent> events;
};

// Returns the first event of the type or null. The pointer leads into the given vector, so that
// vector has to outlive it and must not be a temporary.
const ClientEvent* find(const std::vector<ClientEvent>& events, int32_t type) {
    for (const auto& e : events)
        if (e.getClientEventType() == type) return &e;
    return nullptr;
}

class OptionsDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The bus has to be set up before getInstance is used. Registration happens once for the
        // suite, and the recorders are static so that the pointers given to the bus stay valid
        // after a single test ends.
        ClientEventMgr::init(nullptr);
        ClientEventMgr::getInstance()->registerListener(&recorder());
        ClientEventMgr::getInstance()->registerListener(&lobby());
    }
    // A listener of everything, and one with the lobby window's id.
    static Recorder& recorder() {
        static Recorder r(77);
        return r;
    }
    static Recorder& lobby() {
        static Recorder r(-1);
        return r;
    }

    void SetUp() override {
        hub = newHub();
        // A tag without a text counts as renamed on every save: give each one.
        int i = 0;
        for (const auto& tag : *lobbyOptions()->getTagOptions())
            tag->setTagText("tag_" + std::to_string(i++));
        // Discards what earlier tests and the creation of the hub have raised, so a test sees just
        // its own events.
        recorder().drain();
        lobby().drain();
    }

    // Hubs made by one test share its folder. A second hub can therefore stand for a restarted
    // client that reads what the first one saved. The nickname also names the player's folder
    // below history.
    std::unique_ptr<TestHub> newHub() {
        auto h = std::make_unique<TestHub>(dir.path);
        h->getUser()->setUsername("alice@example.com");
        h->getUser()->setNickName("alice");
        return h;
    }

    // The shared pointer keeps the window object alive after the dialog has closed, so a test can
    // still ask isDisposed.
    std::shared_ptr<LobbyOptionsWindow> openDialog(int tab = LobbyOptionsWindow::TAB_GENERAL) {
        auto window = std::make_shared<LobbyOptionsWindow>(*hub, nullptr);
        window->open(tab);
        return window;
    }

    // Finds a control by its object name, which makes these names part of the agreement between
    // the dialog and its tests. A wrong name or type records a failure that shows the name, and
    // returns null.
    template <class W>
    static W* child(const std::shared_ptr<LobbyOptionsWindow>& window, const char* name) {
        W* w = window->getShell()->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void pressOk(const std::shared_ptr<LobbyOptionsWindow>& window) {
        // Clicking the button runs the same path as a player's click: reading the controls,
        // storing, applying and raising the events.
        child<QPushButton>(window, "ok")->click();
    }

    std::shared_ptr<LobbyOptionsData> lobbyOptions() { return hub->getOptionsData()->getLobbyOptions(); }

    // The folder is declared before the hub, so it is destroyed after it and still exists while
    // the hub shuts down.
    TempDir dir{"options_dialog"};
    std::unique_ptr<TestHub> hub;
};

// Confirming stores the lobby mute, a table option, a renamed tag and the
// list filters, tells the client through the bus, and a new start reads
// the same choices back from the user data.
TEST_F(OptionsDialogTest, ConfirmStoresOptionsRaisesEventsAndSurvivesRestart) {
    // This list is kept across the save on purpose. Confirming changes the tag objects in place,
    // so the new text and notice can be read through it later.
    auto tags = lobbyOptions()->getTagOptions();
    ASSERT_TRUE(tags && tags->size() >= 2);
    const bool notifyTag1 = (*tags)[1]->notifyWhenOnline();
    ASSERT_FALSE(lobbyOptions()->getLobbyMute());
    ASSERT_FALSE(hub->getOptionsData()->isAutoMuck());
    ASSERT_TRUE(hub->getOptionsData()->showPlayMoney());

    auto window = openDialog();
    child<QToolButton>(window, "lobbyMute")->click();
    child<QCheckBox>(window, "autoMuck")->click();
    child<QCheckBox>(window, "hidePlayMoney")->click();
    child<QLineEdit>(window, "tagText0")->setText("big fish");
    child<QCheckBox>(window, "tagNotify1")->click();
    child<QSlider>(window, "quality")->setValue(0);
    pressOk(window);

    EXPECT_TRUE(window->isDisposed());
    EXPECT_TRUE(lobbyOptions()->getLobbyMute());
    EXPECT_TRUE(hub->getOptionsData()->isAutoMuck());
    EXPECT_FALSE(hub->getOptionsData()->showPlayMoney());
    // The space typed by the player is stored as an underscore. The text field refuses a typed
    // underscore, as a later test shows.
    EXPECT_EQ((*tags)[0]->getTagText(), "big_fish");
    EXPECT_EQ((*tags)[1]->notifyWhenOnline(), !notifyTag1);
    EXPECT_EQ(lobbyOptions()->getMovieQuality(), "low");

    const auto events = recorder().drain();
    const ClientEvent* update = find(events, ClientEventType::CLIENT_OPTIONS_UPDATE);
    ASSERT_NE(update, nullptr);
    ASSERT_NE(update->dataAs<std::shared_ptr<ClientOptionsData>>(), nullptr);
    // The event carries the hub's own record and not a copy, so a listener sees the options as
    // they are when it reads them.
    EXPECT_EQ(update->dataAs<std::shared_ptr<ClientOptionsData>>()->get(), hub->getOptionsData().get());
    // The general update comes after the special events, so a listener that waits for it has
    // already been sent the others.
    EXPECT_EQ(events.back().getClientEventType(), ClientEventType::CLIENT_OPTIONS_UPDATE);

    // Only the renamed tag counts as changed; the notify box alone does not.
    const ClientEvent* tagEvent = find(events, ClientEventType::CHANGE_TAG_OPTIONS);
    ASSERT_NE(tagEvent, nullptr);
    const auto* changed = tagEvent->dataAs<LobbyOptionsData::TagList>();
    ASSERT_NE(changed, nullptr);
    ASSERT_EQ(changed->size(), 1u);
    EXPECT_EQ(changed->front().get(), (*tags)[0].get());

    // The list filters go to the lobby alone.
    EXPECT_EQ(find(events, ClientEventType::SET_GAMELIST_OPTIONS), nullptr);
    const auto lobbyEvents = lobby().drain();
    const ClientEvent* lists = find(lobbyEvents, ClientEventType::SET_GAMELIST_OPTIONS);
    ASSERT_NE(lists, nullptr);
    // The target is the id of the lobby recorder, which explains why the general recorder has not
    // seen this event.
    EXPECT_EQ(lists->getTargetId(), -1);
    ASSERT_NE(lists->dataAs<GameListOptionsEventData>(), nullptr);
    EXPECT_FALSE(lists->dataAs<GameListOptionsEventData>()->showPlayMoney);

    const ClientEvent* quality = find(events, ClientEventType::SET_MOVIE_QUALITY);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(*quality->dataAs<std::string>(), "low");
    // These options were not touched, and an option that keeps its value raises no event of its
    // own.
    for (int32_t unchanged : {ClientEventType::SUPPORT_SLOW_PC, ClientEventType::SET_SHOW_GAME_NEWS,
                              ClientEventType::SET_DONT_ASK_ON_LEAVE})
        EXPECT_EQ(find(events, unchanged), nullptr) << unchanged;

    auto restarted = newHub();
    // The order matters: the first call brings the saved properties into the hub, and the second
    // fills the options from them.
    restarted->loadUserProperties();
    restarted->setOptionsFromProperties();
    auto options = restarted->getOptionsData();
    EXPECT_TRUE(options->getLobbyOptions()->getLobbyMute());
    EXPECT_TRUE(options->isAutoMuck());
    EXPECT_FALSE(options->showPlayMoney());
    EXPECT_EQ(options->getLobbyOptions()->getMovieQuality(), "low");
    EXPECT_EQ(options->getLobbyOptions()->getTagOptions()->at(0)->getTagText(), "big_fish");
}

// Confirming without changes raises only the options update.
// The dialog's texts are the installation's: its tabs' widths are those a player sees.
const auto* const installation =
    ::testing::AddGlobalTestEnvironment(new testsupport::InstallationFolder("options-dialog-test"));

// Every tab can be seen and clicked: none lies past the dialog's edge behind scroll arrows.
TEST_F(OptionsDialogTest, EveryTabShowsWithinTheDialog) {
    auto window = openDialog();
    auto* tabs = child<QTabWidget>(window, "tabFolder");
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 6);
    EXPECT_EQ(bar->tabText(0).trimmed().toStdString(), "General");
    for (int i = 0; i < bar->count(); ++i) {
        // A tab scrolled out on the left would have a negative left edge, and one that does not
        // fit would end beyond the width of the tab folder.
        const QRect r = bar->tabRect(i);
        EXPECT_GE(r.left(), 0) << bar->tabText(i).toStdString();
        EXPECT_LE(r.right(), tabs->width()) << bar->tabText(i).toStdString();
    }
    window->getShell()->close();
}

TEST_F(OptionsDialogTest, UnchangedDialogRaisesOnlyTheOptionsUpdate) {
    auto window = openDialog();
    // Hiding and showing play money again is no change.
    child<QCheckBox>(window, "hidePlayMoney")->click();
    child<QCheckBox>(window, "hidePlayMoney")->click();
    pressOk(window);
    for (Recorder* listener : {&recorder(), &lobby()}) {
        const auto events = listener->drain();
        // Both listeners get the update, since it is meant for all and not for the lobby alone.
        // The ASSERT also protects the access to events[0].
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].getClientEventType(), ClientEventType::CLIENT_OPTIONS_UPDATE);
    }
}

// The keep-days choice: a stored value beyond the longest choice must never
// turn into "delete every history at once".
TEST_F(OptionsDialogTest, KeepDaysShowAndSaveWithinTheChoices) {
    struct Case {
        int32_t stored;
        int index;
        int32_t saved;
    };
    // The list has 32 entries for the values -1 to 30, so the index is the number of days plus
    // one: 7 days stand at index 8. Values outside are moved to the nearest end, 45 to 30 at index
    // 31 and -9 to -1 at index 0, and that moved value is what gets saved.
    for (const Case c : {Case{-1, 0, -1}, Case{0, 1, 0}, Case{1, 2, 1}, Case{7, 8, 7}, Case{30, 31, 30},
                         Case{45, 31, 30}, Case{-9, 0, -1}}) {
        SCOPED_TRACE(c.stored);
        hub->getOptionsData()->setHandHistoryKeepDays(c.stored);
        auto window = openDialog(LobbyOptionsWindow::TAB_GAME);
        auto* combo = child<QComboBox>(window, "handHistoryKeepDays");
        EXPECT_EQ(combo->count(), 32);
        EXPECT_EQ(combo->currentIndex(), c.index);
        pressOk(window);
        EXPECT_EQ(hub->getOptionsData()->getHandHistoryKeepDays(), c.saved);
    }
    recorder().drain();
}

// A failure while storing leaves every option as it was and tells nobody.
class FailingStore : public LobbyOptionsWindow {
public:
    using LobbyOptionsWindow::LobbyOptionsWindow;
    // Counts the attempts to store, which lets the test prove that the restore was really tried
    // after the failure.
    int calls = 0;

protected:
    void storeOptions(const ClientOptionsData& options, std::optional<bool> autoLogin) override {
        // The second call is the restore of the old values.
        if (++calls == 1) throw std::runtime_error("disk full");
        LobbyOptionsWindow::storeOptions(options, autoLogin);
    }
};

TEST_F(OptionsDialogTest, FailedSaveAppliesNothing) {
    auto window = std::make_shared<FailingStore>(*hub, nullptr);
    window->open(LobbyOptionsWindow::TAB_GENERAL);
    auto shared = std::static_pointer_cast<LobbyOptionsWindow>(window);
    child<QToolButton>(shared, "lobbyMute")->click();
    child<QCheckBox>(shared, "autoMuck")->click();
    child<QCheckBox>(shared, "hidePlayMoney")->click();
    child<QLineEdit>(shared, "tagText0")->setText("renamed");
    child<QSlider>(shared, "quality")->setValue(1);
    auto tags = lobbyOptions()->getTagOptions();
    // A copy of the text, taken because the tag objects are shared with the options: a name
    // changed in place would otherwise be compared with itself.
    const auto tagText = (*tags)[0]->getTagText();
    pressOk(shared);

    EXPECT_TRUE(window->isDisposed());
    // One call is the save that throws and the other puts the old values back. The dialog closes
    // all the same.
    EXPECT_EQ(window->calls, 2);
    EXPECT_FALSE(lobbyOptions()->getLobbyMute());
    EXPECT_FALSE(hub->getOptionsData()->isAutoMuck());
    EXPECT_TRUE(hub->getOptionsData()->showPlayMoney());
    EXPECT_EQ((*tags)[0]->getTagText(), tagText);
    EXPECT_EQ(lobbyOptions()->getMovieQuality(), "high");
    EXPECT_TRUE(recorder().drain().empty());
    EXPECT_TRUE(lobby().drain().empty());
}

// Cancel and the close box store nothing.
TEST_F(OptionsDialogTest, CancelAndCloseBoxStoreNothing) {
    // Both ways out are tried with a changed box, since an untouched dialog could not show whether
    // something was stored.
    for (bool closeBox : {false, true}) {
        auto window = openDialog();
        child<QCheckBox>(window, "autoMuck")->click();
        if (closeBox) {
            window->getShell()->close();
        } else {
            child<QPushButton>(window, "cancel")->click();
        }
        EXPECT_TRUE(window->isDisposed());
        EXPECT_FALSE(hub->getOptionsData()->isAutoMuck());
    }
    EXPECT_TRUE(recorder().drain().empty());
    // The properties file would appear with the first save. Its absence shows that neither opening
    // nor leaving the dialog writes to disk.
    EXPECT_FALSE(fs::exists(dir.path / "user.dat"));
}

TEST_F(OptionsDialogTest, ControlsThatActBeforeConfirming) {
    auto window = openDialog(LobbyOptionsWindow::TAB_CONTACTS);
    EXPECT_EQ(window->getSelectedTab(), LobbyOptionsWindow::TAB_CONTACTS);
    // The tabs are numbered 0 to 5. A number outside that range is ignored and the present tab
    // stays selected.
    for (int outside : {-1, 6, 7}) {
        window->setSelectedTab(outside);
        EXPECT_EQ(window->getSelectedTab(), LobbyOptionsWindow::TAB_CONTACTS);
    }

    // Tag texts refuse "_", typed or pasted.
    auto* text = child<QLineEdit>(window, "tagText0");
    text->clear();
    // In Qt insert checks the resulting text before taking it, as typing does, while setText does
    // not. The whole piece a_b is refused, not just its underscore, so the field stays empty.
    text->insert("a_b");
    EXPECT_EQ(text->text(), "");
    text->insert("a b");
    EXPECT_EQ(text->text(), "a b");

    // The contact log-in switch greys every row's notify box at once.
    auto* notify = child<QCheckBox>(window, "notifyContactLogin");
    ASSERT_TRUE(notify->isChecked());
    notify->click();
    EXPECT_FALSE(child<QCheckBox>(window, "tagNotify0")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(window, "tagNotify1")->isEnabled());

    // The keep-days choice follows the storing switch.
    auto* store = child<QCheckBox>(window, "storeHandHistory");
    auto* days = child<QComboBox>(window, "handHistoryKeepDays");
    // setChecked emits no clicked signal, so the choice of days has to follow the state of the box
    // and not the click.
    store->setChecked(false);
    EXPECT_FALSE(days->isEnabled());
    store->setChecked(true);
    EXPECT_TRUE(days->isEnabled());

    // Games opened in the lobby have no layout to choose.
    child<QRadioButton>(window, "lobbyWindow")->setChecked(true);
    EXPECT_FALSE(child<QRadioButton>(window, "grid")->isEnabled());
    child<QRadioButton>(window, "newWindow")->setChecked(true);
    EXPECT_TRUE(child<QRadioButton>(window, "grid")->isEnabled());
    window->cancel();
}

// Sizing and deleting stored hand histories: only the player's day folders
// count, a cancelled confirmation deletes nothing, and links are not
// followed out of the player's folder.
TEST_F(OptionsDialogTest, HandHistoriesSizedAndDeleted) {
    const fs::path player = dir.path / "history" / "alice";
    const fs::path outside = dir.path / "elsewhere";
    fs::create_directories(player / "20261201");
    fs::create_directories(player / "20261202");
    fs::create_directories(outside);
    // The stream is a temporary that closes at the end of the statement, so the file has its full
    // size before the dialog measures it. The folder has to exist already.
    auto write = [](const fs::path& file, size_t bytes) { std::ofstream(file) << std::string(bytes, 'x'); };
    write(player / "20261201" / "Table A.xml", 2000);
    write(player / "20261202" / "Table B.xml", 1100);
    write(player / "notes.txt", 50000);
    write(outside / "keep.xml", 9000);
    // The link has the name of a day folder, so looking at names alone would count and delete the
    // files it leads to.
    fs::create_directory_symlink(outside, player / "20261203");

    auto window = openDialog(LobbyOptionsWindow::TAB_GAME);
    auto* label = child<QLabel>(window, "handHistorySize");
    // The label is read straight after this call, so the size has to be worked out and shown by
    // the time it returns.
    window->calculateHandHistorySize();
    EXPECT_TRUE(label->text().endsWith(QString::fromStdString(PlayerHistoryMgr::sizeText(3100))))
        << label->text().toStdString();

    NotificationResponseListenerData answer;
    // The callback name tells the window which question is being answered. It stays the same for
    // both answers below, and the button alone decides whether something is deleted.
    answer.setCallBack(std::string(LobbyOptionsWindow::CALLBACK_DELETE_HISTORY));
    answer.setButtonId(NotificationConstants::ID_CANCEL);
    window->buttonPressed(answer);
    EXPECT_TRUE(fs::exists(player / "20261201"));

    answer.setButtonId(NotificationConstants::ID_OK);
    window->buttonPressed(answer);
    EXPECT_FALSE(fs::exists(player / "20261201"));
    EXPECT_FALSE(fs::exists(player / "20261202"));
    EXPECT_TRUE(fs::exists(player / "notes.txt"));
    // The file behind the link has to survive, because deleting must not reach outside the
    // player's own folder.
    EXPECT_TRUE(fs::exists(outside / "keep.xml"));
    // The label shows zero without another call to calculateHandHistorySize, so deleting has to
    // refresh it.
    EXPECT_TRUE(label->text().endsWith(QString::fromStdString(PlayerHistoryMgr::sizeText(0))));
    window->cancel();
}

// An open table follows the confirmed dialog through the bus: hiding every accolade there
// reaches the table's movie, and showing them again does too.
TEST_F(OptionsDialogTest, AnOpenTableFollowsTheConfirmedOptions) {
    movietest::TestHub movies;
    // The table is given a plain pointer to the client's hub. It is shut down at the end of the
    // test, while that hub still exists.
    auto table =
        std::make_shared<PokerFlashPanel>(&movies, hub.get(), nullptr, 5001, 7, &GameType::TEXAS_HOLDEM,
                                          std::nullopt, std::string("0"), true, -1, -1);
    movies.add(table);
    // Waits for a message to the table's movie, since the bus may deliver after the click has
    // returned. It looks up to 200 times with pauses of 25 milliseconds, about five seconds, and
    // returns the count as soon as it is not zero.
    auto toldTimes = [&](const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            const auto pending = table->getPendingMessages();
            const auto n = std::count(pending.begin(), pending.end(), text);
            if (n > 0) return n;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        // The type has to match the result of std::count above, because all returns of a lambda
        // without a declared return type must agree.
        return std::ptrdiff_t{0};
    };
    ASSERT_FALSE(lobbyOptions()->hideAllStars());

    auto window = openDialog(LobbyOptionsWindow::TAB_GAME);
    child<QCheckBox>(window, "hideAllAccolades")->click();
    pressOk(window);
    EXPECT_TRUE(lobbyOptions()->hideAllStars());
    // Exactly one message is expected: none would mean that the table missed the update, and two
    // that it was told twice.
    EXPECT_EQ(toldTimes("system state hideAccolades"), 1);

    // The first window was disposed when it was confirmed, so a new one is opened. It shows the
    // stored choice, and the same click now takes the hiding back.
    window = openDialog(LobbyOptionsWindow::TAB_GAME);
    child<QCheckBox>(window, "hideAllAccolades")->click();
    pressOk(window);
    EXPECT_EQ(toldTimes("system state showAccolades"), 1);
    table->shutdown();
}

TEST(StoredHandHistoriesTest, SizeTexts) {
    struct Case {
        int64_t bytes;
        // The beginning of the expected text with its blank. The blank makes "1 " differ from
        // "1.00 ", and the unit after it is not compared.
        std::string number;
    };
    // Up to 1024 the number is given in bytes, up to 1048576 in whole units of 1024, and above
    // that in units of 1048576 with two decimals. Fractions are cut off and not rounded: 1025
    // bytes give 1, and one byte less than three of the largest units gives 2.99.
    for (const Case& c : {Case{0, "0 "}, Case{1024, "1024 "}, Case{1025, "1 "}, Case{1048576, "1024 "},
                          Case{1048577, "1.00 "}, Case{1572864, "1.50 "}, Case{1048576 * 3 - 1, "2.99 "}})
        EXPECT_EQ(PlayerHistoryMgr::sizeText(c.bytes).rfind(c.number, 0), 0u) << c.bytes;
}

}  // namespace
