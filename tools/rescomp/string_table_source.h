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
//
// A line may start with the name code gives the id, an upper-case identifier:
//
//   MSG_NOT_ENOUGH_MONEY 1001 You do not have enough money for that.
//
// Names are unique in a table; rescomp writes them into the table's header of text ids, so
// that code names its texts and a name whose text is gone fails to compile.
#pragma once

#include "engine/platform/types.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

struct TextIdName {
    std::string name;
    i32 id = 0;
};

// The texts by id and, when names is not null, the named ids in source order; false with
// "line N: reason" in error.
bool parse_string_table_source(std::string_view source, std::map<i32, std::string>& texts, std::string& error,
                               std::vector<TextIdName>* names = nullptr);
// The header of a table's named ids: `constexpr int NAME = id;` for each, and the array
// `<TABLE>_TEXT_IDS` of them all (the table name upper-cased) for tests over every named text;
// false when the table's name makes no identifier.
bool string_ids_header(const std::string& table_name, const std::vector<TextIdName>& names, std::string& out,
                       std::string& error);
