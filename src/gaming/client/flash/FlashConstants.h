/*
 * Gathers fixed values as static members, so no instance carries any state. The numbers and
 * strings are compile-time constants, while the colours are objects that all including files share
 * through inline. Two members are functions: one computes a bar's panel id, the other asks for a
 * colour at run time. Some values depend on each other or are repeated in other classes without
 * being derived in code, so they have to be changed together.
 */
#pragma once

#include <QColor>
#include <cstdint>

namespace gaming::client {

// Panel ids, movie files, sizes, colours and the delimiters used inside movie
// texts.
class FlashConstants {
public:
    FlashConstants() = default;

    // The fixed panels have negative ids. Bar ids count down from their base as the window id
    // grows: window 10 gives -5 - 10 = -15.
    static constexpr int32_t LOBBY_ID = -1;
    static constexpr int32_t CASHIER_ID = -2;
    static constexpr int32_t LOGIN_ID = -3;
    static constexpr int32_t NOTIFICATION_ID = -4;
    // The bar of window w uses EXTENSION_BAR_ID - w.
    static constexpr int32_t EXTENSION_BAR_ID = -5;
    static constexpr int32_t HAND_HISTORY_ID = -6;

    // The paths below spell this directory out again, so changing it here does not move them.
    static constexpr const char* RESOURCE_DIR = "extension";
    static constexpr const char* LOGIN_MOVIE = "extension/login.dat";
    static constexpr const char* LOBBY_MOVIE = "extension/lobby.rcs";
    static constexpr const char* CASHIER_MOVIE = "extension/cashier.dat";
    static constexpr const char* HAND_HISTORY_MOVIE = "extension/history.dat";
    // ExtensionBarFlashPanel::MOVIE_FILE holds the same path; keep the two equal.
    static constexpr const char* EXTENSION_BAR_MOVIE = "extension/extensionbar.dat";
    static constexpr const char* POKER_MOVIE = "extension/pokergame.dat";
    static constexpr const char* BACKGAMMON_MOVIE = "extension/backgammon.dat";
    static constexpr const char* BLACKJACK_MOVIE = "extension/blackjack.dat";
    static constexpr const char* CARRIBBEAN_MOVIE = "extension/caribbean.dat";
    static constexpr const char* ROULETTE_MOVIE = "extension/roulette.dat";
    static constexpr const char* VIDEO_POKER_MOVIE = "extension/videopoker.dat";
    static constexpr const char* FLASH_VAR = "m_sInternalState";
    // A "," inside a value reads as a field break unless the value comes last, as the name does in
    // the bar's newExtension text.
    static constexpr const char* MSG_FIELD_DELIMITER = ",";
    static constexpr const char* MSG_LIST_SEPERATOR = "|";
    static constexpr const char* MSG_SPACE_DELIMITER = "#";
    static constexpr const char* MSG_STRING_DELIMITER = "%";

    static constexpr int MOVIE_WIDTH = 800;
    static constexpr int MOVIE_HEIGHT = 600;
    // The movie size plus 8 across and 30 down (800 + 8, 600 + 30), written as plain numbers: a
    // new movie size has to be carried over by hand.
    static constexpr int FRAME_WIDTH = 808;
    static constexpr int FRAME_HEIGHT = 630;
    // Half the frame in each direction (808 / 2, 630 / 2), so the smallest frame keeps its
    // proportions.
    static constexpr int MIN_FRAME_WIDTH = 404;
    static constexpr int MIN_FRAME_HEIGHT = 315;
    // Equal to ExtensionBarFlashPanel::BAR_HEIGHT, which is set separately.
    static constexpr int EXTENSION_BAR_HEIGHT = 28;
    static constexpr int CHATBOX_WIDTH = 199;
    static constexpr int CHATBOX_PADDING = 2;
    static constexpr int GAME_CHATBOX_WIDTH = 218;
    static constexpr int GAME_CHATBOX_PADDING = 4;
    static constexpr int ABOUT_WIDTH = 300;
    static constexpr int ABOUT_HEIGHT = 200;
    static constexpr int CONTACT_TABLES_WIDTH = 535;
    static constexpr int CONTACT_TABLES_HEIGHT = 330;
    static constexpr int CREATE_BACKGAMMON_WIDTH = 240;
    static constexpr int CREATE_BACKGAMMON_HEIGHT = 405;
    static constexpr int CREATE_GAME_WIDTH = 280;
    static constexpr int CREATE_GAME_HEIGHT = 455;
    static constexpr int JOINING_WIDTH = 220;
    static constexpr int JOINING_HEIGHT = 100;
    static constexpr int LOBBY_OPTIONS_WIDTH = 440;
    static constexpr int LOBBY_OPTIONS_HEIGHT = 460;
    static constexpr int NOTIFICATION_WIDTH = 320;
    static constexpr int NOTIFICATION_HEIGHT = 240;
    static constexpr int REGISTERING_WIDTH = 270;
    static constexpr int REGISTERING_HEIGHT = 100;
    static constexpr int TABLE_FILTER_WIDTH = 615;
    static constexpr int TABLE_FILTER_HEIGHT = 530;
    static constexpr int TEXT_ENTRY_WIDTH = 320;
    static constexpr int TEXT_ENTRY_HEIGHT = 240;
    static constexpr int TOURNAMENT_DETAILS_WIDTH = 785;
    static constexpr int TOURNAMENT_DETAILS_HEIGHT = 515;
    static constexpr int UPDATE_MGR_WIDTH = 420;
    static constexpr int UPDATE_MGR_HEIGHT = 142;

    // Colours are plain values here, so they need neither a display nor
    // disposal; PLAY_GAMES follows the style's dark grey.
    static inline const QColor STANDARD_BACKGROUND{194, 185, 155};
    static inline const QColor STANDARD_FOREGROUND{51, 51, 51};
    static inline const QColor TOURNAMENT_DETAILS_BACKGROUND{156, 148, 125};
    static inline const QColor COLOR_BLUE{0, 0, 255};
    static inline const QColor COLOR_RED{255, 0, 0};
    static inline const QColor COLOR_PRETTY_BROWN{189, 173, 148};
    // A function because the palette belongs to the running application: a static colour would be
    // set before that exists and would miss later palette changes.
    static QColor PLAY_GAMES();
    static inline const QColor COLOR_WHITE{255, 255, 255};
    static inline const QColor COLOR_LARGECHAT_DEFAULT{250, 250, 250};
    static inline const QColor COLOR_LARGECHAT_FOREGROUND_DEFAULT{0, 0, 0};
    // Same value as the large chat's foreground but independent of it: changing one leaves the
    // other.
    static inline const QColor COLOR_BLACK{0, 0, 0};

    // The id of the extension-bar panel of window windowId.
    static constexpr int64_t extensionBarId(int64_t windowId) { return EXTENSION_BAR_ID - windowId; }
};

}  // namespace gaming::client
