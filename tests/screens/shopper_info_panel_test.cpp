// The shopper panel over the demo mall's walking sims: the read-outs' words and bands, the
// money and where the shopper goes, one panel however many clicks, its tips after another
// panel closed, and its end when the selection is no shopper or the view it sits on goes.
#include "game_fixture.h"
#include "gui/tooltip.h"
#include "screens/shopper_info_panel.h"
#include "sim/employee.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "world/mall.h"
#include "world/special.h"
#include "world/store.h"

#include "dialogs/quorvane/MiniShopperInfo.h"

#include <array>
#include <string>
#include <vector>

namespace {

class ShopperPanel : public cGameTest {
  protected:
    void TearDown() override {
        g_selected_sim = nullptr;
        frames(2);
        cGameTest::TearDown();
    }
    // The panel's frame as the loop runs it, without moving the sims (the made shopper has
    // nowhere to go and would be sent home).
    static void frame() {
        if (g_shopper_panel) MiniShopperInfoProc(g_shopper_panel, GWM_PAINT_OVER, 0, 0);
    }
    // A shopper of its own profile where the first walker stands; the sims' teardown frees it.
    static cShopper* first_shopper() {
        if (!g_sims) return nullptr;
        auto* s = new cShopper();
        s->set_position(static_cast<cSim*>(g_sims)->position);
        s->waypoint = s->target_point = s->position;
        return s;
    }
    static i32 panels_on(const cWindow* parent) {
        i32 n = 0;
        for (const cWindow* c = parent->first_child; c; c = c->next_sibling)
            n += dynamic_cast<const cDialog*>(c) != nullptr;
        return n;
    }
};

TEST_F(ShopperPanel, TheReadOutsWordsByBand) {
    const struct {
        i32 value;
        const char *hunger, *crowds, *security;
    } cases[] = {
        {0, "Quite full", "Agoraphobic", "Hates it"},      {20, "Quite full", "Agoraphobic", "Hates it"},
        {21, "Peckish", "I hate crowds", "Dislike it"},    {40, "Peckish", "I hate crowds", "Dislike it"},
        {41, "Esurient", "People are ok", "It's ok"},      {60, "Esurient", "People are ok", "It's ok"},
        {61, "Very hungry", "Crowds are ok", "Like it"},   {80, "Very hungry", "Crowds are ok", "Like it"},
        {81, "Ravenous", "I love crowds", "Armed escort"}, {255, "Ravenous", "I love crowds", "Armed escort"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(shopper_hunger_text(c.value), c.hunger) << c.value;
        EXPECT_STREQ(shopper_crowds_text(c.value), c.crowds) << c.value;
        EXPECT_STREQ(shopper_security_text(c.value), c.security) << c.value;
    }
    EXPECT_STREQ(shopper_sex_text(0), "Male");
    EXPECT_STREQ(shopper_sex_text(1), "Female");
    EXPECT_STREQ(shopper_age_text(0), "Young");
    EXPECT_STREQ(shopper_age_text(1), "Adult");
    EXPECT_STREQ(shopper_age_text(2), "Senior");
}

TEST_F(ShopperPanel, MoneyPurchasesAndWhereTheShopperIsOrGoes) {
    cShopper* s = first_shopper();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->profile, nullptr);
    s->money = 12500;
    s->purchases = 1234;
    s->hunger = 21;
    s->profile->sex = 1;
    s->profile->age = 2;
    s->profile->crowd_tolerance = 81;
    s->profile->security_wish = 20;
    auto* store = static_cast<cStore*>(mall->stores);
    ASSERT_NE(store, nullptr);
    s->target_store = store;
    const auto r = shopper_read_outs(*s);
    std::vector<std::string> texts;
    for (const ShopperReadOut& o : r) texts.push_back(o.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Female", "Senior", "$12,500", "Peckish", "I love crowds",
                                               "Hates it", std::string("at ") + store->name, "1,234"}));
    EXPECT_EQ((std::vector<i32>{r[6].x, r[6].y, r[6].width}), (std::vector<i32>{60, 153, 155}));
    s->target_store = nullptr;
    s->target_special = nullptr;
    s->target_id = -1;
    EXPECT_EQ(shopper_where_text(*s), "leaving mall");
    s->target_id = store->id;
    EXPECT_EQ(shopper_where_text(*s), std::string("going to ") + store->name);
    s->target_id = 987654; // no store nor special has it
    EXPECT_EQ(shopper_where_text(*s), "looking around");
}

TEST_F(ShopperPanel, OnePanelHoweverManyClicksAndItsTipsAfterAnotherClosed) {
    cShopper* s = first_shopper();
    ASSERT_NE(s, nullptr);
    g_selected_sim = s;
    const i32 before = panels_on(view);
    EXPECT_EQ(run_shopper_info_panel(view), 1);
    cDialog* panel = g_shopper_panel;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(run_shopper_info_panel(view), 1);
    EXPECT_EQ(g_shopper_panel, panel);
    EXPECT_EQ(panels_on(view), before + 1);
    frame();
    ASSERT_EQ(g_shopper_panel, panel);
    EXPECT_NE(g_shopper_panel_tips, nullptr);
    // Its tip over the close button.
    set_focus_window(panel);
    const Rect close = panel->get_child(MINISHOPPERINFO_CLOSE)->screen_rect; // a copy: the panel goes
    EXPECT_TRUE(MiniShopperInfoProc(panel, GWM_TOOLTIP, close.left + 2, close.top + 2));
    // Closed by its button: the textures and tips go with it; a tip asked afterwards of a
    // procedure with no table is no crash.
    EXPECT_TRUE(panel->handle_message(GWM_SELECT, MINISHOPPERINFO_CLOSE_BOX, 0));
    EXPECT_EQ(g_shopper_panel, nullptr);
    EXPECT_EQ(g_shopper_panel_tips, nullptr);
    EXPECT_EQ(g_shopper_panel_left, nullptr);
    EXPECT_EQ(panels_on(view), before);
    cDialog* other = new cDialog(view, "quorvane.res", "MiniShopperInfo");
    EXPECT_TRUE(MiniShopperInfoProc(other, GWM_TOOLTIP, close.left + 2, close.top + 2));
    delete other;
    set_focus_window(g_root_window);
    // A click on the shopper opens it again.
    EXPECT_EQ(run_shopper_info_panel(view), 1);
    EXPECT_NE(g_shopper_panel, nullptr);
}

TEST_F(ShopperPanel, ClosesOnTheFrameTheSelectionIsNoShopperOrWithItsView) {
    cShopper* s = first_shopper();
    ASSERT_NE(s, nullptr);
    g_selected_sim = s;
    run_shopper_info_panel(view);
    frame();
    ASSERT_NE(g_shopper_panel, nullptr);
    // An employee selected: gone on the next frame.
    cEmployee* e = hire_employee(EMPLOYEE_JANITOR, s->position);
    ASSERT_NE(e, nullptr);
    g_selected_sim = e;
    frame();
    EXPECT_EQ(g_shopper_panel, nullptr);
    EXPECT_EQ(g_shopper_panel_right, nullptr);
    // A panel deleted with the window it sits on leaves nothing pointing at it.
    g_selected_sim = s;
    cWindow* holder = new cWindow(view, 0, 0, 0, 800, 600, GWS_NOFRAME, Vector3(1, 1, 1), Vector3(0, 0, 0));
    run_shopper_info_panel(holder);
    ASSERT_NE(g_shopper_panel, nullptr);
    delete holder;
    EXPECT_EQ(g_shopper_panel, nullptr);
    EXPECT_EQ(g_shopper_panel_tips, nullptr);
}

TEST_F(ShopperPanel, ItsBackdropLiesInTheTopLeftAndTheReadOutsAreWrittenWithoutIt) {
    g_selected_sim = first_shopper();
    ASSERT_NE(g_selected_sim, nullptr);
    run_shopper_info_panel(view);
    ASSERT_NE(g_shopper_panel, nullptr);
    ASSERT_NE(g_shopper_panel_left, nullptr);
    display().reset_log();
    g_shopper_panel->draw();
    std::vector<std::array<i32, 4>> left, right;
    size_t others = 0;
    for (const auto& sp : display().sprites) {
        if (sp.texture == g_shopper_panel_left)
            left.push_back({sp.x, sp.y, sp.w, sp.h});
        else if (sp.texture == g_shopper_panel_right)
            right.push_back({sp.x, sp.y, sp.w, sp.h});
        else
            ++others;
    }
    EXPECT_EQ(left, (std::vector<std::array<i32, 4>>{{0, 0, 256, 231}}));
    EXPECT_EQ(right, (std::vector<std::array<i32, 4>>{{256, 0, 77, 231}}));
    EXPECT_GT(others, 0u); // the labels' and read-outs' letters
    const size_t with_backdrop = others;
    g_shopper_panel->end_dialog(1);
    ASSERT_EQ(g_shopper_panel, nullptr);
    // Without the pictures the same letters are written.
    display().missing_files = {"tex/info/shopper/custInfo2a.tex", "tex/info/shopper/custInfo2b.tex"};
    run_shopper_info_panel(view);
    ASSERT_NE(g_shopper_panel, nullptr);
    EXPECT_EQ(g_shopper_panel_left, nullptr);
    display().reset_log();
    g_shopper_panel->draw();
    EXPECT_EQ(display().sprites.size(), with_backdrop);
    display().missing_files.clear();
}

} // namespace
