#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace gaming::client {

namespace string_utils_detail {

template <class T>
constexpr bool isNullable = std::same_as<T, std::nullopt_t> || std::same_as<T, std::optional<std::string>> ||
                            std::same_as<T, std::optional<std::string_view>>;

template <class T>
std::optional<std::string_view> asView(const T& value) {
    if constexpr (std::same_as<T, std::nullopt_t>) {
        return std::nullopt;
    } else if constexpr (isNullable<T>) {
        if (!value) {
            return std::nullopt;
        }
        return std::string_view(*value);
    } else {
        return std::string_view(value);
    }
}

}  // namespace string_utils_detail

// Text helpers used for every router message, movie text and listing.
// Texts are UTF-8. None of these functions uses regular expressions.
class StringUtils {
public:
    StringUtils() = delete;

    static constexpr std::string_view UTF_ENCODING = "UTF-8";

    // One piece of a split text; an empty piece is missing (std::nullopt).
    using Piece = std::optional<std::string>;
    using Pieces = std::vector<Piece>;

    // The pieces of `text` between the non-overlapping occurrences of
    // `delimiter`, searched from the left: k occurrences give k + 1 pieces, and
    // an empty piece comes out missing. With "|": "a||b" gives a, -, b; "|a"
    // gives -, a; "a|" gives a, -; "" gives one missing piece. Throws
    // IllegalArgumentException for an empty delimiter.
    static Pieces split(std::string_view text, std::string_view delimiter);

    // Every piece of `text` between the occurrences of `separator`, an empty
    // piece kept as an empty text: "a,,b" gives a, "", b; "" gives one empty
    // piece.
    static std::vector<std::string> splitAll(std::string_view text, char separator);
    // The same pieces as views into `text`, valid as long as the text is.
    static std::vector<std::string_view> splitAllViews(std::string_view text, char separator);

    // The same pieces as views into `text`, valid as long as the text is: for
    // long listings, where copying every field would cost more than finding it.
    using PieceViews = std::vector<std::optional<std::string_view>>;
    static PieceViews splitViews(std::string_view text, std::string_view delimiter);

    // The same pieces one at a time, for texts read a record at a time: a
    // listing of a hundred thousand rows never has its two million fields cut
    // all at once. The text and the delimiter must outlive the reader.
    // Throws IllegalArgumentException for an empty delimiter.
    class FieldReader {
    public:
        FieldReader(std::string_view text, std::string_view delimiter);

        // True while a piece is left (a text always has at least one).
        bool hasNext() const { return more_; }
        // The next piece; call only while hasNext().
        std::optional<std::string_view> next() {
            const size_t start = pos_;
            size_t end = std::string_view::npos;
            if (start < text_.size()) {
                if (delimiter_.size() == 1) {
                    const void* hit = std::memchr(text_.data() + start, delimiter_[0], text_.size() - start);
                    if (hit) end = static_cast<size_t>(static_cast<const char*>(hit) - text_.data());
                } else {
                    end = text_.find(delimiter_, start);
                }
            }
            if (end == std::string_view::npos) {
                end = text_.size();
                more_ = false;
            } else {
                pos_ = end + delimiter_.size();
            }
            if (end == start) return std::nullopt;
            return text_.substr(start, end - start);
        }
        // Fills `pieces` with the next pieces.size() pieces; false, with
        // `pieces` unspecified, when fewer are left.
        bool next(std::vector<std::optional<std::string_view>>& pieces) {
            for (auto& piece : pieces) {
                if (!more_) return false;
                piece = next();
            }
            return true;
        }

    private:
        std::string_view text_;
        std::string_view delimiter_;
        size_t pos_ = 0;
        bool more_ = true;
    };

    // The same for a text or delimiter that may be missing: a missing text
    // gives no result, a missing delimiter gives the text alone.
    template <class Text, class Delimiter>
    requires(string_utils_detail::isNullable<Text> ||
             string_utils_detail::isNullable<Delimiter>) static std::optional<Pieces> split(const Text& text,
                                                                                            const Delimiter&
                                                                                                delimiter) {
        const std::optional<std::string_view> t = string_utils_detail::asView(text);
        const std::optional<std::string_view> d = string_utils_detail::asView(delimiter);
        if (!t) {
            return std::nullopt;
        }
        if (!d) {
            return Pieces{Piece(std::string(*t))};
        }
        return split(*t, *d);
    }

    // `text` with the occurrences of `target` replaced, built from the pieces
    // of split(text, target): a present piece is copied, followed by the
    // replacement when the next piece is present; a missing piece gives the
    // replacement. So touching occurrences give a single replacement: with
    // target T and replacement R, "aTTb" gives "aRb", "TT" gives "RRR", "TaTb"
    // gives "RaRb". A text equal to the target gives the replacement; an empty
    // text stays empty; a missing target leaves the text as it is; a missing
    // replacement counts as empty. Throws IllegalArgumentException for an
    // empty target (unless the text is empty too).
    static std::string replaceAll(std::string_view text, const std::optional<std::string_view>& target,
                                  const std::optional<std::string_view>& replacement);

    // `text` with every `from` made `to`, one for one: unlike replaceAll,
    // touching occurrences stay apart ("a,,b" with ',' and '#' gives "a##b").
    static std::string replaceEach(std::string text, char from, char to);

    // 0 for a missing or empty text or delimiter; otherwise the number of
    // non-overlapping occurrences of the delimiter plus 1.
    static int32_t countFields(const std::optional<std::string_view>& text,
                               const std::optional<std::string_view>& delimiter);

    static std::vector<uint8_t> convertToUTFBytes(std::string_view text);
    // The text of UTF-8 bytes; each malformed sequence becomes U+FFFD.
    static std::string convertFromUTFBytes(const std::vector<uint8_t>& bytes);
    // `length` bytes from `offset`; throws IllegalArgumentException when they
    // lie outside the array.
    static std::string convertFromUTFBytes(const std::vector<uint8_t>& bytes, int32_t offset, int32_t length);

    // The bytes before the first zero byte (all of them when there is none).
    static std::vector<uint8_t> stripNulls(const std::vector<uint8_t>& bytes);

    // Two lower-case hexadecimal digits per byte: {0, 255, 16} gives "00ff10".
    static std::string toHexString(const std::vector<uint8_t>& bytes);

    // The decimal text of value with "0" added in front up to `width`
    // characters; a longer text is returned as it is. A minus sign stays
    // behind the added zeros: -5 at width 4 gives "00-5".
    static std::string toStringZeroFilled(int32_t value, int32_t width);

    // The MD5 digest of the bytes in standard Base64 with padding (24
    // characters).
    static std::string getMD5AsBase64(const std::vector<uint8_t>& bytes);

    // ASCII-only case folding: the router's words, movie commands and
    // settings are ASCII, and a locale must not change how they compare.
    static bool equalsIgnoreCase(std::string_view a, std::string_view b);
    // A missing text equals nothing. Only an optional text takes this form: a
    // std::string or a literal converts to both parameter types and would make
    // the call ambiguous.
    template <std::same_as<std::optional<std::string>> Text>
    static bool equalsIgnoreCase(const Text& a, std::string_view b) {
        return a && equalsIgnoreCase(std::string_view(*a), b);
    }
    // The same ASCII-only folding for a text's start, end or any part of it,
    // without a lowered copy of the text.
    static bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
    static bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);
    static bool containsIgnoreCase(std::string_view text, std::string_view part);
    static std::string toLower(std::string_view text);
    // The text's bytes as they are, for the byte-wise codecs and ciphers.
    static std::span<const uint8_t> bytesOf(std::string_view text) {
        return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
    }
    // "true" in any case; anything else, or nothing, is false.
    static bool isTrue(const std::optional<std::string>& text);
};

}  // namespace gaming::client
