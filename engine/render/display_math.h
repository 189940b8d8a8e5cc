// The display's 2D arithmetic as pure functions: colour packing, the scaling of logical
// coordinates to mode pixels, the viewport's bounds and sprite clipping. The GL display and the
// tests' recording display both use these, so the two cannot drift apart.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"

// Packs a colour 0..1 as opaque ARGB: each component times 255, truncated, not clamped.
u32 pack_colour(const Vector3* c);

// The integer scaling rule: c x mode / logical, product first, truncated toward zero, when
// scaling is on and the mode is larger than the logical screen on that axis.
i32 scale_coordinate(i32 c, i32 mode, i32 logical, bool scale);
// A logical rectangle in mode pixels by that rule (the logical screen is g_screen_width x
// g_screen_height).
Rect scale_rect_to_mode(const Rect& r, i32 mode_w, i32 mode_h, bool scale);
// A point of the logical screen in mode pixels, unrounded, for picking.
void scale_point_to_mode(f32* x, f32* y, i32 mode_w, i32 mode_h, bool scale);
// A viewport in mode pixels kept on the mode's image and at least one pixel wide and high.
Rect bound_viewport(Rect v, i32 mode_w, i32 mode_h);

// Source rectangle clipping of a sprite (all in mode pixels but the source, in texels).
// Answers false when nothing is drawn. The source start moves by the cut converted to texels.
struct SpriteClip {
    i32 x0, y0, x1, y1; // screen rectangle
    i32 sx, sy, sw, sh; // source rectangle
};
bool clip_sprite(SpriteClip* s, const Rect& clip);
