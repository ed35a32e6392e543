#pragma once

#include <QIcon>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "gaming/client/image/ImageMgr.h"

class QMenu;

namespace gaming::client {

class GameClient;
class LobbyFlashPanel;
class LobbyTableActions;
class TablePanel;

// What the lobby's menus and dialogs share to show texts and icons and to
// reach the lobby panel that acts for a grid. UI thread only.
namespace LobbyUi {

// The language's text for the key.
QString text(std::string_view key);

// The language's text for the key with the nickname in place of its
// nickname parameter.
std::string withNickname(std::string_view key, const std::string& nickname);

// The image as an icon; an empty icon when the image is missing or null.
QIcon icon(const ImageMgr::Image& image);

// What becomes of an error thrown by a lobby action: a menu choice never
// breaks the grid, so it is logged or ignored, never passed on.
enum class OnFailure { Log, Ignore };

// Runs the action on the lobby panel that answers for the grid
// (LobbyTableActions::of); nothing when none answers.
void withLobby(GameClient* client, TablePanel* panel, const std::function<void(LobbyTableActions&)>& action,
               OnFailure onFailure = OnFailure::Log);

// The same for actions only the lobby's movie panel offers: nothing when
// the panel that answers is not one; errors are logged.
void withLobbyPanel(GameClient* client, TablePanel* panel,
                    const std::function<void(LobbyFlashPanel&)>& action);

// Adds the items that open a grid's selected table to its menu: "open" by
// default, and a sub-menu to open it in the lobby or in a new single or grid
// window. Each calls open with its window mode and layout mode.
void addOpenItems(QMenu* menu, const std::function<void(int windowMode, int layoutMode)>& open);

}  // namespace LobbyUi

}  // namespace gaming::client
