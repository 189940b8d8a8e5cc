// The kinds of .res entries the resource compiler knows. A source file's extension names its
// kind ("WindowMess.strings" is a string table named WindowMess); each kind is one file of this
// folder that registers itself with QV_RES_ENTRY_KIND.
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <string_view>
#include <vector>

struct ResSource {
    std::string path; // as given to the compiler, for messages and for files named relative to it
    std::string text;
};

struct ResEntryKind {
    const char* extension; // without the dot, compared without regard to case
    // The entry's bytes from its source; false with a message (starting "line N: " where a line
    // is at fault) when the source is wrong.
    bool (*compile)(const ResSource& source, std::vector<u8>& out, std::string& error);
};

bool register_res_entry_kind(const ResEntryKind& kind);
const ResEntryKind* find_res_entry_kind(std::string_view extension);

// Calls parse(line, why) for each line of a source (CR LF or LF ends, the CR dropped); the first
// line it refuses ends the walk with error "line N: why".
template <class Fn> bool for_each_source_line(std::string_view source, std::string& error, Fn parse) {
    size_t line_no = 0;
    while (!source.empty()) {
        ++line_no;
        size_t nl = source.find('\n');
        std::string_view line = source.substr(0, nl);
        source = nl == std::string_view::npos ? std::string_view() : source.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string why;
        if (!parse(line, why)) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return false;
        }
    }
    return true;
}

#define QV_RES_ENTRY_KIND(extension, fn)                                                                     \
    static const bool qv_res_kind_registered_##fn = register_res_entry_kind({extension, fn})
