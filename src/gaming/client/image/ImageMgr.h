#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gaming/client/image/ImageConstants.h"
#include "gaming/client/lobby/contact/TagData.h"

namespace gaming::client {

class ClientDisplay;

// The images that the client's own windows, menus and lists show, loaded
// once on the UI thread before any window exists and kept in named fields
// until shut-down. Archive images come from the compiled image archive; the
// client icons and the logo are files of the installation.
//
// An image is held by shared pointer: the named fields, the tag records and
// the registry's list share it; dispose() releases every image in place, so
// the fields then hold null pixmaps.
class ImageMgr {
public:
    using Image = std::shared_ptr<QPixmap>;

    static inline Image CLIENT_IMAGE_16X16;
    static inline Image CLIENT_IMAGE_32X32;
    // [0] the 32 x 32 icon, [1] the 16 x 16 icon; empty where loading failed.
    static inline std::array<Image, 2> CLIENT_IMAGE_ARRAY;
    static inline Image PASSWORD_ICON;
    static inline Image STICKY_ICON;
    static inline Image WAITING_ICON;
    static inline Image PLAYING_ICON;
    static inline Image ONLINE_ICON;
    static inline Image OFFLINE_ICON;
    static inline Image SOUND_ON_ICON;
    static inline Image SOUND_MUTE_ICON;
    static inline Image LOGO_ICON;
    static inline Image LOBBY_IMAGE16;
    static inline Image LOBBY_IMAGE32;
    static inline Image NEW_WINDOW_IMAGE16;
    static inline Image NEW_WINDOW_IMAGE32;
    static inline Image GRID_IMAGE16;
    static inline Image GRID_IMAGE32;
    static inline Image SINGLE_IMAGE16;
    static inline Image SINGLE_IMAGE32;
    static inline Image SUBMIT_CHAT;
    static inline Image MAXIMIZE_CHAT;
    static inline Image RESTORE_CHAT;
    static inline Image RESTORE_CHAT_LAYOUT;
    // Index = tag number.
    static inline std::array<TagData, ImageConstants::NUM_TAG_IMAGES> TAG_IMAGES;

    // Sets the registry up on `display` and loads every image (UI thread).
    // A null display fails with std::invalid_argument("Required Display
    // argument not found"); a second call does nothing. An image that cannot
    // be made ends loading with a ResourceException naming it (images loaded
    // before stay; the registry stays set up).
    static void init(ClientDisplay* display);
    // The registry; null before init.
    static ImageMgr* getInstance();
    // Disposes every image and forgets the registry, so that init loads again
    // (shut-down, tests).
    static void reset();

    // The client icons, 32 x 32 first, for windows.
    const std::array<Image, 2>& getClientImages() const { return CLIENT_IMAGE_ARRAY; }
    // Both client icons in one icon (the system picks the size).
    QIcon getClientIcon() const;

    // The record / small image of a tag; null outside 0 to 11.
    const TagData* getTagData(int tag) const;
    Image getTagIcon(int tag) const;
    const std::array<TagData, ImageConstants::NUM_TAG_IMAGES>& getTagIcons() const { return TAG_IMAGES; }

    // A new image from the archive entry / the file at `path`, decoded by
    // content whatever the name's extension (PNG, GIF, JPEG, BMP, ICO; the
    // first image of several). Added to the registry's list. Throws
    // ResourceException naming the entry or path.
    Image loadImage(const std::string& name);
    Image loadExternalImage(const std::string& path);

    // Releases every image made by the registry, in load order.
    void dispose();

    ClientDisplay* getDisplay() const { return display; }

    // The archive path of an entry: ":/images/<name>".
    static std::string archivePath(const std::string& name);

private:
    explicit ImageMgr(ClientDisplay* display) : display(display) {}
    void loadImages();
    void loadTagIcons(ClientDisplay* display);
    Image make(const std::string& source, const std::string& name);

    static void clearFields();

    std::vector<Image> images;
    ClientDisplay* display;
};

}  // namespace gaming::client
