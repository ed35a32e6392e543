/*
 * Runs a modal dialog in which the player sets up a private cash game or tournament, and keeps the
 * answers in members for the time after it closes. createContents builds the widgets in an order
 * that matters, because the stakes list depends on the game type and the limit, and the players
 * list on the game type. Changing either of those two combos refills the lists that depend on it.
 * okPressed checks the name, copies the fields and records the button, which open returns.
 */
#include "gaming/client/lobby/create/CreateGameWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

namespace {

std::string labelText(const char* key) {
    return LanguageMgr::text(key) + ": ";
}

}  // namespace

// A position in this table is also the index in the game type combo, and tournamentGameTypes holds
// the counterpart at the same position. A new game therefore goes into both tables at the same
// place, with GAME_TYPE_COUNT raised. Were a table shorter than the count, its last pointers would
// be null, and createContents dereferences each one here.
const std::array<const GameType*, CreateGameWindow::GAME_TYPE_COUNT>& CreateGameWindow::cashGameTypes() {
    using G = GameType;
    static const std::array<const GameType*, GAME_TYPE_COUNT> types{&G::TEXAS_HOLDEM,
                                                                    &G::OMAHA,
                                                                    &G::OMAHA_HILO,
                                                                    &G::SEVEN_CARD_STUD,
                                                                    &G::SEVEN_CARD_STUD_HILO,
                                                                    &G::RAZZ,
                                                                    &G::FIVE_CARD_STUD,
                                                                    &G::FIVE_CARD_DRAW,
                                                                    &G::FIVE_CARD_DRAW_JOKER,
                                                                    &G::ACE_TO_FIVE_LOWBALL,
                                                                    &G::DEUCE_TO_SEVEN_LOWBALL,
                                                                    &G::BADUGI,
                                                                    &G::HORSE,
                                                                    &G::HOSE,
                                                                    &G::SHOE,
                                                                    &G::HA,
                                                                    &G::HO,
                                                                    &G::HAR,
                                                                    &G::RASH};
    return types;
}

// Keeps the order of cashGameTypes: index 2 is OMAHA_HILO there and OMAHA_HILO_MTT here.
const std::array<const GameType*, CreateGameWindow::GAME_TYPE_COUNT>&
CreateGameWindow::tournamentGameTypes() {
    using G = GameType;
    static const std::array<const GameType*, GAME_TYPE_COUNT> types{&G::TEXAS_HOLDEM_MTT,
                                                                    &G::OMAHA_MTT,
                                                                    &G::OMAHA_HILO_MTT,
                                                                    &G::SEVEN_CARD_STUD_MTT,
                                                                    &G::SEVEN_CARD_STUD_HILO_MTT,
                                                                    &G::RAZZ_MTT,
                                                                    &G::FIVE_CARD_STUD_MTT,
                                                                    &G::FIVE_CARD_DRAW_MTT,
                                                                    &G::FIVE_CARD_DRAW_JOKER_MTT,
                                                                    &G::ACE_TO_FIVE_LOWBALL_MTT,
                                                                    &G::DEUCE_TO_SEVEN_LOWBALL_MTT,
                                                                    &G::BADUGI_MTT,
                                                                    &G::HORSE_MTT,
                                                                    &G::HOSE_MTT,
                                                                    &G::SHOE_MTT,
                                                                    &G::HA_MTT,
                                                                    &G::HO_MTT,
                                                                    &G::HAR_MTT,
                                                                    &G::RASH_MTT};
    return types;
}

// These texts do more than fill the combo: updateStakesCombo keeps the stakes entries that begin
// with the chosen one, so they must match the wording at the start of those entries.
std::vector<std::string> CreateGameWindow::limitTypes() {
    return {LanguageMgr::text("00533"), LanguageMgr::text("00450"), LanguageMgr::text("00534")};
}

// The 2 is the lower bound from which updatePlayersCombo counts, so the two have to change
// together.
std::string CreateGameWindow::playersLabelText(const GameType& type) {
    return LanguageMgr::text("00268") + ": (" + LanguageMgr::text("00578") + " 2, " +
           LanguageMgr::text("00579") + " " + std::to_string(type.getMaxPlayers()) + ")";
}

CreateGameWindow::CreateGameWindow(QWidget* parentShell, bool isTournament)
    : ClientWindow(ClientDisplay::getDefault(), parentShell), tournament(isTournament) {}

// The dialog's lambdas capture this window, so the dialog must not outlive it. If open was never
// called the pointer is null and the delete does nothing.
CreateGameWindow::~CreateGameWindow() {
    delete shell.data();
}

std::optional<std::string> CreateGameWindow::open() {
    createContents();
    LogMgr::writeToLog(std::string("Create game window opened") + (tournament ? " for a tournament" : ""));
    // Blocks in a nested event loop until the dialog is closed. Closing it without a button, with
    // Escape for example, leaves buttonSelected as it was.
    shell->exec();
    return buttonSelected;
}

void CreateGameWindow::createContents() {
    QWidget* parent = getParentShell();
    // The children sit at fixed coordinates within this size, so adding a row means moving those
    // below it.
    shell = DialogFrame::makeCentredDialog(parent, LanguageMgr::text("00413"), WIDTH, HEIGHT);

    auto label = [this](const std::string& text, int y) {
        auto* l = new QLabel(QString::fromStdString(text), shell);
        l->setGeometry(50, y, 180, 15);
        return l;
    };
    auto combo = [this](const char* name, int y, int height) {
        auto* c = new QComboBox(shell);
        c->setObjectName(name);
        c->setEditable(false);
        c->setGeometry(50, y, 180, height);
        return c;
    };

    label(labelText("00271"), 30);
    nameEntry = new QLineEdit(shell);
    nameEntry->setObjectName("gameName");
    nameEntry->setGeometry(50, 45, 180, 20);
    nameEntry->setMaxLength(MAX_NAME);

    label(labelText("00409"), 85);
    gameTypeCombo = combo("gameType", 100, 18);
    // The cash names are shown for tournaments too, since only the index is used to look up the
    // type.
    for (const GameType* type : cashGameTypes())
        gameTypeCombo->addItem(QString::fromStdString(type->getGameTypeName()));
    gameTypeCombo->setCurrentIndex(0);
    // The combo's signal is not connected yet, so the first type is set by hand;
    // updatePlayersCombo below dereferences it.
    gameType = (tournament ? tournamentGameTypes() : cashGameTypes())[0];

    label(labelText("00450"), 140);
    limitCombo = combo("limit", 155, 18);
    for (const std::string& limit : limitTypes()) limitCombo->addItem(QString::fromStdString(limit));
    limitCombo->setCurrentIndex(0);
    // Needed before the first updateStakesCombo call, which filters by this text.
    limitType = limitCombo->currentText().toStdString();

    label(tournament ? labelText("00247") : labelText("00140"), 195);
    stakesCombo = combo("stakes", 210, 18);
    // The room's own money: a play-money room offers its play-money stakes.
    updateStakesCombo(Casino::isRealMoney());

    // Left blank because updatePlayersCombo writes the seat range of the chosen type.
    seatsLabel = label("", 250);
    playersCombo = combo("players", 265, 20);
    updatePlayersCombo(*gameType);

    label(LanguageMgr::text("00156") + ": (" + LanguageMgr::text("00326") + ")", 305);
    passwordEntry = new QLineEdit(shell);
    passwordEntry->setObjectName("password");
    passwordEntry->setGeometry(50, 320, 180, 20);
    passwordEntry->setEchoMode(QLineEdit::Password);
    // Each character typed shows as "*".
    passwordEntry->setStyleSheet("lineedit-password-character: 42");

    auto* ok = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_OK()), shell);
    ok->setObjectName("ok");
    ok->setGeometry(50, 375, 80, 20);
    // Enter pressed in one of the text fields triggers this button.
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_CANCEL()), shell);
    cancel->setObjectName("cancel");
    cancel->setGeometry(150, 375, 80, 20);

    warningLabel = new QLabel(shell);
    warningLabel->setObjectName("warning");
    warningLabel->setGeometry(10, 405, 190, 15);

    // Connected only after the combos are filled, since adding the first item already changes the
    // index and would call updateStakesCombo before stakesCombo exists.
    QObject::connect(limitCombo, &QComboBox::currentIndexChanged, shell, [this](int) {
        limitType = limitCombo->currentText().toStdString();
        updateStakesCombo(Casino::isRealMoney());
    });
    QObject::connect(gameTypeCombo, &QComboBox::currentIndexChanged, shell, [this](int index) {
        // The index is -1 when nothing is selected, which must not reach the table lookup.
        if (index < 0 || index >= static_cast<int>(GAME_TYPE_COUNT)) return;
        gameType = (tournament ? tournamentGameTypes() : cashGameTypes())[static_cast<size_t>(index)];
        updatePlayersCombo(*gameType);
        updateStakesCombo(Casino::isRealMoney());
    });
    QObject::connect(ok, &QPushButton::clicked, shell, [this] { okPressed(); });
    QObject::connect(cancel, &QPushButton::clicked, shell, [this] {
        // Cancel records only the button. Name, stakes, players and password are copied in
        // okPressed, whereas gameType and limitType already follow the combos.
        buttonSelected = NotificationConstants::BUTTON_CANCEL();
        shell->reject();
    });
    ok->setFocus();
}

void CreateGameWindow::updatePlayersCombo(const GameType& type) {
    seatsLabel->setText(QString::fromStdString(playersLabelText(type)));
    playersCombo->clear();
    // A type for 9 players gives the entries 2 to 9, eight in all, and index 7 is preselected, so
    // a full table is the default.
    for (int seats = 2; seats <= type.getMaxPlayers(); ++seats)
        playersCombo->addItem(QString::fromStdString(std::to_string(seats)));
    playersCombo->setCurrentIndex(playersCombo->count() - 1);
}

void CreateGameWindow::updateStakesCombo(bool money) {
    auto mgr = GameStakesMgr::getInstance();
    const GameStakesMgr::Texts* entries = nullptr;
    if (mgr) {
        // The cash type is used to ask whether the game has antes or blinds; the tournament stakes
        // do not need it. An index of -1 is raised to 0, so the lookup stays inside the table.
        const GameType* ring =
            cashGameTypes()[static_cast<size_t>(std::max(0, gameTypeCombo->currentIndex()))];
        entries = tournament
                      ? mgr->getPrivateTournamentStakes(money)
                      : mgr->getPrivateCashGameStakes(money, GameTypeUtils::usesAntesForCashGames(ring),
                                                      GameTypeUtils::usesBlindsForCashGames(ring));
    }
    if (entries && !entries->empty()) {
        stakesCombo->clear();
        const std::string prefix = limitType + " ";
        for (const auto& entry : *entries) {
            // With limitType "Fixed", the entry "Fixed 1/2" passes and is shown as "1/2", while
            // "Pot 1/2" is skipped.
            if (entry.rfind(limitType, 0) != 0) continue;
            std::string shown = entry;
            const size_t at = shown.find(prefix);
            if (at != std::string::npos) shown.erase(at, prefix.size());
            stakesCombo->addItem(QString::fromStdString(shown));
        }
    }
    stakesCombo->setCurrentIndex(stakesCombo->count() > 0 ? 0 : -1);
}

// Only the name is checked. A refusal shows a warning and returns with the dialog still open and
// the members unchanged.
void CreateGameWindow::okPressed() {
    const std::string name = nameEntry->text().toStdString();
    if (name.empty()) {
        warningLabel->setText(QString::fromStdString("(*) " + LanguageMgr::text("00356")));
        return;
    }
    // front needs a non-empty string, so the empty check has to come first. A space later in the
    // name is accepted.
    if (name.front() == ' ') {
        warningLabel->setText(QString::fromStdString("(*) " + LanguageMgr::text("00386")));
        return;
    }
    gameName = name;
    const int index = gameTypeCombo->currentIndex();
    if (index >= 0 && index < static_cast<int>(GAME_TYPE_COUNT))
        gameType = (tournament ? tournamentGameTypes() : cashGameTypes())[static_cast<size_t>(index)];
    // Puts back the limit that updateStakesCombo cut off: "Fixed" and the shown "1/2" become
    // "Fixed 1/2" again, the form the stakes entries have.
    stakes = limitType + " " + stakesCombo->currentText().toStdString();
    maxPlayers = playersCombo->currentText().toStdString();
    password = passwordEntry->text().toStdString();
    realMoney = Casino::isRealMoney();
    buttonSelected = NotificationConstants::BUTTON_OK();
    // Closes the dialog, so exec returns in open, which then hands buttonSelected to its caller.
    shell->accept();
}

}  // namespace gaming::client
