// The shared value types the display works with: Rect, Point, Vector3, Transform.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"
