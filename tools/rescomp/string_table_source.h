// The text source of a string table (a ".strings" file):
//
//   # a comment line
//   31001 That control is not available now.
//   2007 " "
//   30001 "%s already exists.\nReplace it?"
//
// One text per line: a signed decimal id, blanks, then the text to the end of the line
// (trailing blanks dropped). A text in double quotes keeps every blank inside them, and "" is
// the empty text. Escapes in either form: \n \t \\ \" and \xHH for any other byte; the
// source itself is ASCII. Ids are unique; the order of lines does not matter.
#pragma once

#include "engine/platform/types.h"

#include <map>
#include <string>
#include <string_view>

// The texts by id; false with "line N: reason" in error.
bool parse_string_table_source(std::string_view source, std::map<i32, std::string>& texts,
                               std::string& error);
