/*
 * Turns server values into pieces of movie texts, in which a comma separates fields. Result
 * sources are split at their commas, card lists get another separator, and describeResult passes
 * its finished wording through asOneField so that it stays one field. No function keeps state, so
 * the order of calls is free.
 */
#include "gaming/client/game/casino/CasinoGameTexts.h"

#include "gaming/client/game/GameCardType.h"
#include "gaming/client/game/GameResultType.h"
#include "gaming/client/utils/NumberUtils.h"
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

std::string CasinoGameTexts::join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

std::optional<std::string> CasinoGameTexts::cards(const std::optional<std::string>& value) {
    if (!value) return std::nullopt;
    return StringUtils::replaceEach(*value, ',', '|');
}

std::optional<int32_t> CasinoGameTexts::resultKey(std::string_view source) {
    const std::vector<std::string> fields = StringUtils::splitAll(source, ',');
    return NumberUtils::tryParseInt(fields.front());
}

std::optional<std::string> CasinoGameTexts::describeResult(std::string_view source) {
    const std::vector<std::string> fields = StringUtils::splitAll(source, ',');
    const std::optional<int32_t> key = NumberUtils::tryParseInt(fields.front());
    // A key that is no number and a number without a known result both end as null, so one check
    // covers both.
    const GameResultType* result = key ? GameResultType::fromKey(*key) : nullptr;
    if (!result) return std::nullopt;
    std::vector<const GameCardType*> cards;
    for (size_t i = 1; i < fields.size(); ++i) cards.push_back(GameCardType::fromKey(fields[i]));
    return asOneField(result->getText(cards));
}

std::string CasinoGameTexts::asOneField(std::string_view wording) {
    std::string out;
    out.reserve(wording.size() + 8);
    for (size_t i = 0; i < wording.size(); ++i) {
        if (wording[i] != ',') {
            out += wording[i];
            continue;
        }
        // The blank that follows a comma in the wording stays the blank after the dash.
        out += " \xE2\x80\x94";  // a blank and U+2014, the em dash
        // "a, b" keeps its own blank and "a,b" gets one, so both give "a — b"; a comma at the very
        // end adds no trailing blank.
        if (i + 1 < wording.size() && wording[i + 1] != ' ') out += ' ';
    }
    return out;
}

}  // namespace gaming::client
