#pragma once

#include <cstdint>
#include <vector>

namespace gaming::client {

// Fixed values of the client's grids.
class TableConstants {
public:
    TableConstants() = delete;

    // The lobby grids whose filters are kept per user in the user data, in
    // the order they are read back at login.
    static const std::vector<int32_t> FILTERED_TABLE_IDS;
};

}  // namespace gaming::client
