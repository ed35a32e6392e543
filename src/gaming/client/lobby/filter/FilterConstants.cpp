#include "gaming/client/lobby/filter/FilterConstants.h"

#include "gaming/client/game/GameStatusType.h"
#include "gaming/client/lang/LanguageMgr.h"

namespace gaming::client {

namespace {

std::string text(const char* key) {
    return LanguageMgr::text(key);
}

}  // namespace

const std::vector<std::string>& FilterConstants::OPERATION_DESC() {
    static const std::vector<std::string> texts = {
        text("00182"), text("00183"), text("00184"), text("00194"), text("00195"), text("00196"),
        text("00197"), text("00198"), text("00199"), text("00200"), text("00201"), text("00202"),
    };
    return texts;
}

std::optional<std::string> FilterConstants::operationDesc(int32_t code) {
    const std::vector<std::string>& texts = OPERATION_DESC();
    if (code < 0 || static_cast<size_t>(code) >= texts.size()) return std::nullopt;
    return texts[static_cast<size_t>(code)];
}

const std::vector<std::string>& FilterConstants::START_TIME_LIST() {
    static const std::vector<std::string> list = [] {
        const std::string minutes = text("00167");
        const std::string hours = text("00169");
        return std::vector<std::string>{
            text("00166"),   "5 " + minutes, "10 " + minutes, "20 " + minutes, "30 " + minutes,
            "45 " + minutes, text("00168"),  "2 " + hours,    "5 " + hours,    "12 " + hours,
            text("00170"),   text("00171"),  text("00172"),   text("00173"),   text("00174"),
        };
    }();
    return list;
}

const std::vector<std::string>& FilterConstants::TOURNAMENT_STATUS_LIST() {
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
