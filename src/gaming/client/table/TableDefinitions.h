#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gaming/client/table/TableData.h"

namespace gaming::client {

class GameType;

// The definition of every grid of the client, one shared TableData per grid
// id (TableConstants' _ID constants), built with the column titles and
// tooltips of the language file the first time any definition is asked for.
class TableDefinitions {
public:
    TableDefinitions() = delete;

    // Which pop-up menu control a grid takes. The definitions are built
    // without controls; the grid's panel makes the control of this kind.
    enum class ControlKind {
        PLAIN,               // the grid offers the basic menu only
        RING_GAME,           // lobby ring-game grids
        TOURNAMENT,          // lobby tournament grids
        BACKGAMMON,          // the lobby's backgammon grid
        TAGGED_PLAYER,       // the contacts list
        MY_GAMES,            // the player's own games
        TOURNAMENT_DETAILS,  // tables and players of the tournament details window
    };

    // The definition of the grid; none for an id without one. The tournament
    // levels grid has none: its window defines its columns.
    static std::shared_ptr<TableData> getTableData(int32_t gridId);
    // Every definition, by increasing grid id.
    static std::vector<std::shared_ptr<TableData>> getAllTableData();

    // The grid's tooltip as the language file gives it; none for an unknown
    // id. Also known for the tournament levels grid.
    static std::optional<std::string> getTooltipText(int32_t gridId);
    static std::optional<ControlKind> getTableControlKind(int32_t gridId);

    // The game types that the filters of the filtered tournament grids offer.
    static const std::vector<const GameType*>& LOBBY_TOURNAMENT_FILTERED_GAME_TYPES();
};

}  // namespace gaming::client
