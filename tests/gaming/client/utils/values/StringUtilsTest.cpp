/*
 * Pins down the text and byte helpers of StringUtils: cutting, counting, replacing, UTF-8
 * conversion, hex, zero filling, MD5 and case-insensitive matching. Most tests run a table of
 * inputs and expected outputs through the helper, and each builds its own data. The splitting
 * calls are also held against one another, so split, splitViews, FieldReader and countFields must
 * agree on where a text is cut. An empty piece comes back as missing from split but as an empty
 * text from splitAll, and the helper show makes that difference visible in the expected strings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gaming/client/utils/IllegalArgumentException.h"
#include "gaming/client/utils/StringUtils.h"

using gaming::client::IllegalArgumentException;
using gaming::client::StringUtils;

namespace {

// A split result written compactly: missing pieces as "-".
template <class PieceList>
std::string show(const PieceList& pieces) {
    // A piece that is present but empty would print as "[]", so it cannot pass for a missing one.
    // The same code serves owned strings and views, because it needs only a truth test and a
    // dereference that std::string can be built from.
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        out += (i ? "," : "") + (pieces[i] ? "[" + std::string(*pieces[i]) + "]" : std::string("-"));
    }
    return out;
}

// The view decides the length. A plain literal ends at its first zero byte, so inputs with
// embedded zeros must come as a view with an explicit length.
std::vector<uint8_t> bytes(std::string_view s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

TEST(StringUtilsTest, SplitCutsAtEveryOccurrenceAndMarksEmptyPiecesMissing) {
    struct Case {
        const char* text;
        const char* delimiter;
        const char* expected;
    };
    // The number of pieces is the number of matches plus one. "xabyabab" cut at "ab" matches at 1,
    // 4 and 6, which leaves "x", "y", nothing between the last two matches and nothing after them.
    // "aaa" at "aa" matches once at 0 and leaves "a"; a match at 1 would overlap it.
    const Case cases[] = {
        {"a|b", "|", "[a],[b]"},
        {"a||b", "|", "[a],-,[b]"},
        {"|a", "|", "-,[a]"},
        {"a|", "|", "[a],-"},
        {"", "|", "-"},
        {"a,b", ",", "[a],[b]"},
        {"abc", ",", "[abc]"},
        {",", ",", "-,-"},
        {"game state x", " ", "[game],[state],[x]"},
        // Longer delimiters: occurrences never overlap and are found from the left.
        {"xabyabab", "ab", "[x],[y],-,-"},
        {"aaa", "aa", "-,[a]"},
        {"aaaa", "aa", "-,-,-"},
        {"a<>b<", "<>", "[a],[b<]"},
        {"h\xc3\xa9|\xe2\x82\xac", "|", "[h\xc3\xa9],[\xe2\x82\xac]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + c.delimiter);
        EXPECT_EQ(show(StringUtils::split(c.text, c.delimiter)), c.expected);
        EXPECT_EQ(show(StringUtils::splitViews(c.text, c.delimiter)), c.expected);
        // Reading piece by piece must give the same list as splitting at once. For an empty text
        // the reader still has to offer one missing piece before hasNext turns false.
        StringUtils::PieceViews read;
        for (StringUtils::FieldReader reader(c.text, c.delimiter); reader.hasNext();)
            read.push_back(reader.next());
        EXPECT_EQ(show(read), c.expected);
        // countFields answers 0 for an empty text while split still returns one missing piece,
        // hence the lower bound of 1.
        EXPECT_EQ(StringUtils::split(c.text, c.delimiter).size(),
                  static_cast<size_t>(std::max(1, StringUtils::countFields(c.text, c.delimiter))));
    }
    // Embedded zero bytes are ordinary characters.
    EXPECT_EQ(show(StringUtils::split(std::string("a\0|b", 4), "|")), std::string("[a\0],[b]", 8));
}

TEST(StringUtilsTest, SplitOfLongTextsAgreesWithAPlainScan) {
    // Long enough for the block-wise counting and its carry-over, with bytes
    // above 127 next to the delimiters.
    for (const char delimiter : {'|', '\xff'}) {
        std::string text;
        // The fixed seed makes the text the same on every run, and unsigned arithmetic wraps
        // without undefined behaviour. The first step gives 3429651764; its upper half is 52332,
        // and 52332 % 23 is 7, so the text begins with 'h'. Apart from r == 0 no value yields the
        // delimiter: the others give 0xFE or a letter from 'c' to 'w'.
        uint32_t seed = 7;
        for (size_t i = 0; i < 20'000; ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t r = (seed >> 16) % 23;
            text.push_back(r == 0 ? delimiter : (r == 1 ? '\xfe' : static_cast<char>('a' + r)));
        }
        // The lengths lie just below, at and just above 16, then in the thousands, and end with
        // the whole 20,000 bytes.
        for (size_t length : {size_t{15}, size_t{16}, size_t{17}, size_t{4080}, size_t{4097}, text.size()}) {
            const std::string_view part(text.data(), length);
            const std::string d(1, delimiter);
            // With a one-byte delimiter a plain count of that byte, plus one for the last piece,
            // is an independent answer to compare with.
            const size_t expected = static_cast<size_t>(std::count(part.begin(), part.end(), delimiter)) + 1;
            const auto pieces = StringUtils::split(part, d);
            ASSERT_EQ(pieces.size(), expected) << length;
            EXPECT_EQ(static_cast<size_t>(StringUtils::countFields(part, d)), expected) << length;
            EXPECT_EQ(StringUtils::splitViews(part, d).size(), expected) << length;
            // Joining the pieces again must restore the input exactly. This catches cuts at wrong
            // places that happen to give the right number of pieces; missing pieces count as empty
            // here.
            std::string joined;
            for (size_t i = 0; i < pieces.size(); ++i) {
                joined += (i ? d : "") + pieces[i].value_or("");
            }
            EXPECT_EQ(joined, part);
        }
    }
}

// Here the result has no missing entries, so "||" gives three empty texts and an empty input gives
// one.
TEST(StringUtilsTest, SplitAllKeepsEmptyPiecesAsEmptyTexts) {
    using Texts = std::vector<std::string>;
    const struct {
        std::string text;
        Texts expected;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a|b", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"|a|", {"", "a", ""}},
        {"||", {"", "", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::splitAll(c.text, '|'), c.expected) << c.text;
        // The views are copied into strings before the comparison, while the text they were cut
        // from is still alive in the table.
        const std::vector<std::string_view> views = StringUtils::splitAllViews(c.text, '|');
        EXPECT_EQ(Texts(views.begin(), views.end()), c.expected) << c.text;
    }
}

// Each single character is exchanged on its own, so the length stays the same, unlike replaceAll
// below, where "aTTb" shrinks to "aRb".
TEST(StringUtilsTest, ReplaceEachKeepsTouchingOccurrencesApart) {
    EXPECT_EQ(StringUtils::replaceEach("a,,b", ',', '#'), "a##b");
    EXPECT_EQ(StringUtils::replaceEach(",a,", ',', '|'), "|a|");
    EXPECT_EQ(StringUtils::replaceEach("", ',', '|'), "");
    EXPECT_EQ(StringUtils::replaceEach("ab", ',', '|'), "ab");
}

// Missing and empty arguments differ. A missing text gives a missing result, a missing delimiter
// gives the whole text as one piece, and an empty delimiter is an error in split, splitViews and
// FieldReader alike.
TEST(StringUtilsTest, SplitOfMissingTextOrDelimiter) {
    EXPECT_FALSE(StringUtils::split(std::optional<std::string>(), "|"));
    EXPECT_FALSE(StringUtils::split(std::nullopt, std::nullopt));
    EXPECT_EQ(show(*StringUtils::split(std::optional<std::string>("a|b"), "|")), "[a],[b]");
    EXPECT_EQ(show(*StringUtils::split("a|b", std::nullopt)), "[a|b]");
    EXPECT_EQ(show(*StringUtils::split(std::string("a|b"), std::optional<std::string>())), "[a|b]");
    EXPECT_THROW(StringUtils::split("abc", ""), IllegalArgumentException);
    EXPECT_THROW(StringUtils::splitViews("abc", ""), IllegalArgumentException);
    EXPECT_THROW(StringUtils::FieldReader("abc", ""), IllegalArgumentException);
    EXPECT_THROW(StringUtils::split(std::optional<std::string>("abc"), ""), IllegalArgumentException);
}

// An empty delimiter gives 0 here instead of the exception that split throws, and so does a
// missing argument. A non-empty text without the delimiter counts as one field.
TEST(StringUtilsTest, CountFields) {
    EXPECT_EQ(StringUtils::countFields("a,b,,c", ","), 4);
    EXPECT_EQ(StringUtils::countFields("abc", ","), 1);
    EXPECT_EQ(StringUtils::countFields(",", ","), 2);
    EXPECT_EQ(StringUtils::countFields("", ","), 0);
    EXPECT_EQ(StringUtils::countFields("a,b", ""), 0);
    EXPECT_EQ(StringUtils::countFields(std::nullopt, ","), 0);
    EXPECT_EQ(StringUtils::countFields("a,b", std::nullopt), 0);
}

TEST(StringUtilsTest, ReplaceAllGivesOneReplacementForTouchingOccurrences) {
    struct Case {
        const char* text;
        const char* target;
        const char* replacement;
        const char* expected;
    };
    // The rows are easiest to read through the pieces split would give: one replacement for each
    // missing piece and one between two neighbouring non-empty pieces. "aTTTb" cuts into a,
    // missing, missing, b and becomes "aRRb"; "TT" cuts into three missing pieces and becomes
    // "RRR". Two kinds of row stand apart: a text equal to the target gives a single replacement,
    // and an empty text with a non-empty target stays empty.
    const Case cases[] = {
        {"aTTb", "T", "R", "aRb"},
        {"TT", "T", "R", "RRR"},
        {"T", "T", "R", "R"},
        {"TaTb", "T", "R", "RaRb"},
        {"aT", "T", "R", "aR"},
        {"aTb", "T", "R", "aRb"},
        {"abc", "T", "R", "abc"},
        {"", "T", "R", ""},
        {"", "", "R", "R"},
        {"aTb", "T", "", "ab"},
        {"aTTTb", "T", "R", "aRRb"},
        {"Hello %nickname%, you are %position%", "%nickname%", "Bob", "Hello Bob, you are %position%"},
        {"%amount%%amount%", "%amount%", "$5", "$5$5$5"},
        {"Pot Limit Holdem", "Pot Limit", "PL", "PL Holdem"},
        // A replacement that contains the target is not searched again.
        {"aTb", "T", "TT", "aTTb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.target + " / " + c.replacement);
        EXPECT_EQ(StringUtils::replaceAll(c.text, c.target, c.replacement), c.expected);
    }
}

// A missing replacement acts as an empty one, and a missing target leaves the text alone. An empty
// target throws for "abc", although the table above accepts it when the text is empty too.
TEST(StringUtilsTest, ReplaceAllWithMissingParts) {
    EXPECT_EQ(StringUtils::replaceAll("aTb", "T", std::nullopt), "ab");
    EXPECT_EQ(StringUtils::replaceAll("T", "T", std::nullopt), "");
    EXPECT_EQ(StringUtils::replaceAll("aTb", std::nullopt, "R"), "aTb");
    EXPECT_EQ(StringUtils::replaceAll("a", "T", std::optional<std::string>("R")), "a");
    EXPECT_THROW(StringUtils::replaceAll("abc", "", "R"), IllegalArgumentException);
}

TEST(StringUtilsTest, Utf8Conversions) {
    EXPECT_EQ(StringUtils::convertToUTFBytes("h\xc3\xa9"), bytes("h\xc3\xa9"));
    EXPECT_EQ(StringUtils::convertFromUTFBytes(bytes("\xe2\x82\xac 5 \xf0\x9f\x82\xa1")),
              "\xe2\x82\xac 5 \xf0\x9f\x82\xa1");
    // Each malformed sequence becomes one U+FFFD; what follows is kept.
    struct Case {
        std::string_view input;
        const char* expected;
    };
    // How many marks appear depends on how far a sequence was still valid. E2 82 is a proper
    // beginning, so both bytes share one mark. C0 can start nothing and AF is then a lone
    // continuation byte, which makes two. After ED the byte A0 is not allowed, and after F4
    // neither is 90, so there each byte gets its own mark.
    const Case malformed[] = {
        {"a\x80z", "a\xef\xbf\xbdz"},                              // lone continuation byte
        {"a\xe2\x82", "a\xef\xbf\xbd"},                            // cut-off sequence at the end
        {"\xe2\x82z", "\xef\xbf\xbdz"},                            // cut-off sequence in the middle
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},                  // overlong form
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
        {"\xf5\x80", "\xef\xbf\xbd\xef\xbf\xbd"},                  // beyond U+10FFFF
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : malformed) {
        EXPECT_EQ(StringUtils::convertFromUTFBytes(bytes(c.input)), c.expected);
    }
    // The range is an offset and a length. An offset equal to the size is allowed with length 0
    // and gives an empty text.
    const auto abc = bytes("abcdef");
    EXPECT_EQ(StringUtils::convertFromUTFBytes(abc, 2, 3), "cde");
    EXPECT_EQ(StringUtils::convertFromUTFBytes(abc, 6, 0), "");
    // For six bytes, 5+2 ends at 7 and is outside, and offset 7 is outside even with length 0. The
    // last pair exceeds the 32-bit range when added, so a bounds check that sums in int32_t would
    // not be reliable.
    const std::pair<int32_t, int32_t> outside[] = {{-1, 2}, {2, -1}, {5, 2}, {7, 0}, {1, INT32_MAX}};
    for (const auto& [offset, length] : outside) {
        EXPECT_THROW(StringUtils::convertFromUTFBytes(abc, offset, length), IllegalArgumentException)
            << offset << "+" << length;
    }
}

TEST(StringUtilsTest, ByteHelpers) {
    // The result ends at the first zero byte; later bytes are dropped as well, so "ab", zero,
    // "cd", zero gives "ab", and a leading zero gives nothing.
    EXPECT_EQ(StringUtils::stripNulls(bytes(std::string_view("ab\0cd\0", 6))), bytes("ab"));
    EXPECT_EQ(StringUtils::stripNulls(bytes("abc")), bytes("abc"));
    EXPECT_EQ(StringUtils::stripNulls(bytes(std::string_view("\0a", 2))), bytes(""));
    EXPECT_EQ(StringUtils::stripNulls({}), bytes(""));
    // Two lowercase digits per byte, with the leading zero kept: 10 becomes "0a", not "a".
    EXPECT_EQ(StringUtils::toHexString({0, 255, 16}), "00ff10");
    EXPECT_EQ(StringUtils::toHexString({10}), "0a");
    EXPECT_EQ(StringUtils::toHexString({}), "");
}

TEST(StringUtilsTest, ZeroFilledNumbers) {
    struct Case {
        int32_t value;
        int32_t width;
        const char* expected;
    };
    // Zeros go in front of the finished decimal text, sign included, so -5 at width 4 becomes
    // "00-5". The width is a minimum: 12345 at width 3 is not cut, and a zero or negative width
    // adds nothing.
    const Case cases[] = {
        {5, 4, "0005"}, {-5, 4, "00-5"}, {12345, 3, "12345"}, {0, 0, "0"}, {7, -3, "7"}, {42, 2, "42"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::toStringZeroFilled(c.value, c.width), c.expected) << c.value << "," << c.width;
    }
}

TEST(StringUtilsTest, Md5AsBase64) {
    // Reference values of RFC 1321's test suite, in Base64.
    EXPECT_EQ(StringUtils::getMD5AsBase64({}), "1B2M2Y8AsgTpgAmY7PhCfg==");
    // This value contains '/' and the next one '+', so the two rows also fix the standard Base64
    // alphabet. The 16 digest bytes make 24 characters, ending in two padding signs.
    EXPECT_EQ(StringUtils::getMD5AsBase64(bytes("abc")), "kAFQmDzST7DWlj99KOF/cg==");
    EXPECT_EQ(StringUtils::getMD5AsBase64(bytes("message digest")), "+WtpfXy3k41SWi8xqvFh0A==");
}

}  // namespace

TEST(StringUtilsTest, CaseFoldingIsAsciiOnly) {
    struct Case {
        std::optional<std::string> a;
        std::string_view b;
        bool equal;
    };
    // A missing text is not equal even to an empty one. The accented letters differ in their
    // second byte, 89 against A9, and stay different because bytes outside ASCII are compared as
    // they are.
    const Case cases[] = {
        {"TRUE", "true", true},   {"Log_In", "log_in", true},
        {"tru", "true", false},   {std::nullopt, "", false},
        {"", "", true},           {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
        {"true ", "true", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::equalsIgnoreCase(c.a, c.b), c.equal)
            << c.a.value_or("<none>") << " vs " << c.b;
    }
    EXPECT_EQ(StringUtils::toLower("AbC-\xC3\x89"), "abc-\xC3\x89");
    // Upper and lower case both count, but other words for yes do not, and a missing text is
    // false.
    EXPECT_TRUE(StringUtils::isTrue(std::string("True")));
    EXPECT_FALSE(StringUtils::isTrue(std::string("yes")));
    EXPECT_FALSE(StringUtils::isTrue(std::nullopt));
}

TEST(StringUtilsTest, PartsOfATextMatchWithTheSameFolding) {
    struct Case {
        std::string_view text, part;
        bool starts, ends, contains;
    };
    // An empty part is found in an empty text at both ends, and a part longer than the text is
    // found nowhere. In the accented rows the text ends with the lowercase letter but starts with
    // the uppercase one, so the same two bytes match at the end and not at the start.
    const Case cases[] = {
        {"System Error: lost", "system error", true, false, true},
        {"update COMPLETE", "complete", false, true, true},
        {"a Bc d", "bC", false, false, true},
        {"short", "longer than the text", false, false, false},
        {"", "", true, true, true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9", false, true, true},
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtils::startsWithIgnoreCase(c.text, c.part), c.starts) << c.text << " / " << c.part;
        EXPECT_EQ(StringUtils::endsWithIgnoreCase(c.text, c.part), c.ends) << c.text << " / " << c.part;
        EXPECT_EQ(StringUtils::containsIgnoreCase(c.text, c.part), c.contains) << c.text << " / " << c.part;
    }
}
