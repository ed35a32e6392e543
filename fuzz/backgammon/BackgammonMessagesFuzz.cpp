// A backgammon server message as the router might deliver it, handled from every side of the
// table: before the movie runs, by either seat and by a watcher. Nothing the server sends may
// crash the handlers or reach the movie as a move of points off the board.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gaming/client/game/backgammon/BackgammonServerMessages.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/xml/XMLParser.h"

using namespace gaming::client;

namespace {

// "game state moveChecker [-]die,from/to,flag": both points are the movie's.
bool isMoviePoint(std::string_view p) {
    if (p == "H" || p == "O") return true;
    if (p.empty() || p.size() > 2) return false;
    int v = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    return v >= 1 && v <= 26;
}

void checkMove(const std::string& text) {
    constexpr std::string_view prefix = "game state moveChecker ";
    if (text.rfind(prefix, 0) != 0) return;
    const size_t first = text.find(',', prefix.size());
    const size_t slash = text.find('/', first);
    const size_t last = text.rfind(',');
    if (first == std::string::npos || slash == std::string::npos || last <= slash) std::abort();
    if (!isMoviePoint(std::string_view(text).substr(first + 1, slash - first - 1)) ||
        !isMoviePoint(std::string_view(text).substr(slash + 1, last - slash - 1)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<Message> message;
    try {
        message = XMLParser::unmarshal(text);
    } catch (...) {
        return 0;
    }
    if (!message) return 0;
    for (const char* seat : {"", "0", "1", "2"}) {
        BackgammonTableState state;
        if (*seat) {
            state.initDone = true;
            state.position = seat;
            state.viewingPosition = std::string(seat) == "0" ? "1" : seat;
        }
        for (const auto& step : BackgammonServerMessages::handle(*message, state, nullptr))
            if (step.kind == BackgammonStep::Kind::TEXT) checkMove(step.text);
    }
    return 0;
}
