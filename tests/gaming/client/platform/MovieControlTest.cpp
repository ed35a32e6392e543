/*
 * Tests the movie control through the player that hosts it, the reader of a movie file's
 * background colour, the conversion of variants and the external runtime process. Loading a movie
 * returns at once, and the ready states, progress and runtime calls follow as events are
 * processed, so these tests wait with waitFor before they check a recorder. The runtime factory is
 * shared by all controls: a test installs its own before loading, and the fixture removes it
 * afterwards. The process test needs a system with /bin/sh and /proc.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/flashplayer/FlashOleControlSite.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/platform/movie/ExternalMovieRuntime.h"
#include "gaming/client/platform/movie/MovieControl.h"
#include "gaming/client/platform/movie/MoviePlaceholder.h"
#include "gaming/client/platform/movie/SwfBackground.h"
#include "gaming/client/platform/ole/ControlRegistry.h"
#include "gaming/client/platform/ole/OleControlSite.h"
#include "gaming/client/platform/ole/OleError.h"
#include "support/swf/SwfWriter.h"

using namespace gaming::client;
using namespace gaming::client::ole;
using gaming::client::movie::MovieControl;
using gaming::client::movie::MovieRuntime;

namespace {

struct RecordingListener : FlashPlayerListener {
    std::vector<std::string> seen;
    void onFSCommand(const std::string& c, const std::string& a) override {
        seen.push_back("fs " + c + "|" + a);
    }
    // Leaves no entry, so the lists that tests compare exactly do not depend on which window has
    // the focus.
    void onFocus() override {}
    void onProgress(int32_t p) override { seen.push_back("progress " + std::to_string(p)); }
    void onReadyStateChange(int32_t s) override { seen.push_back("ready " + std::to_string(s)); }
};

struct RecordingRuntime : MovieRuntime {
    std::vector<std::string> seen;
    bool reportsItsLoad = false;  // as the engine does: it draws the movie over the control's area
    bool reportsLoad() const override { return reportsItsLoad; }
    void movieLoaded(const std::string& path) override { seen.push_back("loaded " + path); }
    void variableSet(const std::string& n, const std::string& v) override {
        seen.push_back("var " + n + "=" + v);
    }
    void movieUnloaded() override { seen.push_back("unloaded"); }
};

template <class Pred>
bool waitFor(Pred pred) {
    // At most 2000 rounds of up to 5 ms, about 10 seconds, and less when the queue is empty. The
    // condition is tried once more at the end, so a change made by the last round still counts.
    for (int i = 0; i < 2000 && !pred(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return pred();
}

struct MovieControlTest : ::testing::Test {
    QTemporaryDir dir;
    std::string moviePath;
    // Outlives the players, which the tests create as locals in their bodies.
    QWidget parent;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();

    void SetUp() override {
        moviePath = dir.filePath("lobby.rcs").toStdString();
        QFile f(QString::fromStdString(moviePath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are enough for the load to succeed and they hold no colour, so the
        // background a test asks for is kept. The file is closed, and so written out, when f goes
        // out of scope.
        f.write("not a real movie");
    }
    // The factories capture locals of the test body by reference. One left installed would use
    // them after they are gone, in the next test that loads a movie.
    void TearDown() override { MovieControl::setRuntimeFactory({}); }

    std::shared_ptr<MovieControl> controlOf(FlashPlayer& p) {
        // Gives null if the site holds some other kind of control.
        return std::dynamic_pointer_cast<MovieControl>(p.getOleControlSite()->getControl());
    }
};

TEST_F(MovieControlTest, IsTheControlBehindTheProgId) {
    EXPECT_TRUE(ControlRegistry::getInstance().isRegistered("ShockwaveFlash.ShockwaveFlash"));
    EXPECT_THROW(ControlRegistry::getInstance().create("No.Such.Control"), OleError);
}

TEST_F(MovieControlTest, LoadingAnExistingMovieStepsTheReadyStateWithProgress) {
    FlashPlayer player(&parent, 0, listener);
    player.loadMovie(0, "file://" + moviePath);
    // Waits for both the state and six entries, because the state alone does not show that the
    // listener has been told everything.
    ASSERT_TRUE(waitFor([&] { return player.getReadyState() == 4 && listener->seen.size() >= 6; }));
    EXPECT_EQ(listener->seen, (std::vector<std::string>{"progress 0", "ready 1", "ready 2", "ready 3",
                                                        "progress 100", "ready 4"}));
    EXPECT_EQ(player.getMovie(), "file://" + moviePath);
    EXPECT_EQ(player.getPercentLoaded(), 100);
}

TEST_F(MovieControlTest, LoadingAMissingMovieFails) {
    FlashPlayer player(&parent, 0, listener);
    EXPECT_THROW(player.loadMovie(0, "file://" + moviePath + ".gone"), OleError);
    // Gives a notification that was queued in spite of the failure the chance to arrive before the
    // list is checked.
    QApplication::processEvents();
    EXPECT_TRUE(listener->seen.empty());
    EXPECT_EQ(player.getReadyState(), 0);
}

TEST_F(MovieControlTest, KeepsPropertiesAndVariablesAndAFixedVersion) {
    FlashPlayer player(&parent, 0, listener);
    EXPECT_TRUE(player.setQuality2("low"));
    EXPECT_EQ(player.getQuality2(), "low");
    EXPECT_TRUE(player.setScaleMode(2));
    EXPECT_EQ(player.getScaleMode(), 2);
    EXPECT_TRUE(player.setMenuEnable(false));
    EXPECT_FALSE(player.getMenuEnable());
    // A text that holds a number is accepted for a numeric property; letters are not.
    auto object = player.getOleObject();
    EXPECT_TRUE(object->setStringProperty(FlashPlayer::DISPID_ALIGNMODE, "3"));
    EXPECT_EQ(player.getAlignMode(), 3);
    EXPECT_FALSE(object->setStringProperty(FlashPlayer::DISPID_ALIGNMODE, "left"));
    // The ready state is read-only.
    EXPECT_FALSE(object->setIntegerProperty(FlashPlayer::DISPID_READYSTATE, 4));
    player.setVariable("m_sInternalState", "-3 40000");
    EXPECT_EQ(player.getVariable("m_sInternalState"), "-3 40000");
    EXPECT_EQ(player.getVariable("unset"), "");
    EXPECT_EQ(player.getFlashVersion(), MovieControl::VERSION);
    EXPECT_EQ(object->getDispID("LoadMovie"), FlashPlayer::DISPID_LOADMOVIE);
    // Names are found whatever their case: "readystate" gives the same id as the ready state
    // property.
    EXPECT_EQ(object->getDispID("readystate"), FlashPlayer::DISPID_READYSTATE);
    EXPECT_THROW(object->getDispID("Explode"), OleError);
    // A method called with the wrong number of arguments is refused.
    EXPECT_FALSE(object->invoke(FlashPlayer::DISPID_GETVARIABLE, {}).has_value());
}

TEST_F(MovieControlTest, AttachedRuntimeLearnsTheMovieAfterReadyAndEveryVariable) {
    auto runtime = std::make_shared<RecordingRuntime>();
    std::string factoryPath;
    MovieControl::setRuntimeFactory([&](std::weak_ptr<MovieControl>, const std::string& path) {
        factoryPath = path;
        return runtime;
    });
    {
        // Lives in an inner block so that it is destroyed before the runtime's log is compared.
        // Its end is what adds "unloaded".
        FlashPlayer player(&parent, 0, listener);
        player.loadMovie(0, "file://" + moviePath);
        // Checked without waiting: the factory is called inside loadMovie, while the runtime hears
        // of the movie only later.
        EXPECT_EQ(factoryPath, moviePath);
        ASSERT_TRUE(waitFor([&] { return !runtime->seen.empty(); }));
        EXPECT_EQ(player.getReadyState(), 4);
        player.setVariable("m_sInternalState", "12 5000");
        // What the runtime raises reaches the listener on the UI thread.
        controlOf(player)->raiseFSCommand("", "game ready complete");
        // The command is empty, so nothing stands between "fs " and the bar in the recorded text.
        ASSERT_TRUE(waitFor([&] { return listener->seen.back() == "fs |game ready complete"; }));
    }
    EXPECT_EQ(runtime->seen,
              (std::vector<std::string>{"loaded " + moviePath, "var m_sInternalState=12 5000", "unloaded"}));
}

TEST_F(MovieControlTest, PlaceholderShowsTheMovieName) {
    FlashPlayer player(&parent, 0, listener);
    player.loadMovie(0, "file://" + moviePath);
    auto* view = player.findChild<movie::MoviePlaceholder*>();
    ASSERT_NE(view, nullptr);
    // The name is the last part of the path, without its directory.
    ASSERT_TRUE(waitFor([&] { return view->getMovieName() == "lobby.rcs"; }));
    EXPECT_TRUE(ClientDisplay::isMovieHost(view));
}

// The area shows the movie's name only where it stands in for the movie for good: no runtime, or
// one that draws nothing. While the engine's view is still on its way (its page not ready yet at
// a quick login), a name there is a file name on the lobby for seconds: the colour alone shows,
// until the engine gives the movie up.
TEST_F(MovieControlTest, TheNameShowsOnlyWhereNothingWillDrawTheMovie) {
    struct Case {
        const char* what;
        bool hasRuntime;
        bool runtimeDraws;
        bool showsName;
    } cases[] = {
        {"no runtime", false, false, true},
        {"a runtime that draws nothing", true, false, true},
        {"the engine, its view on its way", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto runtime = std::make_shared<RecordingRuntime>();
        // Tells the control whether this runtime draws the movie itself, which is what decides
        // between the bare colour and the name.
        runtime->reportsItsLoad = c.runtimeDraws;
        MovieControl::setRuntimeFactory([&](std::weak_ptr<MovieControl>, const std::string&) {
            // A factory that returns null counts as having no runtime.
            return c.hasRuntime ? std::shared_ptr<MovieRuntime>(runtime) : nullptr;
        });
        FlashPlayer player(&parent, 0, listener);
        player.setGeometry(0, 0, 200, 100);
        // The lowest byte is red: 0x203040 is red 0x40, green 0x30 and blue 0x20, the order in
        // which the QColor below lists them.
        player.setBackgroundColor(0x203040);
        player.loadMovie(0, "file://" + moviePath);
        auto* view = player.findChild<movie::MoviePlaceholder*>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(waitFor([&] { return view->getMovieName() == "lobby.rcs"; }));
        EXPECT_EQ(view->showsName(), c.showsName);
        // What a person sees: the colour, and the name's letters in it or not.
        const QImage shown = view->grab().toImage();
        // Compares the middle row of pixels with its leftmost one and stops at the first
        // difference. A plain colour gives no difference, while the letters of a name cross that
        // row and do.
        bool uniform = true;
        for (int x = 0; x < shown.width() && uniform; ++x)
            uniform = shown.pixel(x, shown.height() / 2) == shown.pixel(0, shown.height() / 2);
        EXPECT_EQ(uniform, !c.showsName);
        EXPECT_EQ(view->getBackground(), QColor(0x40, 0x30, 0x20));
        // Only the engine's case has a runtime to give up; in the other two the name is showing
        // already.
        if (!c.runtimeDraws) continue;
        // The engine could not play it after all: the area stands in for it, with its name.
        controlOf(player)->playWithoutRuntime();
        EXPECT_TRUE(waitFor([&] { return view->showsName(); }));
        // The load must still reach its final state, although this runtime never reports anything
        // back.
        EXPECT_TRUE(waitFor([&] { return player.getReadyState() == 4; }));
    }
}

QByteArray swfBytes(const swf::Movie& movie) {
    const std::vector<uint8_t> b = movie.bytes();
    // QByteArray copies the bytes here, which it must, since b is gone when the function returns.
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

// The same movie as a zlib-compressed ("CWS") file.
QByteArray compressed(const QByteArray& fws) {
    // The first 8 bytes hold the signature, version and length and stay uncompressed in a "CWS"
    // file; only what follows is packed.
    QByteArray body = fws.mid(8);
    // This is the largest size the result can have. compress2 replaces it with the real size, and
    // the resize below cuts off the unused end.
    uLongf size = compressBound(static_cast<uLong>(body.size()));
    QByteArray out(static_cast<qsizetype>(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(body.constData()),
              static_cast<uLong>(body.size()), 9);
    out.resize(static_cast<qsizetype>(size));
    QByteArray cws = fws.left(8);
    // Only the first letter changes, from 'F' to 'C'. The length field gives the uncompressed size
    // in both forms, so it remains right.
    cws[0] = 'C';
    return cws + out;
}

TEST(SwfBackgroundTest, ReadsTheColourTheMovieSetsBeforeItsFirstFrame) {
    swf::Movie coloured(800, 600);
    // Read back with red in the lowest byte: 0x14 + 0x21 * 0x100 + 0x3d * 0x10000 = 0x3d2114.
    coloured.setBackground({0x14, 0x21, 0x3d});
    // Another colour in the same frame, so a reader that took the shape's red for the background
    // would be noticed.
    coloured.placeBox({10, 10, 100, 100}, {0xff, 0, 0});
    coloured.showFrame();
    swf::Movie plain(800, 600);
    plain.showFrame();
    // Set only in the second frame: the area has nothing to show in the meantime.
    swf::Movie late(800, 600);
    late.showFrame();
    late.setBackground({1, 2, 3});
    late.showFrame();
    const QByteArray fws = swfBytes(coloured);
    QByteArray lzma = fws;
    // Only the signature says LZMA, the body is left unpacked. The expected answer is no colour,
    // even though the colour tag is there in plain bytes.
    lzma[0] = 'Z';
    // The cut case searches for the two bytes that begin the colour tag: code 9 and length 3 make
    // 9 * 64 + 3 = 0x243, stored low byte first as 43 02. Keeping 3 bytes from there leaves one of
    // the three colour bytes, and a partial colour must not be reported.
    const struct {
        const char* what;
        QByteArray data;
        std::optional<int32_t> colour;
    } cases[] = {
        {"uncompressed", fws, 0x3d2114},
        {"zlib", compressed(fws), 0x3d2114},
        {"no colour", swfBytes(plain), std::nullopt},
        {"colour after the first frame", swfBytes(late), std::nullopt},
        {"lzma", lzma, std::nullopt},
        {"cut inside the colour tag", fws.left(fws.indexOf(QByteArray("\x43\x02", 2)) + 3), std::nullopt},
        {"header only", fws.left(9), std::nullopt},
        {"not a movie", QByteArray("<html>not a movie</html>"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(movie::SwfBackground::of(c.data), c.colour) << c.what;
}

// The panels ask for a black background; until the movie draws, the area shows the movie's own
// colour instead of a black square.
TEST_F(MovieControlTest, PlaceholderShowsTheMoviesOwnColourWhileItLoads) {
    swf::Movie coloured(800, 600);
    coloured.setBackground({0x56, 0x5a, 0x7c});
    coloured.showFrame();
    const QString path = dir.filePath("cashier.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compressed(swfBytes(coloured)));
    // Has to be closed before the load: f lives until the end of the test, and until then some of
    // the data could still be in its buffer.
    f.close();
    MovieControl::setRuntimeFactory([](std::weak_ptr<MovieControl>, const std::string&) { return nullptr; });
    FlashPlayer player(&parent, 0, listener);
    // Asks for black, so the colour found below can only have come from the file.
    player.setBackgroundColor(0);
    player.loadMovie(0, "file://" + path.toStdString());
    auto* view = player.findChild<movie::MoviePlaceholder*>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitFor([&] { return view->getMovieName() == "cashier.dat"; }));
    EXPECT_EQ(view->getBackground(), QColor(0x56, 0x5a, 0x7c));

    // A file that sets no colour keeps the colour the panel asked for.
    FlashPlayer other(&parent, 0, listener);
    // The same black request with a file that holds no colour: this time black must remain.
    other.setBackgroundColor(0);
    other.loadMovie(0, "file://" + moviePath);
    auto* plainView = other.findChild<movie::MoviePlaceholder*>();
    ASSERT_TRUE(waitFor([&] { return plainView->getMovieName() == "lobby.rcs"; }));
    EXPECT_EQ(plainView->getBackground(), QColor(0, 0, 0));
}

// One conversion and its outcome. Where it is refused, expected is an empty Variant, so a failure
// must not leave a partial value behind.
struct ChangeCase {
    Variant from;
    VarType to;
    HResult hr;
    Variant expected;
};

TEST(VariantTest, ChangeTypeFollowsAutomationRules) {
    // The whole text must be a decimal number: "4x", "0x10" and an empty text are mismatches.
    // "3000000000" is a number but exceeds 2147483647, so it is an overflow instead. False becomes
    // the text "0", not "False", and a reference is followed to the value it points to.
    const ChangeCase cases[] = {
        {Variant::fromString("42"), VT_I4, S_OK, Variant::fromInt(42)},
        {Variant::fromString("-7"), VT_I4, S_OK, Variant::fromInt(-7)},
        {Variant::fromString("4x"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::fromString(""), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::fromString("0x10"), VT_I4, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::fromString("3000000000"), VT_I4, DISP_E_OVERFLOW, Variant()},
        {Variant::fromInt(5), VT_BSTR, S_OK, Variant::fromString("5")},
        {Variant::fromBool(false), VT_BSTR, S_OK, Variant::fromString("0")},
        {Variant::fromString("True"), VT_BOOL, S_OK, Variant::fromBool(true)},
        {Variant::fromString("0"), VT_BOOL, S_OK, Variant::fromBool(false)},
        {Variant::fromString("maybe"), VT_BOOL, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::fromInt(2), VT_R4, S_OK, Variant::fromFloat(2.0f)},
        {Variant::fromFloat(2.5f), VT_BSTR, S_OK, Variant::fromString("2.5")},
        {Variant::fromInt(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, Variant()},
        {Variant::byReference(std::make_shared<Variant>(Variant::fromString("9"))), VT_I4, S_OK,
         Variant::fromInt(9)},
    };
    for (const auto& c : cases) {
        // New for each case, so no result from the case before can pass for this one's.
        Variant out;
        EXPECT_EQ(Variant::changeType(c.from, out, 0, c.to), c.hr)
            << c.from.toDebugString() << " -> " << c.to;
        EXPECT_EQ(out, c.expected) << c.from.toDebugString() << " -> " << c.to;
    }
}

}  // namespace

TEST(ExternalRuntimeTest, RunsInItsOwnProcessGroupAndItsEndDoesNotEndTheClient) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The script writes to a ".part" file and renames it when finished, so once this name exists
    // its content is complete.
    const std::string report = dir.filePath("group").toStdString();
    const std::string program = dir.filePath("runtime.sh").toStdString();
    {
        // $$ is the shell's own process id, inside the $( ) as well, and field 5 of its stat file
        // is its process group. Counting fields by spaces works because the program's name
        // contains none.
        QFile script(QString::fromStdString(program));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Notes its pid and process group, then ends at once without reading its input.
        script.write(("#!/bin/sh\necho $$ $(cut -d' ' -f5 /proc/$$/stat) > '" + report + ".part'\nmv '" +
                      report + ".part' '" + report + "'\n")
                         .c_str());
        // Linux refuses to run a file that is still open for writing, so this has to come before
        // the start, as does the permission to execute.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    auto runtime = gaming::client::movie::ExternalMovieRuntime::start(program, {});
    ASSERT_TRUE(runtime);
    QFile group(QString::fromStdString(report));
    // Waits up to 500 * 10 ms = 5 seconds for the script to report.
    for (int i = 0; i < 500 && !group.exists(); ++i) QThread::msleep(10);
    ASSERT_TRUE(group.open(QIODevice::ReadOnly));
    // The line holds two numbers parted by a space. The second still has the line break after it,
    // which is why the comparison trims.
    const QStringList ids = QString::fromUtf8(group.readAll()).split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2);
    // A process leads its group when its id and the group's id are equal. A runtime started in the
    // client's group would show the client's group here.
    EXPECT_EQ(ids[0].trimmed(), ids[1].trimmed()) << "the runtime leads a process group of its own";

    // The runtime has ended: writing to it fails quietly instead of raising SIGPIPE here.
    for (int i = 0; i < 50; ++i) {
        // Repeated for about half a second, because the script may not have quite ended when its
        // report appears; the later writes surely find no reader. An unhandled SIGPIPE would kill
        // the whole test program.
        runtime->variableSet("m_sInternalState", "-3 4000");
        QThread::msleep(10);
    }
    runtime->movieUnloaded();
    // Getting this far is the result: neither the writes nor the unload brought the process down.
    SUCCEED();
}
