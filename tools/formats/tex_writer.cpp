// .tex files: header, entry offsets, entries with their mip chains.
#include "tools/formats/tex_writer.h"

#include "tools/formats/byte_writer.h"

// Makes mip chains and packs textures into one file image. A chain from tex_make_chain is the data
// block that add_entry expects, and the level count passed there is stored without being compared
// with the data. bytes() lays out the entries and fills in their offsets, and save writes that
// result to disk.
u32 tex_full_levels(u32 width, u32 height) {
    u32 n = 0;
    while (n < 16 && (width >> n) > 0 && (height >> n) > 0) ++n;
    return n;
}

// `level0` must hold width x height x bytes per pixel. The chain stops once a side would shift to
// 0, so a 4x1 image keeps level 0 only, whatever `levels` asks for.
std::vector<u8> tex_make_chain(u32 format, u32 width, u32 height, const u8* level0, u32 levels) {
    u32 bpp = format == 1 ? 1 : format == 3 ? 3 : 4;
    std::vector<u8> out(level0, level0 + size_t(width) * height * bpp);
    size_t prev = 0;
    for (u32 k = 1; k < levels; ++k) {
        u32 pw = width >> (k - 1);
        u32 w = width >> k, h = height >> k;
        if (w == 0 || h == 0) break;
        size_t start = out.size();
        // Growing the vector may move it, so levels are kept as offsets and pixel pointers are
        // taken only after this line.
        out.resize(start + size_t(w) * h * bpp);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x) {
                const u8* src[4];
                for (u32 i = 0; i < 4; ++i) {
                    // Bit 0 of i picks the column and bit 1 the row: x = 3, y = 1 reads (6,2),
                    // (7,2), (6,3) and (7,3). The last column or row of an odd side is not read.
                    u32 sx = 2 * x + (i & 1), sy = 2 * y + (i >> 1);
                    src[i] = &out[prev + (size_t(sy) * pw + sx) * bpp];
                }
                u8* d = &out[start + (size_t(y) * w + x) * bpp];
                if (bpp == 4) {
                    u32 a = src[0][3] + src[1][3] + src[2][3] + src[3][3];
                    for (u32 c = 0; c < 3; ++c) {
                        u32 sum = 0, plain = 0;
                        for (u32 i = 0; i < 4; ++i) {
                            sum += u32(src[i][c]) * src[i][3];
                            plain += src[i][c];
                        }
                        // One texel of value 200 at alpha 255 beside three of 0 at alpha 0 gives
                        // (51000 + 127) / 255 = 200, where a plain mean gives 50. When all four
                        // alphas are 0 the plain mean is used, which avoids a division by zero.
                        d[c] = u8(a ? (sum + a / 2) / a : (plain + 2) / 4);
                    }
                    d[3] = u8((a + 2) / 4);
                } else {
                    for (u32 c = 0; c < bpp; ++c)
                        d[c] = u8((u32(src[0][c]) + src[1][c] + src[2][c] + src[3][c] + 2) / 4);
                }
            }
        prev = start;
    }
    return out;
}

void cTexWriter::add_entry(u32 format, u32 width, u32 height, u32 levels, std::vector<u8> data,
                           const f32* palette) {
    Entry e{format, width, height, levels, std::move(data), {}, false, 0};
    if (format == 0) e.palette.assign(palette ? palette : nullptr, palette ? palette + 768 : nullptr);
    // A format 0 entry without a palette gets 768 zeros, so its palette block is present in the
    // file either way.
    if (format == 0 && e.palette.empty()) e.palette.assign(768, 0.0f);
    m_entries.push_back(std::move(e));
}

void cTexWriter::set_declared_size(size_t entry, u32 size) {
    if (entry >= m_entries.size()) return;
    m_entries[entry].declared = true;
    m_entries[entry].declared_size = size;
}

std::vector<u8> cTexWriter::bytes() const {
    cByteWriter w;
    w.bytes("_TEX", 4);
    w.u32v(m_version);
    w.u8v(u8(m_entries.size()));
    // Offsets are known only once the entries before them are written, so zeros hold their places
    // and are patched in the next loop. They count from the start of the file.
    size_t offsets = w.size();
    for (size_t i = 0; i < m_entries.size(); ++i) w.u32v(0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        w.patch_u32(offsets + 4 * i, u32(w.size()));
        w.u8v(u8(e.format));
        w.u16v(u16(e.width));
        w.u16v(u16(e.height));
        w.u8v(u8(e.levels));
        // The size covers the data block alone; the 3072 palette bytes of a format 0 entry are not
        // part of it.
        w.u32v(e.declared ? e.declared_size : u32(e.data.size()));
        for (f32 v : e.palette) w.f32v(v);
        w.bytes(e.data.data(), e.data.size());
    }
    return w.data();
}

bool cTexWriter::save(const std::string& path, std::string* error) const {
    cByteWriter w;
    std::vector<u8> b = bytes();
    w.bytes(b.data(), b.size());
    return w.save(path, error);
}
