// Reading .tex files: header, entry headers and each entry's pixel block, every size checked
// against the bytes the file holds.
#include "engine/render/tex_file.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/little_endian.h"

#include <cstdio>

#include <cstring>
#include <new>

namespace {
// An entry's header: format, width, height, mip levels and the size of its pixel block.
void decode_entry_header(const u8* h, TexEntry* e) {
    e->format = h[0];
    e->width = le16(h + 1);
    e->height = le16(h + 3);
    e->mip_levels = h[5];
    e->data_size = le32(h + 6);
}
} // namespace

TexFile::TexFile(const char* path) {
    if (!path || !*path) return;
    cBinFile f(path, 0);
    if (!f.is_open()) return;
    f.seek(0, 0);
    u32 size = f.bytes_left();
    m_bytes.resize(size);
    if (size && f.read(m_bytes.data(), 1, size) != size) m_bytes.resize(0);
    m_open = true;
    read_header();
}

TexFile::TexFile(const void* data, size_t size) {
    const u8* p = static_cast<const u8*>(data);
    m_bytes.assign(p, p + size);
    m_open = true;
    read_header();
}

TexFile::~TexFile() {
    if (entries) {
        for (u32 i = 0; i < entry_count; ++i) {
            delete[] entries[i].palette;
            delete[] entries[i].pixels;
        }
        delete[] entries;
    }
}

bool TexFile::read(u32 offset, void* out, u32 size) {
    // A short read fills what it can and zeroes the rest, and latches the error.
    std::memset(out, 0, size);
    if (offset >= m_bytes.size()) {
        m_error = true;
        return false;
    }
    size_t n = m_bytes.size() - offset;
    if (n > size) n = size;
    std::memcpy(out, m_bytes.data() + offset, n);
    if (n < size) m_error = true;
    return n == size;
}

bool TexFile::read_header() {
    if (!m_open || entries) return entries != nullptr;
    u8 head[9];
    if (!read(0, head, 8) || le32(head) != TEX_MAGIC) return false;
    version = le32(head + 4);
    if (version != TEX_VERSION) return false;
    if (!read(8, head + 8, 1)) return false;
    entry_count = head[8];
    if (entry_count == 0) return false;
    entries = new (std::nothrow) TexEntry[entry_count];
    if (!entries) {
        entry_count = 0;
        return false;
    }
    for (u32 i = 0; i < entry_count; ++i) {
        u8 off[4];
        read(9 + 4 * i, off, 4);
        TexEntry& e = entries[i];
        e.file_offset = le32(off);
        u8 h[TEX_ENTRY_HEADER];
        read(e.file_offset, h, TEX_ENTRY_HEADER);
        decode_entry_header(h, &e);
    }
    return true;
}

bool TexFile::load_entry(u32 index) {
    if (!m_open || !entries || index >= entry_count) return false;
    TexEntry& e = entries[index];
    if (e.pixels) return false;
    u64 at = u64(e.file_offset) + TEX_ENTRY_HEADER;
    if (e.format == TEX_FORMAT_PALETTISED) {
        e.palette = new (std::nothrow) f32[256 * 3];
        if (!e.palette) return false;
        u8 raw[TEX_PALETTE_BYTES];
        read(u32(at > 0xffffffffu ? 0xffffffffu : at), raw, TEX_PALETTE_BYTES);
        for (u32 i = 0; i < 256 * 3; ++i) {
            u32 bits = le32(raw + 4 * i);
            std::memcpy(&e.palette[i], &bits, 4);
        }
        at += TEX_PALETTE_BYTES;
    }
    // The block holds what the file has of the announced size, never more.
    u64 left = at < m_bytes.size() ? m_bytes.size() - at : 0;
    u32 size = e.data_size;
    if (size > left) {
        size = u32(left);
        m_error = true;
    }
    e.pixels = new (std::nothrow) u8[size ? size : 1];
    if (!e.pixels) return false;
    if (size) std::memcpy(e.pixels, m_bytes.data() + at, size);
    e.data_size = size;
    return true;
}

bool read_tex_entry_header(const char* path, u32 index, TexEntry* out, u32* index_used) {
    if (!path || !*path || !out) return false;
    u32 start = 0, size = 0;
    FILE* f = open_file_range(path, "rb", &start, &size);
    if (!f) return false;
    // The header and the entry table lie in the first bytes: a small buffer of our own spares
    // the stream its default one.
    char buffer[512];
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    // A short read zero-fills, as TexFile's reads do: a cut entry header reads as width 0.
    auto read_at = [&](u32 offset, u8* dst, u32 n) {
        std::memset(dst, 0, n);
        if (offset >= size) return false;
        const u32 take = n < size - offset ? n : size - offset;
        if (std::fseek(f, static_cast<long>(start) + static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(dst, 1, take, f) == take && take == n;
    };
    u8 head[9];
    bool ok = read_at(0, head, 9) && le32(head) == TEX_MAGIC && le32(head + 4) == TEX_VERSION && head[8] != 0;
    if (ok) {
        const u32 chosen = index < head[8] ? index : 0;
        u8 off[4], h[TEX_ENTRY_HEADER];
        read_at(9 + 4 * chosen, off, 4);
        TexEntry e;
        e.file_offset = le32(off);
        read_at(e.file_offset, h, TEX_ENTRY_HEADER);
        decode_entry_header(h, &e);
        *out = e;
        if (index_used) *index_used = chosen;
    }
    std::fclose(f);
    return ok;
}
