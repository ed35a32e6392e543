/*
 * Shows a modal dialog for setting up a backgammon game and keeps the choices in the window
 * object. open() builds the widgets, blocks until the dialog ends and returns the button pressed.
 * The single-game and match layouts share the same widgets: showSingleGame() and showMatch() hide,
 * move and clear them, so that okPressed() can read every box without asking which layout is up.
 * The focus handlers keep stake and limit in step while the player types, and okPressed() checks
 * both amounts before it accepts.
 */
#include "gaming/client/lobby/backgammon/CreateBackgammonWindow.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>

#include "gaming/client/authentication/Casino.h"
#include "gaming/client/display/ClientDisplay.h"
#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/game/GameStakesMgr.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyUi.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

using LobbyUi::text;

namespace {

// A text whose new-line placeholders become line breaks.
QString lines(const char* key) {
    return QString::fromStdString(StringUtils::replaceAll(
        LanguageMgr::text(key), std::string_view(LanguageConstants::PARAM_NEW_LINE), std::string_view("\n")));
}

// Two texts of a tool tip: the name, " :", a line break, then the explanation.
QString tip(const char* name, const char* explanation) {
    return text(name) + " :\n" + lines(explanation);
}

std::string plain(const Decimal& amount) {
    return amount.toString();
}

// Runs `onFocus` when the field gains or loses the focus, and drops the keys a number field
// does not take.
class AmountFieldFilter : public QObject {
public:
    // The field is the filter's parent, so Qt deletes the filter together with it.
    AmountFieldFilter(QLineEdit* field, std::function<void()> onFocus)
        : QObject(field), field(field), onFocus(std::move(onFocus)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field) return false;
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Runs before the field itself sees the focus event; the event is then passed on, so
            // the field still gains or loses the focus as usual.
            onFocus();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys that type nothing printable, such as the arrows or Backspace, keep their Qt key
            // code, which verifyNumericTextCharacter() lists.
            int code = key->key();
            // Printable keys are judged by the character they type.
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) code = key->text().at(0).unicode();
            if (!CreateBackgammonWindow::verifyNumericTextCharacter(field->text().toStdString(), code, true))
                return true;
        }
        return false;
    }

private:
    QLineEdit* field;
    std::function<void()> onFocus;
};

// Creates a widget at a fixed place inside its parent, which owns it. There is no layout manager,
// so whatever changes the arrangement must move the widgets itself.
template <class W>
W* make(QWidget* parent, const char* objectName, int x, int y, int w, int h) {
    auto* widget = new W(parent);
    widget->setObjectName(objectName);
    widget->setGeometry(x, y, w, h);
    return widget;
}

QLabel* label(QWidget* parent, const char* objectName, const QString& caption, int x, int y, int w, int h) {
    auto* l = make<QLabel>(parent, objectName, x, y, w, h);
    l->setText(caption);
    DialogFrame::useStandardColours(l, DialogFrame::Roles::WindowAndButtons);
    return l;
}

}  // namespace

CreateBackgammonWindow::CreateBackgammonWindow(QWidget* parentShell)
    : ClientWindow(ClientDisplay::getDefault(), parentShell) {}

CreateBackgammonWindow::~CreateBackgammonWindow() {
    // open() clears `shell` once the dialog has ended, so there is something to delete here only
    // if the window goes away before that.
    if (shell) delete shell.data();
}

// Sets the bounds okPressed() checks against. The defaults come first and stay when there is no
// stakes manager or no row for the game type; a row that has just one of the two bets replaces
// just that bound. The amounts in the fields are not touched.
void CreateBackgammonWindow::setMinMaxStakes(bool real) {
    minStake = CurrencyUtils::create(DEFAULT_MIN_STAKE);
    maxLimit = CurrencyUtils::create(DEFAULT_MAX_LIMIT);
    auto stakes = GameStakesMgr::getInstance();
    if (!stakes) return;
    const int32_t id =
        real ? GameType::BACKGAMMON.getRealMoneyGameTypeId() : GameType::BACKGAMMON.getPlayMoneyGameTypeId();
    auto rows = stakes->getSideGameStakes(id, 0);
    if (!rows || rows->empty()) return;
    const GameStakesData& first = rows->front();
    // Digits past the second decimal are cut off, not rounded: 2.509 becomes 2.50.
    if (first.getMinBet()) minStake = first.getMinBet()->setScale(2, Decimal::RoundingMode::DOWN);
    if (first.getMaxBet()) maxLimit = first.getMaxBet()->setScale(2, Decimal::RoundingMode::DOWN);
}

// Decides on a single key: editing and navigation keys pass, and so do digits, plus the point when
// `decimal` is set. The text is not examined beyond being present, so "1.2" still takes another
// point; whether the whole text is an amount is settled later by getDollarValueFromText().
bool CreateBackgammonWindow::verifyNumericTextCharacter(const std::optional<std::string>& text, int key,
                                                        bool decimal) {
    switch (key) {
        case 8:
        case 13:
        case 127:
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
        case Qt::Key_Shift:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            break;
    }
    if (!text) return false;
    const std::string_view allowed = decimal ? "0123456789." : "0123456789";
    // The range check must come before the cast. Qt::Key_F1 is 0x01000030, and cut down to a char
    // it would be 0x30, the digit "0".
    return key > 0 && key < 128 && allowed.find(static_cast<char>(key)) != std::string_view::npos;
}

// Missing, empty and unreadable text all give nullopt, so callers that want a message for an empty
// field must test for that first.
std::optional<Decimal> CreateBackgammonWindow::getDollarValueFromText(
    const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    try {
        return CurrencyUtils::create(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Blocks in a nested event loop until the dialog ends. The result is empty when the player closes
// the dialog by its title bar or with Escape, since only the OK and Cancel handlers set it.
std::optional<std::string> CreateBackgammonWindow::open() {
    QWidget* parent = getParentShell();
    shell = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    shell->setObjectName("CreateBackgammonWindow");
    // The dialog must survive its own closing, because open() still handles it after exec()
    // returns.
    shell->setAttribute(Qt::WA_DeleteOnClose, false);
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(text("00413"));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(WIDTH, SINGLE_HEIGHT);
    if (parent) {
        const QRect p = parent->geometry();
        // Centres the dialog on its parent: for a parent at x 100 that is 1000 wide, the middle
        // falls on 600.
        shell->move(p.x() + (p.width() - WIDTH) / 2, p.y() + (p.height() - SINGLE_HEIGHT) / 2);
    }
    DialogFrame::useStandardColours(shell, DialogFrame::Roles::WindowAndButtons);
    // Forgets the button of an earlier open(), which would otherwise be returned when this dialog
    // is merely closed.
    buttonSelected.reset();
    createContents();
    // The parent may be destroyed while exec() runs and take the dialog with it; the guarded
    // pointer is then null and the deletion is skipped.
    QPointer<QDialog> box = shell;
    box->exec();
    if (box) box->deleteLater();
    shell = nullptr;
    return buttonSelected;
}

// Creates all widgets for both layouts, then connects the handlers, then applies the single-game
// layout. The handlers use widgets from all over the dialog, so they are connected after the last
// one exists, and the initial setChecked() calls run none of them.
void CreateBackgammonWindow::createContents() {
    QDialog* s = shell;
    label(s, "chooseLabel", text("00446") + ": ", 30, 10, 150, 18);
    singleRadio = make<QRadioButton>(s, "singleGame", 30, 30, 100, 18);
    singleRadio->setText(text("00447"));
    singleRadio->setChecked(true);
    matchRadio = make<QRadioButton>(s, "matchGame", 130, 30, 70, 18);
    matchRadio->setText(text("00448"));
    auto* kind = new QButtonGroup(s);
    kind->addButton(singleRadio);
    kind->addButton(matchRadio);

    const bool roomReal = Casino::isRealMoney();
    QLabel* realLabel = label(s, "realMoneyLabel", text("00451"), 30, 61, 70, 18);
    // The yes and no buttons have a parent of their own: they exclude each other there, apart from
    // the game kind, and hiding the parent hides both.
    auto* realGroup = make<QWidget>(s, "realMoneyGroup", 130, 60, 100, 18);
    realYes = make<QRadioButton>(realGroup, "realMoneyYes", 0, 0, 50, 18);
    realYes->setText(text("00459"));
    realNo = make<QRadioButton>(realGroup, "realMoneyNo", 50, 0, 50, 18);
    realNo->setText(text("00460"));
    (roomReal ? realYes : realNo)->setChecked(true);
    // In a play-money room "no" is checked and the question is hidden, so the game stays play
    // money.
    if (!roomReal) {
        realLabel->hide();
        realGroup->hide();
    }
    // Must run before the fields are made: they start with the minimum stake, and their length
    // comes from the top limit. A top limit of 200.00 allows six characters.
    setMinMaxStakes(realYes->isChecked());
    const int fieldLength = static_cast<int>(plain(*maxLimit).size());

    stakeLabel = label(s, "stakeLabel", text("00449"), 30, 91, 70, 18);
    stakeLabel->setToolTip(text("00461"));
    stakeField = make<QLineEdit>(s, "stake", 130, 90, 70, 18);
    stakeField->setText(QString::fromStdString(plain(*minStake)));
    stakeField->setMaxLength(fieldLength);
    stakeField->setToolTip(stakeLabel->toolTip());

    limitLabel = label(s, "limitLabel", text("00450"), 30, 121, 100, 18);
    limitLabel->setToolTip(lines("00462"));
    limitField = make<QLineEdit>(s, "limit", 130, 120, 70, 18);
    limitField->setText(QString::fromStdString(plain(*minStake)));
    limitField->setMaxLength(fieldLength);
    limitField->setToolTip(limitLabel->toolTip());

    // The match length lies exactly over the limit field, and the Crawford row below over the
    // Jacoby row; the layout methods show one of each pair.
    lengthLabel = label(s, "matchLengthLabel", text("00452"), 30, 121, 100, 18);
    lengthLabel->setToolTip(text("00463"));
    lengthSpinner = make<QSpinBox>(s, "matchLength", 130, 120, 70, 18);
    lengthSpinner->setRange(1, 100);
    lengthSpinner->setSingleStep(1);
    lengthSpinner->setEnabled(false);
    lengthSpinner->setToolTip(lengthLabel->toolTip());

    QLabel* doublingLabel = label(s, "doublingLabel", text("00453"), 30, 151, 110, 18);
    doublingLabel->setToolTip(text("00464"));
    doublingBox = make<QCheckBox>(s, "doubling", 170, 150, 20, 18);
    doublingBox->setChecked(true);
    doublingBox->setToolTip(doublingLabel->toolTip());

    beaverLabel = label(s, "beaverLabel", text("00454"), 50, 181, 100, 18);
    beaverLabel->setToolTip(tip("00406", "00465"));
    beaverBox = make<QCheckBox>(s, "beavers", 170, 180, 20, 18);
    beaverBox->setToolTip(beaverLabel->toolTip());

    autoLabel = label(s, "automaticDoublesLabel", text("00455"), 50, 211, 120, 18);
    autoLabel->setToolTip(tip("00580", "00466"));
    autoBox = make<QCheckBox>(s, "automaticDoubles", 170, 210, 20, 18);
    autoBox->setToolTip(autoLabel->toolTip());

    jacobyLabel = label(s, "jacobyLabel", text("00456"), 30, 241, 100, 18);
    jacobyLabel->setToolTip(tip("00581", "00467"));
    jacobyBox = make<QCheckBox>(s, "jacoby", 130, 240, 20, 18);
    jacobyBox->setToolTip(jacobyLabel->toolTip());

    crawfordLabel = label(s, "crawfordLabel", text("00457"), 30, 241, 120, 18);
    crawfordLabel->setToolTip(tip("00582", "00468"));
    crawfordBox = make<QCheckBox>(s, "crawford", 150, 240, 20, 18);
    crawfordBox->setToolTip(crawfordLabel->toolTip());
    crawfordLabel->hide();
    crawfordBox->hide();

    passwordLabel = label(s, "passwordLabel", text("00156"), 30, 271, 60, 15);
    passwordField = make<QLineEdit>(s, "password", 130, 270, 70, 20);
    passwordField->setEchoMode(QLineEdit::Password);

    warning = label(s, "warning", QString(), 10, 355, 190, 15);

    okButton = make<QPushButton>(s, "ok", 30, 320, 80, 20);
    okButton->setText(QString::fromStdString(NotificationConstants::BUTTON_OK()));
    okButton->setDefault(true);
    cancelButton = make<QPushButton>(s, "cancel", 130, 320, 80, 20);
    cancelButton->setText(QString::fromStdString(NotificationConstants::BUTTON_CANCEL()));

    stakeField->installEventFilter(new AmountFieldFilter(stakeField, [this] { stakeFocusChanged(); }));
    limitField->installEventFilter(new AmountFieldFilter(limitField, [this] { limitFocusChanged(); }));
    // One connection is enough: the two buttons exclude each other, so realYes toggles whichever
    // of them is clicked.
    QObject::connect(realYes, &QRadioButton::toggled, s, [this] { setMinMaxStakes(realYes->isChecked()); });
    // A change of kind toggles both radio buttons; the test for `on` makes the newly checked one
    // alone switch the layout.
    QObject::connect(singleRadio, &QRadioButton::toggled, s, [this](bool on) {
        if (on) showSingleGame();
    });
    QObject::connect(matchRadio, &QRadioButton::toggled, s, [this](bool on) {
        if (on) showMatch();
    });
    QObject::connect(doublingBox, &QCheckBox::toggled, s, [this] { doublingChanged(); });
    QObject::connect(okButton, &QPushButton::clicked, s, [this] { okPressed(); });
    QObject::connect(cancelButton, &QPushButton::clicked, s, [this] {
        buttonSelected = NotificationConstants::BUTTON_CANCEL();
        shell->reject();
    });
    // The single-game layout from the start: the match length's spinner would otherwise cover
    // the limit field until a game kind is chosen.
    showSingleGame();
}

// Beavers and automatic doubles need both the doubling box and a single game. When either is
// missing their boxes are cleared as well as disabled, because okPressed() reads them regardless
// of their state.
void CreateBackgammonWindow::doublingChanged() {
    const bool on = doublingBox->isChecked() && singleRadio->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(beaverBox), static_cast<QWidget*>(autoBox),
                       static_cast<QWidget*>(beaverLabel), static_cast<QWidget*>(autoLabel)})
        w->setEnabled(on);
    if (!on) {
        beaverBox->setChecked(false);
        autoBox->setChecked(false);
    }
}

void CreateBackgammonWindow::showSingleGame() {
    limitLabel->show();
    limitField->show();
    limitField->setEnabled(true);
    lengthLabel->hide();
    lengthSpinner->hide();
    lengthSpinner->setEnabled(false);
    jacobyLabel->show();
    jacobyBox->show();
    crawfordLabel->hide();
    crawfordBox->hide();
    beaverLabel->show();
    beaverBox->show();
    autoLabel->show();
    autoBox->show();
    // showMatch() disabled the beaver and automatic-doubles widgets; this enables them again if
    // doubling is ticked. It relies on singleRadio being checked already, which holds at the start
    // and when its toggled signal arrives.
    doublingChanged();
    // The minimum has to fall first: after a match it is 2, and the spinner would raise a value of
    // 1 back to 2.
    lengthSpinner->setMinimum(1);
    lengthSpinner->setValue(1);
    // The box is hidden in this layout, so a tick left from a match would otherwise still be read
    // by okPressed().
    crawfordBox->setChecked(false);
    stakeLabel->setToolTip(text("00461"));
    stakeField->setToolTip(stakeLabel->toolTip());
    // Puts back the positions createContents() gave, which showMatch() has changed.
    jacobyLabel->move(30, 241);
    jacobyBox->move(130, 240);
    crawfordLabel->move(30, 241);
    crawfordBox->move(150, 240);
    passwordLabel->move(30, 271);
    passwordField->move(130, 270);
    okButton->move(30, 320);
    cancelButton->move(130, 320);
    warning->move(10, 355);
    shell->setFixedSize(WIDTH, SINGLE_HEIGHT);
}

void CreateBackgammonWindow::showMatch() {
    limitLabel->hide();
    limitField->hide();
    limitField->setEnabled(false);
    lengthLabel->show();
    lengthSpinner->show();
    lengthSpinner->setEnabled(true);
    // The single-game layout leaves the length at 1, so a switch to a match starts at 2.
    if (lengthSpinner->value() < 2) lengthSpinner->setValue(2);
    lengthSpinner->setMinimum(2);
    jacobyLabel->hide();
    jacobyBox->hide();
    crawfordLabel->show();
    crawfordBox->show();
    for (QWidget* w : {static_cast<QWidget*>(beaverLabel), static_cast<QWidget*>(beaverBox),
                       static_cast<QWidget*>(autoLabel), static_cast<QWidget*>(autoBox)}) {
        w->hide();
        w->setEnabled(false);
    }
    limitField->setText(stakeField->text());
    // These options belong to the single game; they are cleared because hidden boxes are still
    // read on OK.
    jacobyBox->setChecked(false);
    beaverBox->setChecked(false);
    autoBox->setChecked(false);
    stakeLabel->setToolTip(text("00474"));
    stakeField->setToolTip(stakeLabel->toolTip());
    jacobyLabel->move(30, 181);
    jacobyBox->move(130, 180);
    crawfordLabel->move(30, 181);
    crawfordBox->move(150, 180);
    // The beaver and automatic-doubles rows are gone, 30 pixels each, so what lies below moves up
    // by 60: the password from 271 to 211, the buttons from 320 to 260.
    passwordLabel->move(30, 211);
    passwordField->move(130, 210);
    okButton->move(30, 260);
    cancelButton->move(130, 260);
    // The warning moves up with the buttons, so that it stays inside the shorter dialog.
    warning->move(10, 295);
    shell->setFixedSize(WIDTH, MATCH_HEIGHT);
}

// Runs when the stake field gains or loses the focus. An empty or unreadable stake is left alone;
// otherwise it is rewritten in the form the amount prints in, and the limit is pulled up to it
// where needed.
void CreateBackgammonWindow::stakeFocusChanged() {
    if (stakeField->text().isEmpty()) return;
    auto amount = getDollarValueFromText(stakeField->text().toStdString());
    if (!amount) return;
    stakeField->setText(QString::fromStdString(plain(*amount)));
    if (matchRadio->isChecked()) {
        limitField->setText(stakeField->text());
        return;
    }
    auto currentLimit = getDollarValueFromText(limitField->text().toStdString());
    // A stake of 5 with a limit of 2 raises the limit to 5, while a limit of 10 stays. An empty or
    // unreadable limit is replaced by the stake too.
    if (!currentLimit || *currentLimit < *amount) limitField->setText(stakeField->text());
}

// The counterpart of stakeFocusChanged(): here the limit wins, so a limit of 3 entered under a
// stake of 5 lowers the stake to 3. An empty or unreadable stake is left as it is.
void CreateBackgammonWindow::limitFocusChanged() {
    if (limitField->text().isEmpty()) return;
    auto amount = getDollarValueFromText(limitField->text().toStdString());
    if (!amount) return;
    limitField->setText(QString::fromStdString(plain(*amount)));
    if (stakeField->text().isEmpty()) return;
    auto currentStake = getDollarValueFromText(stakeField->text().toStdString());
    if (currentStake && *amount < *currentStake) stakeField->setText(limitField->text());
}

void CreateBackgammonWindow::warn(const std::string& message) {
    if (warning) warning->setText(QString::fromStdString(message));
}

// Checks the stake, then the limit, and returns at the first failure with the dialog still open.
// An empty field or an amount out of bounds gets a warning; an unreadable amount gets none.
void CreateBackgammonWindow::okPressed() {
    if (!shell) return;
    // A match plays for its stake: the limit follows the stake whatever the hidden field held.
    if (matchRadio->isChecked()) limitField->setText(stakeField->text());
    if (stakeField->text().isEmpty()) return warn(LanguageMgr::text("00469"));
    auto chosenStake = getDollarValueFromText(stakeField->text().toStdString());
    if (!chosenStake) return;  // not a number: the dialog stays open
    if (minStake && *chosenStake < *minStake)
        return warn(StringUtils::replaceAll(LanguageMgr::text("00470"),
                                            std::string_view(LanguageConstants::PARAM_AMOUNT),
                                            std::string_view("$" + plain(*minStake))));
    // Stored before the limit is checked, so the members make up a complete choice only once
    // open() has returned the OK button.
    stake = chosenStake;
    if (limitField->text().isEmpty()) return warn(LanguageMgr::text("00471"));
    auto chosenLimit = getDollarValueFromText(limitField->text().toStdString());
    if (!chosenLimit) return;
    // The upper bound is tested on the limit. In a match the limit was just copied from the stake,
    // so this caps the stake as well.
    if (maxLimit && *chosenLimit > *maxLimit)
        return warn(StringUtils::replaceAll(LanguageMgr::text("00472"),
                                            std::string_view(LanguageConstants::PARAM_AMOUNT),
                                            std::string_view("$" + plain(*maxLimit))));
    limit = chosenLimit;
    // Always 1 for a single game, since showSingleGame() resets the hidden spinner, and at least 2
    // for a match.
    matchLength = lengthSpinner->value();
    realMoney = realYes->isChecked();
    doublingAllowed = doublingBox->isChecked();
    beaversAllowed = beaverBox->isChecked();
    automaticDoublesEnabled = autoBox->isChecked();
    jacobyRuleEnabled = jacobyBox->isChecked();
    crawfordRuleEnabled = crawfordBox->isChecked();
    password = passwordField->text().toStdString();
    // Set after the last check, so that open() reports OK only for amounts that passed; accept()
    // then ends exec().
    buttonSelected = NotificationConstants::BUTTON_OK();
    shell->accept();
}

}  // namespace gaming::client
