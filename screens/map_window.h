// The window that shows the map: it draws the world, hands the map its mouse input (and passes on
// what the map does not use to its own parent, the game view), moves the toolkit's mouse capture
// with the map's, and runs the map's update with the game's scaled time.
#pragma once

#include "gui/window.h"

class cMap;

class cMapWindow : public cWindow {
  public:
    // The map is the mall's; the window only shows it. It takes the map's rectangle.
    cMapWindow(cWindow* parent, cMap* map);
    ~cMapWindow() override;

    intptr_t handle_message(u32 msg, intptr_t p1, intptr_t p2) override;
    void draw_self() override;
    void update(u32 dt_ms) override;
    const char* type_name() override { return "MAP"; }

    cMap* map = nullptr;

  private:
    intptr_t pass_on(u32 msg, intptr_t p1, intptr_t p2);
    bool m_passing = false;
};
