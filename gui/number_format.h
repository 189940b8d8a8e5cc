// Numbers shown by statics and edit boxes: a caller's printf format (or "%d") applied to one
// value, cut at the buffer's end.
#pragma once

#include "engine/platform/types.h"

#include <cstdio>

inline void format_number(char* buf, size_t size, const char* format, i32 value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buf, size, format ? format : "%d", static_cast<int>(value));
#pragma GCC diagnostic pop
}
