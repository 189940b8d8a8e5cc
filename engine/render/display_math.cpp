// The display's arithmetic: colour packing, the coordinate scaling rule and sprite clipping.
#include "engine/render/d3d_display.h"

u32 pack_colour(const Vector3* c) {
    // Truncated and not clamped: out-of-range components spill into the neighbouring bytes.
    i32 r = i32(c->x * 255.0f), g = i32(c->y * 255.0f), b = i32(c->z * 255.0f);
    return 0xff000000u | (u32(r) << 16) | (u32(g) << 8) | u32(b);
}

i32 scale_coordinate(i32 c, i32 mode, i32 logical, bool scale) {
    if (!scale || logical <= 0 || mode <= logical) return c;
    return i32(i64(c) * mode / logical);
}

bool clip_sprite(SpriteClip* s, const Rect& clip) {
    if (s->x0 >= clip.right || s->y0 >= clip.bottom || s->x1 < clip.left || s->y1 < clip.top) return false;
    if (s->x1 >= clip.right) {
        s->sw = i32(i64(clip.right - s->x0) * s->sw / (s->x1 - s->x0));
        s->x1 = clip.right;
    }
    if (s->y1 >= clip.bottom) {
        s->sh = i32(i64(clip.bottom - s->y0) * s->sh / (s->y1 - s->y0));
        s->y1 = clip.bottom;
    }
    // The cut d is in screen pixels; the source start moves by d converted to texels, so a
    // scaled or stretched sprite keeps showing the same part of its image.
    if (s->x0 < clip.left) {
        i32 d = clip.left - s->x0, span = s->x1 - s->x0;
        s->sx += i32(i64(d) * s->sw / span);
        s->sw = i32(i64(span - d) * s->sw / span);
        s->x0 = clip.left;
    }
    if (s->y0 < clip.top) {
        i32 d = clip.top - s->y0, span = s->y1 - s->y0;
        s->sy += i32(i64(d) * s->sh / span);
        s->sh = i32(i64(span - d) * s->sh / span);
        s->y0 = clip.top;
    }
    return true;
}
