// The data tables' line and field rules.
#include "world/table_reader.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/log.h"
#include "world/world_services.h"

#include <climits>
#include <cstring>

// Turns a text table into rows of fields and fields into values. The constructor rewinds the file,
// next skips to a line that holds data and splits it, and a cFieldCursor over that vector hands
// out the columns in order, using to_int for numbers. A null file simply yields no rows.
cTableReader::cTableReader(cBinFile* file) : m_file(file) {
    if (m_file) m_file->seek(0, 0);
}

bool cTableReader::is_comment(const char* line) {
    return line[0] == '/' && (line[1] == '/' || line[1] == '*');
}

// Because a run of separators counts as one, "12,,shelf" gives two fields, and columns after an
// empty one move left.
std::vector<std::string> cTableReader::split(const char* line) {
    std::vector<std::string> out;
    const char* p = line;
    while (*p) {
        while (*p && std::strchr(",\r\n", *p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !std::strchr(",\r\n", *p)) ++p;
        out.emplace_back(start, static_cast<size_t>(p - start));
    }
    return out;
}

i32 cTableReader::to_int(const std::string& field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    i64 v = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        v = v * 10 + (field[i] - '0');
        // Holding the value at 2147483648 at each digit keeps the next multiplication within 64
        // bits. One above INT_MAX is kept so that -2147483648 can still be reached; a positive
        // value is cut to 2147483647 below.
        if (v > static_cast<i64>(INT_MAX) + 1) v = static_cast<i64>(INT_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    return static_cast<i32>(v);
}

bool cTableReader::next(std::vector<std::string>* fields) {
    if (!m_file) return false;
    char line[TABLE_LINE_SIZE];
    for (;;) {
        world_pump_messages_while_loading();
        line[0] = 0;
        if (m_file->get_one_line(line, TABLE_LINE_SIZE) <= 0) return false;
        ++m_lines;
        if (is_comment(line)) {
            ++m_comments;
            continue;
        }
        if (line[0] == ',') continue;
        *fields = split(line);
        // A blank line splits into nothing and is passed over, so a true result means at least one
        // field.
        if (!fields->empty()) return true;
    }
}

// The pointer refers to the string in the caller's vector, so it is good only until the next row
// overwrites that vector.
const char* cFieldCursor::text() {
    if (!more()) return nullptr;
    return m_fields[m_next++].c_str();
}

void log_clamped_line(const cFieldCursor& c, const char* table, i32 id) {
    if (c.clamped() > 0)
        cLog::printf(g_app ? g_app->log : nullptr,
                     "%s: the entry %d has %d numbers out of range, taken at their bounds\n", table, id,
                     c.clamped());
}
