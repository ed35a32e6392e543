#pragma once

#include <optional>
#include <string>

namespace gaming::client {

// The words of one movie text: target ("game", "system"), type ("state",
// "action", "error", "request"), title (the command) and parameter (the rest
// of the text after the third word). Missing words are none.
class FlashData {
public:
    FlashData() = default;

    const std::optional<std::string>& getTarget() const { return target; }
    const std::optional<std::string>& getType() const { return type; }
    const std::optional<std::string>& getTitle() const { return title; }
    const std::optional<std::string>& getParam() const { return param; }
    void setTarget(std::optional<std::string> v) { target = std::move(v); }
    void setType(std::optional<std::string> v) { type = std::move(v); }
    void setTitle(std::optional<std::string> v) { title = std::move(v); }
    void setParam(std::optional<std::string> v) { param = std::move(v); }

private:
    std::optional<std::string> target;
    std::optional<std::string> type;
    std::optional<std::string> title;
    std::optional<std::string> param;
};

}  // namespace gaming::client
