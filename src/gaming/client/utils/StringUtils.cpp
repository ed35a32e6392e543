/*
 * Cuts, joins, compares and converts texts as runs of bytes, with no state kept between calls.
 * Delimiter searches on the splitting side go through findFrom, and one shared template cuts the
 * pieces for both the copying and the viewing form of split. The replacement walk follows the same
 * rule for pieces without building a list of them. Byte arrays become text through a decoder that
 * checks each UTF-8 sequence and puts a replacement character where one is malformed. The
 * case-blind comparisons all rest on one ASCII folding function, so letters outside ASCII must
 * match byte for byte.
 */
#include "gaming/client/utils/StringUtils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <stdexcept>

#include "gaming/client/utils/IllegalArgumentException.h"

namespace gaming::client {

namespace {

// The position of the next occurrence of `delimiter` at or after `from`, or
// npos. Single-character delimiters (the common case) go straight to memchr.
size_t findFrom(std::string_view text, std::string_view delimiter, size_t from) {
    if (delimiter.size() == 1) {
        // A delimiter at the very end leaves the next search starting at text.size(). Returning
        // here also keeps memchr away from the null pointer that an empty view may carry.
        if (from >= text.size()) {
            return std::string_view::npos;
        }
        const void* hit = std::memchr(text.data() + from, delimiter[0], text.size() - from);
        return hit == nullptr ? std::string_view::npos : static_cast<const char*>(hit) - text.data();
    }
    return text.find(delimiter, from);
}

// The number of bytes equal to c. Listings have short fields, so one memchr
// call per occurrence would cost more than comparing every byte.
size_t countByte(std::string_view text, char c) {
    size_t count = 0;
    size_t i = 0;
#ifdef __SSE2__
    const __m128i needle = _mm_set1_epi8(c);
    const __m128i zero = _mm_setzero_si128();
    // i never passes text.size(), so the subtraction cannot wrap. For 5000 bytes the first round
    // takes 255 blocks (4080 bytes), the second 57 (912 bytes), and the last 8 bytes go to the
    // plain loop below.
    while (text.size() - i >= 16) {
        // Byte counters take at most 255 blocks before they are summed.
        const size_t blocks = std::min<size_t>((text.size() - i) / 16, 255);
        __m128i counters = zero;
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            // A matching byte compares to 0xFF, which is -1, so subtracting it adds one to that
            // byte's counter. Each counter grows by at most one per block, hence the limit of 255.
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(chunk, needle));
        }
        // Summing differences from zero adds up the sixteen counters as two 64-bit totals, one per
        // half, which are then added together.
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < text.size(); ++i) {
        count += text[i] == c ? 1 : 0;
    }
    return count;
}

// Counts from the left without overlap, so "aaa" holds "aa" once. This has to agree with the
// search in cut, which sizes its array from it. The delimiter must not be empty: the search would
// find the same position forever.
size_t countOccurrences(std::string_view text, std::string_view delimiter) {
    if (delimiter.size() == 1) {
        return countByte(text, delimiter[0]);
    }
    size_t count = 0;
    for (size_t pos = findFrom(text, delimiter, 0); pos != std::string_view::npos;
         pos = findFrom(text, delimiter, pos + delimiter.size())) {
        ++count;
    }
    return count;
}

// Has to run before any search loop, because those loops advance by the delimiter's length and an
// empty one would never move them on.
void requireDelimiter(std::string_view delimiter) {
    if (delimiter.empty()) {
        throw IllegalArgumentException("The delimiter is empty");
    }
}

// The length of the well-formed UTF-8 sequence at bytes[i], or, when it is
// malformed, minus the length of its longest well-formed beginning (at least
// one byte), which is then replaced as one unit.
int utf8Sequence(const uint8_t* bytes, size_t size, size_t i) {
    const uint8_t lead = bytes[i];
    if (lead < 0x80) {
        return 1;
    }
    int length;
    // The range allowed for the second byte. Some lead bytes narrow it below; later bytes take the
    // full 0x80 to 0xBF.
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;  // nothing beyond U+10FFFF
        }
    } else {
        // Continuation bytes without a lead, 0xC0 and 0xC1 (which could only start overlong forms)
        // and everything above 0xF4 end up here.
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= size) {
            return -k;
        }
        const uint8_t b = bytes[i + k];
        const uint8_t lo = k == 1 ? low : 0x80;
        const uint8_t hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            // The k bytes before this one were good, and this one is left to be read afresh as a
            // possible lead. E2 82 41 gives -2: one replacement for E2 82, then the letter A.
            return -k;
        }
    }
    return length;
}

// utf8Sequence never returns 0, so each round moves forward. The reserved size is exact for
// well-formed input; a malformed single byte grows to the three bytes of the replacement, and the
// string then grows as needed.
std::string decodeUtf8(const uint8_t* bytes, size_t size) {
    static constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(size);
    size_t i = 0;
    while (i < size) {
        const int n = utf8Sequence(bytes, size, i);
        if (n > 0) {
            out.append(reinterpret_cast<const char*>(bytes + i), static_cast<size_t>(n));
            i += static_cast<size_t>(n);
        } else {
            out.append(REPLACEMENT);
            i += static_cast<size_t>(-n);
        }
    }
    return out;
}

}  // namespace

namespace {

// The pieces of split(), as PieceList's elements: one pass to count, one to
// cut, so that the array is allocated once.
template <class PieceList>
PieceList cut(std::string_view text, std::string_view delimiter) {
    requireDelimiter(delimiter);
    PieceList pieces;
    pieces.reserve(countOccurrences(text, delimiter) + 1);
    size_t start = 0;
    // The loop has no end condition because the piece after the last delimiter must be added too,
    // even when it is missing. For "a|" the second search finds nothing, end equals start at 2,
    // and a missing piece closes the list.
    for (size_t pos = findFrom(text, delimiter, 0);; pos = findFrom(text, delimiter, start)) {
        const size_t end = pos == std::string_view::npos ? text.size() : pos;
        if (end == start) {
            pieces.emplace_back();
        } else {
            // Builds the string or the view directly inside the optional from pointer and length,
            // so both piece types share this code.
            pieces.emplace_back(std::in_place, text.data() + start, end - start);
        }
        if (pos == std::string_view::npos) {
            break;
        }
        start = pos + delimiter.size();
    }
    return pieces;
}

}  // namespace

StringUtils::Pieces StringUtils::split(std::string_view text, std::string_view delimiter) {
    return cut<Pieces>(text, delimiter);
}

StringUtils::PieceViews StringUtils::splitViews(std::string_view text, std::string_view delimiter) {
    return cut<PieceViews>(text, delimiter);
}

StringUtils::FieldReader::FieldReader(std::string_view text, std::string_view delimiter)
    : text_(text), delimiter_(delimiter) {
    // Checked once here so that next() need not: with an empty delimiter it would stay at the same
    // position and hasNext() would never turn false.
    requireDelimiter(delimiter);
}

std::string StringUtils::replaceAll(std::string_view text, const std::optional<std::string_view>& target,
                                    const std::optional<std::string_view>& replacement) {
    const std::string_view r = replacement.value_or(std::string_view());
    // Needs its own case: a text that is just the target splits into two missing pieces, and the
    // walk below would give the replacement twice.
    if (target && text == *target) {
        return std::string(r);
    }
    // Comes before the delimiter check, so an empty text returns without a throw. In the walk it
    // would count as one missing piece and turn into the replacement.
    if (text.empty() || !target) {
        return std::string(text);
    }
    const std::string_view t = *target;
    requireDelimiter(t);

    // Walk the pieces of split(text, t) with one piece of look-ahead: a
    // present piece is followed by the replacement only when the next piece
    // is present too; a missing (empty) piece stands for one replacement.
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    size_t pos = findFrom(text, t, 0);
    std::string_view piece = text.substr(start, (pos == std::string_view::npos ? text.size() : pos) - start);
    while (true) {
        const bool hasNext = pos != std::string_view::npos;
        std::string_view next;
        size_t nextPos = std::string_view::npos;
        if (hasNext) {
            start = pos + t.size();
            nextPos = findFrom(text, t, start);
            next = text.substr(start, (nextPos == std::string_view::npos ? text.size() : nextPos) - start);
        }
        // With target T and replacement R, "aTbTTc" has the pieces a, b, missing, c. The a is
        // followed by R since b is present, b is followed by nothing, the missing piece gives R,
        // and c ends it: "aRbRc".
        if (piece.empty()) {
            out.append(r);
        } else {
            out.append(piece);
            if (hasNext && !next.empty()) {
                out.append(r);
            }
        }
        if (!hasNext) {
            break;
        }
        piece = next;
        pos = nextPos;
    }
    return out;
}

int32_t StringUtils::countFields(const std::optional<std::string_view>& text,
                                 const std::optional<std::string_view>& delimiter) {
    // An empty text counts as no fields here, although split gives one missing piece for it. The
    // empty delimiter must be caught before countOccurrences.
    if (!text || !delimiter || text->empty() || delimiter->empty()) {
        return 0;
    }
    const size_t fields = countOccurrences(*text, *delimiter) + 1;
    // A text of more than 2^31 fields is far beyond anything the client reads.
    return fields > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(fields);
}

std::vector<uint8_t> StringUtils::convertToUTFBytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string StringUtils::convertFromUTFBytes(const std::vector<uint8_t>& bytes) {
    return decodeUtf8(bytes.data(), bytes.size());
}

std::string StringUtils::convertFromUTFBytes(const std::vector<uint8_t>& bytes, int32_t offset,
                                             int32_t length) {
    // The offset is checked before it is subtracted, so the remainder cannot wrap. With 10 bytes,
    // offset 8 and length 3 throws as only 2 remain, while offset 10 with length 0 gives an empty
    // text.
    if (offset < 0 || length < 0 || static_cast<size_t>(offset) > bytes.size() ||
        static_cast<size_t>(length) > bytes.size() - static_cast<size_t>(offset)) {
        throw IllegalArgumentException("Byte range " + std::to_string(offset) + "+" + std::to_string(length) +
                                       " outside " + std::to_string(bytes.size()) + " bytes");
    }
    return decodeUtf8(bytes.data() + offset, static_cast<size_t>(length));
}

std::vector<uint8_t> StringUtils::stripNulls(const std::vector<uint8_t>& bytes) {
    const void* zero = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size());
    const size_t n = zero == nullptr ? bytes.size() : static_cast<const uint8_t*>(zero) - bytes.data();
    return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(n));
}

std::string StringUtils::toHexString(const std::vector<uint8_t>& bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(DIGITS[b >> 4]);
        out.push_back(DIGITS[b & 0x0F]);
    }
    return out;
}

std::string StringUtils::toStringZeroFilled(int32_t value, int32_t width) {
    std::string digits = std::to_string(value);
    // The sign counts towards the width, and a zero or negative width adds nothing. Testing width
    // > 0 first matters, since a negative one would become huge in the cast.
    if (width > 0 && digits.size() < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    }
    return digits;
}

std::string StringUtils::getMD5AsBase64(const std::vector<uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    // Base64 writes four characters for each started group of three bytes, plus a terminating zero
    // that the returned length leaves out. The 16 bytes of MD5 make 6 groups, so 24 characters.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(digestLength));
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<size_t>(n));
}

namespace {
// Bytes of 0x80 and above pass unchanged, so folding never damages a multi-byte UTF-8 sequence or
// alters a text's length.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}  // namespace

bool StringUtils::equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> StringUtils::splitAll(std::string_view text, char separator) {
    const std::vector<std::string_view> views = splitAllViews(text, separator);
    return {views.begin(), views.end()};
}

std::vector<std::string_view> StringUtils::splitAllViews(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // After a trailing separator start equals text.size(), where substr still gives an empty view,
    // so "a," yields "a" and "".
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string StringUtils::replaceEach(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

bool StringUtils::startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool StringUtils::endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    // The size test must come first, or the subtraction would wrap for a suffix longer than the
    // text.
    return text.size() >= suffix.size() && equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// Tries every start position in turn, so the cost can reach the product of both lengths. An empty
// part is found in any text, the empty one included.
bool StringUtils::containsIgnoreCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (size_t at = 0; at + part.size() <= text.size(); ++at) {
        if (equalsIgnoreCase(text.substr(at, part.size()), part)) return true;
    }
    return false;
}

std::string StringUtils::toLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        c = asciiLower(c);
    }
    return out;
}

bool StringUtils::isTrue(const std::optional<std::string>& text) {
    // The optional argument selects the template overload, which answers false for a missing text.
    // Nothing is trimmed, so "TRUE" is true but "true " is not.
    return equalsIgnoreCase(text, "true");
}

}  // namespace gaming::client
