// Backgammon notation as the game server and the movie might send it: moves,
// boards, dice and legal-move lists. Tab separates the values of one argument.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/game/backgammon/BackgammonNotation.h"

using namespace gaming::client;
using N = BackgammonNotation;

namespace {

// Empty pieces are kept, so the result has at least one entry: empty text gives one empty string,
// and a trailing tab adds an empty last one.
std::vector<std::string> fields(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t at = text.find('\t', start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

// Values are numbered from 1, so values[0] becomes value 1. Pieces beyond Argument::PAIRS are
// dropped.
Argument argument(ArgumentNameEnum name, const std::vector<std::string>& values) {
    Argument a(name);
    for (size_t i = 0; i < values.size() && i < static_cast<size_t>(Argument::PAIRS); ++i)
        a.setValue(static_cast<int>(i) + 1, values[i]);
    return a;
}

// Accepts "H", "O" or 1 to 26. The two-character limit keeps v at 99 or less, so it can't
// overflow; "07" passes as 7, while "0" and "27" fail.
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

// A translated move is two movie points around one "/", or nothing at all.
void checkMove(const std::optional<std::string>& move) {
    if (!move) return;
    // Cutting at the first slash is enough: "5/3/1" leaves "3/1" on the right, which isMoviePoint
    // refuses.
    const size_t at = move->find('/');
    if (at == std::string::npos || !isMoviePoint(std::string_view(*move).substr(0, at)) ||
        !isMoviePoint(std::string_view(*move).substr(at + 1)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto values = fields(text);

    for (const char* seat : {"1", "2"}) {
        // The second argument stays "1", so the seats cover an equal and a different value, each
        // with undo off and on.
        for (bool undo : {false, true}) checkMove(N::translateServerMove(std::string(seat), "1", text, undo));
    }
    checkMove(N::getMyMove(text));
    checkMove(N::getOpponentMove(text));
    // The results of these two calls are dropped: they only have to return without crashing or
    // throwing.
    N::getUndoMove(text);
    N::cleanBoardValue(text);

    const Argument board = argument(ArgumentNameEnum::TABLE_STATUS, values);
    if (auto shown = N::getBoardText(board)) {
        // A board that passes keeps its 24 points and adds no field of its own.
        size_t bars = 0, commas = 0;
        for (char c : *shown) {
            bars += c == '|';
            commas += c == ',';
        }
        // A second comma passes only when the board has no value 2, as when the input holds no
        // tab.
        if (commas != 1 && !(commas == 2 && !board.getValue2())) std::abort();
        if (bars < 24) std::abort();
    }
    N::getOpeningRollMsgs(argument(ArgumentNameEnum::DIE_VALUES, values));
    Argument actions = argument(ArgumentNameEnum::ACTIONS, values);
    N::getMoveStepMsgs(&actions);
    for (auto kind : {N::MovieMove::MOVE, N::MovieMove::MOVE_HOME, N::MovieMove::MOVE_RAIL}) {
        if (auto move = N::getMoveStoneArgument(kind, text)) {
            // The presence test comes first, so the size is read only when a value exists.
            if (!move->getValue1() || move->getValue1()->size() != 1) std::abort();
        }
    }
    return 0;
}
