// The frame loop the paged stand-in scenes share (see stand_in_scene.h). Not part of the game.
#include "screens/stand_in_scene.h"

#include "engine/platform/app_messages.h"
#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/rect.h"
#include "engine/render/display.h"

#include <algorithm>
#include <cstdint>

// Drives a paged scene by draining the waiting events, settling the page, then calling frame and
// presenting, while begin_stand_in_page gives a callback a clean screen to draw on; both need the
// display to exist.
void run_stand_in_pages(i32 pages, i32 page, const std::function<void(i32 page, f32 dt)>& frame) {
    u32 last = host_time_ms();
    for (bool running = true; running;) {
        uintptr_t target;
        u32 msg;
        intptr_t p1, p2;
        while (g_app->get_event(&target, &msg, &p1, &p2)) {
            if (msg != GWM_KEYDOWN) continue;
            const i32 key = static_cast<i32>(p1 & 0x7f);
            if (key == 1) running = false;
            if (key == 77 || key == 81) page = (page + 1) % pages;
            // Adding pages first keeps the remainder from going negative: of 5 pages, page 0 turns
            // back to (0 + 5 - 1) % 5 = 4.
            if (key == 75 || key == 73) page = (page + pages - 1) % pages;
        }
        if (g_app->quit_requested) running = false;
        const u32 now = host_time_ms();
        // The unsigned difference survives a wrap of the clock. After a 2 s stall dt is 0.1, so
        // motion slows instead of jumping.
        const f32 dt = std::min((now - last) / 1000.0f, 0.1f);
        last = now;
        frame(page, dt);
        g_display->present();
        host_sleep_ms(20);
    }
}

void begin_stand_in_page() {
    static const Vector3 stone(0.851f, 0.827f, 0.780f);
    Rect screen{0, 0, 800, 600};
    g_display->set_viewport(&screen);
    g_display->set_clip_rect(&screen);
    g_display->clear();
    g_display->begin_2d();
    g_display->fill_rect(&screen, &stone);
}
