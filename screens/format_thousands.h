// Numbers with thousands separators: 1200000 reads "1,200,000", -1000 reads "-1,000".
#pragma once

#include "engine/platform/types.h"

#include <string>

// The value in decimal with "," between groups of three digits; right-aligned with spaces in a
// field of width characters when width is greater than 1.
std::string format_thousands(i32 value, i32 width = 0);
