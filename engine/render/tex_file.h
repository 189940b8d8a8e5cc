// An open .tex file: its header and entries, each entry's pixels loaded on demand.
//
// Layout (little-endian): "_TEX", u32 version 1, u8 entry count N, N u32 entry offsets. Each
// entry: u8 format, u16 width, u16 height, u8 mip levels, u32 data size, for format 0 a palette
// of 256 x 3 f32, then the data.
#pragma once

#include "engine/platform/types.h"
#include "engine/render/texture.h"

#include <vector>

constexpr u32 TEX_MAGIC = 0x5845545f; // "_TEX" read as a u32
constexpr u32 TEX_VERSION = 1;
constexpr u32 TEX_ENTRY_HEADER = 10;
constexpr u32 TEX_PALETTE_BYTES = 256 * 3 * 4;

class TexFile {
  public:
    // Reads the file through the file layer (plain files and .muk entries).
    explicit TexFile(const char* path);
    // Reads a file image already in memory (copied).
    TexFile(const void* data, size_t size);
    ~TexFile();
    TexFile(const TexFile&) = delete;
    TexFile& operator=(const TexFile&) = delete;

    bool is_open() const { return m_open; }
    // Magic and version checked, entry headers read; false (no entries) when wrong.
    bool read_header();
    // Loads the palette (format 0) and pixel data of an entry. Bytes missing at the end of the
    // file are left out: data_size becomes the number of bytes actually held.
    bool load_entry(u32 index);
    // True once a read ran past the end of the file.
    bool error() const { return m_error; }

    u32 version = 0;
    u8 entry_count = 0;
    TexEntry* entries = nullptr;

  private:
    bool read(u32 offset, void* out, u32 size);

    std::vector<u8> m_bytes;
    bool m_open = false;
    bool m_error = false;
};

// The header of one entry (format, size, mip levels, data size, offset) as TexFile reads it,
// from the first bytes of the file alone; an index past the count selects entry 0. False, with
// *out untouched, when the file cannot be opened or has no entry (bad magic, version or count).
bool read_tex_entry_header(const char* path, u32 index, TexEntry* out, u32* index_used);
