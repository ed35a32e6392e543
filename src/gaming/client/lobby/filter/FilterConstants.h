#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gaming::client {

// The filter operations of the lobby grids and the sets of them that a grid
// column can offer. A set lists its codes in the order the choices are shown.
class FilterConstants {
public:
    FilterConstants() = delete;

    static constexpr int32_t OPERATION_BETWEEN = 0;
    static constexpr int32_t OPERATION_EQUALS = 1;
    static constexpr int32_t OPERATION_NOT_EQUALS = 2;
    static constexpr int32_t OPERATION_STARTSWITH = 3;
    static constexpr int32_t OPERATION_GREATER_THAN = 4;
    static constexpr int32_t OPERATION_GREATER_THAN_EQUAL_TO = 5;
    static constexpr int32_t OPERATION_LESS_THAN = 6;
    static constexpr int32_t OPERATION_LESS_THAN_EQUAL_TO = 7;
    static constexpr int32_t OPERATION_CONTAINS = 8;
    static constexpr int32_t OPERATION_ENDSWITH = 9;
    static constexpr int32_t OPERATION_AFTER = 10;
    static constexpr int32_t OPERATION_BEFORE = 11;
    static constexpr int32_t operationCount = 12;

    using OperationSet = std::vector<int32_t>;

    // The column offers no filter.
    static inline const OperationSet FILTER_NONE{};
    static inline const OperationSet FILTER_EQUALS{OPERATION_EQUALS};
    static inline const OperationSet FILTER_EQUALS_NOT_EQUALS{OPERATION_EQUALS, OPERATION_NOT_EQUALS};
    static inline const OperationSet FILTER_BETWEEN{OPERATION_BETWEEN};
    static inline const OperationSet FILTER_BETWEEN_EQUALS{OPERATION_BETWEEN, OPERATION_EQUALS};
    static inline const OperationSet FILTER_BETWEEN_GREATER_LESS_EQUALS{
        OPERATION_BETWEEN, OPERATION_GREATER_THAN, OPERATION_LESS_THAN, OPERATION_EQUALS};
    static inline const OperationSet FILTER_BETWEEN_GREATER_GREATEREQUALS_LESS_LESSEQUALS_EQUALS{
        OPERATION_BETWEEN,   OPERATION_GREATER_THAN,       OPERATION_GREATER_THAN_EQUAL_TO,
        OPERATION_LESS_THAN, OPERATION_LESS_THAN_EQUAL_TO, OPERATION_EQUALS};
    static inline const OperationSet FILTER_EQUALS_GREATER_LESS{OPERATION_EQUALS, OPERATION_GREATER_THAN,
                                                                OPERATION_LESS_THAN};
    static inline const OperationSet FILTER_STARTSWITH_CONTAINS_EQUALS{OPERATION_STARTSWITH,
                                                                       OPERATION_CONTAINS, OPERATION_EQUALS};
    static inline const OperationSet FILTER_AFTER_BEFORE_BETWEEN{OPERATION_AFTER, OPERATION_BEFORE,
                                                                 OPERATION_BETWEEN};

    // The display text of each operation, indexed by code; read from the
    // language texts on first use.
    static const std::vector<std::string>& OPERATION_DESC();
    // The display text of one operation; none for a code outside 0 to 11.
    static std::optional<std::string> operationDesc(int32_t code);

    // The choices of a start-time column, from "now" to "any time", each a
    // moment counted from the server time (see
    // LobbyTableUtils::getTournamentStartTimeFromOperator).
    static const std::vector<std::string>& START_TIME_LIST();
    // The choices of the scheduled tournaments' status column: the texts of
    // announced, registering, finished and in progress.
    static const std::vector<std::string>& TOURNAMENT_STATUS_LIST();
    // The choices of the sit-and-go status column: registering, finished and
    // in progress.
    static const std::vector<std::string>& SITNGO_TOURNAMENT_STATUS_LIST();
};

}  // namespace gaming::client
