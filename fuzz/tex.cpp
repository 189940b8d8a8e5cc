// Fuzz target of the .tex reader: header, entries, pixel blocks, and the conversion of every
// level the block wholly holds into each texture format; the header read alone from the file
// must agree with the whole file's.
#include "engine/render/texture.h"
#include "engine/render/tex_file.h"
#include "fuzz/fuzz_file.h"

#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TexFile f(data, size);
    const std::string path = fuzz_scratch_file(".tex", data, size);
    for (u32 index : {0u, 1u, 255u}) {
        TexEntry head;
        u32 used = 0;
        const bool read = read_tex_entry_header(path.c_str(), index, &head, &used);
        if (read != (f.entries != nullptr)) std::abort();
        if (!read) continue;
        if (used >= f.entry_count) std::abort();
        const TexEntry& e = f.entries[used];
        if (head.width != e.width || head.height != e.height || head.format != e.format ||
            head.mip_levels != e.mip_levels || head.data_size != e.data_size)
            std::abort();
    }
    if (!f.entries) return 0;
    for (u32 i = 0; i < f.entry_count; ++i) {
        if (!f.load_entry(i)) continue;
        const TexEntry& e = f.entries[i];
        u32 levels = tex_complete_levels(&e);
        const u8* src = e.pixels;
        std::vector<u8> out;
        for (u32 k = 0; k < levels; ++k) {
            u32 w = u32(e.width) >> k, h = u32(e.height) >> k;
            out.resize(size_t(w) * h * 4);
            for (u32 format : {GLTEX_RGBA, GLTEX_RGB, GLTEX_LUMINANCE})
                tex_convert_level(e.format, format, src, w, h, out.data());
            src += size_t(w) * h * tex_bytes_per_pixel(e.format);
        }
    }
    return 0;
}
