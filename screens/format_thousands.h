// Whole numbers with "," between groups of three digits, the form of every amount of money on
// the game's screens ("$%s" for income, "($%s)" for spending and negative amounts).
#pragma once

#include "engine/platform/types.h"

#include <string>

// Room for any i32 with its separators, right-aligned in a field of up to 31 characters.
inline constexpr i32 THOUSANDS_BUFFER = 32;

// Writes value into out (THOUSANDS_BUFFER bytes): the leading group without leading zeros
// (after "-" when negative), every further group as three digits; 0 gives "0". A width above 1
// right-aligns the text with spaces in a field of that many characters (at most 31). Answers out.
char* format_thousands(i32 value, char* out, i32 width);
// The same as a string, for callers that build their texts with std::string.
std::string format_thousands(i32 value, i32 width = 0);
