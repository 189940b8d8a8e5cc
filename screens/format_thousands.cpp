// Numbers with thousands separators.
#include "screens/format_thousands.h"

#include <cstdio>
#include <cstring>

// Splits the magnitude into base-1000 groups, lowest first, then prints them from the highest
// down; the string overload runs this one on a local buffer.
char* format_thousands(i32 value, char* out, i32 width) {
    // The magnitude in 64 bits, so that the most negative value has one.
    i64 magnitude = value < 0 ? -static_cast<i64>(value) : value;
    i32 groups[4] = {};
    i32 count = 0;
    // Runs once even for 0, so groups[count - 1] exists; -1234567 leaves 567, 234, 1 and prints
    // "-1,234,567".
    do {
        groups[count++] = static_cast<i32>(magnitude % 1000);
        magnitude /= 1000;
    } while (magnitude > 0 && count < 4);
    char text[THOUSANDS_BUFFER];
    i32 n = std::snprintf(text, sizeof text, "%s%d", value < 0 ? "-" : "", groups[count - 1]);
    for (i32 g = count - 2; g >= 0 && n > 0 && n < THOUSANDS_BUFFER; --g)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ",%.3d", groups[g]);
    const i32 field = width > THOUSANDS_BUFFER - 1 ? THOUSANDS_BUFFER - 1 : width;
    // The field is a minimum: longer text is never cut.
    if (field > 1)
        std::snprintf(out, THOUSANDS_BUFFER, "%*s", static_cast<int>(field), text);
    else
        std::memcpy(out, text, std::strlen(text) + 1);
    return out;
}

std::string format_thousands(i32 value, i32 width) {
    char out[THOUSANDS_BUFFER];
    // The returned string copies the buffer before it goes out of scope.
    return format_thousands(value, out, width);
}
