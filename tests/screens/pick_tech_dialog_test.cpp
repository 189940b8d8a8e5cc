// The research picker over a small research table: the category lists (researched, under-way,
// unmet and too-early technologies left out), the missing-prerequisites notice, the opening
// question about a research under way, and a start that posts the news and sets the research.
#include "game_fixture.h"
#include "screens/dialog_registry.h"
#include "screens/pick_tech_dialog.h"
#include "sim/sim_services.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "gui/tooltip.h"
#include "sim/tech.h"

#include "dialogs/quorvane/PickTech.h"
#include "strings/tech_ids.h"

#include <string>
#include <vector>

namespace {

struct News {
    std::string table;
    i32 id;
    std::string arg;
};
std::vector<News> g_news;

cTech tech(i32 id, i32 category, const char* name, i32 p0 = -1, i32 p1 = -1, i32 p2 = -1, i32 year = 0) {
    cTech t;
    t.id = id;
    t.category = category;
    t.name = name;
    t.text = std::string("About ") + name;
    t.prerequisites[0] = p0;
    t.prerequisites[1] = p1;
    t.prerequisites[2] = p2;
    t.total_cost = t.cost_left = 100 * (id + 1);
    t.year = year;
    return t;
}

class PickTechTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        old_sim_services = g_sim_services;
        g_news.clear();
        g_sim_services.post_news = [](const char* table, i32 id, const char* arg, bool) {
            g_news.push_back({table, id, arg ? arg : ""});
        };
        const i32 now = g_date->year;
        g_techs = {
            tech(0, TECH_MERCHANDISE, "Basics"),
            tech(1, TECH_MERCHANDISE, "Fresh Foods", 900),
            tech(2, TECH_MERCHANDISE, "Fashion", 0),
            tech(3, TECH_MERCHANDISE, "Jewellery", 2),                   // Fashion not researched
            tech(4, TECH_MERCHANDISE, "Computers", -1, -1, -1, now + 6), // too early
            tech(5, TECH_MERCHANDISE, "Radios", -1, -1, -1, now + 5),    // just in time
            tech(6, TECH_ADDON, "Lighting"),
            tech(7, TECH_EMPLOYEE, "Janitors"),
            tech(8, TECH_EMPLOYEE, "Guards"),
            tech(9, TECH_MARKETING, "Ads", 1, 2, 6),
            tech(10, TECH_MERCHANDISE, std::string(80, 'n').c_str()),
        };
        g_techs[0].flags |= TECH_RESEARCHED;
        g_techs[7].flags |= 0x800;
        g_tech_enabled = 1;
        g_pick_tech_category = PICK_TECH_FIRST_CATEGORY + TECH_MERCHANDISE;
        dialog = new_dialog(dialog_row(DIALOG_PICK_TECH));
        dialog->proc = PickTechProc;
        proc(GWM_INIT);
    }
    void TearDown() override {
        proc(GWM_CLOSING);
        delete dialog;
        g_techs.clear();
        g_tutorial_mode = 0;
        g_sim_services = old_sim_services;
        g_pick_tech_category = PICK_TECH_FIRST_CATEGORY + TECH_ADDON;
        cGameTest::TearDown();
    }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        cListBox* box = dialog->list(PICKTECH_TECHS);
        for (i32 i = 0; box && box->item_text(i); ++i) out.push_back(box->item_text(i));
        return out;
    }
    bool proc(u32 msg, intptr_t p1 = 0, intptr_t p2 = 0) { return PickTechProc(dialog, msg, p1, p2); }
    // Chooses the row of the name, as a click in the list does.
    void choose(const std::string& name) {
        const std::vector<std::string> r = rows();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i] == name) {
                dialog->set_value(PICKTECH_TECHS, static_cast<i32>(i));
                proc(GWM_CHANGED, PICKTECH_TECHS, static_cast<i32>(i));
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    }

    SimServices old_sim_services{};
    cDialog* dialog = nullptr;
};

TEST_F(PickTechTest, EachCategoryListsWhatCanBeResearchedNow) {
    g_techs[5].flags |= TECH_UNDER_WAY;
    fill_pick_tech_dialog(dialog);
    // Basics researched, Jewellery waiting for Fashion, Computers too early, Radios under way;
    // the long name cut to 63 characters.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Fresh Foods", "Fashion", std::string(63, 'n')}));
    struct Case {
        i32 button;
        std::vector<std::string> rows;
    } cases[] = {{PICKTECH_ADDONS, {"Lighting"}},
                 {PICKTECH_EMPLOYEES, {"Janitors", "Guards"}},
                 {PICKTECH_MARKETING, {}},
                 {PICKTECH_MERCHANDISE, {"Fresh Foods", "Fashion", std::string(63, 'n')}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        dialog->set_text(PICKTECH_DESCRIPTION, "old");
        EXPECT_TRUE(proc(GWM_SELECT, c.button));
        EXPECT_EQ(g_pick_tech_category, c.button);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(dialog->text(PICKTECH_DESCRIPTION), "");
        EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    }
    // Fashion researched opens Jewellery; a drop of the research under way lists Radios again.
    g_techs[2].flags |= TECH_RESEARCHED;
    drop_research();
    fill_pick_tech_dialog(dialog);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Fresh Foods", "Jewellery", "Radios", std::string(63, 'n')}));
}

TEST_F(PickTechTest, StartPostsTheNewsAndSetsTheResearch) {
    fill_pick_tech_dialog(dialog);
    choose("Fashion");
    EXPECT_EQ(dialog->text(PICKTECH_DESCRIPTION), "About Fashion");
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_RESEARCH));
    EXPECT_EQ(current_research(), &g_techs[2]);
    ASSERT_EQ(g_news.size(), 1u);
    EXPECT_EQ(g_news[0].table, "tech");
    EXPECT_EQ(g_news[0].id, TECH_RESEARCH_STARTED);
    EXPECT_EQ(g_news[0].arg, "Fashion");
    EXPECT_EQ(dialog->result, 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Fresh Foods", "Radios", std::string(63, 'n')}));
    // A double click in the list starts it as well.
    dialog->result = GUI_LOOP_RUNNING;
    choose("Fresh Foods");
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_TECHS));
    EXPECT_EQ(current_research(), &g_techs[1]);
    EXPECT_FALSE(g_techs[2].under_way());
}

// A technology whose prerequisites went missing after the list was filled: the notice names them,
// each followed by ", " or, for the last named, "."; nothing starts.
TEST_F(PickTechTest, MissingPrerequisitesNotice) {
    const char* format = "First research %s%s%s%s%s%s";
    struct Case {
        i32 p0, p1, p2;
        const char* text;
    } cases[] = {{0, -1, -1, "First research Basics."},
                 {900, 2, -1, "First research Basics, Fashion."},
                 {1, 2, 6, "First research Fresh Foods, Fashion, Lighting."},
                 {-1, 2, -1, "First research Fashion."},
                 {1, -1, 6, "First research Fresh Foods.Lighting."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cTech t = tech(20, TECH_ADDON, "X", c.p0, c.p1, c.p2);
        EXPECT_EQ(missing_prerequisites_text(format, t), c.text);
    }
    fill_pick_tech_dialog(dialog);
    choose("Fresh Foods");
    g_techs[0].flags &= ~TECH_RESEARCHED;
    g_world_log.boxes.clear();
    g_world_log.box_texts.clear();
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_RESEARCH));
    EXPECT_EQ(current_research(), nullptr);
    EXPECT_TRUE(g_news.empty());
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    ASSERT_EQ(g_world_log.box_kinds.back(), MSGBOX_OK);
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], "This needs research first: Basics.");
}

// In tutorial mode only the janitors' service (EMPLOYEE 0x800) starts.
TEST_F(PickTechTest, TutorialStartsOnlyTheJanitors) {
    g_tutorial_mode = 1;
    ASSERT_TRUE(proc(GWM_SELECT, PICKTECH_EMPLOYEES));
    choose("Guards");
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_RESEARCH));
    EXPECT_EQ(current_research(), nullptr);
    choose("Janitors");
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_RESEARCH));
    EXPECT_EQ(current_research(), &g_techs[7]);
}

TEST_F(PickTechTest, OtherButtonsAndEscClose) {
    EXPECT_TRUE(proc(GWM_SELECT, PICKTECH_CLOSE));
    EXPECT_EQ(dialog->result, 1);
    dialog->result = GUI_LOOP_RUNNING;
    EXPECT_TRUE(proc(GWM_KEYDOWN, 0, 27));
    EXPECT_EQ(dialog->result, 0);
    EXPECT_FALSE(proc(GWM_KEYDOWN, 0, 'a'));
    EXPECT_EQ(current_research(), nullptr);
}

// With research under way the picker first asks; no keeps it and opens nothing, yes drops it
// (its cost left kept) and opens the picker, where it is listed again.
TEST_F(PickTechTest, DropQuestion) {
    proc(GWM_CLOSING); // only the run's dialog open
    ASSERT_TRUE(start_research(&g_techs[2]));
    g_techs[2].cost_left = 77;
    g_world_log.answer = 0;
    g_world_log.box_texts.clear();
    i32 presented = 0;
    display().on_present = [&] { ++presented; };
    EXPECT_EQ(run_pick_tech_dialog(), 0);
    EXPECT_EQ(presented, 0);
    EXPECT_EQ(current_research(), &g_techs[2]);
    EXPECT_EQ(g_world_log.box_kinds.back(), MSGBOX_NO_YES);
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_NE(g_world_log.box_texts[0].find("Fashion"), std::string::npos);

    g_world_log.answer = 1;
    std::vector<std::string> listed;
    display().on_present = [&] {
        if (++presented == 3) {
            // The picker is the top window: its list holds the dropped technology again.
            for (cWindow* w = g_root_window->first_child; w; w = w->next_sibling)
                if (auto* d = dynamic_cast<cDialog*>(w); d && d->get_child(PICKTECH_TECHS))
                    for (i32 i = 0; d->list(PICKTECH_TECHS)->item_text(i); ++i)
                        listed.push_back(d->list(PICKTECH_TECHS)->item_text(i));
        }
    };
    auto& app = game.app;
    app->script_key(0, 27, [&] { return presented >= 5; });
    EXPECT_EQ(run_pick_tech_dialog(), 0);
    display().on_present = nullptr;
    EXPECT_EQ(current_research(), nullptr);
    EXPECT_EQ(g_techs[2].cost_left, 77);
    EXPECT_EQ(listed, (std::vector<std::string>{"Fresh Foods", "Fashion", "Radios", std::string(63, 'n')}));
    for (cTexture* t : g_pick_tech_textures) EXPECT_EQ(t, nullptr);
}

// Rows are drawn in cyan, the chosen one black on a cyan band; the cost at (238, 221).
TEST_F(PickTechTest, RowsAndCostDrawn) {
    fill_pick_tech_dialog(dialog);
    OwnerDrawInfo info;
    info.a = 12;
    info.b = 52;
    info.c = 200;
    info.d = 68;
    info.text = "Fashion";
    display().reset_log();
    EXPECT_TRUE(proc(GWM_OWNERDRAW, PICKTECH_TECHS, reinterpret_cast<intptr_t>(&info)));
    EXPECT_TRUE(display().fills.empty());
    ASSERT_FALSE(display().sprites.empty());
    EXPECT_EQ(display().sprites[0].colour, (Rgb{0, 1, 1}));
    info.state = 1;
    display().reset_log();
    proc(GWM_OWNERDRAW, PICKTECH_TECHS, reinterpret_cast<intptr_t>(&info));
    ASSERT_EQ(display().fills.size(), 1u);
    EXPECT_EQ(display().fills[0].colour, (Rgb{0, 1, 1}));
    EXPECT_EQ(display().fills[0].r.left, dialog->screen_rect.left + 12);
    ASSERT_FALSE(display().sprites.empty());
    EXPECT_EQ(display().sprites[0].colour, (Rgb{0, 0, 0}));

    // No cost until a row is chosen; then the chosen one's total cost in khaki.
    display().reset_log();
    proc(GWM_PAINT_OVER);
    EXPECT_TRUE(display().sprites.empty());
    choose("Fashion");
    display().reset_log();
    proc(GWM_PAINT_OVER);
    ASSERT_EQ(display().sprites.size(), 3u); // "300"
    EXPECT_GE(display().sprites[0].x, dialog->screen_rect.left + PICK_TECH_COST_X);
    EXPECT_LT(display().sprites[0].x, dialog->screen_rect.left + PICK_TECH_COST_X + 4);
    EXPECT_NEAR(display().sprites[0].colour[0], 0.9412f, 1e-3);
}

} // namespace

namespace {

// The tip of the control under the pointer, from the "tech" table.
TEST_F(PickTechTest, TooltipsFromTheTechTable) {
    const i32 left = dialog->screen_rect.left, top = dialog->screen_rect.top;
    EXPECT_TRUE(proc(GWM_TOOLTIP, left + 238 + 10, top + 10 + 5)); // Employees
    ASSERT_NE(g_app->tooltip, nullptr);
    EXPECT_STREQ(g_app->tooltip->text, "Employees: new staff to hire");
    delete g_app->tooltip;
    g_app->tooltip = nullptr;
    EXPECT_TRUE(proc(GWM_TOOLTIP, left + 300, top + 100)); // the description
    ASSERT_NE(g_app->tooltip, nullptr);
    EXPECT_STREQ(g_app->tooltip->text, "What the chosen technology brings");
    delete g_app->tooltip;
    g_app->tooltip = nullptr;
}

} // namespace
