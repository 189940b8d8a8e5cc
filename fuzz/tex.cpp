// Fuzz target of the .tex reader: header, entries, pixel blocks, and the conversion of every
// level the block wholly holds into each texture format.
#include "engine/render/texture.h"
#include "engine/render/tex_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TexFile f(data, size);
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
