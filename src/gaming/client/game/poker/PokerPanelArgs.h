/*
 * Small helpers that read message arguments without null checks at the call site: each lookup
 * accepts a missing argument and answers with an empty optional or false, so they can be chained,
 * as in code(arg(m, N::RESULT), 1).
 */
#pragma once
// Reading the arguments of a table's server messages: the panel's files share
// these.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/flash/FlashPanel.h"
#include "gaming/client/messaging/Argument.h"
#include "gaming/client/messaging/ArgumentCodeEnum.h"
#include "gaming/client/messaging/ArgumentNameEnum.h"
#include "gaming/client/messaging/FunctionNameEnum.h"
#include "gaming/client/messaging/Message.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client::pokerargs {

using Text = std::optional<std::string>;
using View = std::optional<std::string_view>;
using N = ArgumentNameEnum;
using C = ArgumentCodeEnum;
using F = FunctionNameEnum;

// Borrows from t, so the text must outlive the view.
inline View v(const Text& t) {
    return t ? View(*t) : std::nullopt;
}

inline const Argument* arg(const Message& m, ArgumentNameEnum name) {
    return m.findArgument(name);
}

inline Text val(const Argument* a, int k) {
    return a ? a->getValue(k) : std::nullopt;
}

inline std::optional<ArgumentCodeEnum> code(const Argument* a, int k) {
    return a ? a->getCode(k) : std::nullopt;
}

// A missing code compares unequal, so absence reads as false.
inline bool has(const Argument* a, int k, ArgumentCodeEnum c) {
    return a && a->getCode(k) == c;
}

// A missing piece stays in the list as an empty optional, so later pieces keep their positions.
// The pieces are copied and may outlive the text.
inline std::vector<Text> split(const Text& text, std::string_view by) {
    std::vector<Text> out;
    if (!text) return out;
    for (const auto& piece : StringUtils::splitViews(*text, by))
        out.push_back(piece ? Text(std::string(*piece)) : Text());
    return out;
}

// The fallback stands for both a missing text and one that does not parse, so callers cannot tell
// the two apart.
inline int32_t parseIntOr(const Text& text, int32_t fallback) {
    if (!text) return fallback;
    return NumberUtils::tryParseInt(*text).value_or(fallback);
}

inline bool isResponse(const Message& m) {
    return m.getType() == MessageTypeEnum::RESPONSE;
}

}  // namespace gaming::client::pokerargs
