// The registry of entry kinds.
#include "tools/rescomp/res_entry_kind.h"
#include "engine/platform/ascii_fold.h"

namespace {
// Keeps the registered kinds in one list built on first use, because registrations run as static
// initializers of separate source files, whose relative order the language leaves open.
std::vector<ResEntryKind>& kinds() {
    static std::vector<ResEntryKind> list;
    return list;
}
} // namespace

bool register_res_entry_kind(const ResEntryKind& kind) {
    if (find_res_entry_kind(kind.extension)) return false;
    kinds().push_back(kind);
    return true;
}

const ResEntryKind* find_res_entry_kind(std::string_view extension) {
    for (const ResEntryKind& k : kinds())
        if (equal_folded(k.extension, extension)) return &k;
    return nullptr;
}
