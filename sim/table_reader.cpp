// Field splitting and numbers of the data tables.
#include "sim/table_reader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Splits a table line into its non-empty fields and turns a field's text into a number: "3,,Soap"
// gives the two fields "3" and "Soap", and table_number makes 3 of the first.
std::vector<std::string> table_fields(const char* line) {
    std::vector<std::string> fields;
    if (!line || line[0] == ',') return fields;
    if (line[0] == '/' && (line[1] == '/' || line[1] == '*')) return fields;
    const char* p = line;
    while (*p) {
        while (*p == ',' || *p == '\n' || *p == '\r') ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ',' && *p != '\n' && *p != '\r') ++p;
        fields.emplace_back(start, p);
    }
    return fields;
}

i32 table_number(const std::string& field) {
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(field.c_str(), &end, 10);
    if (end == field.c_str()) return 0;
    // strtoll stops at the long long limits, so even a longer run of digits ends here as INT_MAX.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<i32>(v);
}
