// Game-list answers as a server might send them: the header, plain or deflated data, and the
// tournament records read from the data.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "gaming/client/lobby/tournament/TournamentMTListData.h"
#include "gaming/client/lobby/tournament/TournamentPlayerOrResultListData.h"
#include "gaming/client/messaging/GameListMgr.h"

using namespace gaming::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> answer(data, data + size);
    for (bool single : {true, false}) {
        try {
            auto pieces = GameListMgr::processGameListString(answer, single);
            if (pieces && !single && !pieces->empty()) {
                const std::string text(answer.begin(), answer.end());
                TournamentMTListData::getListData(text);
                TournamentPlayerOrResultListData::getListData(text);
            }
        } catch (const std::exception&) {
        }
    }
    return 0;
}
