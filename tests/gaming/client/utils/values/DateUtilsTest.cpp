/*
 * Checks conversions between instants and the date texts used for XML, the cashier, game lists,
 * tournaments, hand histories and server maintenance notices. The process is pinned to one local
 * zone in main() before any test runs, and the expected instants come either from the system's
 * date tool or from fixed millisecond counts. Parsing is lenient about field values, which roll
 * over, but refuses text whose start does not match the pattern. The last tests cover missing
 * arguments, the current time and use from several threads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "gaming/client/utils/DateUtils.h"
#include "support/Process.h"

using gaming::client::DateUtils;
using Date = DateUtils::Date;
using std::chrono::milliseconds;

namespace {

// The local zone of these tests; it keeps daylight time.
constexpr const char* LOCAL_ZONE = "America/New_York";

// The instant of a wall-clock time ("2007-06-01 03:00:00") in a zone, as the
// system's own date tool reads it from the tz database.
Date systemInstant(const std::string& zone, const std::string& wallClock) {
    // A TZ="..." prefix inside the -d argument makes the date tool read the wall time in that
    // zone, whatever the environment says. +%s prints seconds since the epoch.
    const auto r =
        testsupport::runProcess({"/usr/bin/date", "-d", "TZ=\"" + zone + "\" " + wallClock, "+%s"}, "", 30);
    // ASSERT_TRUE needs a function that returns void, so a failure is recorded here without
    // leaving. If the output holds no number, stoll then throws.
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.err;
    return Date(std::chrono::seconds(std::stoll(r.out)));
}

// Takes milliseconds since the epoch, in UTC.
Date at(int64_t ms) {
    return Date(milliseconds(ms));
}

// 2007-06-01 03:00 in New York (daylight time, UTC-4).
const Date JUNE_FIRST = at(1180681200000);

TEST(DateUtilsTest, ServerTimesParseAsLocalTimeWithRollOver) {
    struct Case {
        const char* text;
        const char* wallClock;  // the date it stands for, or null when it does not parse
    };
    // Rollover carries upward: 31 June is 1 July, and hour 25 on that day makes it 2 July 01:00.
    // Zero counts as one before the first, so month 00 of 2007 is December 2006 and day 00 of
    // January is 31 December. Twelve digits leave nothing for the seconds, so that text is
    // refused, while thirteen leave one digit, which is enough.
    const Case cases[] = {
        {"20070601030000", "2007-06-01 03:00:00"},
        {"20070101000000", "2007-01-01 00:00:00"},
        {"19691231185959", "1969-12-31 18:59:59"},
        // Fields out of range roll over into the next larger field.
        {"20071301000000", "2008-01-01 00:00:00"},
        {"20070631250000", "2007-07-02 01:00:00"},
        {"20070601030099", "2007-06-01 03:01:39"},
        {"20070001000000", "2006-12-01 00:00:00"},
        {"20070100000000", "2006-12-31 00:00:00"},
        // Only the start has to match; blanks before a number are skipped.
        {"20070601030000 EDT", "2007-06-01 03:00:00"},
        {" 20070601030000", "2007-06-01 03:00:00"},
        // The last field takes what digits there are.
        {"2007060103000", "2007-06-01 03:00:00"},
        {"", nullptr},
        {"A20070601030000", nullptr},
        {"abcdefghijklmn", nullptr},
        {"200706010300", nullptr},
        {"2007-6-01030000", nullptr},
        {"200706010300x0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The explicit string_view picks the parsing overload. The same name formats when it is
        // given a Date.
        const auto parsed = DateUtils::convertForXML(std::string_view(c.text));
        if (c.wallClock == nullptr) {
            EXPECT_FALSE(parsed);
        } else {
            // Has to be fatal, because the next line dereferences the optional.
            ASSERT_TRUE(parsed);
            EXPECT_EQ(*parsed, systemInstant(LOCAL_ZONE, c.wallClock));
        }
    }
    // Ties the parser to a fixed number, independent of the date tool: 03:00 at UTC-4 is 07:00
    // UTC.
    EXPECT_EQ(DateUtils::convertForXML(std::string_view("20070601030000")), JUNE_FIRST);
    // A wall time that the spring change skips moves forward by the gap.
    EXPECT_EQ(DateUtils::convertForXML(std::string_view("20070311023000")),
              DateUtils::convertForXML(std::string_view("20070311033000")));
}

TEST(DateUtilsTest, CashierTimesParseLeniently) {
    struct Case {
        const char* text;
        const char* wallClock;
    };
    // Fields may be one digit long, and text after the minutes is ignored, so 03:00:59 gives
    // 03:00:00. Hour 24 on 31 June carries twice and ends at midnight on 2 July. A missing minute,
    // a negative one or a year too large to represent gives no date.
    const Case cases[] = {
        {"2007/06/01 03:00", "2007-06-01 03:00:00"},
        {"2007/6/1 3:05", "2007-06-01 03:05:00"},
        {"2007/06/01 03:00:59", "2007-06-01 03:00:00"},
        {"2007/06/31 24:00", "2007-07-02 00:00:00"},
        {"2007/12/01 03:00", "2007-12-01 03:00:00"},
        {"2007/06/01", nullptr},
        {"2007-06-01 03:00", nullptr},
        {"2007/06/01 03", nullptr},
        {"/06/01 03:00", nullptr},
        {"2007/06/01 03:-5", nullptr},
        {"99999999999/01/01 00:00", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateUtils::convertDateTimeFromCashier(std::string(c.text));
        if (c.wallClock == nullptr) {
            EXPECT_FALSE(parsed);
        } else {
            ASSERT_TRUE(parsed);
            EXPECT_EQ(*parsed, systemInstant(LOCAL_ZONE, c.wallClock));
        }
    }
}

TEST(DateUtilsTest, FormatsInLocalTime) {
    EXPECT_EQ(DateUtils::convertForXML(JUNE_FIRST), "20070601030000");
    EXPECT_EQ(DateUtils::convertForXML(JUNE_FIRST + milliseconds(999)), "20070601030000");
    // One millisecond before the epoch belongs to the second that began earlier. Dividing toward
    // zero would show 19:00:00, the local time of the epoch itself.
    EXPECT_EQ(DateUtils::convertForXML(at(-1)), "19691231185959");
    EXPECT_EQ(DateUtils::convertDateTimeForCashier(JUNE_FIRST), "2007/06/01 03:00");
    // A winter instant, 05:00 UTC, shown at UTC-5. The June values use UTC-4, so a fixed offset
    // could not satisfy both.
    EXPECT_EQ(DateUtils::convertForGameList(at(1167627600000)), "2007/01/01 00:00");
    EXPECT_EQ(DateUtils::convertDateTimeForTournamentDetails(JUNE_FIRST), "Jun 01 2007 03:00");
    EXPECT_EQ(DateUtils::convertDateTimeForTournamentDetails(at(1196571900000)), "Dec 02 2007 00:05");
    EXPECT_EQ(DateUtils::convertForHandHistory(JUNE_FIRST), "20070601");
    // What is formatted parses back to the same second.
    const Date now = std::chrono::floor<std::chrono::seconds>(DateUtils::getCurrentTimestamp(0));
    EXPECT_EQ(DateUtils::convertForXML(std::string_view(DateUtils::convertForXML(now))), now);
}

TEST(DateUtilsTest, HandHistoryDayFolders) {
    // The day takes the digits that remain: 2007060 is day 0 of June, which rolls back to 31 May.
    // 30 February 2007 is two days past the 28th and becomes 2 March. A bare year has no month to
    // read and gives nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"20070601", "2007/06/01"},
        {"20071301", "2008/01/01"},
        {"20070230", "2007/03/02"},
        {"2007060", "2007/05/31"},
        {"20070601x", "2007/06/01"},
        {"abcdefgh", nullptr},
        {"", nullptr},
        {"2007", nullptr},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(text);
        const auto result = DateUtils::convertDateForHandHistory(std::string_view(text));
        if (shown == nullptr) {
            EXPECT_FALSE(result);
        } else {
            // Compares the optional itself. An empty one is unequal to any text, so no check is
            // needed before this line.
            EXPECT_EQ(result, shown);
        }
    }
}

TEST(DateUtilsTest, MaintenanceTimeIsReadInTheServersZone) {
    // The zone is at UTC-5 here, so the instant is one hour later than JUNE_FIRST although the
    // wall time is the same. Reading the text in the local zone would fail this line.
    EXPECT_EQ(DateUtils::convertServerMaintTimeToLocalTime(std::string_view("2007/06/01 03:00")),
              at(1180684800000));  // 08:00 UTC
    const std::pair<const char*, const char*> cases[] = {
        {"2007/06/01 03:00", "2007-06-01 03:00"},
        {"2007/01/15 12:00", "2007-01-15 12:00"},
        // The zone kept daylight time until 1983; the tz database knows.
        {"1980/06/01 12:00", "1980-06-01 12:00"},
        {"2007/06/01 03:00 EST", "2007-06-01 03:00"},
    };
    for (const auto& [text, wallClock] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DateUtils::convertServerMaintTimeToLocalTime(std::string_view(text)),
                  systemInstant("America/Jamaica", wallClock));
    }
    for (const char* bad : {"", "soon", "2007/06/01", "20070601 0300"}) {
        EXPECT_FALSE(DateUtils::convertServerMaintTimeToLocalTime(std::string_view(bad))) << bad;
    }
}

// The optional overloads pass emptiness through: no date or no text gives no result instead of an
// exception or a default date.
TEST(DateUtilsTest, MissingArgumentsGiveMissingResults) {
    const std::optional<Date> noDate;
    const std::optional<std::string> noText;
    EXPECT_FALSE(DateUtils::convertForXML(noDate));
    EXPECT_FALSE(DateUtils::convertForXML(noText));
    EXPECT_FALSE(DateUtils::convertDateTimeForCashier(noDate));
    EXPECT_FALSE(DateUtils::convertDateTimeFromCashier(noText));
    EXPECT_FALSE(DateUtils::convertForGameList(noDate));
    EXPECT_FALSE(DateUtils::convertDateTimeForTournamentDetails(noDate));
    EXPECT_FALSE(DateUtils::convertForHandHistory(noDate));
    EXPECT_FALSE(DateUtils::convertDateForHandHistory(noText));
    EXPECT_FALSE(DateUtils::convertServerMaintTimeToLocalTime(noText));
    EXPECT_EQ(DateUtils::convertForXML(std::optional<Date>(JUNE_FIRST)), "20070601030000");
}

TEST(DateUtilsTest, CurrentTimestampWithOffset) {
    const auto now = [] {
        return std::chrono::time_point_cast<milliseconds>(std::chrono::system_clock::now());
    };
    const Date before = now();
    // The clock is read on both sides of the call, so the result can be bounded without knowing
    // how long the call takes.
    const Date yesterday = DateUtils::getCurrentTimestamp(-DateUtils::DAY_IN_MS);
    const Date after = now();
    EXPECT_GE(yesterday, before - milliseconds(DateUtils::DAY_IN_MS));
    EXPECT_LE(yesterday, after - milliseconds(DateUtils::DAY_IN_MS));
    // The end of the range saturates instead of wrapping.
    EXPECT_EQ(DateUtils::getCurrentTimestamp(INT64_MAX).time_since_epoch().count(), INT64_MAX);
}

// Each thread mixes formatting, parsing in the local zone and parsing in the server's zone. A
// conversion that switched the process-wide zone for a moment would spoil the results of the other
// threads.
TEST(DateUtilsTest, CallsFromManyThreadsDoNotInterfere) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 2000; ++i) {
                // The days span more than a year and so cross both daylight changes. Each instant
                // is 07:00 UTC, shown as 03:00 or 02:00 local time, which stays clear of the hour
                // that repeats in autumn, so the text has one meaning. The cast matters because
                // 402 days are about 35 billion milliseconds, beyond 32 bits.
                const Date d = JUNE_FIRST + milliseconds(int64_t{DateUtils::DAY_IN_MS} * (i % 400 + t));
                const std::string text = DateUtils::convertForXML(d);
                if (DateUtils::convertForXML(std::string_view(text)) != d ||
                    DateUtils::convertServerMaintTimeToLocalTime(std::string_view("2007/06/01 03:00")) !=
                        at(1180684800000)) {
                    // Threads just count mismatches, and the total is checked once after all of
                    // them have been joined.
                    ++wrong;
                }
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace

// The tests bring their own main() because the zone must be in place before the first conversion.
// setenv() must not run while another thread may be reading the environment.
int main(int argc, char** argv) {
    // Before any thread exists.
    setenv("TZ", LOCAL_ZONE, 1);
    // Makes the C library take up the new TZ value now. Some conversion functions, such as
    // localtime_r, are not required to look at it again.
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
