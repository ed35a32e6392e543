/*
 * Shows the options dialog, six tabs filled from the client options, the lobby options and the
 * user, and writes the choices back on OK. Lobby volume, lobby mute and the deletion of hand
 * histories act at once; other choices stay in the controls until then. Saving takes one Choices
 * from the records and one from the controls, applies and stores the second, and raises events for
 * the differences; if that fails the first is applied again. From open until the shell reports
 * that it finished, the window holds a shared pointer to itself, so callers need not keep it.
 */
#include "gaming/client/lobby/options/LobbyOptionsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QValidator>
#include <exception>
#include <utility>

#include "gaming/client/GameClient.h"
#include "gaming/client/authentication/Casino.h"
#include "gaming/client/authentication/User.h"
#include "gaming/client/event/ClientEventMgr.h"
#include "gaming/client/event/ClientEventType.h"
#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/flash/MovieText.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/handhistory/PlayerHistoryMgr.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/GameListOptionsEventData.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/lobby/LobbyWindow.h"
#include "gaming/client/lobby/contact/TagOptionsData.h"
#include "gaming/client/lobby/options/ClientOptionsData.h"
#include "gaming/client/lobby/options/LobbyOptionsData.h"
#include "gaming/client/lobby/options/SupportSlowPCEventData.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"
#include "gaming/client/window/MenuText.h"
#include "gaming/client/window/WindowMgr.h"

namespace gaming::client {

namespace {

// Turns stored tag texts into shown ones and back: "_" to blank when the contacts page is built,
// blank to "_" in readControls. The text comes by value, so the caller's string is untouched.
std::string replaced(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

// A missing or empty picture leaves the button's present icon in place instead of clearing it.
void setImage(QToolButton* button, const std::shared_ptr<QPixmap>& image) {
    if (image && !image->isNull()) button->setIcon(QIcon(*image));
}

// Refuses any edit that would put "_" into a tag text: the stored text uses
// it in place of blanks.
class NoUnderscoreValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Invalid, not Intermediate, makes the line edit refuse the keystroke or paste at once. An
    // underscore let through would come back as a blank the next time the dialog opens.
    State validate(QString& input, int&) const override { return input.contains('_') ? Invalid : Acceptable; }
};

// Returns the widget with its own type, so that creating, naming and assigning fit in one
// expression.
template <class W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The tick is set before the caller can connect a handler, so filling the dialog runs no toggled
// slots.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, int x, int y, int w, bool on) {
    auto* box = named(new QCheckBox(text, parent), name);
    box->setGeometry(x, y, w, 20);
    box->setChecked(on);
    return box;
}

// Positions of widgets placed in the box count from the box's corner, not from the tab's.
QGroupBox* group(QWidget* parent, std::string_view key, int x, int y, int w, int h) {
    auto* box = new QGroupBox(LobbyUi::text(key), parent);
    box->setGeometry(x, y, w, h);
    return box;
}

// Without the automatic fill the background colour of the palette would not be painted. The label
// inherits the white text colour from the panel and sits inside a margin: a panel of 395 by 35
// holds a label of 385 by 30.
QWidget* notePanel(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(x, y, w, h);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, FlashConstants::TOURNAMENT_DETAILS_BACKGROUND);
    palette.setColor(QPalette::WindowText, FlashConstants::COLOR_WHITE);
    panel->setPalette(palette);
    auto* label = new QLabel(text, panel);
    label->setWordWrap(true);
    label->setGeometry(5, 2, w - 10, h - 5);
    return panel;
}

// Takes the data by value and moves it into the event. For a shared pointer this means that
// listeners get the live record, not a copy of it.
void raiseEvent(int32_t type, auto data, int64_t target) {
    ClientEventMgr::createNewEvent(type, std::move(data), target);
}

// The lobby window's id on the event bus: the lobby's news switch goes to it alone.
constexpr int64_t LOBBY_LISTENER_ID = -1;

}  // namespace

// The records one save works on.
struct LobbyOptionsWindow::Records {
    // The shared pointers keep the records alive for the whole save, even if the client replaces
    // its own meanwhile. Options and lobby must be set before readRecords or applyRecords is
    // called; tags and user may be null, which both methods test.
    std::shared_ptr<ClientOptionsData> options;
    std::shared_ptr<LobbyOptionsData> lobby;
    std::shared_ptr<LobbyOptionsData::TagList> tags;
    std::shared_ptr<User> user;
};

// ---- Building ----

std::shared_ptr<LobbyOptionsWindow> LobbyOptionsWindow::display(GameClient& client, int tab) {
    // Without a lobby window the dialog has no parent. Opening is a separate step after
    // make_shared because open calls shared_from_this, which needs an owning shared pointer and so
    // cannot run in the constructor.
    std::shared_ptr<LobbyWindow> lobby = client.getLobby();
    auto window = std::make_shared<LobbyOptionsWindow>(client, lobby ? lobby->getShell() : nullptr);
    window->open(tab);
    return window;
}

// The controls start from the client's lobby record, or from a new one with defaults when there is
// none, so the page builders can use savedLobbyOptions without a test. build comes last because it
// reads that record.
LobbyOptionsWindow::LobbyOptionsWindow(GameClient& client, QWidget* parentShell)
    : ClientWindow(client.getDisplay(), parentShell), gameClient(client) {
    std::shared_ptr<ClientOptionsData> options = gameClient.getOptionsData();
    savedLobbyOptions = options ? options->getLobbyOptions() : nullptr;
    if (!savedLobbyOptions) savedLobbyOptions = std::make_shared<LobbyOptionsData>();
    lobbyVolumePosition = savedLobbyOptions->getLobbyVolume();
    build();
}

LobbyOptionsWindow::~LobbyOptionsWindow() {
    // Never deleted here: this may run inside one of the shell's own signals.
    if (shell) {
        // Hidden first, because deleteLater waits for the event loop and the dialog would stay in
        // sight until then.
        shell->hide();
        shell->deleteLater();
    }
}

// Creates the shell, then the pages. The connections use the shell or one of its widgets as
// context object, so Qt drops them when the shell is deleted.
void LobbyOptionsWindow::build() {
    shell = new QDialog(getParentShell(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    shell->setObjectName("lobbyOptionsWindow");
    // Blocks input to the client's other windows while the dialog is open.
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(QString::fromStdString(Casino::getRoomName() + " ") + LobbyUi::text("00442"));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(WIDTH, HEIGHT);
    // Centres the dialog over the parent: a parent 200 pixels wider puts it 100 to the right of
    // the parent's left edge, and a narrower one gives a negative offset.
    if (QWidget* parent = getParentShell()) {
        const QRect r = parent->geometry();
        shell->move(r.left() + (r.width() - WIDTH) / 2, r.top() + (r.height() - HEIGHT) / 2);
    }
    DialogFrame::useStandardColours(shell);
    // The close box closes without saving and without restoring the volume.
    QObject::connect(shell.data(), &QDialog::finished, shell.data(), [this](int) {
        // Set before the self reference goes, so that isDisposed already answers true to other
        // holders of the window while the shell still waits for its deletion.
        disposed = true;
        if (shell) shell->deleteLater();
        self.reset();  // may destroy this object: nothing follows
    });

    tabFolder = named(new QTabWidget(shell), "tabFolder");
    tabFolder->setGeometry(0, 0, WIDTH, HEIGHT);
    // Every tab in sight: scroll arrows hid the last ones past the dialog's edge.
    tabFolder->setUsesScrollButtons(false);
    // The order here is the order of the tabs and so the meaning of the index given to display and
    // open. TAB_WINDOW has to match the place of buildWindowTab, so a tab put in before it means
    // changing that constant too.
    const std::pair<QWidget* (LobbyOptionsWindow::*)(), std::string_view> tabs[] = {
        {&LobbyOptionsWindow::buildGeneralTab, "00444"}, {&LobbyOptionsWindow::buildContactsTab, "00458"},
        {&LobbyOptionsWindow::buildGameTab, "00253"},    {&LobbyOptionsWindow::buildGameListTab, "00473"},
        {&LobbyOptionsWindow::buildWindowTab, "00476"},  {&LobbyOptionsWindow::buildPerformanceTab, "00477"}};
    for (const auto& [builder, key] : tabs) {
        // The builders make their page without a parent; addTab hands it to the tab widget, which
        // then owns it.
        QWidget* tab = (this->*builder)();
        addButtons(tab, builder == &LobbyOptionsWindow::buildGeneralTab);
        // The pages carry the dialog's own colours, not the style's.
        tab->setAutoFillBackground(true);
        tab->setPalette(shell->palette());
        tabFolder->addTab(tab, LobbyUi::text(key));
    }
}

// Each page gets its own pair of buttons in the same place, and any OK saves the choices of all
// six pages, not just the page in sight.
void LobbyOptionsWindow::addButtons(QWidget* tab, bool defaultCancel) {
    auto* ok = new QPushButton(LobbyUi::text("00137"), tab);
    ok->setObjectName("ok");
    ok->setGeometry(DEFAULT_BUTTON_OK_X, DEFAULT_BUTTON_OK_Y, DEFAULT_BUTTON_OK_WIDTH,
                    DEFAULT_BUTTON_OK_HEIGHT);
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let OK become
    // the default button on gaining focus.
    ok->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, shell.data(), [this] { saveOptions(); });
    auto* cancelButton = new QPushButton(LobbyUi::text("00138"), tab);
    cancelButton->setObjectName("cancel");
    cancelButton->setGeometry(DEFAULT_BUTTON_CANCEL_X, DEFAULT_BUTTON_CANCEL_Y, DEFAULT_BUTTON_CANCEL_WIDTH,
                              DEFAULT_BUTTON_CANCEL_HEIGHT);
    cancelButton->setAutoDefault(false);
    QObject::connect(cancelButton, &QPushButton::clicked, shell.data(), [this] { cancel(); });
    // Passed as true for the general page alone, so that Enter there closes without saving.
    if (defaultCancel) {
        cancelButton->setDefault(true);
        cancelButton->setFocus();
    }
}

// A missing options record or user leaves the boxes that depend on it unticked. The lobby values
// come from savedLobbyOptions, which the constructor has made sure of.
QWidget* LobbyOptionsWindow::buildGeneralTab() {
    std::shared_ptr<ClientOptionsData> options = gameClient.getOptionsData();
    // std::as_const picks the const getUser, since the page just reads from the user.
    std::shared_ptr<const User> user = std::as_const(gameClient).getUser();
    auto* tab = new QWidget;
    QGroupBox* sound = group(tab, "00478", 10, 10, 415, 130);
    (new QLabel(LobbyUi::text("00479"), sound))->setGeometry(10, 20, 200, 20);
    lobbyVolume = named(new QSlider(Qt::Horizontal, sound), "lobbyVolume");
    lobbyVolume->setGeometry(35, 30, 180, 35);
    // The range must be set before the value, as the slider limits what it is given: a stored 250
    // shows as 100, and OK then saves 100.
    lobbyVolume->setRange(0, 100);
    lobbyVolume->setSingleStep(5);
    lobbyVolume->setPageStep(5);
    lobbyVolume->setValue(savedLobbyOptions->getLobbyVolume());
    lobbyVolume->setCursor(Qt::PointingHandCursor);
    // Sent when the handle is let go, so a drag gives the movie one message instead of a stream.
    // Steps made with the keys do not emit this signal, but they are saved, as readControls asks
    // the slider for its value.
    QObject::connect(lobbyVolume, &QSlider::sliderReleased, shell.data(), [this] {
        lobbyVolumePosition = lobbyVolume->value();
        sendToLobbyMovie(
            MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "adjustVolume").number(lobbyVolumePosition));
    });
    lobbyMute = named(new QToolButton(sound), "lobbyMute");
    lobbyMute->setCheckable(true);
    lobbyMute->setGeometry(10, 40, 25, 25);
    lobbyMute->setToolTip(LobbyUi::text("00480"));
    lobbyMute->setChecked(savedLobbyOptions->getLobbyMute());
    setMuteImage(lobbyMute, lobbyMute->isChecked());
    // Connected after setChecked above, so opening the dialog sends no mute to the lobby movie. A
    // click by the player mutes it at once, before OK.
    QObject::connect(lobbyMute, &QToolButton::toggled, shell.data(), [this](bool on) {
        setMuteImage(lobbyMute, on);
        if (auto lobby = gameClient.getLobby())
            if (auto panel = lobby->getLobbyFlashPanel()) panel->mute(on);
    });
    (new QLabel(LobbyUi::text("00481"), sound))->setGeometry(10, 70, 200, 20);
    gameVolume = named(new QSlider(Qt::Horizontal, sound), "gameVolume");
    gameVolume->setGeometry(35, 80, 180, 35);
    gameVolume->setRange(0, 100);
    gameVolume->setSingleStep(5);
    gameVolume->setPageStep(5);
    gameVolume->setValue(savedLobbyOptions->getGameVolume());
    gameVolume->setCursor(Qt::PointingHandCursor);
    gameVolumePosition = gameVolume->value();
    // Unlike the lobby slider, this one tells no movie while the dialog is open; the position is
    // just noted.
    QObject::connect(gameVolume, &QSlider::sliderReleased, shell.data(),
                     [this] { gameVolumePosition = gameVolume->value(); });
    gameMute = named(new QToolButton(sound), "gameMute");
    gameMute->setCheckable(true);
    gameMute->setGeometry(10, 90, 25, 25);
    gameMute->setToolTip(LobbyUi::text("00480"));
    gameMute->setChecked(savedLobbyOptions->getGameMute());
    setMuteImage(gameMute, gameMute->isChecked());
    QObject::connect(gameMute, &QToolButton::toggled, shell.data(),
                     [this](bool on) { setMuteImage(gameMute, on); });

    QGroupBox* accolades = group(tab, "00482", 10, 150, 415, 85);
    showMyAccolades = checkBox(accolades, "showMyAccolades", LobbyUi::text("00483"), 10, 20, 180,
                               savedLobbyOptions->showUserStars());
    hideAllAccolades = checkBox(accolades, "hideAllAccolades", LobbyUi::text("00484"), 210, 20, 180,
                                savedLobbyOptions->hideAllStars());
    notePanel(accolades, LobbyUi::text("00519") + ": " + LobbyUi::text("00485"), 10, 45, 395, 35);

    QGroupBox* news = group(tab, "00441", 10, 245, 415, 112);
    // The two news boxes belong to different records: this one to the lobby options, the ticker
    // box below to the client options. On saving, each raises its own event.
    showLobbyGameNews = checkBox(news, "showLobbyGameNews", LobbyUi::text("00486"), 10, 20, 200,
                                 savedLobbyOptions->showGameNews());
    showNews = checkBox(news, "showNews", LobbyUi::text("00498"), 10, 40, 200,
                        options && options->isShowTickerNews());
    autoLogin = checkBox(news, "autoLogin", LobbyUi::text("00487"), 10, 60, 200, user && user->isAutoLogin());
    dontPromptOnLeave = checkBox(news, "dontPromptOnLeave", LobbyUi::text("00503"), 10, 80, 200,
                                 options && options->isDontPromptOnLeave());
    return tab;
}

// Fills tagImages, tagTexts and tagNotifyButtons in step, one entry for each place in the tag
// list. A null tag gets a row as well, because readControls matches rows to tags by index. Without
// a list there are no rows.
QWidget* LobbyOptionsWindow::buildContactsTab() {
    auto* tab = new QWidget;
    QGroupBox* tags = group(tab, "00488", 10, 10, 415, 260);
    (new QLabel(LobbyUi::text("00727"), tags))->setGeometry(20, 20, 60, 20);
    (new QLabel(LobbyUi::text("00728"), tags))->setGeometry(100, 20, 80, 20);
    (new QLabel(LobbyUi::text("00729"), tags))->setGeometry(285, 20, 120, 20);
    const bool notifyOn = savedLobbyOptions->notifyContactLogin();
    std::shared_ptr<LobbyOptionsData::TagList> list = savedLobbyOptions->getTagOptions();
    if (list) {
        for (size_t i = 0; i < list->size(); ++i) {
            const std::shared_ptr<TagOptionsData>& tag = (*list)[i];
            // Rows are 30 pixels apart: the third tag, i = 2, has top 60 and its picture at y 105.
            const int top = 30 * static_cast<int>(i);
            auto* item = new QToolButton(tags);
            item->setObjectName(QString("tagImage%1").arg(i));
            item->setGeometry(20, 45 + top, 80, 27);
            item->setAutoRaise(true);
            // A plain click opens the picture menu; there is no separate arrow to hit.
            item->setPopupMode(QToolButton::InstantPopup);
            // A missing tag is marked with picture number -1.
            setTagItem(item, tag ? tag->getTagIndex() : -1);
            item->setMenu(getTagSelectionMenu(item));
            tagImages.push_back(item);

            auto* text = new QLineEdit(tags);
            text->setObjectName(QString("tagText%1").arg(i));
            text->setGeometry(105, 47 + top, 170, 20);
            text->setText(
                QString::fromStdString(replaced(tag ? tag->getTagText().value_or("") : "", '_', ' ')));
            text->setValidator(new NoUnderscoreValidator(text));
            tagTexts.push_back(text);

            auto* notify = new QCheckBox(tags);
            notify->setObjectName(QString("tagNotify%1").arg(i));
            notify->setGeometry(320, 45 + top, 20, 20);
            notify->setChecked(tag && tag->notifyWhenOnline());
            // Just disabled, not cleared: the ticks stay and are saved even while the general
            // log-in notice is off.
            notify->setEnabled(notifyOn);
            tagNotifyButtons.push_back(notify);
        }
    }
    QGroupBox* privacy = group(tab, "00489", 10, 280, 415, 80);
    hideMyGames = checkBox(privacy, "hideMyGames", LobbyUi::text("00490"), 10, 20, 300,
                           savedLobbyOptions->hideMyGames());
    notifyContactLogin =
        checkBox(privacy, "notifyContactLogin", LobbyUi::text("00719"), 10, 45, 300, notifyOn);
    // Keeps the rule applied at building time, that the notify boxes can be used while the general
    // notice is on, as the player switches it.
    QObject::connect(notifyContactLogin, &QCheckBox::toggled, shell.data(), [this](bool on) {
        for (QCheckBox* box : tagNotifyButtons) box->setEnabled(on);
    });
    showMyContacts = checkBox(privacy, "showMyContacts", LobbyUi::text("00491"), 10, 70, 300,
                              savedLobbyOptions->showMyGameToContacts());
    // Disabled and hidden, but still needed: readControls reads the box, so it carries the stored
    // value unchanged through a save.
    showMyContacts->setEnabled(false);
    showMyContacts->setVisible(false);
    return tab;
}

// Called when the row is built and again for each menu choice. The button itself holds the choice,
// in its "tagIndex" property, from which readControls takes it.
void LobbyOptionsWindow::setTagItem(QToolButton* item, int tagIndex) {
    // Set before the picture is looked up and whether or not one is found, so a stored number
    // without a picture survives a save.
    item->setProperty("tagIndex", tagIndex);
    ImageMgr* images = ImageMgr::getInstance();
    const TagData* data = images ? images->getTagData(tagIndex) : nullptr;
    if (data) {
        setImage(item, data->getLargeIcon());
        item->setToolTip(QString::fromStdString(data->getTagDescription().value_or("")));
    }
}

// The menu belongs to the button and is deleted with it. Without an image manager it stays empty.
QMenu* LobbyOptionsWindow::getTagSelectionMenu(QToolButton* item) {
    auto* menu = new QMenu(item);
    ImageMgr* images = ImageMgr::getInstance();
    for (int index = 0; images && index < static_cast<int>(ImageMgr::TAG_IMAGES.size()); ++index) {
        const TagData* data = images->getTagData(index);
        // Gaps are skipped, so the place in the menu can differ from the picture number; this is
        // why each action works with the index and not with its position.
        if (!data) continue;
        QAction* action = menu->addAction(MenuText::label(data->getTagDescription().value_or("")));
        if (data->getLargeIcon() && !data->getLargeIcon()->isNull())
            action->setIcon(QIcon(*data->getLargeIcon()));
        action->setData(index);
        // Nothing is stored until OK.
        QObject::connect(action, &QAction::triggered, item, [this, item, index] { setTagItem(item, index); });
    }
    return menu;
}

QWidget* LobbyOptionsWindow::buildGameTab() {
    std::shared_ptr<ClientOptionsData> o = gameClient.getOptionsData();
    // Reads a flag through a member function pointer and gives false when there is no options
    // record. A box showing the opposite of its flag, such as hideHandDescriptions, is then
    // ticked.
    auto get = [&o](bool (ClientOptionsData::*read)() const) { return o && (o.get()->*read)(); };
    auto* tab = new QWidget;
    QGroupBox* table = group(tab, "00492", 10, 10, 415, 230);
    autoMuck =
        checkBox(table, "autoMuck", LobbyUi::text("00493"), 10, 20, 190, get(&ClientOptionsData::isAutoMuck));
    autoPost = checkBox(table, "autoPost", LobbyUi::text("00494"), 210, 20, 190,
                        get(&ClientOptionsData::isAutoBlind));
    dontAskAutoPost = checkBox(table, "dontAskAutoPost", LobbyUi::text("00856"), 10, 45, 190,
                               get(&ClientOptionsData::isDontAskAutoPost));
    fourColourDeck = checkBox(table, "fourColourDeck", "4 " + LobbyUi::text("00495"), 210, 45, 190,
                              get(&ClientOptionsData::isUseColorCards));
    showToolTips = checkBox(table, "showToolTips", LobbyUi::text("00497"), 10, 70, 190,
                            get(&ClientOptionsData::isShowToolTips));
    hideHandDescriptions = checkBox(table, "hideHandDescriptions", LobbyUi::text("00499"), 210, 70, 190,
                                    !get(&ClientOptionsData::isShowHandDescription));
    showSpeechBubbles = checkBox(table, "showSpeechBubbles", LobbyUi::text("00500"), 10, 95, 190,
                                 get(&ClientOptionsData::showChatBubbles));
    showDealerChat = checkBox(table, "showDealerChat", LobbyUi::text("00501"), 210, 95, 190,
                              get(&ClientOptionsData::isShowDealerChatMessages));
    showPlayerChat = checkBox(table, "showPlayerChat", LobbyUi::text("00502"), 10, 120, 190,
                              get(&ClientOptionsData::isShowPlayerChatMessages));
    notePanel(table, LobbyUi::text("00519") + ": " + LobbyUi::text("00485"), 10, 150, 395, 35);

    QGroupBox* history = group(tab, "00792", 10, 245, 415, 115);
    const bool storing = get(&ClientOptionsData::isStoreHandHistory);
    storeHandHistory = checkBox(history, "storeHandHistory", LobbyUi::text("00793"), 10, 20, 150, storing);
    handHistoryKeepDays = named(new QComboBox(history), "handHistoryKeepDays");
    handHistoryKeepDays->setGeometry(165, 20, 100, 18);
    // The order of the entries is fixed by keepDaysIndex and keepDaysOf: entry 0 stands for -1,
    // entry 1 for 0 days, and n days are at entry n + 1, so 7 days are at entry 8. One day has its
    // own line because its unit text differs from the one for more days.
    handHistoryKeepDays->addItem(LobbyUi::text("00798"));
    handHistoryKeepDays->addItem(LobbyUi::text("00799"));
    handHistoryKeepDays->addItem(LobbyUi::text("00800") + " 1 " + LobbyUi::text("00801"));
    for (int n = 2; n <= MAX_KEEP_DAYS; ++n)
        handHistoryKeepDays->addItem(LobbyUi::text("00800") + " " + QString::number(n) + " " +
                                     LobbyUi::text("00802"));
    // Falls back to 7 days without a record, the same as the default in ClientOptionsData.
    handHistoryKeepDays->setCurrentIndex(keepDaysIndex(o ? o->getHandHistoryKeepDays() : 7));
    handHistoryKeepDays->setEnabled(storing);
    // The period has no use while histories are not stored. Its selection is kept when disabled
    // and is still saved.
    QObject::connect(storeHandHistory, &QCheckBox::toggled, handHistoryKeepDays, &QWidget::setEnabled);
    auto* recalculate = named(new QPushButton(LobbyUi::text("00794"), history), "calculateSize");
    recalculate->setGeometry(10, 52, 75, 20);
    QObject::connect(recalculate, &QPushButton::clicked, shell.data(),
                     [this] { calculateHandHistorySize(); });
    // Starts with a fixed text in place of the size: the size is worked out on request or after a
    // deletion, not on opening the dialog.
    handHistorySize =
        named(new QLabel(LobbyUi::text("00803") + " " + LobbyUi::text("00804"), history), "handHistorySize");
    handHistorySize->setGeometry(90, 56, 200, 15);
    auto* remove = named(new QPushButton(LobbyUi::text("00805"), history), "deleteHistory");
    remove->setGeometry(275, 20, 130, 20);
    // Asks first; the deletion itself happens in buttonPressed when the answer arrives.
    QObject::connect(remove, &QPushButton::clicked, shell.data(), [this] { confirmDeleteHistory(); });
    return tab;
}

// The boxes say "hide" while the record holds "show", so the values are turned round here and
// turned back in readControls. Both places have to change together.
QWidget* LobbyOptionsWindow::buildGameListTab() {
    std::shared_ptr<ClientOptionsData> o = gameClient.getOptionsData();
    auto* tab = new QWidget;
    QGroupBox* lists = group(tab, "00512", 10, 10, 415, 100);
    hidePlayMoney =
        checkBox(lists, "hidePlayMoney", LobbyUi::text("00513"), 10, 20, 300, o && !o->showPlayMoney());
    // The box is hidden where there is no real money, but it keeps its stored state, so saving
    // does not alter the option.
    hidePlayMoney->setVisible(Casino::isRealMoney());
    hideFullGames =
        checkBox(lists, "hideFullGames", LobbyUi::text("00514"), 10, 45, 300, o && !o->showFullTables());
    hideFinishedTournaments = checkBox(lists, "hideFinishedTournaments", LobbyUi::text("00515"), 10, 70, 300,
                                       o && !o->isShowEndedStatus());
    return tab;
}

// Window mode 0 is a new window and 1 the lobby window; layout mode 0 is single and 1 the grid.
// The layout choices can be used with window mode 0.
QWidget* LobbyOptionsWindow::buildWindowTab() {
    std::shared_ptr<ClientOptionsData> o = gameClient.getOptionsData();
    std::shared_ptr<WindowMgr> windows = WindowMgr::getInstance();
    // The window manager's modes come first, as the record's may differ from those in use; the
    // record, and then 0, serve when there is no manager.
    const int32_t windowMode = windows ? windows->getWindowMode() : (o ? o->getWindowMode() : 0);
    const int32_t layoutMode = windows ? windows->getLayoutMode() : (o ? o->getLayoutMode() : 0);
    auto* tab = new QWidget;
    // The pictures are real buttons so that a click on one makes the choice beside it, through the
    // connections further down.
    auto imageButton = [](QWidget* parent, const char* name, const std::shared_ptr<QPixmap>& image, int x,
                          int y) {
        auto* button = named(new QToolButton(parent), name);
        button->setAutoRaise(true);
        button->setGeometry(x, y, 36, 36);
        button->setIconSize(QSize(32, 32));
        button->setCursor(Qt::PointingHandCursor);
        setImage(button, image);
        return button;
    };
    QGroupBox* where = group(tab, "00516", 10, 10, 415, 100);
    QToolButton* lobbyImage = imageButton(where, "lobbyImage", ImageMgr::LOBBY_IMAGE32, 10, 18);
    lobbyWindow = named(new QRadioButton(LobbyUi::text("00517"), where), "lobbyWindow");
    lobbyWindow->setGeometry(55, 25, 340, 20);
    QToolButton* newWindowImage = imageButton(where, "newWindowImage", ImageMgr::NEW_WINDOW_IMAGE32, 10, 58);
    newWindow = named(new QRadioButton(LobbyUi::text("00419"), where), "newWindow");
    newWindow->setGeometry(55, 65, 340, 20);

    // A group box of its own keeps these two radio buttons apart from the pair above: Qt makes
    // radio buttons exclusive among those with the same parent.
    QGroupBox* layout = group(tab, "00518", 10, 115, 415, 100);
    singleImage = imageButton(layout, "singleImage", ImageMgr::SINGLE_IMAGE32, 10, 18);
    single = named(new QRadioButton(LobbyUi::text("00420"), layout), "single");
    single->setGeometry(55, 25, 340, 20);
    gridImage = imageButton(layout, "gridImage", ImageMgr::GRID_IMAGE32, 10, 58);
    grid = named(new QRadioButton(LobbyUi::text("00421") + " 2x2", layout), "grid");
    grid->setGeometry(55, 65, 340, 20);

    // A mode other than 0 or 1 checks neither button, and readControls then hands the stored mode
    // on unchanged.
    if (windowMode == 0) newWindow->setChecked(true);
    if (windowMode == 1) lobbyWindow->setChecked(true);
    setLayoutEnabled(windowMode == 0);
    if (layoutMode == 0) single->setChecked(true);
    if (layoutMode == 1) grid->setChecked(true);

    QObject::connect(lobbyImage, &QToolButton::clicked, shell.data(), [this] {
        lobbyWindow->setChecked(true);
        setLayoutEnabled(false);
    });
    // The direct call is needed when neither window choice was made before: lobbyWindow then does
    // not change, so its toggled signal below does not enable the layout choices.
    QObject::connect(newWindowImage, &QToolButton::clicked, shell.data(), [this] {
        newWindow->setChecked(true);
        setLayoutEnabled(true);
    });
    // One connection serves both directions, since checking newWindow unchecks lobbyWindow and
    // that emits toggled too.
    QObject::connect(lobbyWindow, &QRadioButton::toggled, shell.data(),
                     [this](bool on) { setLayoutEnabled(!on); });
    QObject::connect(singleImage, &QToolButton::clicked, shell.data(), [this] { single->setChecked(true); });
    QObject::connect(gridImage, &QToolButton::clicked, shell.data(), [this] { grid->setChecked(true); });

    notePanel(tab, LobbyUi::text("00520"), 10, 220, 415, 35);
    QGroupBox* attention = group(tab, "00521", 10, 260, 415, 50);
    bringToFront = checkBox(attention, "bringToFront", LobbyUi::text("00522"), 10, 20, 300,
                            savedLobbyOptions->bringToFront());
    return tab;
}

void LobbyOptionsWindow::setLayoutEnabled(bool enabled) {
    // The casts give the list one element type, which it could not deduce from radio and tool
    // buttons together.
    for (QWidget* w : {static_cast<QWidget*>(single), static_cast<QWidget*>(grid),
                       static_cast<QWidget*>(singleImage), static_cast<QWidget*>(gridImage)})
        if (w) w->setEnabled(enabled);
}

// Quality is a slider with three places, 0 low, 1 medium and 2 high, turned from and into the
// stored word by qualityIndex and qualityOf. The two flat buttons jump to its ends.
QWidget* LobbyOptionsWindow::buildPerformanceTab() {
    std::shared_ptr<ClientOptionsData> o = gameClient.getOptionsData();
    auto* tab = new QWidget;
    QGroupBox* movies = group(tab, "00504", 10, 10, 415, 240);
    auto* low = new QPushButton(LobbyUi::text("00505"), movies);
    low->setFlat(true);
    low->setGeometry(5, 15, 48, 20);
    quality = named(new QSlider(Qt::Horizontal, movies), "quality");
    quality->setGeometry(55, 15, 250, 30);
    quality->setRange(0, 2);
    quality->setSingleStep(1);
    quality->setPageStep(1);
    quality->setValue(qualityIndex(savedLobbyOptions->getMovieQuality()));
    quality->setCursor(Qt::PointingHandCursor);
    auto* high = new QPushButton(LobbyUi::text("00506"), movies);
    high->setFlat(true);
    high->setGeometry(310, 15, 60, 20);
    QObject::connect(low, &QPushButton::clicked, shell.data(), [this] { quality->setValue(0); });
    QObject::connect(high, &QPushButton::clicked, shell.data(), [this] { quality->setValue(2); });
    (new QLabel(LobbyUi::text("00507"), movies))->setGeometry(55, 45, 120, 15);
    (new QLabel(LobbyUi::text("00508"), movies))->setGeometry(240, 45, 120, 15);
    // The box offers animations while the record notes a slow PC, so the value is reversed here
    // and again in readControls. Without a record the box is ticked.
    performanceAnimations = checkBox(movies, "performanceAnimations", LobbyUi::text("00496"), 10, 70, 130,
                                     !(o && o->isSupportSlowPC()));
    notePanel(movies, LobbyUi::text("00509"), 10, 100, 395, 25);

    QString link = LobbyUi::text("00519") + ": " + LobbyUi::text("00510");
    link.replace("%new_line%", "<br>");
    // Works when the text "00511" occurs word for word inside "00510", which a translation has to
    // respect; otherwise nothing is replaced and the note has no link.
    link.replace(LobbyUi::text("00511"), "<a href=\"window\">" + LobbyUi::text("00511") + "</a>");
    auto* panel = new QLabel(link, tab);
    panel->setObjectName("windowLink");
    panel->setGeometry(10, 260, 415, 80);
    panel->setWordWrap(true);
    panel->setTextFormat(Qt::RichText);
    // The link's target is the plain word "window", not an address, so the click arrives here and
    // switches to the window tab. The count is tested first, so the index is used just when such a
    // tab exists.
    QObject::connect(panel, &QLabel::linkActivated, shell.data(), [this](const QString& target) {
        if (target == "window" && tabFolder->count() > TAB_WINDOW) tabFolder->setCurrentIndex(TAB_WINDOW);
    });
    return tab;
}

void LobbyOptionsWindow::setMuteImage(QToolButton* button, bool on) {
    setImage(button, on ? ImageMgr::SOUND_MUTE_ICON : ImageMgr::SOUND_ON_ICON);
}

// ---- Opening and closing ----

void LobbyOptionsWindow::open(int tab) {
    if (!shell) return;
    // Chosen before the shell is shown, so that the dialog appears with the right page.
    setSelectedTab(tab);
    // Keeps the window alive while it is open, even if the caller drops the pointer from display.
    // The finished handler set up in build lets go of it.
    self = shared_from_this();
    shell->show();
    if (auto lobby = gameClient.getLobby()) lobby->onActive(true);
}

// An index out of range is ignored and the present tab stays.
void LobbyOptionsWindow::setSelectedTab(int tab) {
    if (tabFolder && tab >= 0 && tab < tabFolder->count()) tabFolder->setCurrentIndex(tab);
}

int LobbyOptionsWindow::getSelectedTab() const {
    return tabFolder ? tabFolder->currentIndex() : -1;
}

bool LobbyOptionsWindow::isDisposed() const {
    // Covers both ways to end: the finished handler has run, or the shell is gone.
    return disposed || !shell;
}

// Moving the slider has already changed the movie's volume, so the volume of savedLobbyOptions is
// sent again. This comes before dispose, which may destroy the window.
void LobbyOptionsWindow::cancel() {
    sendToLobbyMovie(MovieText(MovieTexts::MOVIE_SYSTEM_STATE, "adjustVolume")
                         .number(savedLobbyOptions->getLobbyVolume()));
    dispose();
}

// May release the last reference to this object through the finished handler, so callers here make
// it their last step.
void LobbyOptionsWindow::dispose() {
    if (!shell) return;
    // finished() schedules the shell's deletion and lets go of the dialog.
    shell->done(QDialog::Accepted);
}

// Does nothing when there is no lobby or no flash panel; the text is then dropped, not kept for
// later.
void LobbyOptionsWindow::sendToLobbyMovie(const std::string& text) {
    if (auto lobby = gameClient.getLobby())
        if (auto panel = lobby->getLobbyFlashPanel()) panel->addMessageToList(text);
}

// ---- Hand histories ----

std::shared_ptr<PlayerHistoryMgr> LobbyOptionsWindow::storedHandHistories() const {
    // The writer owns the history files while it runs: sizes and deletions go through it, so that
    // an open table's next hand finds its deleted file gone. Without one, a manager that is never
    // started reads and deletes the same folders by the same names.
    if (auto writer = PlayerHistoryMgr::getInstance()) return writer;
    // Made anew on each call, so a writer that starts while the dialog is open is picked up the
    // next time.
    auto stored = std::make_shared<PlayerHistoryMgr>(
        &gameClient, gameClient.getDataDirectory() / PlayerHistoryMgr::BASE_DIRECTORY);
    // This manager has had no session of its own, so the player's nick name is given to it before
    // it is handed out.
    stored->setSessionDetails(0, std::nullopt, gameClient.getNickName());
    return stored;
}

// Runs from the recalculate button and again after a deletion, so the label shows what is left.
void LobbyOptionsWindow::calculateHandHistorySize() {
    if (!handHistorySize) return;
    handHistorySize->setText(LobbyUi::text("00803") + " " +
                             QString::fromStdString(storedHandHistories()->calculateHandHistorySize()));
}

// Shows the question and returns without an answer. The reply reaches buttonPressed, marked with
// CALLBACK_DELETE_HISTORY; passing shared_from_this names this window as the listener.
void LobbyOptionsWindow::confirmDeleteHistory() {
    std::shared_ptr<LobbyWindow> lobby = gameClient.getLobby();
    LogMgr::displayMessage(lobby, shared_from_this(), LanguageMgr::text("00805"),
                           std::string(CALLBACK_DELETE_HISTORY), LanguageMgr::text("00806"),
                           NotificationConstants::BUTTONS_OK_CANCEL(), 0);
}

void LobbyOptionsWindow::buttonPressed(NotificationResponseListenerData& response) {
    // Answers that carry a different callback name are ignored, so a further question from this
    // dialog needs its own name and its own branch.
    if (response.getCallBack() != std::string(CALLBACK_DELETE_HISTORY)) return;
    // The button id decides when the response carries one; the button's text is compared just when
    // there is no id.
    const bool ok = response.getButtonId() ? *response.getButtonId() == NotificationConstants::ID_OK
                                           : response.getButton() == NotificationConstants::BUTTON_OK();
    if (!ok) return;
    storedHandHistories()->deleteAllHandHistory();
    calculateHandHistorySize();
}

// ---- Values ----

int LobbyOptionsWindow::keepDaysIndex(int32_t days) {
    // Turns days into a place in the list by adding 1, since the list starts with the entry for
    // -1: -5 gives 0, 0 gives 1 and 7 gives 8.
    if (days < 0) return 0;
    // A value beyond the choices (an older or edited file) keeps histories
    // as long as the dialog allows, never "delete at once".
    if (days > MAX_KEEP_DAYS) days = MAX_KEEP_DAYS;
    return days + 1;
}

// The reverse of keepDaysIndex: 0 gives -1, 1 gives 0 and 8 gives 7. A combo box without a
// selection reports -1, which also gives -1, and places past the end count as the last entry.
int32_t LobbyOptionsWindow::keepDaysOf(int index) {
    if (index < 0) return -1;
    if (index > MAX_KEEP_DAYS + 1) index = MAX_KEEP_DAYS + 1;
    return index - 1;
}

// The comparison is exact, so "LOW", an empty text or an unknown word lands on 2, which is "high",
// the record's default. Saving then replaces such a word with "high".
int LobbyOptionsWindow::qualityIndex(const std::string& q) {
    if (q == "low") return 0;
    if (q == "medium") return 1;
    return 2;
}

std::string LobbyOptionsWindow::qualityOf(int index) {
    if (index == 0) return "low";
    if (index == 1) return "medium";
    return "high";
}

// Copies the values out of the records, so the result stays as it was when the records change.
// saveOptions relies on this to put them back after a failure.
LobbyOptionsWindow::Choices LobbyOptionsWindow::readRecords(const Records& r) {
    const ClientOptionsData& o = *r.options;
    const LobbyOptionsData& l = *r.lobby;
    Choices c;
    c.hideAllStars = l.hideAllStars();
    c.showUserStars = l.showUserStars();
    c.autoLogin = r.user && r.user->isAutoLogin();
    c.showGameNews = l.showGameNews();
    c.gameVolume = l.getGameVolume();
    c.lobbyVolume = l.getLobbyVolume();
    c.gameMute = l.getGameMute();
    c.lobbyMute = l.getLobbyMute();
    c.hideMyGames = l.hideMyGames();
    c.showMyGameToContacts = l.showMyGameToContacts();
    c.notifyContactLogin = l.notifyContactLogin();
    // A null tag still adds an empty entry, so that position i in the choices means position i in
    // the list for applyRecords, readControls and raiseEvents.
    if (r.tags) {
        for (const auto& tag : *r.tags) {
            TagChoice t;
            if (tag) {
                t.text = tag->getTagText();
                t.index = tag->getTagIndex();
                t.notify = tag->notifyWhenOnline();
            }
            c.tags.push_back(std::move(t));
        }
    }
    c.showPlayMoney = o.showPlayMoney();
    c.showFullTables = o.showFullTables();
    c.showEndedStatus = o.isShowEndedStatus();
    c.autoBlind = o.isAutoBlind();
    c.dontAskAutoPost = o.isDontAskAutoPost();
    c.autoMuck = o.isAutoMuck();
    c.supportSlowPC = o.isSupportSlowPC();
    c.useColorCards = o.isUseColorCards();
    c.showToolTips = o.isShowToolTips();
    c.showTickerNews = o.isShowTickerNews();
    c.showHandDescription = o.isShowHandDescription();
    c.showChatBubbles = o.showChatBubbles();
    c.showPlayerChat = o.isShowPlayerChatMessages();
    c.showDealerChat = o.isShowDealerChatMessages();
    c.dontPromptOnLeave = o.isDontPromptOnLeave();
    c.storeHandHistory = o.isStoreHandHistory();
    c.handHistoryKeepDays = o.getHandHistoryKeepDays();
    c.windowMode = o.getWindowMode();
    c.layoutMode = o.getLayoutMode();
    c.bringToFront = l.bringToFront();
    c.movieQuality = l.getMovieQuality();
    return c;
}

// Serves both the new choices and the way back after a failure. An option added here must be added
// to readRecords as well, or a failed save would put back the default of Choices instead of the
// old value.
void LobbyOptionsWindow::applyRecords(const Choices& c, const Records& r) {
    ClientOptionsData& o = *r.options;
    LobbyOptionsData& l = *r.lobby;
    l.setHideAllStars(c.hideAllStars);
    l.setShowUserStars(c.showUserStars);
    // Sets the flag on the user in memory; the stored login properties are written separately in
    // storeOptions.
    if (r.user) r.user->setAutoLogin(c.autoLogin);
    l.setShowGameNews(c.showGameNews);
    l.setGameVolume(c.gameVolume);
    l.setGameMute(c.gameMute);
    l.setLobbyVolume(c.lobbyVolume);
    l.setLobbyMute(c.lobbyMute);
    l.setHideMyGames(c.hideMyGames);
    l.setShowMyGameToContacts(c.showMyGameToContacts);
    l.setNotifyContactLogin(c.notifyContactLogin);
    if (r.tags) {
        // Bounded by both lists, as the tag list may have changed length since the choices were
        // read. Ids are left alone.
        for (size_t i = 0; i < r.tags->size() && i < c.tags.size(); ++i) {
            const std::shared_ptr<TagOptionsData>& tag = (*r.tags)[i];
            if (!tag) continue;
            tag->setTagText(c.tags[i].text);
            tag->setTagIndex(c.tags[i].index);
            tag->setNotifyWhenOnline(c.tags[i].notify);
        }
    }
    o.setShowPlayMoney(c.showPlayMoney);
    o.setShowFullTables(c.showFullTables);
    o.setShowEndedStatus(c.showEndedStatus);
    o.setAutoBlind(c.autoBlind);
    o.setDontAskAutoPost(c.dontAskAutoPost);
    o.setAutoMuck(c.autoMuck);
    o.setSupportSlowPC(c.supportSlowPC);
    o.setUseColorCards(c.useColorCards);
    o.setShowToolTips(c.showToolTips);
    o.setShowTickerNews(c.showTickerNews);
    o.setShowHandDescription(c.showHandDescription);
    o.setShowChatBubbles(c.showChatBubbles);
    o.setShowPlayerChatMessages(c.showPlayerChat);
    o.setShowDealerChatMessages(c.showDealerChat);
    o.setDontPromptOnLeave(c.dontPromptOnLeave);
    o.setStoreHandHistory(c.storeHandHistory);
    o.setHandHistoryKeepDays(c.handHistoryKeepDays);
    o.setWindowMode(c.windowMode);
    o.setLayoutMode(c.layoutMode);
    l.setBringToFront(c.bringToFront);
    l.setMovieQuality(c.movieQuality);
}

// Starts from the stored choices, so that a value without a control or a made selection keeps what
// it had. Changes no record.
LobbyOptionsWindow::Choices LobbyOptionsWindow::readControls(const Choices& stored) const {
    Choices c = stored;
    c.hideAllStars = hideAllAccolades->isChecked();
    c.showUserStars = showMyAccolades->isChecked();
    c.autoLogin = autoLogin->isChecked();
    c.showGameNews = showLobbyGameNews->isChecked();
    c.gameVolume = gameVolume->value();
    c.gameMute = gameMute->isChecked();
    c.lobbyVolume = lobbyVolume->value();
    c.lobbyMute = lobbyMute->isChecked();
    c.hideMyGames = hideMyGames->isChecked();
    c.showMyGameToContacts = showMyContacts->isChecked();
    c.notifyContactLogin = notifyContactLogin->isChecked();
    // The rows were made when the dialog was built, the list was read at saving. If the list has
    // grown since, the extra tags keep their stored values.
    for (size_t i = 0; i < c.tags.size() && i < tagImages.size(); ++i) {
        // Blanks are stored as underscores: "my friend" becomes "my_friend". A tag whose text was
        // unset comes back with an empty text, not as unset.
        c.tags[i].text = replaced(tagTexts[i]->text().toStdString(), ' ', '_');
        c.tags[i].index = tagImages[i]->property("tagIndex").toInt();
        c.tags[i].notify = tagNotifyButtons[i]->isChecked();
    }
    // Here and in the next two lines, the "hide" boxes are turned back into the "show" flags of
    // the record.
    c.showPlayMoney = !hidePlayMoney->isChecked();
    c.showFullTables = !hideFullGames->isChecked();
    c.showEndedStatus = !hideFinishedTournaments->isChecked();
    c.autoBlind = autoPost->isChecked();
    c.dontAskAutoPost = dontAskAutoPost->isChecked();
    c.autoMuck = autoMuck->isChecked();
    c.supportSlowPC = !performanceAnimations->isChecked();
    c.useColorCards = fourColourDeck->isChecked();
    c.showToolTips = showToolTips->isChecked();
    c.showTickerNews = showNews->isChecked();
    c.showHandDescription = !hideHandDescriptions->isChecked();
    c.showChatBubbles = showSpeechBubbles->isChecked();
    c.showPlayerChat = showPlayerChat->isChecked();
    c.showDealerChat = showDealerChat->isChecked();
    c.dontPromptOnLeave = dontPromptOnLeave->isChecked();
    c.storeHandHistory = storeHandHistory->isChecked();
    c.handHistoryKeepDays = keepDaysOf(handHistoryKeepDays->currentIndex());
    // With neither choice made the mode stays as it was.
    if (newWindow->isChecked()) {
        c.windowMode = 0;
    } else if (lobbyWindow->isChecked()) {
        c.windowMode = 1;
    }
    if (grid->isChecked()) {
        c.layoutMode = 1;
    } else if (single->isChecked()) {
        c.layoutMode = 0;
    }
    c.bringToFront = bringToFront->isChecked();
    c.movieQuality = qualityOf(quality->value());
    return c;
}

// ---- Saving ----

void LobbyOptionsWindow::storeOptions(const ClientOptionsData& options,
                                      std::optional<bool> autoLoginChanged) {
    // Takes the values from the record it is given, so the record must already carry the new
    // choices.
    gameClient.setPropertiesFromOptions(options);
    // Without a value the login properties are left untouched. saveOptions passes one when the
    // auto login choice has changed, or the old value when it has to undo that change.
    if (autoLoginChanged) {
        if (std::shared_ptr<User> user = gameClient.getUser())
            gameClient.setUserLoginProperties(*user, *autoLoginChanged, false);
    }
}

// Goes through four steps: read the records and the controls, apply, store, then raise the events.
// Exceptions end here in the log and do not reach the button's signal handler.
void LobbyOptionsWindow::saveOptions() {
    try {
        if (!shell) return;
        Records records;
        records.options = gameClient.getOptionsData();
        if (!records.options) records.options = std::make_shared<ClientOptionsData>();
        records.lobby = records.options->getLobbyOptions();
        // Remembered because a new lobby record is attached to the options inside the guarded part
        // and has to be detached again if the save fails.
        const bool newLobbyRecord = !records.lobby;
        if (newLobbyRecord) records.lobby = std::make_shared<LobbyOptionsData>();
        records.tags = records.lobby->getTagOptions();
        records.user = gameClient.getUser();

        // Everything is read before anything changes, so that a failure
        // while reading changes nothing.
        const Choices before = readRecords(records);
        // Built on top of the first reading, so the two differ just where a control says so, and
        // their tag lists have the same length.
        const Choices after = readControls(before);
        std::shared_ptr<WindowMgr> windows = WindowMgr::getInstance();
        // Noted separately from the record, since the manager's mode may differ from the stored
        // one and has to return to its own value after a failure.
        const int32_t windowModeBefore = windows ? windows->getWindowMode() : before.windowMode;
        const int32_t layoutModeBefore = windows ? windows->getLayoutMode() : before.layoutMode;
        // With neither radio button checked the manager is not called, so a mode outside the two
        // choices stays in force.
        const bool windowChosen = newWindow->isChecked() || lobbyWindow->isChecked();
        const bool layoutChosen = grid->isChecked() || single->isChecked();
        const std::optional<bool> autoLoginChanged = isChanged(before.autoLogin, after.autoLogin)
                                                         ? std::optional<bool>(after.autoLogin)
                                                         : std::nullopt;

        // All or nothing: a failure part way puts every record, the window
        // manager and the stored file back as they were.
        try {
            if (newLobbyRecord) records.options->setLobbyOptions(records.lobby);
            applyRecords(after, records);
            if (windows && windowChosen) windows->setWindowMode(after.windowMode);
            if (windows && layoutChosen) windows->setLayoutMode(after.layoutMode);
            // Comes last because it reads from the records changed above.
            storeOptions(*records.options, autoLoginChanged);
        } catch (...) {
            // Puts back the values in the same record objects, so other holders of those records
            // see the old values again as well.
            applyRecords(before, records);
            if (newLobbyRecord) records.options->setLobbyOptions(nullptr);
            if (windows) {
                windows->setWindowMode(windowModeBefore);
                windows->setLayoutMode(layoutModeBefore);
            }
            try {
                // The first attempt may have failed after part of it was stored, so the old values
                // are stored once more. The login part is repeated just when it was part of the
                // change.
                storeOptions(*records.options,
                             autoLoginChanged ? std::optional<bool>(before.autoLogin) : std::nullopt);
            } catch (...) {
                // A second failure is logged and goes no further, so that the first one is what
                // the throw below passes on.
                LogMgr::writeToLog("Unable to store the options again after a failed save");
            }
            // Leaves for the outer handler, which skips raiseEvents: listeners hear nothing of a
            // save that was undone.
            throw;
        }
        // Outside the inner block on purpose of order: by now the choices are stored, and an
        // exception from here is logged without undoing them.
        raiseEvents(before, after, records);
    } catch (...) {
        LogMgr::writeToLog("Unable to save the options", std::current_exception());
    }
    // Reached after success and after failure alike, so the dialog closes either way. It stays
    // last, since it may destroy this object.
    dispose();
}

// Compares the two readings and tells the client what changed. It runs after the records were
// changed, so listeners that look into them find the new values.
void LobbyOptionsWindow::raiseEvents(const Choices& before, const Choices& after, const Records& records) {
    LobbyOptionsData::TagList changedTags;
    // The index is tested against the later choices alone; the earlier ones are as long, because
    // readControls started from a copy of them.
    for (size_t i = 0; records.tags && i < records.tags->size() && i < after.tags.size(); ++i) {
        const TagChoice& was = before.tags[i];
        const TagChoice& now = after.tags[i];
        // The notify box alone is no change for the contact lists.
        if (!was.text || was.text != now.text || was.index != now.index)
            changedTags.push_back((*records.tags)[i]);
    }
    // One event carries the changed tags together, as the live tag objects of the list and not as
    // copies.
    if (!changedTags.empty()) raiseEvent(ClientEventType::CHANGE_TAG_OPTIONS, std::move(changedTags), 0);
    if (before.movieQuality != after.movieQuality)
        raiseEvent(ClientEventType::SET_MOVIE_QUALITY, after.movieQuality, 0);
    // Carries the lobby record to the lobby alone. The ticker switch below uses the same event
    // type with the client options and target 0, so a listener has to look at the kind of data it
    // receives.
    if (isChanged(before.showGameNews, after.showGameNews))
        raiseEvent(ClientEventType::SET_SHOW_GAME_NEWS, records.lobby, LOBBY_LISTENER_ID);
    if (isChanged(before.supportSlowPC, after.supportSlowPC))
        raiseEvent(ClientEventType::SUPPORT_SLOW_PC, SupportSlowPCEventData{true}, 0);
    if (isChanged(before.showTickerNews, after.showTickerNews))
        raiseEvent(ClientEventType::SET_SHOW_GAME_NEWS, records.options, 0);
    if (isChanged(before.dontPromptOnLeave, after.dontPromptOnLeave))
        raiseEvent(ClientEventType::SET_DONT_ASK_ON_LEAVE, records.options, 0);
    // The three list options share one event that carries the new value of each, so changing two
    // of them raises it once.
    if (isChanged(before.showPlayMoney, after.showPlayMoney) ||
        isChanged(before.showFullTables, after.showFullTables) ||
        isChanged(before.showEndedStatus, after.showEndedStatus)) {
        // Play money is also passed straight to the flash panel, if there is one, before the
        // common event goes out.
        if (isChanged(before.showPlayMoney, after.showPlayMoney))
            if (auto lobby = gameClient.getLobby())
                if (auto panel = lobby->getLobbyFlashPanel()) panel->showPlayMoney(after.showPlayMoney);
        // The lobby panel tells its movie on this event.
        raiseEvent(ClientEventType::SET_GAMELIST_OPTIONS,
                   GameListOptionsEventData{after.showPlayMoney, after.showFullTables, after.showEndedStatus},
                   -1);
    }
    // Raised after each successful save, even when nothing was changed, so listeners cannot take
    // it as proof of a difference.
    raiseEvent(ClientEventType::CLIENT_OPTIONS_UPDATE, records.options, 0);
}

}  // namespace gaming::client
