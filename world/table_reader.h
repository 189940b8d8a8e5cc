// The data tables' shared rules: lines of at most 1023 characters (a longer line is read as
// several), "//" and "/*" lines are comments, lines starting with "," are skipped, fields are
// split at any run of ",", CR and LF (so an empty column makes no field), numbers read as atoi
// does. The window breathes before every line.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

class cBinFile;

constexpr i32 TABLE_LINE_SIZE = 1024;

class cTableReader {
  public:
    explicit cTableReader(cBinFile* file);

    // The fields of the next line that makes an entry; false at the end of the data. Comment
    // lines, skipped lines and lines without fields are passed over (and counted).
    bool next(std::vector<std::string>* fields);

    // Lines read so far, and how many of them were comments.
    i32 lines() const { return m_lines; }
    i32 comments() const { return m_comments; }

    static std::vector<std::string> split(const char* line);
    // Optional blanks and sign, then decimal digits up to the first other character; 0 when
    // there are none. Values beyond 32 bits saturate.
    static i32 to_int(const std::string& field);
    static bool is_comment(const char* line);

  private:
    cBinFile* m_file;
    i32 m_lines = 0;
    i32 m_comments = 0;
};

// The columns of one line, taken left to right; a missing column keeps the caller's default.
class cFieldCursor {
  public:
    explicit cFieldCursor(const std::vector<std::string>& fields) : m_fields(fields) {}
    bool more() const { return m_next < m_fields.size(); }
    // The next text column, or null when the line has ended.
    const char* text();
    // The next number column into v, narrowed by truncation; false (v kept) at the line's end.
    template <class T> bool number(T* v) {
        if (!more()) return false;
        *v = static_cast<T>(cTableReader::to_int(m_fields[m_next++]));
        return true;
    }
    // The same, a value outside lo to hi taken at the nearer bound (and counted in clamped()).
    template <class T> bool number(T* v, i32 lo, i32 hi) {
        if (!more()) return false;
        const i32 read = cTableReader::to_int(m_fields[m_next++]);
        const i32 kept = read < lo ? lo : read > hi ? hi : read;
        if (kept != read) ++m_clamped;
        *v = static_cast<T>(kept);
        return true;
    }
    // Numbers of the line taken at a bound of their range.
    i32 clamped() const { return m_clamped; }

  private:
    const std::vector<std::string>& m_fields;
    size_t m_next = 0;
    i32 m_clamped = 0;
};

// Logs a line of the table whose numbers were taken at a bound of their range.
void log_clamped_line(const cFieldCursor& c, const char* table, i32 id);

// The ranges of the catalogues' numbers: a footprint lies within the map, costs and prices are
// whole dollars that fit their i16 fields and never pay the player, and an object's appeal adds
// to ratings summed over every object of the map.
constexpr i32 MAX_CATALOGUE_COST = 32767;
constexpr i32 MAX_CATALOGUE_APPEAL = 1000;
