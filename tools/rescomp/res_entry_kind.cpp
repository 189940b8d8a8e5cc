// The registry of entry kinds.
#include "tools/rescomp/res_entry_kind.h"

namespace {
std::vector<ResEntryKind>& kinds() {
    static std::vector<ResEntryKind> list;
    return list;
}

bool equal_folded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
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
