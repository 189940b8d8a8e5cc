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

#define QV_RES_ENTRY_KIND(extension, fn)                                                                     \
    static const bool qv_res_kind_registered_##fn = register_res_entry_kind({extension, fn})
