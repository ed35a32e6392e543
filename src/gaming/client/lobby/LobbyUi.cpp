/*
 * Gives menu and dialog code translated texts, icons and guarded access to the lobby panel behind
 * a grid. An action takes one path: LobbyTableActions::of looks the panel up, the callback runs on
 * it if one is found, and a standard exception ends here instead of reaching Qt's event loop.
 * Nothing is kept between calls, so the functions depend on no order of use.
 */
#include "gaming/client/lobby/LobbyUi.h"

#include <QAction>
#include <QMenu>
#include <exception>

#include "gaming/client/framework/LogMgr.h"
#include "gaming/client/lang/LanguageConstants.h"
#include "gaming/client/lang/LanguageMgr.h"
#include "gaming/client/lobby/LobbyFlashPanel.h"
#include "gaming/client/lobby/LobbyTableActions.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client::LobbyUi {

QString text(std::string_view key) {
    return QString::fromStdString(LanguageMgr::text(key));
}

std::string withNickname(std::string_view key, const std::string& nickname) {
    return StringUtils::replaceAll(LanguageMgr::text(key), std::string(LanguageConstants::PARAM_NICKNAME),
                                   nickname);
}

QIcon icon(const ImageMgr::Image& image) {
    return image && !image->isNull() ? QIcon(*image) : QIcon();
}

void withLobby(GameClient* client, TablePanel* panel, const std::function<void(LobbyTableActions&)>& action,
               OnFailure onFailure) {
    try {
        if (auto actions = LobbyTableActions::of(client, panel)) action(*actions);
    } catch (const std::exception& e) {
        if (onFailure == OnFailure::Log) LogMgr::writeToLog(e);
    }
}

void withLobbyPanel(GameClient* client, TablePanel* panel,
                    const std::function<void(LobbyFlashPanel&)>& action) {
    try {
        auto actions = LobbyTableActions::of(client, panel);
        // The cast gives null both when no panel answered and when the one that did is of another
        // kind, so this single test covers both.
        if (auto lobby = std::dynamic_pointer_cast<LobbyFlashPanel>(actions)) action(*lobby);
    } catch (const std::exception& e) {
        LogMgr::writeToLog(e);
    }
}

void addOpenItems(QMenu* menu, const std::function<void(int, int)>& open) {
    // The callback is captured by value, because the slots run long after this call has returned.
    // The menu is the context object of the connections below, so they end when it is deleted.
    auto item = [open](int windowMode, int layoutMode) {
        return [open, windowMode, layoutMode] { open(windowMode, layoutMode); };
    };
    QObject::connect(menu->addAction(text("00416")), &QAction::triggered, menu, item(-1, -1));
    QMenu* openIn = menu->addMenu(text("00417"));
    QObject::connect(openIn->addAction(icon(ImageMgr::LOBBY_IMAGE16), text("00418")), &QAction::triggered,
                     menu, item(1, 0));
    QMenu* newWindow = openIn->addMenu(icon(ImageMgr::NEW_WINDOW_IMAGE16), text("00419"));
    QObject::connect(newWindow->addAction(icon(ImageMgr::SINGLE_IMAGE16), text("00420")), &QAction::triggered,
                     menu, item(0, 0));
    QObject::connect(newWindow->addAction(icon(ImageMgr::GRID_IMAGE16), text("00421")), &QAction::triggered,
                     menu, item(0, 1));
}

}  // namespace gaming::client::LobbyUi
