// The integer rectangle and point of the 2D screen: logical pixels unless a caller says mode
// pixels. Right and bottom are exclusive.
#pragma once

#include "engine/platform/types.h"

#include <algorithm>

struct Point {
    i32 x = 0;
    i32 y = 0;
};

struct Rect {
    i32 left = 0;
    i32 top = 0;
    i32 right = 0;
    i32 bottom = 0;

    // Overlap with a positive area; rectangles that only touch do not intersect.
    bool intersects(i32 l, i32 t, i32 r, i32 b) const {
        return std::max(left, l) < std::min(right, r) && std::max(top, t) < std::min(bottom, b);
    }
    bool intersects(const Rect* o) const { return intersects(o->left, o->top, o->right, o->bottom); }
    // The common part and true; (0, 0, 0, 0) and false when there is none.
    bool intersection(const Rect* o, Rect* out) const {
        if (!intersects(o)) {
            *out = Rect{};
            return false;
        }
        Rect r{std::max(left, o->left), std::max(top, o->top), std::min(right, o->right),
               std::min(bottom, o->bottom)};
        *out = r;
        return true;
    }
    i32 width() const { return right - left; }
    i32 height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};
