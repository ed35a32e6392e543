/*
 * Builds the "|"-separated text of one tournament's details, so that a test can use it whole, or
 * change an element of the list and join it again.
 */
#pragma once

#include <string>
#include <vector>

namespace tournament_test {

// The 53 detail fields of one tournament as the game-list servers list
// them, in order; tests change single fields.
inline std::vector<std::string> detailFields() {
    // A fresh list on each call, so a change made by one test does not reach another. The empty
    // strings hold places: dropping one would shift the index of the fields after it.
    return {"900",
            "3",
            "1",
            "40",
            "23",
            "Sunday",
            "Weekly",
            "10.999",
            "1.00",
            "",
            "N",
            "N",
            "N",
            "N",
            "Y",
            "N",
            "N",
            "Y",
            "58",
            "40",
            "0",
            "2",
            "500",
            "0",
            "Registering",
            "1^$100.00^Seat^$50.00#2^$0^Seat^$0#3^$25.00#4",
            "150.00",
            "20261220170000",
            "20261220175500",
            "20261220180000",
            "Level 1 Blinds 10/20",
            "",
            "",
            "",
            "xyz",
            "0",
            "",
            "",
            "-1",
            "1000",
            "5.00",
            "0",
            "3",
            "R",
            "Y",
            "Registering",
            "10 Minutes",
            "12",
            "",
            "0",
            "",
            "5",
            "60"};
}

// The separator goes before each field but the first, so empty fields survive: {"900", "", "3"}
// gives "900||3". A field must not contain "|" itself.
inline std::string join(const std::vector<std::string>& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? "|" : "") + fields[i];
    return text;
}

inline std::string detailsText() {
    return join(detailFields());
}

}  // namespace tournament_test
