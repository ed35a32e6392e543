#pragma once

#include <cstdint>
#include <memory>

namespace gaming::client {

class TableKeyData;

// A movie panel that holds grids: a grid over it reports a double-clicked
// row here, with its grid id. The lobby panel opens or joins the game.
class TableItemListener {
public:
    virtual ~TableItemListener() = default;
    virtual void tableItemDoubleClicked(int32_t gridId, const std::shared_ptr<TableKeyData>& key) = 0;
};

}  // namespace gaming::client
