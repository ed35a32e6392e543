#include "gaming/client/game/casino/CasinoGameTexts.h"

#include "gaming/client/game/GameCardType.h"
#include "gaming/client/game/GameResultType.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

std::vector<std::string> CasinoGameTexts::splitAll(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string CasinoGameTexts::join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string CasinoGameTexts::replaceAll(std::string text, char from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == from) {
            out += to;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::optional<std::string> CasinoGameTexts::cards(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return replaceAll(*value, ',', "|");
}

std::optional<int32_t> CasinoGameTexts::resultKey(std::string_view source) {
    const std::vector<std::string> fields = splitAll(source, ',');
    return NumberUtils::tryParseInt(fields.front());
}

std::optional<std::string> CasinoGameTexts::describeResult(std::string_view source) {
    const std::vector<std::string> fields = splitAll(source, ',');
    const std::optional<int32_t> key = NumberUtils::tryParseInt(fields.front());
    const GameResultType* result = key ? GameResultType::fromKey(*key) : nullptr;
    if (!result) return std::nullopt;
    std::vector<const GameCardType*> cards;
    for (size_t i = 1; i < fields.size(); ++i) cards.push_back(GameCardType::fromKey(fields[i]));
    return result->getText(cards);
}

}  // namespace gaming::client
