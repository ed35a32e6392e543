/*
 * Parses decimal text strictly, giving an empty result instead of an exception, and prints a
 * description of a caught exception.
 */
#include "gaming/client/GameClientSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client::game_client_detail {

std::optional<int64_t> parseDecimal(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        size_t used = 0;
        long long v = std::stoll(*text, &used, 10);
        // For "12x" used is 2 but the size is 3, so it is rejected.
        if (used != text->size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

void printToStandardError(std::exception_ptr e) {
    LogMgr::printLine(true, LogMgr::describe(e));
}

}  // namespace gaming::client::game_client_detail
