#include "gaming/client/GameClientSupport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <iostream>

#include "gaming/client/framework/LogMgr.h"

namespace gaming::client::game_client_detail {

std::optional<int64_t> parseDecimal(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    try {
        size_t used = 0;
        long long v = std::stoll(*text, &used, 10);
        if (used != text->size()) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

std::string localHostAddress() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) == 0) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            auto* a = reinterpret_cast<sockaddr_in*>(found->ai_addr);
            std::string result = ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text) ? text : "127.0.0.1";
            ::freeaddrinfo(found);
            return result;
        }
    }
    return "127.0.0.1";
}

void printToStandardError(std::exception_ptr e) {
    std::cerr << LogMgr::describe(e) << std::endl;
}

}  // namespace gaming::client::game_client_detail
