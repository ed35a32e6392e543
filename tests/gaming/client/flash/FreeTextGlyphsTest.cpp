// What free text takes for a separator of its text is drawn by the engine: a movie with a row of
// "50" and then a row of "50" and each stand-in, as the movies' device font shows them. A glyph
// the font lacks draws nothing, so such a row ends where "50" does (as the full-width forms did:
// "hi, 50% sure" showed as "hi, 50 sure").
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "gaming/client/flash/MovieText.h"
#include "gaming/client/flashplayer/FlashPlayer.h"
#include "gaming/client/platform/movie/EngineMovieRuntime.h"
#include "gaming/client/platform/movie/EngineTestMovies.h"
#include "gaming/client/platform/movie/MovieVisibility.h"

// The engine's browser side keeps allocations until the process ends, in libraries built
// without the sanitizers; not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

// The same libraries free some objects with a size other than the one they were made with.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace gaming::client {
namespace {

struct Recorder : FlashPlayerListener {
    void onFSCommand(const std::string&, const std::string&) override {}
    void onFocus() override {}
    void onProgress(int32_t) override {}
    void onReadyStateChange(int32_t) override {}
};

template <class Pred>
bool waitFor(Pred pred, int ms) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return pred();
}

constexpr int WIDTH = 300;
constexpr int ROW = 30;
constexpr int INK = 160;  // darker than this (on white) is ink

struct Row {
    std::string label;
    std::string text;
    bool drawn;  // whether the character after "50" must show
};

// The rightmost inked column of a row, -1 for none.
int rightmostInk(const QImage& shot, int row) {
    int right = -1;
    for (int y = row * ROW; y < (row + 1) * ROW && y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < INK) right = std::max(right, x);
    return right;
}

TEST(FreeTextGlyphs, EveryStandInForASeparatorIsDrawnByTheEngine) {
    const std::string engine = std::string(GC_INSTALL_DIR) + "/engine";
    ::setenv("GC_MOVIE_ENGINE", engine.c_str(), 1);
    ::unsetenv("GC_MOVIE_RUNTIME");
    ASSERT_TRUE(movie::EngineMovieRuntime::isInstalled(engine)) << "run scripts/setup-deps";

    std::vector<Row> rows = {{"50 alone", "50", false}};
    for (char separator : std::string(",|#%~")) {
        const std::string s(1, separator);
        rows.push_back({"50" + s + " in a text parted by it", MovieField::freeText("50" + s, s), true});
    }
    rows.push_back({"50% between two \"%\"", MovieField::freeText("50%"), true});
    // The full-width forms free text took before: not in the font.
    rows.push_back({"full-width percent", "50\xEF\xBC\x85", false});
    rows.push_back({"full-width tilde", "50\xEF\xBD\x9E", false});

    const int height = ROW * static_cast<int>(rows.size());
    swf::Movie movie(WIDTH, height, 8, 30);
    movie.setBackground({0xff, 0xff, 0xff});
    for (size_t i = 0; i < rows.size(); ++i)
        movie.placeText(
            {.bounds = {0, static_cast<int>(i) * ROW, WIDTH, ROW}, .text = rows[i].text, .fontSize = 20});
    enginetest::readyFrame(movie, "glyphs", {});

    QTemporaryDir dir;
    const QString path = dir.filePath("glyphs.dat");
    {
        const auto bytes = movie.bytes();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    QWidget window;
    window.resize(WIDTH, height);
    window.show();
    auto player = std::make_unique<FlashPlayer>(&window, 0, std::make_shared<Recorder>());
    player->setGeometry(0, 0, WIDTH, height);
    player->show();
    struct Disposal {
        std::unique_ptr<FlashPlayer>& player;
        ~Disposal() {
            player->dispose();
            (void)player.release();  // disposal deletes it
            QApplication::processEvents();
            ::setenv("GC_MOVIE_ENGINE", "none", 1);
        }
    } disposal{player};
    player->loadMovie(0, "file://" + path.toStdString());

    QWebEngineView* view = nullptr;
    ASSERT_TRUE(waitFor([&] { return (view = player->findChild<QWebEngineView*>()) != nullptr; }, 30000));
    // The movie's picture, once every row shows its "50".
    QImage shot;
    ASSERT_TRUE(waitFor(
        [&] {
            if (view->findChild<movie::MovieCover*>()) return false;
            shot = view->grab().toImage();
            for (size_t i = 0; i < rows.size(); ++i)
                if (rightmostInk(shot, static_cast<int>(i)) < 0) return false;
            return true;
        },
        90000))
        << "the movie's rows did not show";
    if (const char* keep = ::getenv("GC_TEST_SCREENSHOT")) shot.save(keep);

    const int fifty = rightmostInk(shot, 0);
    for (size_t i = 1; i < rows.size(); ++i) {
        const int right = rightmostInk(shot, static_cast<int>(i));
        // A drawn character takes a few columns right of the "50" (a bar, the narrowest, two).
        if (rows[i].drawn)
            EXPECT_GT(right, fifty + 1) << rows[i].label << ": the character after \"50\" was not drawn";
        else
            EXPECT_LE(right, fifty + 1) << rows[i].label << ": drawn after all";
    }
}

}  // namespace
}  // namespace gaming::client
