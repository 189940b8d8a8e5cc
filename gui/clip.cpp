// The clip stack and the one-pixel bevel, as operations of the display.
#include "gui/clip.h"

#include "engine/platform/application.h"
#include "engine/platform/maths.h"
#include "engine/render/display.h"

#include <vector>

// Keeps a stack of clip rectangles and hands the display the top one after every push or pop. Each
// pushed rectangle is first cut to the current clip, so a nested window can't draw outside the
// ones around it. Pushes and pops must pair up.
Rect g_clip_rect;

namespace {
std::vector<Rect> g_clip_stack;
} // namespace

Rect* get_clip_rect(Rect* out) {
    *out = g_clip_stack.empty() ? Rect{0, 0, g_screen_width, g_screen_height} : g_clip_stack.back();
    return out;
}

int clip_depth() {
    return static_cast<int>(g_clip_stack.size());
}

void cDisplay::push_clip(i32 x, i32 y, i32 w, i32 h) {
    Rect r{x, y, x + w, y + h};
    push_clip(&r);
}

void cDisplay::push_clip(const Rect* r) {
    Rect current, node;
    ::get_clip_rect(&current);
    r->intersection(&current, &node); // (0, 0, 0, 0) clips everything away
    g_clip_stack.push_back(node);
    g_clip_rect = node;
    set_clip_rect(&node);
}

void cDisplay::pop_clip() {
    if (g_clip_stack.empty()) return;
    g_clip_stack.pop_back();
    // When the last node goes, g_clip_rect keeps its old value and the display gets the whole
    // screen.
    if (!g_clip_stack.empty()) g_clip_rect = g_clip_stack.back();
    Rect current;
    ::get_clip_rect(&current);
    set_clip_rect(&current);
}

void cDisplay::draw_frame(const Rect* r, const Vector3* light, const Vector3* dark, i32 outset) {
    i32 l = r->left - outset, t = r->top - outset;
    // Right and bottom are exclusive: edges 0 and 10 with outset 0 draw at 0 and 9, with outset 1
    // at -1 and 10.
    i32 rr = r->right + outset - 1, b = r->bottom + outset - 1;
    Point tr{rr, t}, br{rr, b}, bl{l, b}, tl{l, t};
    draw_line(&tr, &br, dark);
    draw_line(&bl, &br, dark);
    draw_line(&tl, &tr, light);
    draw_line(&tl, &bl, light);
}
