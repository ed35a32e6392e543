#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gaming::client {

// Dates to and from the texts that the server, the movies, the lists and the
// hand-history files use. Each function has one fixed pattern and works in
// the computer's time zone, except the server's maintenance time, which is
// wall-clock time in the zone "Jamaica".
//
// Parsing is lenient: a field beyond its range rolls over into the next
// larger one (month 13 is January of the next year, 25:00 is 01:00 the next
// day), blanks before a number are skipped, and the text only has to begin
// with a match of the whole pattern: what follows is ignored. A text that does
// not match gives no date; nothing is thrown. A missing argument gives a
// missing result. No formatter or other state is shared between calls.
class DateUtils {
public:
    DateUtils() = delete;

    // An instant, in milliseconds since 1970-01-01 00:00 UTC.
    using Date = std::chrono::sys_time<std::chrono::milliseconds>;

    static constexpr int64_t DAY_IN_MS = 86'400'000;
    static constexpr int64_t HOUR_IN_MS = 3'600'000;
    static constexpr int64_t MINUTE_IN_MS = 60'000;

    // "yyyyMMddHHmmss"
    static std::string convertForXML(Date date);
    static std::optional<std::string> convertForXML(const std::optional<Date>& date);
    static std::optional<Date> convertForXML(const std::optional<std::string_view>& text);

    // "yyyy/MM/dd HH:mm"
    static std::string convertDateTimeForCashier(Date date);
    static std::optional<std::string> convertDateTimeForCashier(const std::optional<Date>& date);
    static std::optional<Date> convertDateTimeFromCashier(const std::optional<std::string_view>& text);

    // "yyyy/MM/dd HH:mm"
    static std::string convertForGameList(Date date);
    static std::optional<std::string> convertForGameList(const std::optional<Date>& date);

    // "MMM dd yyyy HH:mm", with English month abbreviations ("Jun 01 2007 03:00").
    static std::string convertDateTimeForTournamentDetails(Date date);
    static std::optional<std::string> convertDateTimeForTournamentDetails(const std::optional<Date>& date);

    // "yyyyMMdd", the name of a hand-history day folder.
    static std::string convertForHandHistory(Date date);
    static std::optional<std::string> convertForHandHistory(const std::optional<Date>& date);
    // A "yyyyMMdd" text shown as "yyyy/MM/dd"; none when it does not parse.
    static std::optional<std::string> convertDateForHandHistory(const std::optional<std::string_view>& text);

    // A "yyyy/MM/dd HH:mm" text read as wall-clock time in the zone "Jamaica";
    // none on any failure.
    static std::optional<Date> convertServerMaintTimeToLocalTime(const std::optional<std::string_view>& text);

    // Now plus `offset` milliseconds (saturating at the ends of the range).
    static Date getCurrentTimestamp(int64_t offset);
    // Wall-clock milliseconds since the epoch, as the router's and the
    // movies' time stamps count them.
    static int64_t nowMillis();

private:
    static constexpr std::string_view XML_DATE_FORMAT = "yyyyMMddHHmmss";
    static constexpr std::string_view CASHIER_DATE_TIME_FORMAT = "yyyy/MM/dd HH:mm";
    static constexpr std::string_view GAMELIST_DATE_FORMAT = "yyyy/MM/dd HH:mm";
    static constexpr std::string_view MAINTENANCE_TIME_FORMAT = "yyyy/MM/dd HH:mm";
    static constexpr std::string_view TOURNAMENT_DETAILS_DATE_TIME_FORMAT = "MMM dd yyyy HH:mm";
    static constexpr std::string_view HAND_HISTORY_SESSION_DATE_FORMAT = "yyyyMMdd";
    static constexpr std::string_view HAND_HISTORY_DISPLAY_FORMAT = "yyyy/MM/dd";
    static constexpr std::string_view SERVER_TIMEZONE = "Jamaica";
};

}  // namespace gaming::client
