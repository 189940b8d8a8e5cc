// The game's calendar: the date record, the current date and the Gregorian date arithmetic of
// the daily tick.
#pragma once

#include "engine/platform/types.h"

struct GameDate {
    i32 month = 0; // 1 to 12
    i32 day = 0;   // 1 to 31; one past the month's end for a moment inside the daily tick
    i32 year = 0;
    i32 day_clock = 0; // milliseconds towards the next day; only the current date uses it
};

// The current date; lives for the whole run (never null).
extern GameDate* g_date;

inline constexpr i32 SPEED_PAUSED = 0;
inline constexpr i32 SPEED_SLOW = 1;
inline constexpr i32 SPEED_NORMAL = 2;
inline constexpr i32 SPEED_FAST = 3;

bool is_leap_year(i32 year);
// Days of the month in that year; 0 for a month outside 1 to 12.
i32 month_length(i32 month, i32 year);
// Milliseconds of one game day at the speed: 6000, 4000, 2000; 0 when paused or unknown.
i32 day_length_ms(i32 speed);

// Writes month, day and year of the current date; its day clock is kept.
void set_game_date(i32 month, i32 day, i32 year);
// The day's number in its year (1 January is 1), also for a day past its month's end: 32
// January gives 32. Months outside 1 to 12 count only the whole months 1 to 12 before them.
i32 day_of_year(const GameDate& date);
i32 day_of_year();

// Month, day and year equal (the day clock is not compared).
bool same_date(const GameDate& a, const GameDate& b);
// Month and day equal, in any year.
bool same_day_of_year(const GameDate& a, const GameDate& b);
// Negative, 0 or positive as a lies before, on or after b.
i32 compare_dates(const GameDate& a, const GameDate& b);
// A month 1 to 12 and a day within it.
bool is_valid_date(const GameDate& date);
// A copy of month, day and year with the day clock 0.
GameDate date_only(const GameDate& date);
