// The display's arithmetic: colour packing, the coordinate scaling rule and sprite clipping.
#include "engine/render/display_math.h"

#include "engine/platform/application.h"

u32 pack_colour(const Vector3* c) {
    // Truncated and not clamped: out-of-range components spill into the neighbouring bytes.
    i32 r = i32(c->x * 255.0f), g = i32(c->y * 255.0f), b = i32(c->z * 255.0f);
    return 0xff000000u | (u32(r) << 16) | (u32(g) << 8) | u32(b);
}

i32 scale_coordinate(i32 c, i32 mode, i32 logical, bool scale) {
    if (!scale || logical <= 0 || mode <= logical) return c;
    return i32(i64(c) * mode / logical);
}

Rect scale_rect_to_mode(const Rect& r, i32 mode_w, i32 mode_h, bool scale) {
    return Rect{scale_coordinate(r.left, mode_w, g_screen_width, scale),
                scale_coordinate(r.top, mode_h, g_screen_height, scale),
                scale_coordinate(r.right, mode_w, g_screen_width, scale),
                scale_coordinate(r.bottom, mode_h, g_screen_height, scale)};
}

void scale_point_to_mode(f32* x, f32* y, i32 mode_w, i32 mode_h, bool scale) {
    if (!scale) return;
    if (g_screen_width > 0 && mode_w > g_screen_width) *x = *x * f32(mode_w) / f32(g_screen_width);
    if (g_screen_height > 0 && mode_h > g_screen_height) *y = *y * f32(mode_h) / f32(g_screen_height);
}

Rect bound_viewport(Rect v, i32 mode_w, i32 mode_h) {
    if (v.left < 0) v.left = 0;
    if (v.top < 0) v.top = 0;
    if (v.right > mode_w) v.right = mode_w;
    if (v.bottom > mode_h) v.bottom = mode_h;
    if (v.right <= v.left) v.right = v.left + 1;
    if (v.bottom <= v.top) v.bottom = v.top + 1;
    return v;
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
