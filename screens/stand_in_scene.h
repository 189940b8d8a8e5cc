// The frame loop and the page start the paged stand-in scenes share. Not part of the game.
#pragma once

#include "engine/platform/types.h"

#include <functional>

// Runs frames until Esc: Right or Page Down turns to the next of pages, Left or Page Up back
// (both wrapping). Each frame calls frame(page, dt) to update and draw, with dt the seconds
// since the last frame (at most 0.1), then presents the display.
void run_stand_in_pages(i32 pages, i32 page, const std::function<void(i32 page, f32 dt)>& frame);
// Starts a page: the whole 800x600 screen the viewport and the clip, cleared, and filled with
// stone in 2D.
void begin_stand_in_page();
