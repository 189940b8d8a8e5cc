// The clip stack that keeps the display's 2D clip rectangle in step with the window tree
// (logical screen pixels). cDisplay::push_clip, pop_clip and draw_frame live in clip.cpp.
#pragma once

#include "engine/platform/rect.h"

// A copy of the top node's rectangle; meaningful only while the stack is not empty.
extern Rect g_clip_rect;

// The current clip: the top rectangle, or the whole logical screen when the stack is empty.
Rect* get_clip_rect(Rect* out);
// Nodes on the stack.
int clip_depth();
