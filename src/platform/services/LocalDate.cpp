/*
 * Supplies today's date from a validated override if one is set, otherwise from the system clock
 * in local time, and does the calendar arithmetic on it. The override is a plain global without a
 * lock.
 */
#include "platform/services/LocalDate.h"

#include <ctime>
#include <spdlog/spdlog.h>

namespace hm {

namespace {
std::optional<Date> gOverride;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    // Century years are leap years only when divisible by 400: 2000 is one, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool LocalDate::IsDate(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month);
}

int LocalDate::DayOfYear(const Date& d) {
    if (!IsDate(d)) return 0;
    int n = d.day;
    // Adds the full months before this one: 1 March 2024 gives 1 + 31 + 29 = 61.
    for (int m = 1; m < d.month; ++m) n += DaysInMonth(d.year, m);
    return n;
}

Date LocalDate::Today() {
    if (gOverride) return *gOverride;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, the result is the default date, 1 January 1970.
    if (!localtime_r(&now, &local)) return Date{};
    // tm counts years from 1900 and months from 0, while days already start at 1.
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int LocalDate::DayOfYear() { return DayOfYear(Today()); }

bool LocalDate::SetOverride(const Date& d) {
    if (!IsDate(d)) {
        spdlog::error("LocalDate: {} is not a calendar date; the clock stays in force", Format(d));
        return false;
    }
    gOverride = d;
    return true;
}

void LocalDate::ClearOverride() { gOverride.reset(); }

std::optional<Date> LocalDate::overrideDate() { return gOverride; }

std::string LocalDate::Format(const Date& d) { return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day); }

}  // namespace hm
