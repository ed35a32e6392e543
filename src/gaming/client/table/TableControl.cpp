/*
 * Gives a grid without its own menu a null one, which callers must expect.
 */
#include "gaming/client/table/TableControl.h"

namespace gaming::client {

QMenu* TableControl::getPopupMenu(GameClient*, TablePanel*, QWidget*) {
    return nullptr;
}

}  // namespace gaming::client
