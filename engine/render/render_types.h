// The shared value types the display works with: Rect, Point, Vector3, Transform.
#pragma once

#include "engine/platform/rect.h"
#include "engine/platform/types.h"

// PROVISIONAL: stands in for the engine's maths header until it lands.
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
