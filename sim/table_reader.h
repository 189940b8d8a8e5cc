// The line rules shared by the simulation's data tables: lines of at most 1024 characters,
// comment lines ("//", "/*") and lines starting with ',' skipped, fields split at ',', LF and CR
// with empty fields not counted, decimal numbers.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

class cBinFile;

inline constexpr i32 TABLE_LINE_MAX = 1024;

// The fields of one line; empty for a line the rules skip.
std::vector<std::string> table_fields(const char* line);
// A decimal number (leading blanks and a sign allowed), clamped to the i32 range; 0 when the
// text does not start with one.
i32 table_number(const std::string& field);
// Each line of the file in turn, the pump seam run before each one. Answers the lines read.
template <class Fn> i32 for_each_table_line(cBinFile* file, Fn fn);

#include "sim/table_reader_impl.h"
