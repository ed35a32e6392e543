/*
 * Builds the pieces a waiting-list dialog is put together from and fills in its message texts.
 * makeShell comes first, since addText and addOkCancel hang their widgets on the shell, which then
 * owns and deletes them as their Qt parent. The user's choice leaves through the select callback,
 * while chosen tells whether one was already made. withStakes and withGameName only transform
 * strings and can run before any widget exists.
 */
#include "gaming/client/lobby/waitinglist/WaitingListWindowFrame.h"

#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/notification/NotificationConstants.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"
#include "gaming/client/window/DialogFrame.h"

namespace gaming::client {

QDialog* WaitingListWindowFrame::makeShell(QWidget* parent, const std::string& objectName,
                                           const std::string& title) {
    return DialogFrame::makeModalShell(parent, objectName, title, WIDTH, HEIGHT);
}

QTextEdit* WaitingListWindowFrame::addText(QWidget* owner, const std::string& text, int x, int y, int width,
                                           int height) {
    auto* edit = new QTextEdit(owner);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set as plain text, so markup characters in a message show as they are.
    edit->setPlainText(QString::fromStdString(text));
    edit->setGeometry(x, y, width, height);
    DialogFrame::useStandardColours(edit, DialogFrame::Roles::All);
    return edit;
}

void WaitingListWindowFrame::addOkCancel(QDialog* shell, int y,
                                         const std::function<void(const std::string&)>& select,
                                         const std::function<bool()>& chosen) {
    auto* ok = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_OK()), shell);
    ok->setObjectName("ok");
    ok->setGeometry(80, y, 80, 20);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QString::fromStdString(NotificationConstants::BUTTON_CANCEL()), shell);
    cancel->setObjectName("cancel");
    cancel->setGeometry(170, y, 80, 20);
    // OK only reports the choice; closing the dialog afterwards is left to select.
    QObject::connect(ok, &QPushButton::clicked, [select] { select(NotificationConstants::BUTTON_OK()); });
    // The guarded pointer turns null if select destroys the dialog, and reject() is then skipped.
    // select has to run before reject(), because reject() emits rejected: once select has made
    // chosen() true, the handler below reports no second cancel.
    QObject::connect(cancel, &QPushButton::clicked, [select, box = QPointer<QDialog>(shell)] {
        select(NotificationConstants::BUTTON_CANCEL());
        if (box) box->reject();
    });
    // Closing by the close box is a cancel.
    QObject::connect(shell, &QDialog::rejected, [select, chosen] {
        if (!chosen()) select(NotificationConstants::BUTTON_CANCEL());
    });
    ok->setFocus();
}

std::string WaitingListWindowFrame::withGameName(const std::string& text, const std::string& gameName) {
    return StringUtils::replaceAll(text, LanguageConstants::PARAM_GAME_NAME, gameName);
}

// Without a game type the game placeholder is replaced by empty text, as it is when no game text
// can be built. A minimum bet of 2.00 gives "$2" for the stakes.
std::string WaitingListWindowFrame::withStakes(const std::string& text, const GameType* gameType,
                                               const std::string& limit, const Decimal& minBet,
                                               bool realMoney) {
    std::string gameText;
    if (gameType) {
        const int32_t id =
            realMoney ? gameType->getRealMoneyGameTypeId() : gameType->getPlayMoneyGameTypeId();
        const std::string idText = std::to_string(id);
        gameText = GameTypeUtils::buildGameAndLimitTypeText(std::string_view(idText), std::string_view(limit))
                       .value_or("");
    }
    std::string out = StringUtils::replaceAll(text, LanguageConstants::PARAM_GAME_TYPE, gameText);
    out = StringUtils::replaceAll(out, LanguageConstants::PARAM_GAME_STAKES,
                                  "$" + NumberUtils::removeZeroDecimals(minBet).toString());
    out = StringUtils::replaceAll(out, LanguageConstants::PARAM_MONEY_TYPE,
                                  LanguageMgr::text(realMoney ? "00744" : "00743"));
    return out;
}

}  // namespace gaming::client
