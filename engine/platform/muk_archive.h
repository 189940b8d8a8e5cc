// .muk archives: one file standing in for a folder. A 52-byte header (u32 entry count at 40,
// magic at 48), then the entry records {u32 offset from the file start, u32 size, u16 name
// length, name}, sorted by name without regard to case so that lookups are binary searches.
// Names are paths below the archive's folder with '\' between folders.
#pragma once

#include "engine/platform/types.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class cBinFile;

inline constexpr u32 MUK_MAGIC = 0x78F378F3;
inline constexpr u32 MUK_HEADER_SIZE = 52;
inline constexpr u32 MUK_COUNT_OFFSET = 40;
inline constexpr u32 MUK_MAGIC_OFFSET = 48;
inline constexpr u32 MUK_MAX_NAME = 64000;
// offset, size and name length: the least a record can take.
inline constexpr u32 MUK_MIN_RECORD = 10;

// The archive's order of names: ASCII letters folded to lower case, bytes compared unsigned.
int muk_name_compare(std::string_view a, std::string_view b);

struct MukEntry {
    std::string name;
    u32 offset = 0;
    u32 size = 0;

    // Reads one record; true on error (a short field, a name length above 64000 or beyond the
    // bytes left, a name cut short).
    bool read(cBinFile* file);
};

class cMukArchive {
  public:
    // Links itself at the head of g_archives (always) and reads the directory; any fault
    // (missing file, short header, wrong magic, bad record) leaves it empty.
    explicit cMukArchive(const char* path);
    ~cMukArchive();
    cMukArchive(const cMukArchive&) = delete;
    cMukArchive& operator=(const cMukArchive&) = delete;

    // Opens the archive at the named entry (case-insensitive) and sets the binary file's range
    // to it; null when the name is not there or the archive cannot be opened.
    FILE* open_entry(const char* name, cBinFile* binfile);
    FILE* open_entry_range(const char* name, u32* range_start, u32* range_size);
    const MukEntry* find_entry(std::string_view name) const;

    // Enumerate in stored order the entries whose text after the last '.' equals the extension
    // without regard to case. One enumeration at a time.
    bool find_first(const char* extension, MukEntry** entry);
    bool find_next(MukEntry** entry);

    u32 entry_count() const { return static_cast<u32>(m_entries.size()); }
    const MukEntry& entry(u32 i) const { return m_entries[i]; }
    // Relative to the base directory, '\' between folders.
    const char* path() const { return m_path.c_str(); }
    cMukArchive* next() const { return m_next; }

  private:
    void load(const char* path);

    i32 m_enum_index = -1;
    std::string m_filter;
    std::vector<MukEntry> m_entries;
    std::string m_path;
    std::string m_host_path; // empty when the archive is not a plain file on disk
    cMukArchive* m_next = nullptr;
};

// The open archives, newest first.
extern cMukArchive* g_archives;

// The open archive of that path (relative to the base directory), compared without regard to
// case and with '/' and '\' alike; null when none.
cMukArchive* find_archive(const char* path);
void close_all_archives();
