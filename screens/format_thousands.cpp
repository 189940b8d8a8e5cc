// Numbers with thousands separators (see format_thousands.h).
#include "screens/format_thousands.h"

#include <cstdio>

std::string format_thousands(i32 value, i32 width) {
    // In 64 bits, so that the lowest i32 has a magnitude.
    const long long v = value;
    unsigned long long mag = static_cast<unsigned long long>(v < 0 ? -v : v);
    std::string groups;
    char buf[8];
    while (mag >= 1000) {
        std::snprintf(buf, sizeof buf, ",%.3u", static_cast<unsigned>(mag % 1000));
        groups.insert(0, buf);
        mag /= 1000;
    }
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(mag));
    std::string out = (v < 0 ? "-" : "") + std::string(buf) + groups;
    if (width > 1 && static_cast<i32>(out.size()) < width)
        out.insert(0, static_cast<size_t>(width) - out.size(), ' ');
    return out;
}
