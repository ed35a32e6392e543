/*
 * Drives a FlashPlayer against a scripted control and checks both directions of traffic. The
 * fixture registers the fake under the player's ProgID, and the player obtains it from the
 * registry while it is being constructed. Outgoing members are judged by the calls the fake
 * recorded and by what they return or throw when it answers with a failure. Incoming notifications
 * are raised on the control and reach the listener only once the event loop runs, so those tests
 * must drain events before they look at what was seen.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "gaming/client/flashplayer/FakeAutomation.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/platform/ole/ControlRegistry.h"

using namespace gaming::client;
using namespace gaming::client::ole;
using fakeole::FakeControl;

namespace {

// All notifications go into one list as text, so a test can compare their order across kinds as
// well as their content.
struct RecordingListener : FlashPlayerListener {
    std::vector<std::string> seen;
    void onFSCommand(const std::string& c, const std::string& a) override {
        seen.push_back("fs " + c + "|" + a);
    }
    void onFocus() override { seen.push_back("focus"); }
    void onProgress(int32_t p) override { seen.push_back("progress " + std::to_string(p)); }
    void onReadyStateChange(int32_t s) override { seen.push_back("ready " + std::to_string(s)); }
};

void drainEvents() {
    // Several passes, because handling one event may post another.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Puts a fake control under the player's ProgID for one test and the
// stand-in back afterwards.
struct FlashPlayerTest : ::testing::Test {
    std::shared_ptr<FakeControl> control = std::make_shared<FakeControl>();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    QWidget parent;
    // Turns null by itself when the player is destroyed, which lets TearDown delete it without
    // risk of a second delete after a test has already let it go.
    QPointer<FlashPlayer> player;

    void SetUp() override {
        // The factory reads the member each time it runs, so a test can put a new control there
        // and have the next player pick it up.
        ControlRegistry::getInstance().registerControl(FlashPlayer::PROG_ID, [this] { return control; });
    }
    void TearDown() override {
        delete player.data();
        // The factory captured this fixture, so it must not stay registered once the fixture is
        // gone.
        ControlRegistry::getInstance().registerControl(FlashPlayer::PROG_ID, {});
        registerBuiltInControls(ControlRegistry::getInstance());
    }
    FlashPlayer& make(bool withListener = true) {
        player = withListener ? new FlashPlayer(&parent, 0, listener) : new FlashPlayer(&parent, 0);
        return *player;
    }
    fakeole::FakeDispatch& automation() { return *control->dispatch; }
};

TEST_F(FlashPlayerTest, ClientMembersMakeTheExactCalls) {
    FlashPlayer& p = make();
    struct Expect {
        std::function<void()> action;
        int32_t dispId;
        uint16_t flags;
        // Arguments stand in reverse, as automation passes them: setVariable(name, value) arrives
        // as value, then name.
        std::vector<Variant> argsLastFirst;
    };
    // A property put carries just the new value, while a method carries all its arguments. In the
    // last row 2.5 arrives first as a float, then the property number 6, then the path; 2.5 is
    // exact in a float, so comparing for equality is sound.
    const std::vector<Expect> cases = {
        {[&] { EXPECT_TRUE(p.setBackgroundColor(0)); }, 123, DISPATCH_PROPERTYPUT, {Variant::fromInt(0)}},
        {[&] { EXPECT_TRUE(p.setScaleMode(2)); }, 120, DISPATCH_PROPERTYPUT, {Variant::fromInt(2)}},
        {[&] { EXPECT_TRUE(p.setMenuEnable(false)); }, 135, DISPATCH_PROPERTYPUT, {Variant::fromBool(false)}},
        {[&] { EXPECT_TRUE(p.setQuality2("high")); },
         141,
         DISPATCH_PROPERTYPUT,
         {Variant::fromString("high")}},
        {[&] { p.loadMovie(0, "file:///x/login.dat"); },
         142,
         DISPATCH_METHOD,
         {Variant::fromString("file:///x/login.dat"), Variant::fromInt(0)}},
        {[&] { p.setVariable("m_sInternalState", "-3 4000"); },
         151,
         DISPATCH_METHOD,
         {Variant::fromString("-3 4000"), Variant::fromString("m_sInternalState")}},
        {[&] { p.setPropertyNum("/clip", FlashPlayer::PROP_ALPHA, 2.5); },
         157,
         DISPATCH_METHOD,
         {Variant::fromFloat(2.5f), Variant::fromInt(6), Variant::fromString("/clip")}},
    };
    for (const auto& c : cases) {
        c.action();
        // Taken after the action, so calls made during construction do not matter. The reference
        // points into the fake's vector and holds only until the next call is recorded.
        const auto& call = automation().last();
        EXPECT_EQ(call.dispId, c.dispId);
        EXPECT_EQ(call.flags, c.flags) << c.dispId;
        EXPECT_EQ(call.params.args, c.argsLastFirst) << c.dispId;
    }
}

TEST_F(FlashPlayerTest, FailedMethodWithoutResultRaisesActionNotPerformed) {
    FlashPlayer& p = make();
    // Set after make(), so that construction itself still meets successful answers.
    automation().answer = [](const fakeole::Call&, Variant*) { return DISP_E_EXCEPTION; };
    try {
        p.loadMovie(0, "file:///missing.dat");
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::ActionNotPerformed);
        EXPECT_EQ(e.getHResult(), DISP_E_EXCEPTION);
    }
    // The same failure does not throw from a property setter; it comes back as false.
    EXPECT_FALSE(p.setScaleMode(2));
}

TEST_F(FlashPlayerTest, FailedReadsAndCallsGiveTheirFailureValues) {
    FlashPlayer& p = make();
    // The failure value depends on the member: -1 for the align mode and ready state, but 0, false
    // or empty text for the others, which a successful read could give as well.
    automation().answer = [](const fakeole::Call&, Variant*) { return E_FAIL; };
    EXPECT_EQ(p.getMovie(), "");
    EXPECT_EQ(p.getAlignMode(), -1);
    EXPECT_FALSE(p.getLoop());
    EXPECT_EQ(p.getReadyState(), -1);
    EXPECT_EQ(p.getCurrentFrame(), 0);
    EXPECT_EQ(p.getCurrentLabel("/"), "");
    EXPECT_EQ(p.getFlashVersion(), 0);
    EXPECT_EQ(p.getPropertyNum("/", 1), 0.0);
    EXPECT_EQ(p.getVariable("v"), "");
    EXPECT_FALSE(p.isFrameLoaded(1));
    EXPECT_FALSE(p.isPlaying());
}

TEST_F(FlashPlayerTest, VersionSplitsIntoMajorAndMinor) {
    FlashPlayer& p = make();
    automation().answer = [](const fakeole::Call& c, Variant* r) {
        // The major version is the high 16 bits and the minor the low 16: 589869 = 9 * 65536 + 45,
        // hence 9 and 45. The result pointer is tested because a caller may pass none.
        if (c.dispId == FlashPlayer::DISPID_FLASHVERSION && r) *r = Variant::fromInt(589869);
        return S_OK;
    };
    EXPECT_EQ(p.getFlashMajorVersion(), 9);
    EXPECT_EQ(p.getFlashMinorVersion(), 45);
    EXPECT_EQ(p.getFlashVersionAsString(), "9.45");
}

TEST_F(FlashPlayerTest, NotificationsReachTheListenerOnlyWhenWellFormed) {
    make();
    // Ready-state change: only a change, not a request, and with the value read then.
    automation().answer = [](const fakeole::Call& c, Variant* r) {
        if (c.dispId == FlashPlayer::DISPID_READYSTATE && r) *r = Variant::fromInt(3);
        return S_OK;
    };
    // Dropped because it is a request; the next line, a real change, makes the player read the
    // state and report 3.
    control->raisePropertyChange(FlashPlayer::DISPID_ONREADYSTATECHANGE, true);
    control->raisePropertyChange(FlashPlayer::DISPID_ONREADYSTATECHANGE, false);
    control->raisePropertyChange(-525, false);  // another id
    // Progress: absent, integer, convertible text, unconvertible text.
    control->raiseEvent(FlashPlayer::DISPID_ONPROGRESS, {});
    control->raiseEvent(FlashPlayer::DISPID_ONPROGRESS, {Variant::fromInt(40)});
    control->raiseEvent(FlashPlayer::DISPID_ONPROGRESS, {Variant::fromString("60")});
    control->raiseEvent(FlashPlayer::DISPID_ONPROGRESS, {Variant::fromString("lots")});
    // FSCommand: one argument, two, a number as second, an empty one.
    control->raiseEvent(FlashPlayer::DISPID_FSCOMMAND, {Variant::fromString("cmd")});
    // Event arguments come in natural order, command first, unlike the reversed arguments of a
    // call. The integer 7 below is converted to text, while an empty second argument drops the
    // whole notification.
    control->raiseEvent(FlashPlayer::DISPID_FSCOMMAND,
                        {Variant::fromString("cmd"), Variant::fromString("x ready complete")});
    control->raiseEvent(FlashPlayer::DISPID_FSCOMMAND, {Variant::fromString("cmd"), Variant::fromInt(7)});
    control->raiseEvent(FlashPlayer::DISPID_FSCOMMAND, {Variant::fromString("cmd"), Variant()});
    // Proves that delivery is deferred: nothing reaches the listener from inside the control's own
    // call.
    EXPECT_TRUE(listener->seen.empty()) << "delivered before the event loop ran";
    drainEvents();
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"ready 3", "progress 40", "progress 60",
                                                        "fs cmd|x ready complete", "fs cmd|7"}));
}

TEST_F(FlashPlayerTest, PlayerWithoutListenerIgnoresEveryNotification) {
    FlashPlayer& p = make(false);
    control->raisePropertyChange(FlashPlayer::DISPID_ONREADYSTATECHANGE, false);
    control->raiseEvent(FlashPlayer::DISPID_ONPROGRESS, {Variant::fromInt(1)});
    control->raiseEvent(FlashPlayer::DISPID_FSCOMMAND, {Variant::fromString("a"), Variant::fromString("b")});
    drainEvents();
    // The fixture's listener was never handed to this player, so the stronger proof is the check
    // of the recorded calls below.
    EXPECT_TRUE(listener->seen.empty());
    // The ready-state read is never made when nobody listens.
    for (const auto& c : automation().calls) EXPECT_NE(c.dispId, FlashPlayer::DISPID_READYSTATE);
    // Masked, so that other style bits do not affect the result.
    EXPECT_EQ(p.getStyle() & FlashPlayer::NO_BACKGROUND, FlashPlayer::NO_BACKGROUND);
}

TEST_F(FlashPlayerTest, ActivationFollowsTheVerbAnswer) {
    control->verbAnswer = E_FAIL;
    FlashPlayer& p = make();
    EXPECT_FALSE(p.activate());
    EXPECT_FALSE(p.isActivated());
    control->verbAnswer = S_OK;
    EXPECT_TRUE(p.activate());
    EXPECT_TRUE(p.isActivated());
    // Both attempts appear, so a refused activation is not remembered and the next activate() asks
    // the control again.
    EXPECT_EQ(control->verbs, (std::vector<int32_t>{-5, -5}));
}

TEST_F(FlashPlayerTest, DisposeDeactivatesOnlyWhenActiveReleasesOnceAndDestroysLater) {
    FlashPlayer& p = make();
    // Construction leaves the player holding exactly one reference, which dispose() has to give
    // back.
    EXPECT_EQ(automation().refs, 1);
    p.dispose();
    EXPECT_EQ(control->deactivations, 0);
    EXPECT_EQ(automation().refs, 0);
    EXPECT_EQ(p.getOleObject(), nullptr);
    EXPECT_TRUE(p.isCreated());
    // A second release would take the count to -1, so the check for 0 shows that dispose() can be
    // repeated.
    p.dispose();
    EXPECT_EQ(automation().refs, 0);
    // Members after dispose do nothing.
    EXPECT_FALSE(p.setScaleMode(1));
    EXPECT_EQ(p.getMovie(), "");
    // The player is destroyed through a deferred delete, which is sent explicitly here because the
    // test runs no event loop of its own. After this line p refers to a dead object.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull());

    // A fresh control starts its counters at zero, so the single deactivation belongs to q.
    control = std::make_shared<FakeControl>();
    FlashPlayer& q = make();
    q.activate();
    q.dispose();
    EXPECT_EQ(control->deactivations, 1);
    EXPECT_FALSE(q.isActivated());
}

TEST_F(FlashPlayerTest, ControlThatCannotBeMadeOrHasNoAutomationFailsConstruction) {
    control->hasDispatch = false;
    try {
        // Built on the stack because the constructor is expected to throw, which leaves no object
        // for the fixture to delete.
        FlashPlayer p(&parent, 0, listener);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::NoAutomation);
    }
    // With an empty factory the player cannot obtain a control at all, so the error differs
    // although hasDispatch is still false.
    ControlRegistry::getInstance().registerControl(FlashPlayer::PROG_ID, {});
    try {
        FlashPlayer p(&parent, 0, listener);
        FAIL() << "no error";
    } catch (const OleError& e) {
        EXPECT_EQ(e.getKind(), OleError::Kind::CannotCreateObject);
        EXPECT_EQ(e.getHResult(), REGDB_E_CLASSNOTREG);
    }
}

}  // namespace
