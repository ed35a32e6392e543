/*
 * Orders grid cells in two stages: a cell's text is first read into a sort key holding what its
 * column type compares, then two keys are compared without parsing the texts again. The direct
 * comparison of two cells builds both keys and runs the same second stage, so both ways agree.
 * Many values that cannot be read fall back to text order, while a key marked unreadable makes the
 * comparison throw unless the other cell is empty. Reading and comparing must be given the same
 * column type, because the type decides which fields of the key are filled.
 */
#include "gaming/client/table/TableUtils.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "gaming/client/table/TableConstants.h"
#include "gaming/client/utils/ArithmeticException.h"
#include "gaming/client/utils/CurrencyUtils.h"
#include "gaming/client/utils/DateUtils.h"
#include "gaming/client/utils/NumberFormatException.h"
#include "gaming/client/utils/NumberUtils.h"

namespace gaming::client {

namespace {

using Piece = std::optional<std::string_view>;

int signOf(int c) {
    return (c > 0) - (c < 0);
}

template <class T>
int compareValues(const T& a, const T& b) {
    // Needs only operator<, so it serves counts, money, dates and bools alike; two values of which
    // neither is less count as equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isAscii(std::string_view text) {
    // Without the cast, a platform with signed char would see bytes from 0x80 up as negative and
    // take them for ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int compareText(std::string_view a, std::string_view b) {
    // compare() promises only a sign, which is reduced here to -1, 0 or 1. Bytes count as unsigned
    // values, so "Z" (0x5A) comes before "a" (0x61) unless the texts were folded first.
    return signOf(a.compare(b));
}

// Blanks and control characters off both ends.
std::string_view trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string_view withoutDollar(std::string_view text) {
    // Only a "$" in first place is dropped: "$5" gives "5", while " $5" stays as it is.
    return !text.empty() && text.front() == '$' ? text.substr(1) : text;
}

std::optional<int32_t> toInt(const Piece& text) {
    if (!text) return std::nullopt;
    return NumberUtils::tryParseInt(*text);
}

// Turns the two number failures into none, so that the caller can fall back to text. Other
// exceptions pass through to sortKey, which marks the cell unreadable.
std::optional<Decimal> toMoney(std::string_view text) {
    try {
        return CurrencyUtils::create(text);
    } catch (const NumberFormatException&) {
        return std::nullopt;
    } catch (const ArithmeticException&) {
        return std::nullopt;
    }
}

// A plain decimal number with an optional sign, fraction and exponent,
// blanks around it allowed.
std::optional<float> toFloat(const Piece& piece) {
    if (!piece) return std::nullopt;
    std::string_view text = trim(*piece);
    bool negative = false;
    // from_chars takes no leading plus, so the sign is read by hand and applied at the end.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also accept a minus of its own, "inf" or "nan". Asking for a digit or a
    // point here refuses them, so "--5" is no number.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "5x" stops at the x and gives none, as does a value beyond
    // the range of float.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Total order of floats: -0 before 0, an undefined value after every number
// and equal to another undefined value.
int compareFloats(float a, float b) {
    // Settled first, because < and != cannot place an undefined value in a consistent order.
    if (std::isnan(a) || std::isnan(b)) return compareValues(std::isnan(a), std::isnan(b));
    if (a != b) return a < b ? -1 : 1;
    // Only equal values get here, so just the two zeros can differ: -0 gives false and 0 gives
    // true, hence -1.
    return compareValues(!std::signbit(a), !std::signbit(b));
}

// The "/" parts of a cell without a vector: the first part, and the second
// when there are exactly two.
struct SlashParts {
    Piece first;
    Piece second;
    bool two = false;
};

// "12/50" gives 12, 50 and two parts; "12/50/3" gives 12 alone and not two; "/50" has no first
// part but still counts as two.
SlashParts slashParts(std::string_view cell) {
    auto piece = [](std::string_view part) { return part.empty() ? Piece() : Piece(part); };
    const size_t slash = cell.find('/');
    if (slash == std::string_view::npos) return {piece(cell), std::nullopt, false};
    const std::string_view rest = cell.substr(slash + 1);
    const bool two = rest.find('/') == std::string_view::npos;
    return {piece(cell.substr(0, slash)), two ? piece(rest) : Piece(), two};
}

// The amount before the separator of a stakes or entry-fee text, without its
// "$". There must be something there to read: none when there is not.
std::optional<std::string_view> firstAmount(std::string_view cell, char separator) {
    // With '/', "$1/$2" gives "1"; with '+', "$10+$1" gives "10". Without a separator the whole
    // cell is the first amount.
    const size_t at = cell.find(separator);
    const std::string_view first = at == std::string_view::npos ? cell : cell.substr(0, at);
    const std::string_view trimmed = trim(first);
    if (trimmed.empty()) return std::nullopt;
    return trimmed.front() == '$' ? trimmed.substr(1) : first;
}

std::string_view beforePercent(std::string_view text) {
    const size_t at = text.find('%');
    // "45%" gives "45". A cell that starts with the percent sign is kept whole, so there is still
    // a text to compare.
    return at != std::string_view::npos && at > 0 ? text.substr(0, at) : text;
}

// "$500 Cash" gives "500". The result is empty for a lone "$" or when a blank follows it directly,
// which sortKey handles apart.
std::string_view prizeAmount(std::string_view text) {
    text = withoutDollar(text);
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

// The part of the cell compared as an amount, read as money and folded for
// when it is none.
void readAmount(TableUtils::SortKey& key, std::string_view text) {
    key.text = text;
    key.money = toMoney(text);
    // Folded even when the money was read, since the other cell of a later comparison may have
    // none and then both go by text.
    key.lowered = TableUtils::toLowerCase(text);
}

int compareLowered(const TableUtils::SortKey& a, const TableUtils::SortKey& b) {
    return compareText(a.lowered, b.lowered);
}

int compareAmounts(const TableUtils::SortKey& a, const TableUtils::SortKey& b) {
    if (!a.money || !b.money) return compareLowered(a, b);
    return compareValues(*a.money, *b.money);
}

}  // namespace

std::string TableUtils::toLowerCase(std::string_view text) {
    // Plain ASCII is folded in place, which spares the conversion to UTF-16 and back that Qt needs
    // for other letters, such as "É" to "é".
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

int TableUtils::compareColumns(int32_t type, const std::optional<std::string>& a,
                               const std::optional<std::string>& b) {
    // A missing cell becomes an empty view and so ends up with the EMPTY state.
    return compareColumns(type, a ? std::string_view(*a) : std::string_view(),
                          b ? std::string_view(*b) : std::string_view());
}

int TableUtils::compareColumns(int32_t type, std::string_view a, std::string_view b) {
    return compareSortKeys(type, sortKey(type, a), sortKey(type, b));
}

TableUtils::SortKey TableUtils::sortKey(int32_t type, std::string_view cell) {
    SortKey key;
    key.text = cell;
    if (cell.empty()) return key;
    key.state = SortKey::State::READY;
    try {
        switch (type) {
            case TableConstants::COL_STRING:
            case TableConstants::COL_GAME_TYPE:
                key.lowered = toLowerCase(cell);
                break;
            case TableConstants::COL_INT:
                key.number = NumberUtils::tryParseInt(cell);
                key.lowered = toLowerCase(cell);
                break;
            case TableConstants::COL_DECIMAL:
                readAmount(key, withoutDollar(cell));
                break;
            case TableConstants::COL_CASHIER_DATE:
                key.date = DateUtils::convertDateTimeFromCashier(cell);
                // Keeps the rule that a READY key of this type holds a date; compareSortKeys
                // dereferences it without a test.
                if (!key.date) key.state = SortKey::State::UNREADABLE;
                break;
            case TableConstants::COL_PLAYERS: {
                const SlashParts parts = slashParts(cell);
                key.number = toInt(parts.first);
                key.twoParts = parts.two;
                if (parts.two) key.second = toInt(parts.second);
                key.lowered = toLowerCase(cell);
                break;
            }
            case TableConstants::COL_PERCENTAGE:
                key.text = beforePercent(cell);
                // The number is trimmed but key.text is not: "45 %" reads as 45 and keeps "45 " as
                // its text.
                key.number = NumberUtils::tryParseInt(trim(key.text));
                break;
            case TableConstants::COL_TOURNAMENT_STAKES:
            case TableConstants::COL_STAKES: {
                const auto amount = firstAmount(cell, type == TableConstants::COL_STAKES ? '/' : '+');
                if (!amount) {
                    key.state = SortKey::State::UNREADABLE;
                    break;
                }
                readAmount(key, *amount);
                break;
            }
            case TableConstants::COL_PRIZE: {
                const std::string_view amount = prizeAmount(cell);
                // A prize without an amount stays READY, unlike an empty cell: its empty text
                // sorts before other prizes instead of being equal to them.
                if (amount.empty()) {
                    key.text = amount;
                    key.lowered.clear();
                } else {
                    readAmount(key, amount);
                }
                break;
            }
            case TableConstants::COL_SITNGO_PLAYERS: {
                const SlashParts parts = slashParts(cell);
                key.twoParts = parts.two;
                if (parts.two) {
                    const auto registered = toFloat(parts.first);
                    const auto maximum = toFloat(parts.second);
                    // "5/10" gives 0.5 and "4/6" about 0.67, so the second sorts later despite
                    // fewer players. "0/0" gives an undefined value, which compareFloats puts
                    // last.
                    if (registered && maximum) key.ratio = *registered / *maximum;
                }
                // Used when the other cell of a comparison does not have exactly two parts.
                key.number = toInt(parts.first);
                break;
            }
            default:
                // Other types, start times among them, compare the whole cell already stored in
                // key.text.
                break;
        }
    } catch (const std::exception&) {
        // A failed reading is only recorded here; the error is raised when the key meets another
        // non-empty one in compareSortKeys.
        key.state = SortKey::State::UNREADABLE;
    }
    return key;
}

int TableUtils::compareSortKeys(int32_t type, const SortKey& a, const SortKey& b) {
    using State = SortKey::State;
    // Empty start times come first. Two of them are equal, so that a sort
    // keeps them in listing order whichever way it meets them.
    const bool startTime = type == TableConstants::COL_TOURNAMENT_START_TIME;
    // Emptiness is tested before readability, so an empty cell gives a result even against an
    // unreadable one.
    if (a.state == State::EMPTY) return startTime && b.state != State::EMPTY ? -1 : 0;
    if (b.state == State::EMPTY) return startTime ? 1 : 0;
    if (a.state == State::UNREADABLE || b.state == State::UNREADABLE) {
        throw std::runtime_error("Cells that cannot be compared: " +
                                 std::string(a.state == State::UNREADABLE ? a.text : b.text));
    }

    switch (type) {
        case TableConstants::COL_STRING:
        case TableConstants::COL_GAME_TYPE:
            return compareLowered(a, b);
        case TableConstants::COL_INT:
            if (!a.number || !b.number) return compareLowered(a, b);
            return compareValues(*a.number, *b.number);
        case TableConstants::COL_DECIMAL:
        case TableConstants::COL_TOURNAMENT_STAKES:
        case TableConstants::COL_STAKES:
            return compareAmounts(a, b);
        case TableConstants::COL_CASHIER_DATE:
            return compareValues(*a.date, *b.date);
        case TableConstants::COL_PLAYERS: {
            if (!a.number || !b.number) return compareLowered(a, b);
            // "9/50" comes before "12/20", as 9 is less than 12; the second counts matter only
            // when the first are equal.
            if (const int c = compareValues(*a.number, *b.number); c != 0) return c;
            // "12/50" against "12" is a tie, because one side has no second count to compare.
            if (!a.twoParts || !b.twoParts) return 0;
            if (!a.second || !b.second) return compareLowered(a, b);
            return compareValues(*a.second, *b.second);
        }
        case TableConstants::COL_PERCENTAGE:
            // sortKey leaves `lowered` empty for this type, so the fallback must use the unfolded
            // text.
            if (!a.number || !b.number) return compareText(a.text, b.text);
            return compareValues(*a.number, *b.number);
        case TableConstants::COL_IMAGE:
            return 0;
        case TableConstants::COL_PRIZE:
            if (a.text.empty() || b.text.empty()) return compareLowered(a, b);
            return compareAmounts(a, b);
        case TableConstants::COL_SITNGO_PLAYERS:
            // Registered against maximum players: the fuller sit-and-go sorts later.
            if (a.twoParts && b.twoParts) {
                if (!a.ratio || !b.ratio) return compareText(a.text, b.text);
                return compareFloats(*a.ratio, *b.ratio);
            }
            // Reached when at least one cell is not in two parts: "5/10" against "7" compares 5
            // with 7.
            if (!a.number || !b.number) return compareText(a.text, b.text);
            return compareValues(*a.number, *b.number);
        default:
            return compareText(a.text, b.text);
    }
}

}  // namespace gaming::client
