#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/notification/NotificationResponseListener.h"
#include "gaming/client/window/ClientWindow.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSlider;
class QTabWidget;
class QToolButton;
class QWidget;

namespace gaming::client {

class ClientOptionsData;
class GameClient;
class LobbyOptionsData;
class TagOptionsData;
class User;

// The modal options dialog: sound, accolades, news and log-in; contact tags
// and privacy; table behaviour and hand-history keeping; the lobby list
// filters; where game windows open; movie quality and animations. Every
// control starts from the stored options; OK stores them and tells the open
// windows and panels through the event bus. Each control's object name is
// its field name. UI thread only.
class LobbyOptionsWindow : public ClientWindow,
                           public NotificationResponseListener,
                           public std::enable_shared_from_this<LobbyOptionsWindow> {
public:
    static constexpr int TAB_GENERAL = 0;
    static constexpr int TAB_CONTACTS = 1;
    static constexpr int TAB_GAME = 2;
    static constexpr int TAB_GAMELIST = 3;
    static constexpr int TAB_WINDOW = 4;
    static constexpr int TAB_PERFORMANCE = 5;
    static constexpr int TAB_COUNT = 6;

    // Wide enough for every tab's name in one row.
    static constexpr int WIDTH = 480;
    static constexpr int HEIGHT = 460;
    static constexpr int DEFAULT_BUTTON_OK_X = 145;
    static constexpr int DEFAULT_BUTTON_OK_Y = 370;
    static constexpr int DEFAULT_BUTTON_OK_WIDTH = 80;
    static constexpr int DEFAULT_BUTTON_OK_HEIGHT = 20;
    static constexpr int DEFAULT_BUTTON_CANCEL_X = 245;
    static constexpr int DEFAULT_BUTTON_CANCEL_Y = 370;
    static constexpr int DEFAULT_BUTTON_CANCEL_WIDTH = 80;
    static constexpr int DEFAULT_BUTTON_CANCEL_HEIGHT = 20;
    // The keep-days choices: always, delete at once, then 1 to 30 days.
    static constexpr int MAX_KEEP_DAYS = 30;
    static constexpr const char* CALLBACK_DELETE_HISTORY = "deleteHistory";

    // Builds and opens the dialog over the lobby window on `tab` (the lobby's
    // and the contact list's entry point). The dialog keeps itself alive
    // until it is closed; the returned pointer is for callers that want to
    // follow it.
    static std::shared_ptr<LobbyOptionsWindow> display(GameClient& client, int tab);

    // Builds the whole dialog, not shown. `parentShell` may be null.
    LobbyOptionsWindow(GameClient& client, QWidget* parentShell);
    ~LobbyOptionsWindow() override;
    LobbyOptionsWindow(const LobbyOptionsWindow&) = delete;
    LobbyOptionsWindow& operator=(const LobbyOptionsWindow&) = delete;

    // Selects the tab when it exists, shows the dialog and tells the lobby
    // window it is active.
    void open(int tab);
    void setSelectedTab(int tab);
    int getSelectedTab() const;
    // Restores the lobby movie's volume to the stored one and closes.
    void cancel();
    void dispose();
    bool isDisposed() const;
    QDialog* getShell() const { return shell.data(); }

    // Copies every control into the option records, stores them and raises
    // the option events; closes the dialog whatever happened. Either every
    // option is applied and stored, or none is.
    void saveOptions();

    void calculateHandHistorySize();
    // The player's stored hand histories: the running writer's, else a reader of the same files.
    std::shared_ptr<class PlayerHistoryMgr> storedHandHistories() const;
    void buttonPressed(NotificationResponseListenerData& response) override;
    // Asks before deleting every stored hand history.
    void confirmDeleteHistory();
    QMenu* getTagSelectionMenu(QToolButton* item);
    static bool isChanged(bool a, bool b) { return a != b; }
    void tableItemDoubleClicked(int32_t, const std::shared_ptr<TableKeyData>&) override {}  // it has no grid

    // The keep-days combo's entry for a stored value and the value an entry
    // stores: -1 always (entry 0), 0 at once (entry 1), d days (entry d + 1).
    // A stored value above the longest choice shows the longest choice.
    static int keepDaysIndex(int32_t days);
    static int32_t keepDaysOf(int index);
    // Movie quality: "low" 0, "medium" 1, anything else 2; and back.
    static int qualityIndex(const std::string& quality);
    static std::string qualityOf(int index);

protected:
    // Writes the options to the user data and, when the choice changed, the
    // log-in settings. A failure here undoes the whole save.
    virtual void storeOptions(const ClientOptionsData& options, std::optional<bool> autoLoginChanged);

private:
    // Every value the dialog edits, taken from the records or from the controls.
    struct TagChoice {
        std::optional<std::string> text;
        int32_t index = -1;
        bool notify = false;
    };
    struct Choices {
        bool hideAllStars = false, showUserStars = false, autoLogin = false, showGameNews = false;
        int32_t gameVolume = 0, lobbyVolume = 0;
        bool gameMute = false, lobbyMute = false;
        bool hideMyGames = false, showMyGameToContacts = false, notifyContactLogin = false;
        std::vector<TagChoice> tags;
        bool showPlayMoney = false, showFullTables = false, showEndedStatus = false;
        bool autoBlind = false, dontAskAutoPost = false, autoMuck = false, supportSlowPC = false;
        bool useColorCards = false, showToolTips = false, showTickerNews = false, showHandDescription = false;
        bool showChatBubbles = false, showPlayerChat = false, showDealerChat = false;
        bool dontPromptOnLeave = false, storeHandHistory = false;
        int32_t handHistoryKeepDays = 0;
        int32_t windowMode = 0, layoutMode = 0;
        bool bringToFront = false;
        std::string movieQuality;
    };
    struct Records;

    static Choices readRecords(const Records& records);
    static void applyRecords(const Choices& choices, const Records& records);
    Choices readControls(const Choices& stored) const;
    void raiseEvents(const Choices& before, const Choices& after, const Records& records);

    void build();
    QWidget* buildGeneralTab();
    QWidget* buildContactsTab();
    QWidget* buildGameTab();
    QWidget* buildGameListTab();
    QWidget* buildWindowTab();
    QWidget* buildPerformanceTab();
    void addButtons(QWidget* tab, bool defaultCancel);
    void sendToLobbyMovie(const std::string& text);
    void setMuteImage(QToolButton* button, bool on);
    void setLayoutEnabled(bool enabled);
    void setTagItem(QToolButton* item, int tagIndex);

    GameClient& gameClient;
    std::shared_ptr<LobbyOptionsData> savedLobbyOptions;
    QPointer<QDialog> shell;
    QTabWidget* tabFolder = nullptr;
    QToolButton* lobbyMute = nullptr;
    QToolButton* gameMute = nullptr;
    QSlider* gameVolume = nullptr;
    QSlider* lobbyVolume = nullptr;
    QCheckBox* showMyAccolades = nullptr;
    QCheckBox* hideAllAccolades = nullptr;
    QCheckBox* showLobbyGameNews = nullptr;
    QCheckBox* autoLogin = nullptr;
    QRadioButton* lobbyWindow = nullptr;
    QRadioButton* newWindow = nullptr;
    QRadioButton* grid = nullptr;
    QRadioButton* single = nullptr;
    QToolButton* singleImage = nullptr;
    QToolButton* gridImage = nullptr;
    QCheckBox* bringToFront = nullptr;
    QCheckBox* hideMyGames = nullptr;
    QCheckBox* notifyContactLogin = nullptr;
    QCheckBox* showMyContacts = nullptr;
    QSlider* quality = nullptr;
    QCheckBox* performanceAnimations = nullptr;
    std::vector<QToolButton*> tagImages;
    std::vector<QLineEdit*> tagTexts;
    std::vector<QCheckBox*> tagNotifyButtons;
    QCheckBox* hidePlayMoney = nullptr;
    QCheckBox* hideFullGames = nullptr;
    QCheckBox* hideFinishedTournaments = nullptr;
    QCheckBox* autoMuck = nullptr;
    QCheckBox* autoPost = nullptr;
    QCheckBox* fourColourDeck = nullptr;
    QCheckBox* showToolTips = nullptr;
    QCheckBox* dontAskAutoPost = nullptr;
    QCheckBox* showNews = nullptr;
    QCheckBox* hideHandDescriptions = nullptr;
    QCheckBox* showSpeechBubbles = nullptr;
    QCheckBox* showPlayerChat = nullptr;
    QCheckBox* showDealerChat = nullptr;
    QCheckBox* dontPromptOnLeave = nullptr;
    QCheckBox* storeHandHistory = nullptr;
    QComboBox* handHistoryKeepDays = nullptr;
    QLabel* handHistorySize = nullptr;
    int lobbyVolumePosition = -1;
    int gameVolumePosition = -1;
    bool disposed = false;
    // Held while the dialog is open, so that it lives as long as its shell.
    std::shared_ptr<LobbyOptionsWindow> self;
};

}  // namespace gaming::client
