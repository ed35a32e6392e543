#include "gaming/client/lobby/waitinglist/WaitingListWindowFrame.h"

#include <QPalette>
#include <QTextEdit>

#include "gaming/client/flash/FlashConstants.h"
#include "gaming/client/game/GameType.h"
#include "gaming/client/game/GameTypeUtils.h"
#include "gaming/client/image/ImageMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

void WaitingListWindowFrame::useStandardColours(QWidget* widget) {
    QPalette p = widget->palette();
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        p.setColor(role, FlashConstants::STANDARD_BACKGROUND);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, FlashConstants::STANDARD_FOREGROUND);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QDialog* WaitingListWindowFrame::makeShell(QWidget* parent, const std::string& objectName,
                                           const std::string& title) {
    auto* shell = new QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint);
    shell->setObjectName(QString::fromStdString(objectName));
    shell->setAttribute(Qt::WA_DeleteOnClose, false);
    shell->setWindowModality(Qt::ApplicationModal);
    shell->setWindowTitle(QString::fromStdString(title));
    if (ImageMgr* images = ImageMgr::getInstance()) shell->setWindowIcon(images->getClientIcon());
    shell->setFixedSize(WIDTH, HEIGHT);
    if (parent) {
        const QRect p = parent->geometry();
        shell->setGeometry(p.x() + (p.width() - WIDTH) / 2, p.y() + (p.height() - HEIGHT) / 2, WIDTH, HEIGHT);
    }
    useStandardColours(shell);
    return shell;
}

QTextEdit* WaitingListWindowFrame::addText(QWidget* owner, const std::string& text, int x, int y, int width,
                                           int height) {
    auto* edit = new QTextEdit(owner);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setPlainText(QString::fromStdString(text));
    edit->setGeometry(x, y, width, height);
    useStandardColours(edit);
    return edit;
}

std::string WaitingListWindowFrame::withGameName(const std::string& text, const std::string& gameName) {
    return StringUtils::replaceAll(text, LanguageConstants::PARAM_GAME_NAME, gameName);
}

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
