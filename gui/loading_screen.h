// The loading screen: a full-screen modeless dialog without controls showing a caption and a
// progress bar with its percentage while long start-up work runs. The caller opens it with a
// step count, reports steps with a caption, and redraws the screen after each report; the
// dialog ends itself when the step count is reached.
//
// It lives with the toolkit (not with the platform layer) because it is a dialog that draws
// text: the platform library must not depend on the toolkit above it.
#pragma once

#include "engine/platform/maths.h"

class cDialog;
class cWindow;

struct LoadingScreen {
    cDialog* dialog = nullptr;
    i32 step_count = 0;
    i32 step = 0;
    const char* caption = nullptr; // borrowed from the caller
    Vector3 caption_colour{0, 1, 1};
    Vector3 done_colour{0, 1, 0};
    Vector3 remaining_colour{1, 0, 0};
    Vector3 percent_colour{0, 0, 1};
    // Layout in the logical screen.
    i32 bar_width = 0, box_x = 0, box_y = 0, box_w = 0, box_h = 0;
    i32 bar_row = 0; // the bar's top is bar_row x 16
};
extern LoadingScreen g_loading;

bool loading_screen_open(cWindow* parent, const char* caption, i32 step_count, f32 r, f32 g, f32 b);
void loading_screen_set_steps(i32 step_count, f32 r, f32 g, f32 b);
// The caption stays the caller's and must live while it is shown; nothing is drawn here.
void loading_screen_step(i32 step, const char* caption);
bool loading_screen_hook(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
void loading_screen_draw_bar();
