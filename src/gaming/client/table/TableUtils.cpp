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
#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using Piece = std::optional<std::string_view>;
using Pieces = StringUtils::PieceViews;

int signOf(int c) {
    return (c > 0) - (c < 0);
}

template <class T>
int compareValues(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int compareText(std::string_view a, std::string_view b) {
    return signOf(a.compare(b));
}

// Both texts folded to lower case, then compared as texts. Listings are
// nearly always ASCII: fold those in place without copying.
int compareLower(std::string_view a, std::string_view b) {
    if (isAscii(a) && isAscii(b)) {
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const char ca = asciiLower(a[i]);
            const char cb = asciiLower(b[i]);
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return compareValues(a.size(), b.size());
    }
    return compareText(TableUtils::toLowerCase(a), TableUtils::toLowerCase(b));
}

// Blanks and control characters off both ends.
std::string_view trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::string_view withoutDollar(std::string_view text) {
    return !text.empty() && text.front() == '$' ? text.substr(1) : text;
}

std::optional<int32_t> toInt(const Piece& text) {
    if (!text) return std::nullopt;
    return NumberUtils::tryParseInt(*text);
}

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
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) {
        return std::nullopt;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// Total order of floats: -0 before 0, an undefined value after every number
// and equal to another undefined value.
int compareFloats(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return compareValues(std::isnan(a), std::isnan(b));
    if (a != b) return a < b ? -1 : 1;
    return compareValues(!std::signbit(a), !std::signbit(b));
}

// The amount before the separator of a stakes or entry-fee text, without its
// "$". There must be something there to read.
std::string_view firstAmount(std::string_view cell, std::string_view separator) {
    const Pieces parts = StringUtils::splitViews(cell, separator);
    const Piece& first = parts.front();
    if (!first || trim(*first).empty()) {
        throw std::runtime_error("No amount before \"" + std::string(separator) + "\" in " +
                                 std::string(cell));
    }
    const std::string_view trimmed = trim(*first);
    return trimmed.front() == '$' ? trimmed.substr(1) : *first;
}

int compareAmounts(std::string_view a, std::string_view b) {
    const auto ma = toMoney(a);
    const auto mb = toMoney(b);
    if (!ma || !mb) return compareLower(a, b);
    return compareValues(*ma, *mb);
}

int compareCashierDates(std::string_view a, std::string_view b) {
    const auto da = DateUtils::convertDateTimeFromCashier(a);
    const auto db = DateUtils::convertDateTimeFromCashier(b);
    if (!da || !db) {
        throw std::runtime_error("Unreadable date: " + std::string(da ? b : a));
    }
    return compareValues(*da, *db);
}

int comparePlayers(std::string_view a, std::string_view b) {
    const Pieces pa = StringUtils::splitViews(a, "/");
    const Pieces pb = StringUtils::splitViews(b, "/");
    const auto seatedA = toInt(pa.front());
    const auto seatedB = toInt(pb.front());
    if (!seatedA || !seatedB) return compareLower(a, b);
    if (const int c = compareValues(*seatedA, *seatedB); c != 0) return c;
    if (pa.size() != 2 || pb.size() != 2) return 0;
    const auto maxA = toInt(pa[1]);
    const auto maxB = toInt(pb[1]);
    if (!maxA || !maxB) return compareLower(a, b);
    return compareValues(*maxA, *maxB);
}

std::string_view beforePercent(std::string_view text) {
    const size_t at = text.find('%');
    return at != std::string_view::npos && at > 0 ? text.substr(0, at) : text;
}

int comparePercentages(std::string_view a, std::string_view b) {
    const std::string_view ca = beforePercent(a);
    const std::string_view cb = beforePercent(b);
    const auto ia = NumberUtils::tryParseInt(trim(ca));
    const auto ib = NumberUtils::tryParseInt(trim(cb));
    if (!ia || !ib) return compareText(ca, cb);
    return compareValues(*ia, *ib);
}

std::string_view prizeAmount(std::string_view text) {
    text = withoutDollar(text);
    const size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

int comparePrizes(std::string_view a, std::string_view b) {
    const std::string_view ca = prizeAmount(a);
    const std::string_view cb = prizeAmount(b);
    if (ca.empty() || cb.empty()) return compareLower(ca, cb);
    return compareAmounts(ca, cb);
}

// Registered against maximum players: the fuller sit-and-go sorts later.
int compareSitAndGoPlayers(std::string_view a, std::string_view b) {
    const Pieces pa = StringUtils::splitViews(a, "/");
    const Pieces pb = StringUtils::splitViews(b, "/");
    if (pa.size() == 2 && pb.size() == 2) {
        const auto registeredA = toFloat(pa[0]);
        const auto maximumA = toFloat(pa[1]);
        const auto registeredB = toFloat(pb[0]);
        const auto maximumB = toFloat(pb[1]);
        if (!registeredA || !maximumA || !registeredB || !maximumB) return compareText(a, b);
        return compareFloats(*registeredA / *maximumA, *registeredB / *maximumB);
    }
    const auto ia = toInt(pa.front());
    const auto ib = toInt(pb.front());
    if (!ia || !ib) return compareText(a, b);
    return compareValues(*ia, *ib);
}

}  // namespace

std::string TableUtils::toLowerCase(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        return out;
    }
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toLower().toStdString();
}

int TableUtils::compareColumns(int32_t type, const std::optional<std::string>& a,
                               const std::optional<std::string>& b) {
    return compareColumns(type, a ? std::string_view(*a) : std::string_view(),
                          b ? std::string_view(*b) : std::string_view());
}

int TableUtils::compareColumns(int32_t type, std::string_view a, std::string_view b) {
    // Empty start times come first. Two of them are equal, so that a sort
    // keeps them in listing order whichever way it meets them.
    const bool startTime = type == TableConstants::COL_TOURNAMENT_START_TIME;
    if (a.empty()) return startTime && !b.empty() ? -1 : 0;
    if (b.empty()) return startTime ? 1 : 0;

    switch (type) {
        case TableConstants::COL_STRING:
        case TableConstants::COL_GAME_TYPE:
            return compareLower(a, b);
        case TableConstants::COL_INT: {
            const auto ia = NumberUtils::tryParseInt(a);
            const auto ib = NumberUtils::tryParseInt(b);
            if (!ia || !ib) return compareLower(a, b);
            return compareValues(*ia, *ib);
        }
        case TableConstants::COL_DECIMAL:
            return compareAmounts(withoutDollar(a), withoutDollar(b));
        case TableConstants::COL_CASHIER_DATE:
            return compareCashierDates(a, b);
        case TableConstants::COL_PLAYERS:
            return comparePlayers(a, b);
        case TableConstants::COL_PERCENTAGE:
            return comparePercentages(a, b);
        case TableConstants::COL_IMAGE:
            return 0;
        case TableConstants::COL_TOURNAMENT_STAKES:
            return compareAmounts(firstAmount(a, "+"), firstAmount(b, "+"));
        case TableConstants::COL_PRIZE:
            return comparePrizes(a, b);
        case TableConstants::COL_STAKES:
            return compareAmounts(firstAmount(a, "/"), firstAmount(b, "/"));
        case TableConstants::COL_SITNGO_PLAYERS:
            return compareSitAndGoPlayers(a, b);
        default:
            return compareText(a, b);
    }
}

}  // namespace gaming::client
