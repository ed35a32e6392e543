/*
 * Supplies the display texts behind the lobby filters: operation names looked up by code, and the
 * fixed choices for start time and tournament status. Each list is a function-local static, filled
 * on the first call and then returned by reference, so it keeps the texts first read even if the
 * language changes later. FilterControl shows the choices in combo boxes and finds a stored one by
 * its exact text, so wording and order both matter.
 */
#include "gaming/client/lobby/filter/FilterConstants.h"

#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

namespace {}  // namespace

const std::vector<std::string>& FilterConstants::OPERATION_DESC() {
    // The position is the code: OPERATION_BETWEEN (0) takes the first text and OPERATION_BEFORE
    // (11) the twelfth, so a new code needs its text at the matching place.
    static const std::vector<std::string> texts = {
        LanguageMgr::text("00182"), LanguageMgr::text("00183"), LanguageMgr::text("00184"),
        LanguageMgr::text("00194"), LanguageMgr::text("00195"), LanguageMgr::text("00196"),
        LanguageMgr::text("00197"), LanguageMgr::text("00198"), LanguageMgr::text("00199"),
        LanguageMgr::text("00200"), LanguageMgr::text("00201"), LanguageMgr::text("00202"),
    };
    return texts;
}

std::optional<std::string> FilterConstants::operationDesc(int32_t code) {
    const std::vector<std::string>& texts = OPERATION_DESC();
    // Codes read from stored text can be any integer, so the range is tested before indexing: 11
    // gives the last text, 12 and -1 give none.
    if (code < 0 || static_cast<size_t>(code) >= texts.size()) return std::nullopt;
    return texts[static_cast<size_t>(code)];
}

const std::vector<std::string>& FilterConstants::START_TIME_LIST() {
    static const std::vector<std::string> list = [] {
        const std::string minutes = LanguageMgr::text("00167");
        const std::string hours = LanguageMgr::text("00169");
        return std::vector<std::string>{
            LanguageMgr::text("00166"),
            "5 " + minutes,
            "10 " + minutes,
            "20 " + minutes,
            "30 " + minutes,
            "45 " + minutes,
            LanguageMgr::text("00168"),
            "2 " + hours,
            "5 " + hours,
            "12 " + hours,
            LanguageMgr::text("00170"),
            LanguageMgr::text("00171"),
            LanguageMgr::text("00172"),
            LanguageMgr::text("00173"),
            LanguageMgr::text("00174"),
        };
    }();
    return list;
}

const std::vector<std::string>& FilterConstants::TOURNAMENT_STATUS_LIST() {
    // Registering has to stay at index 1, which FilterControl preselects for the first value.
    static const std::vector<std::string> list = {
        GameStatusType::ANNOUNCED.getText(),
        GameStatusType::REGISTERING.getText(),
        GameStatusType::FINISHED.getText(),
        GameStatusType::IN_PROGRESS.getText(),
    };
    return list;
}

const std::vector<std::string>& FilterConstants::SITNGO_TOURNAMENT_STATUS_LIST() {
    static const std::vector<std::string> list = {
        GameStatusType::REGISTERING.getText(),
        GameStatusType::FINISHED.getText(),
        GameStatusType::IN_PROGRESS.getText(),
    };
    return list;
}

}  // namespace gaming::client
