#pragma once

#include <cstdint>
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
};

}  // namespace gaming::client
