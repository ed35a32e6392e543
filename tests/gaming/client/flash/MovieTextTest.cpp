// The movies' one field rule: which values each place of a text takes, and what a refused value
// becomes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "gaming/client/flash/MovieText.h"

namespace gaming::client {
namespace {

using Place = MovieField::Place;

// A text parted by every separator of the movie protocol.
constexpr std::string_view EVERY_SEPARATOR = ",|#% ";

TEST(MovieField, EachPlaceRefusesTheSeparatorsThatWouldGiveAValueAPlaceOfItsOwn) {
    // The rows below fill these members by position, so the order of the six flags must match the
    // order of the columns.
    struct Case {
        std::string value;
        bool rest, field, list, entry, word, wrapped;
    };
    // A comma fails FIELD, ENTRY and WORD, a bar or hash fails LIST and ENTRY, a blank fails only
    // WORD, and a percent sign passes only as REST. Control characters fail everywhere, while the
    // two-byte letter in the Hold'em row passes as ordinary text. The NUL row states its length of
    // 3, because a plain literal would end at "A".
    const Case cases[] = {
        {"G1", true, true, true, true, true, true},
        {"", true, true, true, true, true, true},
        {"G1,EXTRA", true, false, true, false, false, true},
        {"RED|BLACK", true, true, false, false, true, true},
        {"AH#QS", true, true, false, false, true, true},
        {"100%", true, false, false, false, false, false},
        {"A\nB", false, false, false, false, false, false},
        {std::string("A\0B", 3), false, false, false, false, false, false},
        {"A\x7f", false, false, false, false, false, false},
        {"Hold'em <1/2> & Co \xC3\xA9", true, true, true, true, false, true},
        {"95.00 3", true, true, true, true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MovieField::fits(c.value, Place::REST, EVERY_SEPARATOR), c.rest) << c.value;
        EXPECT_EQ(MovieField::fits(c.value, Place::FIELD, EVERY_SEPARATOR), c.field) << c.value;
        EXPECT_EQ(MovieField::fits(c.value, Place::LIST, EVERY_SEPARATOR), c.list) << c.value;
        EXPECT_EQ(MovieField::fits(c.value, Place::ENTRY, EVERY_SEPARATOR), c.entry) << c.value;
        EXPECT_EQ(MovieField::fits(c.value, Place::WORD, EVERY_SEPARATOR), c.word) << c.value;
        EXPECT_EQ(MovieField::fits(c.value, Place::WRAPPED, EVERY_SEPARATOR), c.wrapped) << c.value;
    }
}

TEST(MovieField, ARefusedOrMissingValueTakesItsPlacesEmptyForm) {
    constexpr std::string_view ALL = EVERY_SEPARATOR;
    EXPECT_EQ(MovieField::field(std::string("G1"), "null", Place::FIELD, ALL), "G1");
    EXPECT_EQ(MovieField::field(std::nullopt, "null", Place::FIELD, ALL), "null");
    EXPECT_EQ(MovieField::field(std::string("G1,EXTRA"), "null", Place::FIELD, ALL), "null");
    EXPECT_EQ(MovieField::field(std::string("G1,EXTRA"), "-1", Place::FIELD, ALL), "-1");
    // The bar is what refuses this value; a comma alone is allowed in a LIST.
    EXPECT_EQ(MovieField::field(std::string("RED|BLACK,5.00"), "", Place::LIST, ALL), "");
    EXPECT_EQ(MovieField::fit(std::string("a%"), Place::FIELD, ALL), std::nullopt);
    EXPECT_EQ(MovieField::fit(std::string("a%"), Place::REST, ALL), "a%");
    // A view of the value, for a caller that keeps the value itself.
    const std::string kept = "3 4";
    // Equal addresses prove that the view points into kept and copies nothing, so it lasts only as
    // long as that string. The blank in "3 4" parts a WORD but not a FIELD.
    EXPECT_EQ(MovieField::fitView(kept, Place::FIELD, ALL)->data(), kept.data());
    EXPECT_EQ(MovieField::fitView(kept, Place::WORD, ALL), std::nullopt);
    EXPECT_EQ(MovieField::fitView(std::nullopt, Place::WORD, ALL), std::nullopt);
}

TEST(MovieField, FreeTextKeepsItsWordsButNeitherMarksNorControlCharacters) {
    // With no separators named, the comma stays but the percent sign is still replaced; the line
    // end is dropped.
    EXPECT_EQ(MovieField::freeText("hi, 100% there\r\n"), "hi, 100\xE2\x81\x92 there");
    // Each separator of the text reads as a look-alike the movies' font draws; the blank stays, and
    // what does not part this text stays as written.
    EXPECT_EQ(MovieField::freeText("1,2|3#4%5~6 7\t", ",|#%~ "),
              "1\xE2\x80\x9A"
              "2\xC7\x80"
              "3\xE2\x8B\x95"
              "4\xE2\x81\x92"
              "5\xE2\x88\xBC"
              "6 7");
    // The expected text is written in pieces because a hex escape takes in every hex digit after
    // it: "\x80" joined to "3" would be read as one longer escape.
    EXPECT_EQ(MovieField::freeText("1,2|3~4%", "~|"),
              "1,2\xC7\x80"
              "3\xE2\x88\xBC"
              "4%");
    EXPECT_EQ(MovieField::withoutControls(std::string("a\0b\tc", 5)), "abc");
    // 251 bytes go in and 203 come out, so a long value is shortened.
    EXPECT_EQ(MovieField::printable(std::string(250, 'x') + "\n").size(), 203u);
}

TEST(MovieText, FieldsFollowTheHeadOneFromTheNextByAComma) {
    // An empty own field still brings its comma, so the text ends in one and keeps its second
    // field.
    EXPECT_EQ(MovieText(MovieTexts::CASINO_FIELDS, "deal").value(std::string("AH|KH")).own("").str(),
              "game state deal AH|KH,");
    // The refused second value becomes null instead of vanishing, which keeps 1.00 in third place
    // and false in fourth.
    EXPECT_EQ(MovieText(MovieTexts::CASINO_FIELDS, "currentConstraints")
                  .number(19)
                  .value(std::string("G1,EXTRA"))
                  .own("1.00")
                  .flag(false)
                  .str(),
              "game state currentConstraints 19,null,1.00,false");
    // A text whose fields follow its name without a blank.
    EXPECT_EQ(MovieText(MovieTexts::BLACKJACK_FIELDS, "currentJackpotBalance", "")
                  .own("")
                  .value(std::string("5.00"), "")
                  .str(),
              "game state currentJackpotBalance,5.00");
    // The builder converts to a string without str(), and flag takes its own two words in place of
    // true and false.
    EXPECT_EQ(
        std::string(
            MovieText(MovieTexts::CASINO_FIELDS, "currentInsurance").own("0").flag(true, "TRUE", "FALSE")),
        "game state currentInsurance 0,TRUE");
}

}  // namespace
}  // namespace gaming::client
