// A headless game screen over the construction fixture's mall: the root window at 800 x 600
// with the game's font, the Messages and StoreStr tables, the game's and the screens' services,
// and the game screen opened paused on a game not yet begun, as the side bars and the tutorial
// are tested over it.
#pragma once

#include "game_fixture.h"

#include "engine/platform/string_table.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/screen_services.h"
#include "screens/start_up.h"
#include "screens/store_bar.h"

class cGameScreenTest : public cConstructionTest {
  protected:
    void SetUp() override {
        cConstructionTest::SetUp();
        if (HasFatalFailure()) return;
        create_root_window();
        Rect full{0, 0, 800, 600};
        g_root_window->set_rect(&full);
        ASSERT_NE(load_gui_font(), nullptr);
        g_messages = new cStringTable("strings.res", "Messages");
        g_store_strings = new cStringTable("strings.res", "StoreStr");
        install_game_services();
        install_screen_services();
        g_game_speed = SPEED_PAUSED;
        g_game_started = 0;
        reset_store_bar_state();
        before_open();
        ASSERT_TRUE(open_game_screen(nullptr, nullptr, false));
    }
    void TearDown() override {
        close_game_screen();
        after_close();
        delete g_messages;
        g_messages = nullptr;
        delete g_store_strings;
        g_store_strings = nullptr;
        free_image_lists();
        free_gui_font();
        close_all_archives();
    }
    // A test's own state: set before the screen opens, put back once it has closed.
    virtual void before_open() {}
    virtual void after_close() {}

    // A frame: the view's update, and bars ended inside their own messages go at their next draw.
    void frame() {
        g_root_window->update(10);
        g_root_window->draw();
    }
    // The shown dialog of the view that runs the procedure, null when there is none.
    static cDialog* shown(DialogProc proc) {
        cDialog* found = nullptr;
        for (cWindow* w = g_game_view ? g_game_view->first_child : nullptr; w; w = w->next_sibling) {
            auto* d = dynamic_cast<cDialog*>(w);
            if (d && d->proc == proc && !(d->style & GWS_HIDDEN)) {
                EXPECT_EQ(found, nullptr) << "one such dialog at a time";
                found = d;
            }
        }
        return found;
    }
    static i32 count(DialogProc proc) {
        i32 n = 0;
        for (cWindow* w = g_game_view ? g_game_view->first_child : nullptr; w; w = w->next_sibling)
            if (auto* d = dynamic_cast<cDialog*>(w); d && d->proc == proc) ++n;
        return n;
    }
};
