#pragma once
// Today's date in the device's local time, as the daily reward counts days: the day of the
// year, 1 January being day 1 and 31 December of a leap year day 366. --today YYYY-MM-DD
// replaces the clock for the whole run.
#include <optional>
#include <string>

namespace hm {

struct Date {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    bool operator==(const Date&) const = default;
};

// Days in a month, with leap years; 0 for a month outside 1..12.
int DaysInMonth(int year, int month);

class LocalDate {
public:
    static Date Today();
    static int DayOfYear();
    // Day of the year of a calendar date; 0 when it is not one.
    static int DayOfYear(const Date& d);
    static bool IsDate(const Date& d);

    // False (and a log line) when `d` is not a calendar date; the clock stays in force then.
    static bool SetOverride(const Date& d);
    static void ClearOverride();
    static std::optional<Date> overrideDate();
    // "2024-12-31"
    static std::string Format(const Date& d);
};

}  // namespace hm
