// The map's window (see map_window.h).
#include "screens/map_window.h"

#include "engine/platform/app_messages.h"
#include "gui/dispatch.h"
#include "gui/gui_messages.h"
#include "sim/game_loop.h"
#include "world/map.h"
#include "world/world_globals.h"
#include "world/world_services.h"

cMapWindow::cMapWindow(cWindow* parent_window, cMap* shown)
    : cWindow(parent_window, shown ? shown->id : 0, shown ? shown->x : 0, shown ? shown->y : 0,
              shown ? shown->w : 656, shown ? shown->h : 600, GWS_NOFRAME | GWS_MODELESS, Vector3(1, 1, 1),
              Vector3(0, 0, 0)),
      map(shown) {
    if (map) {
        map->parent = parent;
        map->screen_rect = screen_rect;
    }
}

cMapWindow::~cMapWindow() {
    if (map && map->parent == parent) map->parent = nullptr;
}

intptr_t cMapWindow::handle_message(u32 msg, intptr_t p1, intptr_t p2) {
    // The parent's default routing hands pointer messages back to the child under the pointer.
    if (m_passing) return 0;
    if (!map || msg < GWM_MOUSEMOVE || msg > GWM_MBUTTONDBLCLK) return pass_on(msg, p1, p2);
    map->screen_rect = screen_rect;
    bool passed = false;
    const i32 answer = map->handle_message(msg, static_cast<i32>(p1), static_cast<i32>(p2), &passed);
    // The map holds the capture from a left press inside it to the release.
    if (map->captured && g_capture_window != this) take_capture();
    if (!map->captured && g_capture_window == this) release_capture();
    if (passed) return pass_on(msg, p1, p2);
    return answer;
}

intptr_t cMapWindow::pass_on(u32 msg, intptr_t p1, intptr_t p2) {
    if (!parent) return 0;
    m_passing = true;
    const intptr_t answer = parent->handle_message(msg, p1, p2);
    m_passing = false;
    return answer;
}

void cMapWindow::draw_self() {
    if (!map) return;
    map->screen_rect = screen_rect;
    map->draw_self();
}

void cMapWindow::update(u32 dt_ms) {
    if (!map) {
        cWindow::update(dt_ms);
        return;
    }
    const i32 speed = world_game_speed();
    const u32 scaled = map_scaled_ms(speed, dt_ms);
    if (next_sibling) next_sibling->update(scaled);
    // The game in play runs its frame through the game loop, whose first step is the map's update.
    if (map == g_map && g_mall)
        advance_game(dt_ms);
    else
        map->update(dt_ms);
    if (first_child) first_child->update(scaled);
}
