// The shopper demographics over a crowd of the demo mall: the counts by sex and age group and by
// income, the rows of figures (one per 10 percent, the last squeezed to trunc(rest x 1.6) pixels,
// point-sampled), nothing for empty counts, and the counts fixed while the dialog is open.
#include "game_fixture.h"
#include "screens/demo_info_dialog.h"
#include "screens/dialog_registry.h"
#include "sim/people_texture_set.h"
#include "sim/population.h"
#include "sim/shopper.h"

#include <cmath>
#include <limits>

namespace {

class DemoInfoTest : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        dialog = new_dialog(dialog_row(DIALOG_DEMO_INFO));
    }
    void TearDown() override {
        delete dialog;
        delete_all_sims();
        cGameTest::TearDown();
    }
    // A shopper of its own profile.
    cShopper* shopper(u8 sex, u8 age, u8 income) {
        auto* s = new cShopper();
        s->profile->sex = sex;
        s->profile->age = age;
        s->profile->income = income;
        ++mall->own_shoppers;
        return s;
    }
    // The figures drawn since the last reset: (x, w) relative to the point given.
    std::vector<std::pair<i32, i32>> figures(i32 x0) {
        std::vector<std::pair<i32, i32>> out;
        for (const auto& s : display().sprites) out.emplace_back(s.x - x0, s.w);
        return out;
    }

    cDialog* dialog = nullptr;
};

TEST_F(DemoInfoTest, CountsBySexAgeAndIncome) {
    struct Person {
        u8 sex, age, income;
    } crowd[] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 7, 0}, {1, 0, 0},
                 {1, 1, 1}, {1, 1, 1}, {1, 2, 9}, {2, 1, 0}, {1, 5, 1}};
    for (const Person& p : crowd) shopper(p.sex, p.age, p.income);
    shopper(1, 1, 1)->kill(); // gone, not yet swept
    count_shopper_demographics();
    // Ages above 1 count as senior; a sex other than 0 and 1 counts only by income.
    EXPECT_EQ(std::vector<i32>(g_shopper_count_by_sex_age, g_shopper_count_by_sex_age + 6),
              (std::vector<i32>{2, 1, 2, 1, 2, 2}));
    EXPECT_EQ(std::vector<i32>(g_shopper_count_by_income, g_shopper_count_by_income + 3),
              (std::vector<i32>{4, 4, 3}));
    // The demo walkers are no shoppers; without shoppers every count is 0.
    delete_all_sims();
    count_shopper_demographics();
    for (i32 c : g_shopper_count_by_sex_age) EXPECT_EQ(c, 0);
    for (i32 c : g_shopper_count_by_income) EXPECT_EQ(c, 0);
}

TEST_F(DemoInfoTest, OneFigurePerTenPercentTheLastSqueezed) {
    const cPeopleTextureSet* set = g_people_sets[1];
    ASSERT_NE(set, nullptr);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case {
        f32 percent;
        std::vector<i32> widths;
    } cases[] = {{25, {16, 16, 8}},
                 {100, {16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
                 {10, {16}},
                 {5, {8}},
                 {33.3f, {16, 16, 16, 5}},
                 {0.5f, {}},
                 {0, {}},
                 {-20, {}},
                 {nan, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        display().reset_log();
        draw_demographic_bars(c.percent, set, 100, 50);
        std::vector<std::pair<i32, i32>> want;
        for (size_t i = 0; i < c.widths.size(); ++i) want.emplace_back(16 * static_cast<i32>(i), c.widths[i]);
        EXPECT_EQ(figures(100), want);
        // Each figure the whole side-view frame 0, 32 high, white, point-sampled.
        const PoseEntry* pose = set->pose(2, 0);
        for (const auto& s : display().sprites) {
            EXPECT_EQ(s.y, 50);
            EXPECT_EQ(s.h, 32);
            EXPECT_EQ(s.texture, pose->texture);
            EXPECT_EQ(s.sx, static_cast<i32>(pose->tex_left * 256));
            EXPECT_EQ(s.sy, static_cast<i32>(pose->tex_top * 256));
            EXPECT_EQ(s.sw, static_cast<i32>(pose->tex_right * 256) - s.sx);
            EXPECT_EQ(s.colour, (Rgb{1, 1, 1}));
        }
        const auto filters = display().calls_named("set_mag_filter");
        ASSERT_EQ(filters.size(), 2 * c.widths.size());
        for (size_t i = 0; i < filters.size(); ++i)
            EXPECT_EQ(filters[i].args, i % 2 == 0 ? "point" : "linear");
    }
    display().reset_log();
    draw_demographic_bars(50, nullptr, 0, 0);
    cPeopleTextureSet empty("no_such_look");
    draw_demographic_bars(50, &empty, 0, 0);
    EXPECT_TRUE(display().sprites.empty());
}

// The nine rows over a crowd: each row's share of its own group, at its place, and the counts of
// the opening whatever enters afterwards.
TEST_F(DemoInfoTest, RowsOfTheCrowdAsOpened) {
    // Four young males, four adult females, two senior females; incomes 5 low, 5 high.
    for (i32 i = 0; i < 4; ++i) shopper(0, 0, 0);
    for (i32 i = 0; i < 4; ++i) shopper(1, 1, i == 0 ? 0 : 2);
    shopper(1, 2, 2);
    shopper(1, 2, 2);
    count_shopper_demographics();
    for (i32 i = 0; i < 10; ++i) shopper(0, 2, 1); // entering after the opening
    display().reset_log();
    demoinfoProc(dialog, GWM_PAINT_OVER, 0, 0);
    std::map<i32, std::vector<i32>> rows; // dialog y -> widths
    std::map<i32, i32> row_x;
    for (const auto& s : display().sprites) {
        rows[s.y - dialog->screen_rect.top].push_back(s.w);
        if (!row_x.count(s.y - dialog->screen_rect.top))
            row_x[s.y - dialog->screen_rect.top] = s.x - dialog->screen_rect.left;
    }
    const std::vector<i32> four_tenths = {16, 16, 16, 16};
    const std::vector<i32> half = {16, 16, 16, 16, 16};
    EXPECT_EQ(rows, (std::map<i32, std::vector<i32>>{
                        {22, four_tenths}, {194, four_tenths}, {312, {16, 16}}, {353, half}, {439, half}}));
    EXPECT_EQ(row_x[22], 112);
    EXPECT_EQ(row_x[353], 90);
    // The rows take the sets of their people: boy, woman, old woman; the income rows the woman.
    for (const auto& s : display().sprites) {
        const i32 y = s.y - dialog->screen_rect.top;
        const i32 set = y == 22 ? 0 : y == 312 ? 5 : 4;
        EXPECT_EQ(s.texture, g_people_sets[set]->pose(2, 0)->texture) << y;
    }
}

TEST_F(DemoInfoTest, EmptyMallDrawsNoFigure) {
    delete_all_sims();
    count_shopper_demographics();
    display().reset_log();
    EXPECT_TRUE(demoinfoProc(dialog, GWM_PAINT_OVER, 0, 0));
    EXPECT_TRUE(display().sprites.empty());
}

TEST_F(DemoInfoTest, AnyButtonOrEscCloses) {
    EXPECT_TRUE(demoinfoProc(dialog, GWM_SELECT, 500, 0));
    EXPECT_EQ(dialog->result, 1);
    dialog->result = GUI_LOOP_RUNNING;
    EXPECT_TRUE(demoinfoProc(dialog, GWM_KEYDOWN, 0, 'q'));
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    EXPECT_TRUE(demoinfoProc(dialog, GWM_KEYDOWN, 0, 27));
    EXPECT_EQ(dialog->result, 0);
    EXPECT_FALSE(demoinfoProc(dialog, GWM_CHANGED, 500, 0));
}

} // namespace
