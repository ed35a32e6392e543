#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gaming/client/utils/Decimal.h"

namespace gaming::client {

// Small text helpers shared by the casino games.
class CasinoGameTexts {
public:
    CasinoGameTexts() = delete;

    static std::string join(const std::vector<std::string>& pieces, std::string_view separator);
    // Cards as the movie reads them: one from the next by "|" where the server puts ",".
    static std::optional<std::string> cards(const std::optional<std::string>& value);

    // The description of a hand result: "<result key>,<rank word>,...", the key a result code
    // and the rank words the cards that make it ("TWO" to "ACE"). None when the key is no
    // number or no known result; a rank word that is not known leaves its place empty.
    // The description is one field of a movie text, so its wording's commas are dashes.
    static std::optional<std::string> describeResult(std::string_view source);
    // A wording as one field of a movie text: each "," of it ("Four of a kind, Sevens", as the
    // language file words the results) becomes " —" ("Four of a kind — Sevens"); a
    // comma would split the field where the movie reads one description.
    static std::string asOneField(std::string_view wording);
    // The first field of a result source as a result key, or none.
    static std::optional<int32_t> resultKey(std::string_view source);

    // An amount in a movie text: its plain decimal form with two fraction digits.
    static std::string amount(const Decimal& value) { return value.toString(); }
};

}  // namespace gaming::client
