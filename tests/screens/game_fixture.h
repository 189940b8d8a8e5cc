// A headless game of every library together: the world (the demo mall with the real catalogues:
// three floors, lifts, an atrium and every map object, its map shown by a map window under a
// bare game view, the root window's child), the simulation (walking sims that the map's update moves, so
// frames of any loop move them) and the toolkit (the root window at 800 x 600 with the game's font, dialogs
// from the built archives). The working and base directory is the build's data folder.
#pragma once

#include "construction/construction_fixture.h"
#include "engine/platform/muk_archive.h"
#include "engine/platform/res_archive.h"
#include "gui/dialog_template.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/gui_fixture.h"
#include "screens/demo_mall.h"
#include "screens/demo_sims.h"
#include "screens/map_window.h"
#include "sim/sim.h"
#include "sim/game_checks.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"

class cGameTest : public cConstructionTest {
  protected:
    static constexpr i32 SIMS = 40;

    void SetUp() override {
        cConstructionTest::SetUp();
        if (HasFatalFailure()) return;
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        ASSERT_NE(load_gui_font(), nullptr);
        view = new cWindow(nullptr, 0, 0, 0, 800, 600, GWS_NOFRAME, Vector3(1, 1, 1), Vector3(0, 0, 0));
        // The simulation's services as the game installs them; the world's fakes of the boxes and
        // news stay, being the screens' members.
        install_game_services();
        ASSERT_NE(build_demo_mall(view), nullptr);
        g_game_speed = SPEED_NORMAL;
        mall = g_mall;
        map = g_map;
        set_cash(mall->cash);
        map_window = new cMapWindow(view, map);
        add_demo_sims(SIMS);
        // The focus with the root window, as with the game's view, which is the root.
        set_focus_window(g_root_window);
    }
    void TearDown() override {
        delete view; // and the map window
        view = nullptr;
        free_demo_sims();
        free_image_lists();
        free_gui_font();
        close_all_archives();
    }
    // Frames of the game's loop without input: the tree updated, drawn and presented.
    void frames(i32 n, u32 ms = 25) {
        for (i32 i = 0; i < n; ++i) {
            g_root_window->update(ms);
            g_root_window->draw();
            display().present();
        }
    }
    // The sims' positions, in list order.
    static std::vector<Vector3> sim_positions() {
        std::vector<Vector3> out;
        for (cListNode* n = g_sims; n; n = n->next) out.push_back(static_cast<cSim*>(n)->position);
        return out;
    }

    // Whether any sim stands elsewhere (or the sims changed).
    static bool moved(const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
        if (a.size() != b.size()) return true;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return true;
        return false;
    }

    cWindow* view = nullptr;
    cMapWindow* map_window = nullptr;
};
