/*
 * Loads the client's images, turns them into pixmaps and publishes them through static fields,
 * with one registry object that remembers each pixmap it made. init creates the registry under a
 * lock and then loads; every load passes through make, which reads, decodes, converts and records
 * the image. reset undoes this: it detaches the registry, empties its pixmaps, deletes it and
 * clears the fields, after which init can load again.
 */
#include "gaming/client/image/ImageMgr.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <stdexcept>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/framework/ResourceException.h"
#include "resource/ImageResource.h"

namespace gaming::client {

namespace {

std::mutex& registryLock() {
    static std::mutex m;
    return m;
}

ImageMgr*& instanceSlot() {
    static ImageMgr* instance = nullptr;
    return instance;
}

void disposeAtExit() {
    ImageMgr::reset();
}

}  // namespace

void ImageMgr::init(ClientDisplay* display) {
    if (!display) throw std::invalid_argument("Required Display argument not found");
    ImageMgr* mgr;
    {
        std::lock_guard lock(registryLock());
        // A second caller returns at once, perhaps while the first is still loading, because the
        // images are loaded after the lock is released.
        if (instanceSlot()) return;
        ImageResource::registerArchive();
        mgr = new ImageMgr(display);
        instanceSlot() = mgr;
        // Pixmaps must be released while the application object still exists.
        static bool hooked = false;
        // The flag outlives reset, so repeated init and reset calls register the exit routine just
        // once. Without an application object the hook is left to a later init that creates a
        // registry.
        if (!hooked && QCoreApplication::instance()) {
            qAddPostRoutine(disposeAtExit);
            hooked = true;
        }
    }
    mgr->loadImages();
}

ImageMgr* ImageMgr::getInstance() {
    std::lock_guard lock(registryLock());
    return instanceSlot();
}

void ImageMgr::reset() {
    ImageMgr* mgr;
    {
        std::lock_guard lock(registryLock());
        mgr = instanceSlot();
        // Emptying the slot under the lock means that two callers of reset cannot both delete the
        // same registry.
        instanceSlot() = nullptr;
    }
    if (mgr) {
        // Has to come before the delete: destroying the list would only give up its share of each
        // pixmap, and other holders would keep the pixels alive.
        mgr->dispose();
        delete mgr;
    }
    clearFields();
}

void ImageMgr::clearFields() {
    for (Image* f : {&CLIENT_IMAGE_16X16, &CLIENT_IMAGE_32X32, &PASSWORD_ICON,      &STICKY_ICON,
                     &WAITING_ICON,       &PLAYING_ICON,       &ONLINE_ICON,        &OFFLINE_ICON,
                     &SOUND_ON_ICON,      &SOUND_MUTE_ICON,    &LOGO_ICON,          &LOBBY_IMAGE16,
                     &LOBBY_IMAGE32,      &NEW_WINDOW_IMAGE16, &NEW_WINDOW_IMAGE32, &GRID_IMAGE16,
                     &GRID_IMAGE32,       &SINGLE_IMAGE16,     &SINGLE_IMAGE32,     &SUBMIT_CHAT,
                     &MAXIMIZE_CHAT,      &RESTORE_CHAT,       &RESTORE_CHAT_LAYOUT})
        f->reset();
    CLIENT_IMAGE_ARRAY = {};
    TAG_IMAGES = {};
}

std::string ImageMgr::archivePath(const std::string& name) {
    return ":/images/" + name;
}

ImageMgr::Image ImageMgr::make(const std::string& source, const std::string& name) {
    try {
        QFile file(QString::fromStdString(source));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(source + ": " + file.errorString().toStdString());
        // QBuffer reads from this array without a copy, so the array must live until decoding
        // ends.
        QByteArray bytes = file.readAll();
        // Decoded by content: a file named ".rcs" may hold any known format.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        QImage decoded = reader.read();
        if (decoded.isNull())
            throw std::runtime_error(source + ": cannot decode image: " + reader.errorString().toStdString());
        auto image = std::make_shared<QPixmap>(QPixmap::fromImage(decoded));
        if (image->isNull()) throw std::runtime_error(source + ": cannot make a display image");
        // Added only once the pixmap is usable, so a failed load leaves no entry for dispose.
        images.push_back(image);
        return image;
    } catch (...) {
        // Failures in the steps above all end up here, so callers meet one exception type, built
        // from the short name and the original exception.
        throw ResourceException(name, std::current_exception());
    }
}

ImageMgr::Image ImageMgr::loadImage(const std::string& name) {
    return make(archivePath(name), name);
}

ImageMgr::Image ImageMgr::loadExternalImage(const std::string& path) {
    return make(path, path);
}

void ImageMgr::loadImages() {
    using C = ImageConstants;
    PASSWORD_ICON = loadImage(C::PASSWORD_IMAGE_FILENAME);
    STICKY_ICON = loadImage(C::STICKY_IMAGE);
    WAITING_ICON = loadImage(C::WAITING_IMAGE);
    PLAYING_ICON = loadImage(C::PLAYING_IMAGE);
    ONLINE_ICON = loadImage(C::ONLINE_IMAGE);
    OFFLINE_ICON = loadImage(C::OFFLINE_IMAGE);
    SOUND_ON_ICON = loadImage(C::SOUND_ON_IMAGE);
    SOUND_MUTE_ICON = loadImage(C::SOUND_MUTE_IMAGE);
    LOGO_ICON = loadExternalImage(C::CLIENT_IMAGE_LOGO);
    LOBBY_IMAGE16 = loadImage(C::LOBBY_IMAGE16);
    LOBBY_IMAGE32 = loadImage(C::LOBBY_IMAGE32);
    NEW_WINDOW_IMAGE16 = loadImage(C::NEW_WINDOW_IMAGE16);
    NEW_WINDOW_IMAGE32 = loadImage(C::NEW_WINDOW_IMAGE32);
    GRID_IMAGE16 = loadImage(C::GRID_IMAGE_16);
    GRID_IMAGE32 = loadImage(C::GRID_IMAGE_32);
    SINGLE_IMAGE16 = loadImage(C::WINDOW_IMAGE_16);
    SINGLE_IMAGE32 = loadImage(C::WINDOW_IMAGE_32);
    SUBMIT_CHAT = loadImage(C::SUBMIT_CHAT);
    MAXIMIZE_CHAT = loadImage(C::MAXIMIZE_IMAGE);
    RESTORE_CHAT = loadImage(C::RESTORE_IMAGE);
    RESTORE_CHAT_LAYOUT = loadImage(C::RESTORE_LAYOUT_IMAGE);
    CLIENT_IMAGE_ARRAY = {};
    CLIENT_IMAGE_32X32 = loadExternalImage(C::CLIENT_IMAGE_32X32);
    // Each slot is filled right after its load, so if the 16 x 16 file fails, the 32 x 32 icon is
    // already in place.
    CLIENT_IMAGE_ARRAY[0] = CLIENT_IMAGE_32X32;
    CLIENT_IMAGE_16X16 = loadExternalImage(C::CLIENT_IMAGE_16X16);
    CLIENT_IMAGE_ARRAY[1] = CLIENT_IMAGE_16X16;
    loadTagIcons(display);
}

void ImageMgr::loadTagIcons(ClientDisplay*) {
    for (int tag = 0; tag < ImageConstants::NUM_TAG_IMAGES; ++tag) {
        Image small = loadImage(ImageConstants::TAG_FILES[tag]);
        Image large = loadImage(ImageConstants::TAG_FILES_LARGE[tag]);
        // Reached only when both sizes have loaded, so a failure leaves the tag's record as it
        // was.
        TAG_IMAGES[tag] = TagData(tag, ImageConstants::tagDescription(tag), small, large);
    }
}

QIcon ImageMgr::getClientIcon() const {
    QIcon icon;
    // A slot is empty after a failed load and holds a null pixmap after dispose; both are skipped,
    // so the icon can come out empty.
    for (const Image& i : CLIENT_IMAGE_ARRAY)
        if (i && !i->isNull()) icon.addPixmap(*i);
    return icon;
}

const TagData* ImageMgr::getTagData(int tag) const {
    if (tag < 0 || tag >= ImageConstants::NUM_TAG_IMAGES) return nullptr;
    return &TAG_IMAGES[tag];
}

ImageMgr::Image ImageMgr::getTagIcon(int tag) const {
    const TagData* data = getTagData(tag);
    return data ? data->getTagIcon() : nullptr;
}

void ImageMgr::dispose() {
    for (const Image& image : images) {
        try {
            // Assigning through the pointer empties the shared pixmap itself, so its other holders
            // see a null pixmap while their pointers stay valid.
            if (image) *image = QPixmap();
        } catch (...) {
            LogMgr::writeToLog(std::current_exception());
        }
    }
    images.clear();
}

}  // namespace gaming::client
