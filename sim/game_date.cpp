// Gregorian date arithmetic and the current date.
#include "sim/game_date.h"

namespace {
// Keeps one date record for the whole run, reached through g_date, and answers calendar questions
// from month, day and year. The leap rule feeds month_length, on which day_of_year and
// is_valid_date build, so month lengths have a single source.
GameDate s_current_date;
constexpr i32 MONTH_DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
} // namespace

GameDate* g_date = &s_current_date;

bool is_leap_year(i32 year) {
    // 1952 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

i32 month_length(i32 month, i32 year) {
    if (month < 1 || month > 12) return 0;
    if (month == 2 && is_leap_year(year)) return 29;
    return MONTH_DAYS[month - 1];
}

i32 day_length_ms(i32 speed) {
    switch (speed) {
        case SPEED_SLOW:
            return 6000;
        case SPEED_NORMAL:
            return 4000;
        case SPEED_FAST:
            return 2000;
        default:
            return 0;
    }
}

void set_game_date(i32 month, i32 day, i32 year) {
    g_date->month = month;
    g_date->day = day;
    g_date->year = year;
}

i32 day_of_year(const GameDate& date) {
    i32 d = date.day;
    i32 last = date.month - 1;
    if (last > 12) last = 12;
    // 1 March 1952 starts at 1 and adds 31 and 29, which gives 61.
    for (i32 m = 1; m <= last; ++m) d += month_length(m, date.year);
    return d;
}

i32 day_of_year() {
    return day_of_year(*g_date);
}

bool same_date(const GameDate& a, const GameDate& b) {
    return a.month == b.month && a.day == b.day && a.year == b.year;
}

bool same_day_of_year(const GameDate& a, const GameDate& b) {
    return a.month == b.month && a.day == b.day;
}

i32 compare_dates(const GameDate& a, const GameDate& b) {
    if (a.year != b.year) return a.year < b.year ? -1 : 1;
    if (a.month != b.month) return a.month < b.month ? -1 : 1;
    if (a.day != b.day) return a.day < b.day ? -1 : 1;
    return 0;
}

bool is_valid_date(const GameDate& date) {
    // A month outside 1 to 12 has length 0, so no day can satisfy both bounds.
    return date.day >= 1 && date.day <= month_length(date.month, date.year);
}

GameDate date_only(const GameDate& date) {
    return GameDate{date.month, date.day, date.year, 0};
}
