// Construction in the real program with the mouse: a floor area dragged with its estimate shown,
// walls and autowall, an entrance, an atrium, a boutique and a department store, goods from a goods
// panel, stairs with a second floor, the view of that floor and one undo; the bars pause the game
// and give its speed back, Esc and Back step back through them. What the mall holds and which
// side panels show are read from the event record's "mall" lines; the screen from screenshots.
#include "mall_builder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

TEST(Build, AMallBuiltWithTheMouseAndOneUndo) {
    Builder b({800, 600});
    b.start();
    if (HasFatalFailure()) return;
    Screenshot s;

    // The game runs; the build bar pauses it.
    const long speed = b.run_and_open_build_bar();
    ASSERT_FALSE(HasFailure());

    // A floor area: the hint alone until the drag, then its size and cost, then the floor.
    b.click(FLOORS);
    ASSERT_TRUE(b.wait_text("held", "Floor tool"));
    b.move(60, 150);
    b.shot(&s, "build_floor_category");
    EXPECT_LT(b.readout(s), 20) << "no estimate before the drag";
    EXPECT_GT(b.preview(s), 2000) << "the floor texture's swatch";
    const long cash = b.field("cash");
    b.drag(60, 150, 600, 500, [&] {
        b.shot(&s, "build_floor_estimate");
        EXPECT_GT(b.readout(s), 60) << "the size and cost while dragging";
    });
    const long floor = b.changed("walkway", 0);
    EXPECT_GT(floor, 300);
    EXPECT_EQ(b.field("cash"), cash - 10 * floor) << "the area's tiles at 10 each";
    b.shot(&s, "build_floor_area");

    // A wall dragged across the area, then the outer walls by autowall.
    b.click(WALLS);
    ASSERT_TRUE(b.wait_text("held", "Wall tool"));
    b.drag(200, 260, 380, 260, [] {});
    const long walls = b.changed("walls", 0);
    EXPECT_GT(walls, 0);
    b.click(AUTOWALL, 600);
    EXPECT_GT(b.changed("walls", walls), walls);

    // An entrance on the outer wall along the near edge.
    b.click(ENTRANCES);
    b.click(LIST_ROW);
    ASSERT_TRUE(b.wait_text("held", "Entrance"));
    b.shot(&s, "build_entrances");
    EXPECT_GT(b.preview(s), 300) << "the entrance's preview";
    EXPECT_EQ(b.place_where_green("entrances", {120, 496}, {560, 512}, {40, 8}, 30, nullptr), 1);

    // An atrium at the far right, and the question that follows it.
    b.click(STRUCTURES);
    b.click(LIST_ROW);
    ASSERT_TRUE(b.wait_text("held", "Atrium"));
    b.shot(&s, "build_structures");
    EXPECT_GT(b.preview(s), 300) << "the atrium's preview";
    EXPECT_EQ(b.place_atrium_unadvertised(), 1);

    // The store bar: a department store and a boutique where their door cells show green (the
    // door stands some way from the pointer's corner of the store).
    b.click(STORE_BAR);
    ASSERT_TRUE(b.wait_text("side", "store"));
    b.click(DEPARTMENT);
    ASSERT_TRUE(b.wait_text("held", "Store"));
    EXPECT_EQ(b.place_where_green("stores", {80, 170}, {360, 330}, {40, 40}, 150, nullptr), 1);
    b.click(BOUTIQUE);
    ASSERT_TRUE(b.wait_text("held", "Store"));
    At boutique{};
    EXPECT_EQ(b.place_where_green("stores", {80, 170}, {400, 400}, {40, 40}, 90, &boutique), 2);
    b.shot(&s, "build_stores");

    // Goods from the Apparel panel, dropped on the boutique.
    b.click(APPAREL);
    ASSERT_TRUE(b.wait_text("side", "store+goods"));
    b.shot(&s, "build_goods_panel");
    b.click(FIRST_GOODS);
    ASSERT_TRUE(b.wait_text("held", "Goods"));
    const long cash_before_goods = b.field("cash");
    b.click(boutique);
    EXPECT_EQ(b.changed("goods", 0), 1);
    EXPECT_LT(b.field("cash"), cash_before_goods);
    EXPECT_EQ(b.text("held"), "No tool");

    // Back from the goods panel: a plain store bar; back again: the build bar.
    b.click(BACK);
    ASSERT_TRUE(b.wait_text("side", "store"));
    b.click(BACK);
    ASSERT_TRUE(b.wait_text("side", "build"));

    // Stairs: placing them asks for a floor above; yes builds it, and the stairs stand.
    b.click(LIFTS);
    b.click(LIST_ROW);
    ASSERT_TRUE(b.wait_text("held", "Stairs"));
    b.shot(&s, "build_lifts");
    EXPECT_GT(b.preview(s), 300) << "the stairs' preview";
    const long cash_before_stairs = b.field("cash");
    const long stores = b.field("stores");
    ASSERT_TRUE(b.click_where_green(
        {80, 300}, {560, 480}, {35, 25}, 40, [&] { return b.game.count(FLOOR_QUESTION) > 0; }, nullptr));
    wait_ms(400);
    b.click(YES_NEW_FLOOR);
    EXPECT_EQ(b.changed("lifts", 0), 1);
    EXPECT_EQ(b.field("floors"), 2);
    EXPECT_GT(b.field("stores"), stores) << "the department store reaches the new floor";

    // The second floor in view.
    b.move(320, 560);
    b.shot(&s, "build_floor_1");
    const std::vector<int> first = map_sample(b.game, s);
    b.click(FLOOR_UP, 800);
    EXPECT_EQ(b.changed("floor", 1), 2);
    b.move(320, 560);
    wait_ms(300);
    b.shot(&s, "build_floor_2");
    EXPECT_GT(changed(first, map_sample(b.game, s)), 0.05) << "the view shows the second floor";

    // One undo takes the stairs back with the floor they made, and their cost.
    b.game.key("u");
    EXPECT_EQ(b.changed("lifts", 1), 0);
    EXPECT_EQ(b.field("floors"), 1);
    EXPECT_EQ(b.field("cash"), cash_before_stairs);

    // Esc closes the bar: the main panel is back and the game runs at its speed again.
    b.game.key("Escape");
    ASSERT_TRUE(b.wait_text("side", "panel"));
    EXPECT_EQ(b.field("speed"), speed);
    leave_game_and_quit(b.game);
}

// Esc steps back as the Back button does: from the goods panel to a plain store bar, to the
// build bar, and out to the main panel with the speed given back.
TEST(Build, EscStepsBackThroughTheBars) {
    Builder b({800, 600});
    b.start();
    if (HasFatalFailure()) return;
    const long speed = b.run_and_open_build_bar();
    ASSERT_FALSE(HasFailure());
    b.click(STORE_BAR);
    ASSERT_TRUE(b.wait_text("side", "store"));
    b.click(APPAREL);
    ASSERT_TRUE(b.wait_text("side", "store+goods"));
    for (const char* side : {"store", "build", "panel"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(b.field("speed"), 0) << "paused while a bar shows";
        b.move(320, 300);
        b.game.key("Escape");
        ASSERT_TRUE(b.wait_text("side", side));
    }
    EXPECT_EQ(b.field("speed"), speed);
    leave_game_and_quit(b.game);
}

// Each bar with its previews in the largest mode (the screenshots are kept with QV_E2E_KEEP).
TEST(Build, TheBarsAndTheirPreviewsIn1280x1024) {
    Builder b({1280, 1024});
    b.start();
    if (HasFatalFailure()) return;
    Screenshot s;
    b.click(BUILD);
    ASSERT_TRUE(b.wait_text("side", "build"));
    const struct {
        const char* name;
        At category;
        bool row;
        const char* held;
    } categories[] = {{"lifts", LIFTS, true, "Stairs"},
                      {"floors", FLOORS, false, "Floor tool"},
                      {"walls", WALLS, false, "Wall tool"},
                      {"entrances", ENTRANCES, true, "Entrance"},
                      {"structures", STRUCTURES, true, "Atrium"}};
    for (const auto& c : categories) {
        SCOPED_TRACE(c.name);
        b.click(c.category);
        if (c.row) b.click(LIST_ROW);
        ASSERT_TRUE(b.wait_text("held", c.held));
        b.move(320, 300);
        wait_ms(200);
        b.shot(&s, (std::string("build_bar_") + c.name).c_str());
        EXPECT_GT(b.preview(s), b.game.sx(100) * b.game.sy(100) / 20) << "the row's preview";
    }
    b.click(STORE_BAR);
    ASSERT_TRUE(b.wait_text("side", "store"));
    b.move(320, 300);
    wait_ms(200);
    b.shot(&s, "store_bar");
    b.click(APPAREL);
    ASSERT_TRUE(b.wait_text("side", "store+goods"));
    b.move(320, 300);
    wait_ms(200);
    b.shot(&s, "goods_panel");
    b.game.key("Escape");
    ASSERT_TRUE(b.wait_text("side", "store"));
    b.game.key("Escape");
    ASSERT_TRUE(b.wait_text("side", "build"));
    b.game.key("Escape");
    ASSERT_TRUE(b.wait_text("side", "panel"));
    leave_game_and_quit(b.game);
}

} // namespace
