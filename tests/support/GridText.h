#pragma once

#include <string>
#include <vector>

#include "gaming/client/table/GridView.h"

namespace testsupport {

// The text of one column of every row of a grid, top to bottom; empty
// without a grid.
inline std::vector<std::string> column(const gaming::client::GridView* table, int c) {
    std::vector<std::string> out;
    for (int r = 0; table && r < table->rowCount(); ++r) out.push_back(table->text(r, c).toStdString());
    return out;
}

}  // namespace testsupport
