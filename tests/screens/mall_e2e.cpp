// The mall stand-in in the real program and a real X window: the demo mall drawn in the three
// display modes, the camera turned, tilted and zoomed, a held object's preview green where it fits
// and red where it does not, and a map object, a floor area, a wall drag, a lift, a store and a
// demolition done with the mouse and undone; the game's end frees every texture. What the mall holds is read
// from the stand-in's log lines.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

GameProcessOptions options(const std::string& mode) {
    GameProcessOptions o;
    o.scratch_prefix = "qv_mall_e2e_";
    o.link_data = true;
    o.data_entries = {"font.fnt", "mouse.tex",  "win.res",    "quorvane.res", "Excel",   "tex",
                      "s",        "tiles",      "mapobjects", "lifts",        "atriums", "entrances",
                      "scenery",  "models",     "meshes",     "storefronts",  "commods", "people",
                      "specials", "specevents", "strings.res"};
    o.env = {"QV_GUI_STAND_IN=mall", "QV_WINDOWED=1", "QV_MODE=" + mode, "SDL_AUDIODRIVER=dummy"};
    return o;
}

bool green(int r, int g, int b) {
    return g > 180 && r < 90 && b < 90;
}

class Mall {
  public:
    explicit Mall(const std::string& mode = "800x600") : p(options(mode)) {}

    // The last state line of the log: "mall: tool=.. floor=.. cash=.. walkway=a,b,c walls=..".
    std::string state() const {
        const std::string log = p.read("log.txt");
        const size_t at = log.rfind("mall: ");
        if (at == std::string::npos) return "";
        return log.substr(at, log.find('\n', at) - at);
    }
    // A field of the last state line as a number (the first of a list).
    long field(const std::string& name) const { return line_field(state(), name); }
    // Waits until the field differs from `from`; answers its value.
    long changed(const std::string& name, long from) const {
        return wait_changed([&] { return field(name); }, from);
    }
    bool ready() const {
        return wait_until([&] { return field("floor") > 0; }, 100, 100);
    }
    void key(const char* k) {
        p.key(k);
        wait_ms(250);
    }
    void move(int x, int y) {
        p.point(x, y);
        wait_ms(120);
    }
    void click(int x, int y) {
        move(x, y);
        p.click(1);
        wait_ms(250);
    }
    void drag(int x0, int y0, int x1, int y1) {
        move(x0, y0);
        p.button_down(1);
        wait_ms(150);
        const int steps = 6;
        for (int i = 1; i <= steps; ++i) move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        p.button_up(1);
        wait_ms(250);
    }
    bool shot(Screenshot* out, const char* keep_as) {
        bool ok = p.screenshot(out);
        if (const char* keep = std::getenv("QV_E2E_KEEP")) {
            std::error_code ec;
            fs::copy_file(p.path("shot.ppm"), std::string(keep) + "_" + keep_as + ".ppm",
                          fs::copy_options::overwrite_existing, ec);
        }
        return ok;
    }
    template <class F> bool shot_until(Screenshot* out, const char* keep_as, F test) {
        return wait_until([&] { return shot(out, keep_as) && test(*out); }, 25, 200);
    }
    // Points the held object at the spots of a grid, row by row, and clicks where its preview
    // shows green within `reach` pixels; answers the field once it differs from `from` (`from`
    // when no spot took the object).
    struct Steps {
        int first, last, step;
    };
    long place_where_green(const std::string& name, long from, const char* keep_as, Steps x, Steps y,
                           int reach) {
        long now = from;
        for (int py = y.first; py <= y.last && now == from; py += y.step)
            for (int px = x.first; px <= x.last && now == from; px += x.step) {
                move(px, py);
                move(px + 2, py + 2);
                Screenshot s;
                if (!shot(&s, keep_as) || s.count(px - reach, py - reach, px + reach, py + reach, green) < 40)
                    continue;
                click(px + 2, py + 2);
                now = changed(name, from);
            }
        return now;
    }
    // The whole floor of the ground floor in view, almost from above.
    void overview() {
        key("bracketleft");
        key("bracketleft");
        for (int i = 0; i < 10; ++i) key("Next");
        wait_until([&] { return field("floor") == 1 && state().find("distance=250") != std::string::npos; },
                   40, 100);
    }

    cGameProcess p;
};

bool red(int r, int g, int b) {
    return r > 180 && g < 90 && b < 90;
}
// The floors' and the pavement's light neutrals.
bool floor_neutral(int r, int g, int b) {
    return r > 190 && g > 185 && b > 170 && r - b < 40;
}
bool slate(int r, int g, int b) {
    return std::abs(r - 0x3a) < 12 && std::abs(g - 0x3f) < 12 && std::abs(b - 0x47) < 12;
}

} // namespace

TEST(MallStandIn, TheDemoMallInTheThreeModes) {
    const struct {
        const char* mode;
        int w, h;
    } modes[] = {{"800x600", 800, 600}, {"1024x768", 1024, 768}, {"1280x1024", 1280, 1024}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Mall mall(m.mode);
        ASSERT_FALSE(mall.p.window().empty());
        ASSERT_TRUE(mall.ready());
        Screenshot img;
        // The map on the left: mostly the mall's light floors; the panel on the right: slate.
        const int map_w = m.w * 656 / 800;
        EXPECT_TRUE(mall.shot_until(&img, m.mode, [&](const Screenshot& s) {
            return s.w == m.w && s.count(0, 0, map_w, m.h, floor_neutral) > map_w * m.h / 3 &&
                   s.count(map_w + 4, m.h / 2, m.w, m.h, slate) > (m.w - map_w - 4) * m.h / 4;
        }));
        mall.key("Escape");
        EXPECT_EQ(mall.p.wait_exit(100, 50), 0);
        // The game that ends frees what it loaded: no texture outlives the display.
        const std::string log = mall.p.read("log.txt");
        EXPECT_NE(log.find("All DX surfaces freed!"), std::string::npos) << log.substr(log.rfind("mall: "));
    }
}

// The world is drawn inside the map's rectangle only: from far, where the grid lines and the
// outer walls run past the map's right edge, the panel below its help text stays slate.
TEST(MallStandIn, TheWorldStaysInsideTheMap) {
    Mall mall;
    ASSERT_FALSE(mall.p.window().empty());
    ASSERT_TRUE(mall.ready());
    mall.overview();
    Screenshot img;
    const auto not_slate = [](int r, int g, int b) { return !slate(r, g, b); };
    EXPECT_TRUE(mall.shot_until(&img, "panel_clip",
                                [&](const Screenshot& s) {
                                    // The map left of the panel shows the world; the panel's lower part has
                                    // nothing but slate.
                                    return s.count(0, 0, 650, 600, floor_neutral) > 650 * 600 / 4 &&
                                           s.count(662, 420, 800, 600, not_slate) == 0;
                                }))
        << "pixels off slate on the panel: " << img.count(662, 420, 800, 600, not_slate);
    mall.key("Escape");
    EXPECT_EQ(mall.p.wait_exit(100, 50), 0);
}

TEST(MallStandIn, TheCameraTurnsTiltsAndZooms) {
    Mall mall;
    ASSERT_FALSE(mall.p.window().empty());
    ASSERT_TRUE(mall.ready());
    Screenshot before, after;
    ASSERT_TRUE(mall.shot(&before, "camera_before"));
    auto differs = [&](const Screenshot& a, const Screenshot& b) {
        int n = 0;
        for (int y = 0; y < a.h && y < b.h; y += 4)
            for (int x = 0; x < 640 && x < a.w; x += 4) {
                const unsigned char *p = a.at(x, y), *q = b.at(x, y);
                n += (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ? 1 : 0;
            }
        return n;
    };
    const long distance = mall.field("distance");
    mall.key("Left");
    mall.key("Left");
    EXPECT_TRUE(mall.state().find("yaw=-0.39") != std::string::npos) << mall.state();
    EXPECT_TRUE(mall.shot_until(&after, "camera_turned",
                                [&](const Screenshot& s) { return differs(before, s) > 500; }));
    mall.key("Up");
    mall.key("Up");
    Screenshot tilted;
    EXPECT_TRUE(mall.shot_until(&tilted, "camera_tilted",
                                [&](const Screenshot& s) { return differs(after, s) > 500; }));
    mall.key("Next");
    mall.key("Next");
    EXPECT_EQ(mall.changed("distance", distance), distance + 20);
    Screenshot zoomed;
    EXPECT_TRUE(mall.shot_until(&zoomed, "camera_zoomed",
                                [&](const Screenshot& s) { return differs(tilted, s) > 300; }));
    mall.key("Escape");
    EXPECT_EQ(mall.p.wait_exit(100, 50), 0);
}

TEST(MallStandIn, AHeldObjectPreviewsGreenOrRedAndIsPlacedAndUndone) {
    Mall mall;
    ASSERT_FALSE(mall.p.window().empty());
    ASSERT_TRUE(mall.ready());
    mall.overview();
    mall.key("o");
    // Mall floor near the middle of the mall: it fits.
    mall.move(250, 330);
    mall.move(252, 332);
    Screenshot img;
    EXPECT_TRUE(mall.shot_until(&img, "preview_green",
                                [](const Screenshot& s) { return s.count(220, 300, 290, 370, green) > 80; }));
    // The pavement outside the mall: it does not.
    mall.move(20, 300);
    mall.move(22, 302);
    EXPECT_TRUE(mall.shot_until(&img, "preview_red",
                                [](const Screenshot& s) { return s.count(0, 270, 60, 340, red) > 40; }));
    const long objects = mall.field("objects"), cash = mall.field("cash");
    mall.click(250, 330);
    EXPECT_EQ(mall.changed("objects", objects), objects + 1);
    EXPECT_LT(mall.field("cash"), cash);
    mall.key("u");
    EXPECT_EQ(mall.changed("objects", objects + 1), objects);
    EXPECT_EQ(mall.field("cash"), cash);
    mall.key("Escape");
    EXPECT_EQ(mall.p.wait_exit(100, 50), 0);
}

TEST(MallStandIn, FloorAreaWallLiftStoreAndDemolitionByMouseAndTheirUndo) {
    Mall mall;
    ASSERT_FALSE(mall.p.window().empty());
    ASSERT_TRUE(mall.ready());
    mall.overview();
    Screenshot img;

    // A floor area over the pavement left of the mall.
    mall.key("f");
    const long walkway = mall.field("walkway");
    mall.drag(8, 120, 30, 260);
    const long more = mall.changed("walkway", walkway);
    EXPECT_GT(more, walkway);
    mall.shot(&img, "floor_area");
    mall.key("u");
    EXPECT_EQ(mall.changed("walkway", more), walkway);

    // A wall dragged across the mall floor.
    mall.key("w");
    const long walls = mall.field("walls");
    mall.drag(150, 300, 300, 300);
    const long built = mall.changed("walls", walls);
    EXPECT_GT(built, walls);
    mall.shot(&img, "wall_drag");
    mall.key("u");
    EXPECT_EQ(mall.changed("walls", built), walls);

    // Stairs, placed on release.
    mall.key("n");
    mall.key("l");
    const long lifts = mall.field("lifts");
    // Where the preview turns green: the spots between the demo's objects.
    const long with_stairs =
        mall.place_where_green("lifts", lifts, "lift_preview", {120, 330, 35}, {330, 480, 25}, 40);
    EXPECT_EQ(with_stairs, lifts + 1);
    mall.shot(&img, "lift");
    mall.key("u");
    EXPECT_EQ(mall.changed("lifts", with_stairs), lifts);

    // A boutique, placed on the press where its door cell shows green.
    mall.key("n");
    mall.key("s");
    const long stores = mall.field("stores");
    const long with_store =
        mall.place_where_green("stores", stores, "store_preview", {100, 560, 40}, {120, 480, 40}, 60);
    EXPECT_EQ(with_store, stores + 1);
    mall.shot(&img, "store");
    mall.key("u");
    EXPECT_EQ(mall.changed("stores", with_store), stores);

    // The demolish tool on a map object (a bare floor tile goes for good: it has no undo).
    mall.key("o"); // a map object on the floor, then demolished
    const long objects = mall.field("objects");
    mall.move(250, 330);
    mall.click(252, 332);
    const long one_more = mall.changed("objects", objects);
    ASSERT_EQ(one_more, objects + 1);
    mall.key("x");
    mall.click(252, 332);
    EXPECT_EQ(mall.changed("objects", one_more), objects);
    mall.shot(&img, "demolish");
    mall.key("u");
    EXPECT_EQ(mall.changed("objects", objects), one_more);

    mall.key("Escape");
    EXPECT_EQ(mall.p.wait_exit(100, 50), 0);
}
