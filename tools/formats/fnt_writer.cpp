// The .fnt writer.
#include "tools/formats/fnt_writer.h"

// Appends signature, four header bytes, 11 bytes per glyph and the bitmap to whatever `out`
// already holds. No glyph count is stored; it has to follow from `first` and `last`.
void write_fnt(cByteWriter& out, const FntFile& f) {
    out.bytes("_TNF", 4);
    out.u8v(f.first);
    out.u8v(f.last);
    out.u8v(f.char_width);
    out.u8v(f.line_height);
    for (const FntGlyphRecord& g : f.glyphs) {
        out.u16v(g.x);
        out.u16v(g.y);
        out.u16v(g.w);
        out.u16v(g.h);
        out.u8v(g.top);
        out.u8v(g.left);
        out.u8v(g.right);
    }
    out.u16v(f.width);
    out.u16v(f.height);
    if (!f.bitmap.empty()) out.bytes(f.bitmap.data(), f.bitmap.size());
}
