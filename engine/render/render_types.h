// The shared value types the display works with: Rect, Point, Vector3, Transform.
// PROVISIONAL: stands in for the engine's maths and rectangle header until it lands.
#pragma once

#include "engine/platform/types.h"

struct Vector3 {
    f32 x, y, z;
};
struct Matrix3 {
    f32 m[3][3];
};
struct Transform {
    Matrix3 r;
    Vector3 t;
};
struct Rect {
    i32 left, top, right, bottom;
};
struct Point {
    i32 x, y;
};
