/*
 * Names the image files and player tags that ImageMgr loads, and holds the tables that tie a tag
 * number to its files and its language text. The tag number is the index into each table, so one
 * number leads to the small image, the large image and the description key. File names and keys
 * are compile-time constants, while the descriptions are fetched at run time through LanguageMgr
 * and then kept. A new tag needs a number, a higher NUM_TAG_IMAGES and an entry at the same place
 * in all three tables.
 */
#pragma once

#include <array>
#include <optional>
#include <string>

namespace gaming::client {

// The names of the client's images and the player tags.
class ImageConstants {
public:
    // The members are all static, so no object is needed; deleting the constructor turns an
    // attempt to create one into a compile error.
    ImageConstants() = delete;

    // Files of the installation (relative to the installation directory), so
    // that each installation can carry its own icons and logo.
    static constexpr const char* CLIENT_IMAGE_32X32 = "./extension/ICO32.rcs";
    // ImageMgr hands this path to QFile unchanged, and QFile resolves it from the process's
    // current directory. That must be the installation directory when the images load.
    static constexpr const char* CLIENT_IMAGE_16X16 = "./extension/ICO16.rcs";
    static constexpr const char* CLIENT_IMAGE_LOGO = "./extension/LG.rcs";

    // Entries of the image archive.
    static constexpr const char* PASSWORD_IMAGE_FILENAME = "lock.gif";
    // A bare entry name: ImageMgr::archivePath puts :/images/ in front, so this one is read from
    // :/images/sticky.gif.
    static constexpr const char* STICKY_IMAGE = "sticky.gif";
    static constexpr const char* WAITING_IMAGE = "waiting.png";
    static constexpr const char* PLAYING_IMAGE = "blueChip.gif";
    static constexpr const char* ONLINE_IMAGE = "greenDot.jpg";
    static constexpr const char* OFFLINE_IMAGE = "redDot.jpg";
    static constexpr const char* SOUND_ON_IMAGE = "soundOn.png";
    static constexpr const char* SOUND_MUTE_IMAGE = "soundOff.png";
    static constexpr const char* LOBBY_IMAGE16 = "rounded16.png";
    static constexpr const char* LOBBY_IMAGE32 = "rounded32.png";
    static constexpr const char* NEW_WINDOW_IMAGE16 = "tiled16.png";
    static constexpr const char* NEW_WINDOW_IMAGE32 = "tiled32.png";
    static constexpr const char* GRID_IMAGE_16 = "frame16.png";
    static constexpr const char* GRID_IMAGE_32 = "frame32.png";
    // ImageMgr keeps this image and the next under other names, SINGLE_IMAGE16 and SINGLE_IMAGE32.
    static constexpr const char* WINDOW_IMAGE_16 = "square16.png";
    static constexpr const char* WINDOW_IMAGE_32 = "square32.png";
    static constexpr const char* SUBMIT_CHAT = "enter.png";
    // ImageMgr stores this image as MAXIMIZE_CHAT and the two after it as RESTORE_CHAT and
    // RESTORE_CHAT_LAYOUT.
    static constexpr const char* MAXIMIZE_IMAGE = "max.png";
    static constexpr const char* RESTORE_IMAGE = "restore.png";
    static constexpr const char* RESTORE_LAYOUT_IMAGE = "chat.png";

    // Player tags: number = index into the tag records.
    static constexpr int NUM_TAG_IMAGES = 12;
    // The numbers run from 0 without gaps, since ImageMgr loads the tags by counting up to
    // NUM_TAG_IMAGES and uses the count as the index. Changing a number means moving its entries
    // in all three tables too.
    static constexpr int TAG_BUDDY = 0;
    static constexpr int TAG_SHARK = 1;
    static constexpr int TAG_CROSS = 2;
    static constexpr int TAG_CROWN = 3;
    static constexpr int TAG_GLASSES = 4;
    static constexpr int TAG_GOLDFISH = 5;
    static constexpr int TAG_GREEN_CHIP = 6;
    static constexpr int TAG_ORANGE_CHIP = 7;
    static constexpr int TAG_RED_CHIP = 8;
    static constexpr int TAG_MUPPET = 9;
    static constexpr int TAG_TICK = 10;
    static constexpr int TAG_YELLOW_CHIP = 11;

    // The small and large names do not follow one pattern: person.png goes with buddyLarge.png, so
    // a large name cannot be built from the small one.
    static constexpr const char* TAG_BUDDY_FILE = "person.png";
    static constexpr const char* TAG_BUDDY_FILE_LARGE = "buddyLarge.png";
    static constexpr const char* TAG_SHARK_FILE = "shark.png";
    static constexpr const char* TAG_SHARK_FILE_LARGE = "sharkLarge.png";
    static constexpr const char* TAG_CROSS_FILE = "cross.png";
    static constexpr const char* TAG_CROSS_FILE_LARGE = "crossLarge.png";
    static constexpr const char* TAG_CROWN_FILE = "crown.png";
    static constexpr const char* TAG_CROWN_FILE_LARGE = "crownLarge.png";
    static constexpr const char* TAG_GLASSES_FILE = "glasses.png";
    static constexpr const char* TAG_GLASSES_FILE_LARGE = "glassesLarge.png";
    static constexpr const char* TAG_GOLDFISH_FILE = "fish.png";
    static constexpr const char* TAG_GOLDFISH_FILE_LARGE = "fishLarge.png";
    static constexpr const char* TAG_GREEN_CHIP_FILE = "greenChip.png";
    static constexpr const char* TAG_GREEN_CHIP_FILE_LARGE = "greenChipLarge.png";
    static constexpr const char* TAG_ORANGE_CHIP_FILE = "orangeChip.png";
    static constexpr const char* TAG_ORANGE_CHIP_FILE_LARGE = "orangeChipLarge.png";
    static constexpr const char* TAG_RED_CHIP_FILE = "redChip.png";
    static constexpr const char* TAG_RED_CHIP_FILE_LARGE = "redChipLarge.png";
    static constexpr const char* TAG_MUPPET_FILE = "muppet.png";
    static constexpr const char* TAG_MUPPET_FILE_LARGE = "muppetLarge.png";
    static constexpr const char* TAG_TICK_FILE = "tick.png";
    static constexpr const char* TAG_TICK_FILE_LARGE = "tickLarge.png";
    static constexpr const char* TAG_YELLOW_CHIP_FILE = "yellowChip.png";
    static constexpr const char* TAG_YELLOW_CHIP_FILE_LARGE = "yellowChipLarge.png";

    // The keys are texts, not numbers: LanguageMgr looks for an exact match, so the leading zeros
    // count and 177 would not find 00177.
    static constexpr const char* TAG_BUDDY_DESCRIPTION_KEY = "00177";
    static constexpr const char* TAG_SHARK_DESCRIPTION_KEY = "00175";
    static constexpr const char* TAG_CROSS_DESCRIPTION_KEY = "00185";
    static constexpr const char* TAG_CROWN_DESCRIPTION_KEY = "00186";
    static constexpr const char* TAG_GLASSES_DESCRIPTION_KEY = "00187";
    // The keys do not rise with the tag number: tag 4 has 00187, tag 5 has 00176 and tag 6 has
    // 00188. They have to be listed in a table and cannot be calculated.
    static constexpr const char* TAG_GOLDFISH_DESCRIPTION_KEY = "00176";
    static constexpr const char* TAG_GREEN_CHIP_DESCRIPTION_KEY = "00188";
    static constexpr const char* TAG_ORANGE_CHIP_DESCRIPTION_KEY = "00189";
    static constexpr const char* TAG_RED_CHIP_DESCRIPTION_KEY = "00190";
    static constexpr const char* TAG_MUPPET_DESCRIPTION_KEY = "00191";
    static constexpr const char* TAG_TICK_DESCRIPTION_KEY = "00192";
    static constexpr const char* TAG_YELLOW_CHIP_DESCRIPTION_KEY = "00193";

    // The tag descriptions: language texts looked up once, at first use;
    // none when the language file lacks the text.
    static const std::optional<std::string>& TAG_BUDDY_DESCRIPTION() { return tagDescription(TAG_BUDDY); }
    // Returns a reference into the static array behind tagDescription, so callers share one copy
    // of the text.
    static const std::optional<std::string>& TAG_SHARK_DESCRIPTION() { return tagDescription(TAG_SHARK); }
    static const std::optional<std::string>& TAG_CROSS_DESCRIPTION() { return tagDescription(TAG_CROSS); }
    static const std::optional<std::string>& TAG_CROWN_DESCRIPTION() { return tagDescription(TAG_CROWN); }
    static const std::optional<std::string>& TAG_GLASSES_DESCRIPTION() { return tagDescription(TAG_GLASSES); }
    static const std::optional<std::string>& TAG_GOLDFISH_DESCRIPTION() {
        return tagDescription(TAG_GOLDFISH);
    }
    static const std::optional<std::string>& TAG_GREEN_CHIP_DESCRIPTION() {
        return tagDescription(TAG_GREEN_CHIP);
    }
    static const std::optional<std::string>& TAG_ORANGE_CHIP_DESCRIPTION() {
        return tagDescription(TAG_ORANGE_CHIP);
    }
    static const std::optional<std::string>& TAG_RED_CHIP_DESCRIPTION() {
        return tagDescription(TAG_RED_CHIP);
    }
    static const std::optional<std::string>& TAG_MUPPET_DESCRIPTION() { return tagDescription(TAG_MUPPET); }
    static const std::optional<std::string>& TAG_TICK_DESCRIPTION() { return tagDescription(TAG_TICK); }
    static const std::optional<std::string>& TAG_YELLOW_CHIP_DESCRIPTION() {
        return tagDescription(TAG_YELLOW_CHIP);
    }

    // By tag number.
    static constexpr std::array<const char*, NUM_TAG_IMAGES> TAG_FILES = {
        TAG_BUDDY_FILE,    TAG_SHARK_FILE,    TAG_CROSS_FILE,      TAG_CROWN_FILE,
        TAG_GLASSES_FILE,  TAG_GOLDFISH_FILE, TAG_GREEN_CHIP_FILE, TAG_ORANGE_CHIP_FILE,
        TAG_RED_CHIP_FILE, TAG_MUPPET_FILE,   TAG_TICK_FILE,       TAG_YELLOW_CHIP_FILE};
    // Must keep the order of the tag numbers. A missing entry would still compile, because
    // std::array fills the rest with null pointers, and ImageMgr would then build a std::string
    // from null, which is undefined.
    static constexpr std::array<const char*, NUM_TAG_IMAGES> TAG_FILES_LARGE = {
        TAG_BUDDY_FILE_LARGE,      TAG_SHARK_FILE_LARGE,       TAG_CROSS_FILE_LARGE,
        TAG_CROWN_FILE_LARGE,      TAG_GLASSES_FILE_LARGE,     TAG_GOLDFISH_FILE_LARGE,
        TAG_GREEN_CHIP_FILE_LARGE, TAG_ORANGE_CHIP_FILE_LARGE, TAG_RED_CHIP_FILE_LARGE,
        TAG_MUPPET_FILE_LARGE,     TAG_TICK_FILE_LARGE,        TAG_YELLOW_CHIP_FILE_LARGE};
    // Index 5 gives 00176 here, and fish.png and fishLarge.png in the two file tables, all three
    // for TAG_GOLDFISH.
    static constexpr std::array<const char*, NUM_TAG_IMAGES> TAG_DESCRIPTION_KEYS = {
        TAG_BUDDY_DESCRIPTION_KEY,      TAG_SHARK_DESCRIPTION_KEY,       TAG_CROSS_DESCRIPTION_KEY,
        TAG_CROWN_DESCRIPTION_KEY,      TAG_GLASSES_DESCRIPTION_KEY,     TAG_GOLDFISH_DESCRIPTION_KEY,
        TAG_GREEN_CHIP_DESCRIPTION_KEY, TAG_ORANGE_CHIP_DESCRIPTION_KEY, TAG_RED_CHIP_DESCRIPTION_KEY,
        TAG_MUPPET_DESCRIPTION_KEY,     TAG_TICK_DESCRIPTION_KEY,        TAG_YELLOW_CHIP_DESCRIPTION_KEY};
    // The description of a tag number; none outside 0 to 11.
    static const std::optional<std::string>& tagDescription(int tag);
};

}  // namespace gaming::client
