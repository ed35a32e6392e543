// A backgammon server message as the router might deliver it, handled from every side of the
// table: before the movie runs, by either seat and by a watcher. Nothing the server sends may
// crash the handlers, reach the movie as a move of points off the board, add a field to a text
// or carry a control character (which would cut the text or start another on the movie link).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "RouterMessageInput.h"
#include "gaming/client/game/backgammon/BackgammonServerMessages.h"
#include "gaming/client/messaging/Message.h"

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

// The number of comma-separated fields of each text whose fields are fixed.
int fieldsOf(std::string_view command) {
    static const std::pair<std::string_view, int> table[] = {
        {"currentConstraints", 8},
        {"updateConfig", 3},
        {"numWatchers", 1},
        {"adminWatching", 1},
        {"playerJoin", 6},
        {"playerLeft", 2},
        {"tableStatus", 2},
        {"double", 3},
        {"doublingAllowed", 1},
        {"stateNewGame", 1},
        {"pipCount", 2},
        {"currentPlayer", 3},
        {"updateGlobalTimerValue", 2},
        {"startGlobalTimerCountdown", 2},
        {"firstDieValues", 3},
        {"dieValues", 3},
        {"availableActions", 1},
        {"moveValid", 1},
        {"moveChecker", 3},
        {"undoValid", 1},
        {"acceptDouble", 1},
        {"acceptResign", 1},
        {"acceptRequired", 1},
        {"winner", 7},
        {"updateRank", 2},
        {"playerDisconnected", 2},
    };
    for (const auto& [name, fields] : table)
        if (name == command) return fields;
    return -1;
}

void checkFraming(const std::string& text) {
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) std::abort();
    }
    constexpr std::string_view prefix = "game state ";
    if (text.rfind(prefix, 0) != 0) std::abort();
    const std::string_view rest = std::string_view(text).substr(prefix.size());
    const size_t blank = rest.find(' ');
    const std::string_view command = rest.substr(0, blank);
    const std::string_view fields =
        blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    if (command == "chat") {
        // The author ends at the first ",", the line stands between two "%".
        const size_t comma = fields.find(',');
        if (comma == std::string_view::npos || fields.size() < comma + 3 || fields[comma + 1] != '%' ||
            fields.back() != '%')
            std::abort();
        return;
    }
    const int expected = fieldsOf(command);
    if (expected < 0) return;
    int count = fields.empty() ? 0 : 1;
    for (char c : fields) count += c == ',';
    // "availableActions" may be empty; every other text has all of its fields.
    if (command == "availableActions" && count == 0) return;
    // The board's text writes an absent value2 as "," of its own: the board, then "," and "," —
    // a third field, always empty. Any other third field is a value that added one.
    if (command == "tableStatus" && count == 3 && fields.ends_with(",,")) return;
    if (count != expected) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::shared_ptr<Message> message = fuzzinput::routerMessage(data, size);
    if (!message) return 0;
    for (const char* seat : {"", "0", "1", "2"}) {
        BackgammonTableState state;
        if (*seat) {
            state.initDone = true;
            state.position = seat;
            state.viewingPosition = std::string(seat) == "0" ? "1" : seat;
        }
        for (const auto& step : BackgammonServerMessages::handle(*message, state, nullptr))
            if (step.kind == BackgammonStep::Kind::TEXT) {
                checkMove(step.text);
                checkFraming(step.text);
            }
    }
    return 0;
}
