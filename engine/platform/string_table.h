// String tables: numeric ids (signed) to the player-visible texts, read from a .res entry
// {u32 count; count x {u32 id, u16 unused, u16-length string}} sorted by id for binary search.
#pragma once

#include "engine/platform/types.h"

#include <memory>
#include <vector>

struct StringTableEntry {
    i32 id = 0;
    std::unique_ptr<char[]> text;
};

class cStringTable {
  public:
    // A missing archive or entry gives an empty table; a text that cannot be read ends the
    // table before it.
    cStringTable(const char* path, const char* entry_name);
    ~cStringTable();
    cStringTable(const cStringTable&) = delete;
    cStringTable& operator=(const cStringTable&) = delete;

    // The id's text, owned by the table; "(null)" when the table lacks the id.
    const char* get(i32 id) const;
    i32 count() const { return static_cast<i32>(m_entries.size()); }
    const StringTableEntry& entry(i32 i) const { return m_entries[static_cast<size_t>(i)]; }

  private:
    std::vector<StringTableEntry> m_entries;
};
