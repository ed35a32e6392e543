/*
 * Converts between instants and texts by walking a pattern, with one walker serving both
 * directions. Formatting splits an instant into wall-clock fields of the computer's zone and then
 * writes them element by element. Parsing runs the other way in two stages: the text first becomes
 * wall-clock seconds counted as if in UTC, where the roll-over happens, and only then does a zone
 * turn them into an instant. The public functions mostly just choose a pattern and a zone.
 */
#include "gaming/client/utils/DateUtils.h"

#include <locale.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>
#include <array>
#include <clocale>
#include <ctime>
#include <limits>

#include "gaming/client/utils/StringUtils.h"

namespace gaming::client {

namespace {

using std::chrono::milliseconds;

// Wall-clock fields after lenient roll-over; month is 1..12, day 1..31.
struct Civil {
    int64_t year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Years far outside anything the client deals with; beyond them a parsed
// text gives no date rather than an overflow.
constexpr int64_t YEAR_LIMIT = 100'000'000;

// Rounds toward minus infinity, where the built-in division rounds toward zero. Times before 1970
// need this: second -1 belongs to day -1, but -1 / 86400 is 0.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
// For a positive b the result lies in 0..b-1, also for a negative a: floorMod(-1, 12) is 11.
int64_t floorMod(int64_t a, int64_t b) {
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so that a leap day is the last day of its year. January and
    // February therefore belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // The calendar repeats every 400 years, which are 146097 days. The floor division keeps yoe in
    // 0..399 for negative years too.
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the year counted from March 1 as 0. January 1 has month index 10 and gives (153 * 10
    // + 2) / 5 = 306, the days from March to December.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from March 1 of year 0 to 1970-01-01, so that 1970-01-01 itself
    // gives 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the time of day added. The floor division leaves rest in
// 0..86399 even for negative input: -1 gives day -1 and rest 86399, which is 1969-12-31 23:59:59.
Civil civilFromSeconds(int64_t secs) {
    const int64_t days = floorDiv(secs, 86400);
    const int64_t rest = secs - days * 86400;
    const int64_t z = days + 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // count as the next year. For the last day of an era, 146096, this is (146096 - 100 + 4 - 1) /
    // 365 = 399; without the last term it would be 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index with March as 0 and February as 11; the two lines below turn it and the day back
    // into ordinary numbers.
    const int64_t mp = (5 * doy + 2) / 153;
    Civil c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // Undoes the shift of January and February into the preceding year, so the month must be set
    // first.
    c.year = yoe + era * 400 + (c.month <= 2 ? 1 : 0);
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    return c;
}

bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDateDigit(char c) {
    return c >= '0' && c <= '9';
}

// One element of a pattern: a run of one letter (a field of `count` letters)
// or one literal character (letter 0).
struct Element {
    char letter = 0;
    int count = 0;
    char literal = 0;
};

// Calls f for the elements from left to right. The second argument tells whether another field
// follows without a literal between: in "yyyyMMdd" it is true for the year and the month and false
// for the day. There is no quoting, so an ASCII letter in a pattern is always a field.
template <class F>
void forEachElement(std::string_view pattern, F&& f) {
    for (size_t i = 0; i < pattern.size();) {
        if (isPatternLetter(pattern[i])) {
            size_t j = i;
            while (j < pattern.size() && pattern[j] == pattern[i]) {
                ++j;
            }
            f(Element{pattern[i], static_cast<int>(j - i), 0},
              j < pattern.size() && isPatternLetter(pattern[j]));
            i = j;
        } else {
            f(Element{0, 0, pattern[i]}, false);
            ++i;
        }
    }
}

constexpr std::array<std::string_view, 12> MONTH_NAMES = {"January",   "February", "March",    "April",
                                                          "May",       "June",     "July",     "August",
                                                          "September", "October",  "November", "December"};

// The wall-clock seconds (as if the zone were UTC) written at the start of
// `text` in `pattern`, rolled over leniently; none when the text does not
// begin with a match of the whole pattern.
std::optional<int64_t> parseWallClock(std::string_view text, std::string_view pattern) {
    // A field that the pattern lacks keeps its value from here, so "yyyyMMdd" gives midnight. The
    // month counts from 0 to make the roll-over below plain arithmetic.
    int64_t year = 1970, month0 = 0, day = 1, hour = 0, minute = 0, second = 0;
    size_t pos = 0;
    bool ok = true;
    forEachElement(pattern, [&](const Element& e, bool abutting) {
        // The walk cannot be stopped from inside, so after a failure the remaining elements are
        // passed over without touching the text.
        if (!ok) {
            return;
        }
        if (e.letter == 0) {
            ok = pos < text.size() && text[pos] == e.literal;
            ++pos;
            return;
        }
        // Blanks are skipped before fields only; a literal has to stand exactly at the current
        // position.
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        if (pos >= text.size()) {
            ok = false;
            return;
        }
        if (e.letter == 'M' && e.count >= 3) {
            // A month name, full or abbreviated, in English.
            for (int m = 0; m < 12; ++m) {
                // The full name is tried before its first three letters. With "June 01", taking
                // "Jun" first would leave an "e" where the pattern expects a blank.
                for (size_t len : {MONTH_NAMES[m].size(), size_t{3}}) {
                    if (StringUtils::equalsIgnoreCase(text.substr(pos, len), MONTH_NAMES[m].substr(0, len))) {
                        month0 = m;
                        pos += len;
                        return;
                    }
                }
            }
            ok = false;
            return;
        }
        // A field followed directly by another field takes at most as many
        // characters as it has letters ("yyyyMMdd"), counted after the
        // blanks; otherwise every digit.
        size_t limit = text.size();
        // The whole width must still be there, even though fewer digits may then be read from it.
        // A last field such as "dd" in "yyyyMMdd" is not abutting and takes all the digits that
        // follow.
        if (abutting) {
            if (pos + static_cast<size_t>(e.count) > text.size()) {
                ok = false;
                return;
            }
            limit = pos + static_cast<size_t>(e.count);
        }
        constexpr int MAX_DIGITS = 9;  // more would be no date, and could overflow
        int64_t value = 0;
        int digits = 0;
        while (pos < limit && isDateDigit(text[pos])) {
            if (++digits > MAX_DIGITS) {
                ok = false;
                return;
            }
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        // Signs are not read, so a negative number ends here as no match.
        if (digits == 0) {
            ok = false;
            return;
        }
        switch (e.letter) {
            case 'y':
                year = value;
                break;
            case 'M':
                // Month 0 becomes -1 and rolls back to December of the year before.
                month0 = value - 1;
                break;
            case 'd':
                day = value;
                break;
            case 'H':
                hour = value;
                break;
            case 'm':
                minute = value;
                break;
            case 's':
                second = value;
                break;
            // A letter without a meaning here makes the parse fail, whereas format copies such
            // letters to the output.
            default:
                ok = false;
                break;
        }
    });
    if (!ok) {
        return std::nullopt;
    }
    // Months roll over into years first, because the length of a month depends on both: month 13
    // of 2023 is 2023 * 12 + 12 = 24288 months, which gives year 2024 and month 1.
    const int64_t months = year * 12 + month0;
    const int64_t y = floorDiv(months, 12);
    const int m = static_cast<int>(floorMod(months, 12)) + 1;
    // Days are counted on from the first of the month, so a day past its end runs into the next
    // one: 2023-02-30 is February 1 plus 29 days, March 2. Hours, minutes and seconds roll over
    // the same way in the sum below. With at most nine digits per field the sum stays far inside
    // 64 bits.
    const int64_t days = daysFromCivil(y, m, 1) + (day - 1);
    const int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    const Civil rolled = civilFromSeconds(secs);
    // Checked on the rolled date, as a large day or hour can move the year as well. Within the
    // limit the year fits an int and the seconds can be turned into 64-bit milliseconds without
    // overflow, which the zone functions below rely on.
    if (rolled.year > YEAR_LIMIT || rolled.year < -YEAR_LIMIT) {
        return std::nullopt;
    }
    return secs;
}

// The instant of a wall-clock time in the computer's zone.
std::optional<DateUtils::Date> fromLocalWallClock(int64_t wallSecs) {
    // mktime works on fields, so the seconds are split again; by now they are in range, as the
    // roll-over is already done.
    const Civil c = civilFromSeconds(wallSecs);
    std::tm tm{};
    tm.tm_year = static_cast<int>(c.year - 1900);
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // A negative value lets mktime find out by itself whether daylight time applies on that date.
    tm.tm_isdst = -1;
    tm.tm_wday = -1;  // stays -1 only when mktime fails
    // The return value alone cannot show a failure, since -1 is also the valid second before 1970.
    // On success mktime sets the weekday to 0..6, so the -1 put there above disappears.
    const std::time_t t = std::mktime(&tm);
    if (tm.tm_wday == -1) {
        return std::nullopt;
    }
    return DateUtils::Date(std::chrono::seconds(t));
}

// The zone of the server's clock. Should the tz database lack the zone, it is
// 5 hours behind UTC without daylight time, as it has been since 1984.
std::optional<DateUtils::Date> fromServerWallClock(int64_t wallSecs, std::string_view zoneName) {
    // Two names are tried for the same zone, since a tz database may have only one of them; the
    // fixed offset is the last resort.
    QTimeZone zone(QByteArray(zoneName.data(), static_cast<qsizetype>(zoneName.size())));
    if (!zone.isValid()) {
        zone = QTimeZone(QByteArrayLiteral("America/Jamaica"));
    }
    if (!zone.isValid()) {
        constexpr int64_t SERVER_OFFSET_SECONDS = -5 * 3600;
        // Subtracting the negative offset adds five hours: 12:00 on the server is 17:00 UTC.
        return DateUtils::Date(std::chrono::seconds(wallSecs - SERVER_OFFSET_SECONDS));
    }
    const Civil c = civilFromSeconds(wallSecs);
    const QDateTime dt(QDate(static_cast<int>(c.year), c.month, c.day), QTime(c.hour, c.minute, c.second),
                       zone);
    // Fails for dates that Qt cannot represent, for example in year 0, which QDate does not have.
    if (!dt.isValid()) {
        return std::nullopt;
    }
    return DateUtils::Date(milliseconds(dt.toMSecsSinceEpoch()));
}

// The wall-clock fields of an instant in the computer's zone.
Civil toLocalCivil(DateUtils::Date date) {
    // Rounded down, so that an instant 1 ms before 1970 falls into second -1 and not into second
    // 0.
    const int64_t secs = floorDiv(date.time_since_epoch().count(), 1000);
    const std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    // If the system cannot split the time, the fields are those of UTC, so formatting still yields
    // a text.
    if (localtime_r(&t, &tm) == nullptr) {
        return civilFromSeconds(secs);
    }
    Civil c;
    c.year = int64_t{tm.tm_year} + 1900;
    c.month = tm.tm_mon + 1;
    c.day = tm.tm_mday;
    c.hour = tm.tm_hour;
    c.minute = tm.tm_min;
    c.second = tm.tm_sec;
    return c;
}

// Month names always in English: the C locale, whatever the process's is.
std::string monthName(int month, bool abbreviated) {
    // Created at the first call and kept for the life of the process; later calls share it.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::tm tm{};
    tm.tm_mon = month - 1;
    char buffer[32];
    // No locale counts as an empty result, which leads to the built-in table below. The month must
    // be 1..12, because it becomes an index there.
    const size_t n = cLocale == static_cast<locale_t>(nullptr)
                         ? 0
                         : strftime_l(buffer, sizeof buffer, abbreviated ? "%b" : "%B", &tm, cLocale);
    if (n == 0) {
        const std::string_view name = MONTH_NAMES[static_cast<size_t>(month - 1)];
        return std::string(abbreviated ? name.substr(0, 3) : name);
    }
    return std::string(buffer, n);
}

// The width counts digits only, without the sign, and longer numbers are not shortened: -5 with
// width 4 gives "-0005", 12024 gives "12024".
void appendPadded(std::string& out, int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) {
        out.push_back('-');
    }
    if (digits.size() < static_cast<size_t>(width)) {
        out.append(static_cast<size_t>(width) - digits.size(), '0');
    }
    out.append(digits);
}

std::string format(const Civil& c, std::string_view pattern) {
    std::string out;
    forEachElement(pattern, [&](const Element& e, bool) {
        switch (e.letter) {
            case 0:
                out.push_back(e.literal);
                break;
            case 'y':
                if (e.count == 2) {
                    appendPadded(out, floorMod(c.year, 100), 2);
                } else {
                    appendPadded(out, c.year, e.count);
                }
                break;
            case 'M':
                // Three letters give the short name and four or more the full one; one or two give
                // the number.
                if (e.count >= 3) {
                    out.append(monthName(c.month, e.count == 3));
                } else {
                    appendPadded(out, c.month, e.count);
                }
                break;
            case 'd':
                appendPadded(out, c.day, e.count);
                break;
            case 'H':
                appendPadded(out, c.hour, e.count);
                break;
            case 'm':
                appendPadded(out, c.minute, e.count);
                break;
            case 's':
                appendPadded(out, c.second, e.count);
                break;
            default:
                out.append(static_cast<size_t>(e.count), e.letter);
                break;
        }
    });
    return out;
}

std::string formatLocal(DateUtils::Date date, std::string_view pattern) {
    return format(toLocalCivil(date), pattern);
}

std::optional<DateUtils::Date> parseLocal(const std::optional<std::string_view>& text,
                                          std::string_view pattern) {
    if (!text) {
        return std::nullopt;
    }
    const auto wall = parseWallClock(*text, pattern);
    if (!wall) {
        return std::nullopt;
    }
    return fromLocalWallClock(*wall);
}

// Lets the optional overloads reuse the plain ones: f runs only when there is a date, and its text
// is wrapped in the optional result.
template <class F>
std::optional<std::string> ifPresent(const std::optional<DateUtils::Date>& date, F&& f) {
    if (!date) {
        return std::nullopt;
    }
    return f(*date);
}

}  // namespace

std::string DateUtils::convertForXML(Date date) {
    return formatLocal(date, XML_DATE_FORMAT);
}

std::optional<std::string> DateUtils::convertForXML(const std::optional<Date>& date) {
    return ifPresent(date, [](Date d) { return convertForXML(d); });
}

// The same name as the formatting overloads but the opposite direction: the type of the argument
// decides which way the conversion goes.
std::optional<DateUtils::Date> DateUtils::convertForXML(const std::optional<std::string_view>& text) {
    return parseLocal(text, XML_DATE_FORMAT);
}

std::string DateUtils::convertDateTimeForCashier(Date date) {
    return formatLocal(date, CASHIER_DATE_TIME_FORMAT);
}

std::optional<std::string> DateUtils::convertDateTimeForCashier(const std::optional<Date>& date) {
    return ifPresent(date, [](Date d) { return convertDateTimeForCashier(d); });
}

std::optional<DateUtils::Date> DateUtils::convertDateTimeFromCashier(
    const std::optional<std::string_view>& text) {
    return parseLocal(text, CASHIER_DATE_TIME_FORMAT);
}

std::string DateUtils::convertForGameList(Date date) {
    return formatLocal(date, GAMELIST_DATE_FORMAT);
}

std::optional<std::string> DateUtils::convertForGameList(const std::optional<Date>& date) {
    return ifPresent(date, [](Date d) { return convertForGameList(d); });
}

std::string DateUtils::convertDateTimeForTournamentDetails(Date date) {
    return formatLocal(date, TOURNAMENT_DETAILS_DATE_TIME_FORMAT);
}

std::optional<std::string> DateUtils::convertDateTimeForTournamentDetails(const std::optional<Date>& date) {
    return ifPresent(date, [](Date d) { return convertDateTimeForTournamentDetails(d); });
}

std::string DateUtils::convertForHandHistory(Date date) {
    return formatLocal(date, HAND_HISTORY_SESSION_DATE_FORMAT);
}

std::optional<std::string> DateUtils::convertForHandHistory(const std::optional<Date>& date) {
    return ifPresent(date, [](Date d) { return convertForHandHistory(d); });
}

std::optional<std::string> DateUtils::convertDateForHandHistory(const std::optional<std::string_view>& text) {
    if (!text) {
        return std::nullopt;
    }
    // A calendar day: rolled over and shown again without a detour through
    // the time zone, so that a day whose midnight is skipped by a daylight
    // change is still shown as that day.
    const auto wall = parseWallClock(*text, HAND_HISTORY_SESSION_DATE_FORMAT);
    if (!wall) {
        return std::nullopt;
    }
    // Goes through the fields so that the roll-over shows: "20230230" comes out as "2023/03/02".
    return format(civilFromSeconds(*wall), HAND_HISTORY_DISPLAY_FORMAT);
}

// Only the reading depends on the server's zone. The result is a plain instant, which appears in
// local time once one of the formatting functions above writes it.
std::optional<DateUtils::Date> DateUtils::convertServerMaintTimeToLocalTime(
    const std::optional<std::string_view>& text) {
    if (!text) {
        return std::nullopt;
    }
    const auto wall = parseWallClock(*text, MAINTENANCE_TIME_FORMAT);
    if (!wall) {
        return std::nullopt;
    }
    return fromServerWallClock(*wall, SERVER_TIMEZONE);
}

int64_t DateUtils::nowMillis() {
    // Follows the system clock, so the value can jump back when that clock is set.
    return std::chrono::time_point_cast<milliseconds>(std::chrono::system_clock::now())
        .time_since_epoch()
        .count();
}

DateUtils::Date DateUtils::getCurrentTimestamp(int64_t offset) {
    const int64_t now = nowMillis();
    int64_t result;
    // A sum can overflow only when both operands have the same sign, so the sign of the offset
    // tells which end of the range was passed.
    if (__builtin_add_overflow(now, offset, &result)) {
        result = offset > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return Date(milliseconds(result));
}

}  // namespace gaming::client
