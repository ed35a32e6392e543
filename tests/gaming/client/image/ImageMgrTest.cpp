/*
 * Runs ImageMgr against a temporary copy of the installed files and checks what it loads, how it
 * reports a bad file and what is left afterwards. The images sit in static fields shared by the
 * whole process, and the installed files are found relative to the working directory. Each test
 * therefore creates an Installation before calling init, which gives it clean fields and its own
 * files to spoil.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/ResourceException.h"
#include "gaming/client/image/ImageMgr.h"

using namespace gaming::client;
namespace fs = std::filesystem;

namespace {

// A throw-away installation directory holding the installed icon files and
// language file, made the working directory for the test.
class Installation {
public:
    // The reset comes last and is needed because init does nothing when a registry is already set
    // up; images from an earlier test would otherwise stay in place.
    Installation() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/image_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Without the recursive option this copies the files directly inside the directory, not
        // its subdirectories.
        fs::copy(fs::path(GC_INSTALL_DIR) / "extension", dir_ / "extension");
        fs::copy_file(fs::path(GC_INSTALL_DIR) / "language.dat", dir_ / "language.dat");
        old_ = fs::current_path();
        fs::current_path(dir_);
        ImageMgr::reset();
    }
    // Returns to the old working directory before deleting the temporary one, so the process is
    // not left in a removed directory.
    ~Installation() {
        ImageMgr::reset();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void remove(const std::string& rel) { fs::remove(dir_ / rel); }
    // The stream is a temporary, so the file is closed when the statement ends and init sees the
    // full content. Empty bytes leave an empty file.
    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << bytes;
    }
    void copy(const std::string& from, const std::string& to) {
        // The targets already exist, and copy_file would throw without the overwrite option.
        fs::copy_file(dir_ / from, dir_ / to, fs::copy_options::overwrite_existing);
    }

private:
    fs::path dir_, old_;
};

ClientDisplay* display() {
    return ClientDisplay::getDefault();
}

}  // namespace

TEST(ImageMgrTest, LoadsEveryImageAndTagFromArchiveAndInstallation) {
    Installation inst;
    ImageMgr::init(display());
    ImageMgr* mgr = ImageMgr::getInstance();
    ASSERT_NE(mgr, nullptr);

    for (const auto& image :
         {ImageMgr::PASSWORD_ICON,      ImageMgr::STICKY_ICON,     ImageMgr::WAITING_ICON,
          ImageMgr::PLAYING_ICON,       ImageMgr::ONLINE_ICON,     ImageMgr::OFFLINE_ICON,
          ImageMgr::SOUND_ON_ICON,      ImageMgr::SOUND_MUTE_ICON, ImageMgr::LOGO_ICON,
          ImageMgr::LOBBY_IMAGE16,      ImageMgr::LOBBY_IMAGE32,   ImageMgr::NEW_WINDOW_IMAGE16,
          ImageMgr::NEW_WINDOW_IMAGE32, ImageMgr::GRID_IMAGE16,    ImageMgr::GRID_IMAGE32,
          ImageMgr::SINGLE_IMAGE16,     ImageMgr::SINGLE_IMAGE32,  ImageMgr::SUBMIT_CHAT,
          ImageMgr::MAXIMIZE_CHAT,      ImageMgr::RESTORE_CHAT,    ImageMgr::RESTORE_CHAT_LAYOUT}) {
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->isNull());
    }
    // The array holds the large icon first: index 0 is 32 x 32, index 1 is 16 x 16.
    EXPECT_EQ(ImageMgr::CLIENT_IMAGE_ARRAY[0]->size(), QSize(32, 32));
    EXPECT_EQ(ImageMgr::CLIENT_IMAGE_ARRAY[1]->size(), QSize(16, 16));
    EXPECT_FALSE(mgr->getClientIcon().isNull());

    for (int tag = 0; tag < ImageConstants::NUM_TAG_IMAGES; ++tag) {
        const TagData* data = mgr->getTagData(tag);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->getTagIndex(), tag);
        EXPECT_TRUE(data->getTagDescription().has_value()) << tag;
        EXPECT_EQ(data->getTagIcon()->size(), QSize(16, 16));
        EXPECT_EQ(data->getLargeIcon()->size(), QSize(32, 32));
    }
    EXPECT_EQ(*mgr->getTagData(ImageConstants::TAG_SHARK)->getTagDescription(), "Shark");
    // Indexes outside the tag range, above or below, give null instead of throwing.
    EXPECT_EQ(mgr->getTagIcon(12), nullptr);
    EXPECT_EQ(mgr->getTagIcon(-1), nullptr);
    EXPECT_EQ(mgr->getTagData(12), nullptr);

    // A second init loads nothing again.
    auto before = ImageMgr::PASSWORD_ICON;
    ImageMgr::init(display());
    EXPECT_EQ(ImageMgr::getInstance(), mgr);
    EXPECT_EQ(ImageMgr::PASSWORD_ICON, before);

    // Disposal releases the images the fields hold.
    mgr->dispose();
    // The local copy still points to the image, so this shows that disposal empties the image
    // itself and does not merely clear the field.
    EXPECT_TRUE(before->isNull());
    EXPECT_TRUE(ImageMgr::CLIENT_IMAGE_16X16->isNull());
}

TEST(ImageMgrTest, FaultyInstallationFilesEndLoadingNamingTheFile) {
    struct Case {
        const char* what;
        std::function<void(Installation&)> spoil;
        const char* resource;
        bool icon32Loaded;
        bool logoLoaded;
    };
    // The flags follow the loading order of logo, 32 x 32 icon, 16 x 16 icon. A fault in ICO16.rcs
    // leaves both earlier images loaded, one in ICO32.rcs leaves only the logo, and one in LG.rcs
    // leaves neither.
    const std::vector<Case> cases = {
        {"missing 16 x 16 icon", [](Installation& i) { i.remove("extension/ICO16.rcs"); },
         "./extension/ICO16.rcs", true, true},
        {"corrupt 32 x 32 icon", [](Installation& i) { i.write("extension/ICO32.rcs", "\0\0\1\0garbage"); },
         "./extension/ICO32.rcs", false, true},
        {"empty logo", [](Installation& i) { i.write("extension/LG.rcs", ""); }, "./extension/LG.rcs", false,
         false},
        {"PNG header with a cut-off body",
         [](Installation& i) { i.write("extension/ICO16.rcs", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0"); },
         "./extension/ICO16.rcs", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case keeps one case's damage out of the next.
        Installation inst;
        c.spoil(inst);
        try {
            ImageMgr::init(display());
            FAIL() << "init succeeded";
        } catch (const ResourceException& e) {
            ASSERT_TRUE(e.getResource().has_value());
            EXPECT_EQ(*e.getResource(), c.resource);
            EXPECT_TRUE(e.getNestedException());
        }
        // The registry stays set up; what loaded before stays, what follows is empty.
        EXPECT_NE(ImageMgr::getInstance(), nullptr);
        ASSERT_TRUE(ImageMgr::PASSWORD_ICON);
        EXPECT_EQ(static_cast<bool>(ImageMgr::LOGO_ICON), c.logoLoaded);
        EXPECT_EQ(static_cast<bool>(ImageMgr::CLIENT_IMAGE_ARRAY[0]), c.icon32Loaded);
        // Empty in every case, since the 16 x 16 icon either fails itself or comes after the file
        // that does; the tag icons follow later still.
        EXPECT_FALSE(ImageMgr::CLIENT_IMAGE_ARRAY[1]);
        EXPECT_FALSE(ImageMgr::TAG_IMAGES[0].getTagIcon());
    }
}

TEST(ImageMgrTest, AnyKnownFormatBehindAnyNameIsAccepted) {
    Installation inst;
    // The logo is shipped as a PNG; give the icons a PNG and a JPEG body too.
    inst.copy("extension/LG.rcs", "extension/ICO32.rcs");
    QImage jpeg(16, 16, QImage::Format_RGB32);
    jpeg.fill(Qt::red);
    // The format is named explicitly because the suffix .rcs does not tell Qt which one to write.
    // The relative path lands in the temporary installation.
    ASSERT_TRUE(jpeg.save("extension/ICO16.rcs", "JPG"));
    ImageMgr::init(display());
    // 160 x 48 is the size of the logo copied over the icon, so images keep their own size and are
    // not scaled to 32 x 32.
    EXPECT_EQ(ImageMgr::CLIENT_IMAGE_32X32->size(), QSize(160, 48));
    EXPECT_EQ(ImageMgr::CLIENT_IMAGE_16X16->size(), QSize(16, 16));
}

TEST(ImageMgrTest, MissingArchiveEntryAndNullDisplay) {
    Installation inst;
    // A null display is refused before a registry exists, and the refusal does not stop the valid
    // init below.
    EXPECT_THROW(ImageMgr::init(nullptr), std::invalid_argument);
    EXPECT_EQ(ImageMgr::getInstance(), nullptr);
    ImageMgr::init(display());
    try {
        ImageMgr::getInstance()->loadImage("nothere.png");
        FAIL();
    } catch (const ResourceException& e) {
        // An archive entry is reported by its bare name, unlike installed files, which carry their
        // ./extension/ path.
        EXPECT_EQ(e.getResource(), "nothere.png");
    }
}
