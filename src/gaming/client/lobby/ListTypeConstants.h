/*
 * Holds the list names as compile-time strings on a class that is never instantiated. Code uses
 * them directly through the class name, so there is no state and no order of calls to observe.
 */
#pragma once

namespace gaming::client {

// The names of the game lists that the lobby asks the game-list servers for
// and that quick start offers.
class ListTypeConstants {
public:
    // Deleting the constructor turns an attempt to create an object into a compile error.
    ListTypeConstants() = delete;

    // These are plain character pointers: == between two of them compares addresses, so compare
    // the text through std::string or std::string_view.
    static constexpr const char* BACKGAMMON = "Backgammon";
    static constexpr const char* BADUGI = "Badugi";
    static constexpr const char* CUSTOM = "Custom";
    static constexpr const char* FIVE_CARD_DRAW = "Five Card Draw";
    static constexpr const char* FIVE_CARD_STUD = "Five Card Stud";
    static constexpr const char* MIXED = "Mixed";
    static constexpr const char* NOT_LISTED = "Not Listed";
    static constexpr const char* OMAHA = "Omaha";
    // The spelling is part of the value: "HiLo" is one word with two capitals, here and in the
    // seven card stud name.
    static constexpr const char* OMAHA_HILO = "Omaha HiLo";
    static constexpr const char* RAZZ = "Razz";
    static constexpr const char* SEVEN_CARD_STUD = "Seven Card Stud";
    static constexpr const char* SEVEN_CARD_STUD_HILO = "Seven Card Stud HiLo";
    // The betting limit belongs to the name, so Texas Holdem has three separate lists and no
    // common one.
    static constexpr const char* TEXAS_HOLDEM_FIXED_LIMIT = "Texas Holdem Fixed Limit";
    static constexpr const char* TEXAS_HOLDEM_NO_LIMIT = "Texas Holdem No Limit";
    static constexpr const char* TEXAS_HOLDEM_POT_LIMIT = "Texas Holdem Pot Limit";
    // "Private" comes before the kind of tournament, so the scheduled private list does not begin
    // with "Tournament Scheduled".
    static constexpr const char* TOURNAMENT_PRIVATE_LEAGUE = "Tournament Private League";
    static constexpr const char* TOURNAMENT_PRIVATE_SATELLITE = "Tournament Private Satellite";
    static constexpr const char* TOURNAMENT_PRIVATE_SCHEDULED = "Tournament Private Scheduled";
    static constexpr const char* TOURNAMENT_SCHEDULED_REGULAR = "Tournament Scheduled Regular";
    static constexpr const char* TOURNAMENT_SCHEDULED_SATELLITE = "Tournament Scheduled Satellite";
    static constexpr const char* TOURNAMENT_SCHEDULED_SPECIAL = "Tournament Scheduled Special";
    static constexpr const char* TOURNAMENT_SITNGO_CUSTOM = "Tournament SitNGo Custom";
    static constexpr const char* TOURNAMENT_SITNGO_HEADSUP = "Tournament SitNGo HeadsUp";
    static constexpr const char* TOURNAMENT_SITNGO_REGULAR = "Tournament SitNGo Regular";
    static constexpr const char* TOURNAMENT_SITNGO_SATELLITE = "Tournament SitNGo Satellite";
    static constexpr const char* TRIPLE_DRAW = "Triple Draw";
};

}  // namespace gaming::client
