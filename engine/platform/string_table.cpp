// String tables read from .res entries.
#include "engine/platform/string_table.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/res_archive.h"

#include <algorithm>

namespace {
// id, unused u16 and an empty string: the least a record can take.
constexpr u32 MIN_RECORD = 8;
} // namespace

cStringTable::cStringTable(const char* path, const char* entry_name) {
    std::unique_ptr<cBinFile> f(res_open_entry(path, entry_name, nullptr));
    if (!f) return;
    u32 count = 0;
    if (f->read_dword(&count) != 4) return;
    // The count is checked against the bytes left before anything is allocated; records past
    // what the bytes can hold would fail to read anyway.
    m_entries.reserve(std::min<u32>(count, f->bytes_left() / MIN_RECORD));
    for (u32 i = 0; i < count; ++i) {
        StringTableEntry e;
        u8 unused[2];
        f->read_dword(&e.id);
        f->read_block(unused, 2);
        e.text.reset(f->read_string());
        if (!e.text) break;
        m_entries.push_back(std::move(e));
    }
}

cStringTable::~cStringTable() = default;

const char* cStringTable::get(i32 id) const {
    const StringTableEntry* base = m_entries.data();
    size_t n = m_entries.size();
    while (n > 0) {
        size_t half = n / 2;
        const StringTableEntry& e = base[half];
        if (e.id == id) return e.text.get();
        if (id > e.id) {
            base += half + 1;
            n -= half + 1;
        } else {
            n = half;
        }
    }
    return "(null)";
}
