// The scenery bar in the real program, in a real X window with real input, at 800x600 and
// 1280x1024: a new game running fast, floor laid with the build bar, the scenery button opening
// the bar (the game paused, the category buttons and the row's lit preview drawn), a bench and a
// lamp from two categories placed on the floor with the mouse, and Esc over the bar closing it
// with the speed back and both pieces placed and paid for.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Mode {
    int w, h;
};

// The real program from its data folder, its input scaled from the logical 800x600 screen.
class Run {
  public:
    explicit Run(Mode mode) : mode_(mode), process_(options(mode)) {}

    int count(const std::string& note) const {
        std::istringstream in(process_.read("events.txt"));
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line == note;
        return n;
    }
    // The first recorded line that starts with the prefix; empty when none (yet).
    std::string line_starting(const std::string& prefix) const {
        std::istringstream in(process_.read("events.txt"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) return line;
        return "";
    }
    bool wait_note(const std::string& note, int times = 1) const {
        return wait_until([&] { return count(note) >= times; }, 400, 50);
    }
    int sx(int x) const { return x * mode_.w / 800; }
    int sy(int y) const { return y * mode_.h / 600; }
    // Logical points.
    void point(int x, int y) { process_.point(sx(x), sy(y)); }
    void click(int x, int y, int settle_ms = 400) {
        point(x, y);
        wait_ms(150);
        process_.click(1);
        wait_ms(settle_ms);
    }
    // A left drag in steps, as a hand moves.
    void drag(int x0, int y0, int x1, int y1) {
        point(x0, y0);
        wait_ms(200);
        process_.button_down(1);
        wait_ms(150);
        for (int i = 1; i <= 8; ++i) {
            point(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
            wait_ms(80);
        }
        process_.button_up(1);
        wait_ms(400);
    }
    void key(const char* name) { process_.key(name); }
    bool shot(Screenshot* out, const std::string& keep_as) {
        const bool ok = process_.screenshot(out);
        process_.keep_shot(
            (keep_as + "_" + std::to_string(mode_.w) + "x" + std::to_string(mode_.h) + ".ppm").c_str());
        return ok;
    }
    // Pixels of the logical rectangle for which the test holds.
    template <class F> int count_in(const Screenshot& s, int x0, int y0, int x1, int y1, F test) const {
        return s.count(sx(x0), sy(y0), sx(x1), sy(y1), test);
    }
    int area(int x0, int y0, int x1, int y1) const { return (sx(x1) - sx(x0)) * (sy(y1) - sy(y0)); }
    int wait_exit() { return process_.wait_exit(200, 50); }
    cGameProcess& process() { return process_; }

  private:
    static GameProcessOptions options(Mode mode) {
        GameProcessOptions o;
        o.scratch_prefix = "qv_scenery_e2e_";
        o.link_data = true;
        if (const char* data = std::getenv("QV_DATA_DIR"))
            for (const auto& e : fs::directory_iterator(data)) {
                const std::string name = e.path().filename().string();
                if (name != "options.ini" && name != "log.txt") o.data_entries.push_back(name);
            }
        o.env = {"QV_WINDOWED=1", "QV_MODE=" + std::to_string(mode.w) + "x" + std::to_string(mode.h),
                 "SDL_AUDIODRIVER=dummy", "QV_CHECK_GAME=1"};
        o.args = {"fast"};
        o.event_log = "events.txt";
        return o;
    }
    Mode mode_;
    cGameProcess process_;
};

bool cyan(int r, int g, int b) {
    return r < 90 && g > 170 && b > 170;
}
// Not the list well's charcoal: the model drawn in the preview square.
bool lit(int r, int g, int b) {
    return r + g + b > 150;
}

void scenery_bar_in(Mode mode) {
    Run run(mode);
    ASSERT_FALSE(run.process().window().empty());
    ASSERT_TRUE(run.wait_note("splash splash/esrb"));
    wait_ms(400);
    run.key("space");
    ASSERT_TRUE(run.wait_note("menu open"));
    wait_ms(300);
    run.click(400, 267); // New game
    ASSERT_TRUE(run.wait_note("menu 504"));
    wait_ms(400);
    run.click(400, 315); // Start game
    ASSERT_TRUE(run.wait_note("game open"));
    wait_ms(1500);
    run.click(778, 20); // fast

    // Floor from the build bar's floor tiles, dragged over the map; the bar's close button.
    run.click(694, 74, 800);
    run.click(728, 34, 600);
    run.drag(150, 200, 390, 400);
    run.click(762, 421, 800);

    // The scenery button: the bar in the panel's place, the game paused.
    run.click(762, 74, 1000);
    ASSERT_TRUE(run.wait_note("scenery open category 0"));
    run.point(400, 520);
    wait_ms(500);
    Screenshot bar;
    ASSERT_TRUE(run.shot(&bar, "scenery_bar"));
    EXPECT_GT(run.count_in(bar, 664, 276, 776, 388, lit), run.area(664, 276, 776, 388) / 20)
        << "the first banner's preview in its square";
    // The name's row lies between the panel's date and cash rows: only the bar writes there.
    EXPECT_GT(run.count_in(bar, 660, 436, 796, 449, cyan), 30) << "the name read-out";

    // A bench (the second category) and a lamp (the ninth), each placed on the new floor.
    const struct {
        int button_x, button_y, map_x, map_y;
    } pieces[] = {{728, 19, 250, 300}, {774, 81, 340, 380}};
    for (const auto& p : pieces) {
        run.click(p.button_x, p.button_y);
        run.click(722, 334); // the list's first row
        run.point(p.map_x - 10, p.map_y);
        wait_ms(200);
        run.click(p.map_x, p.map_y, 600);
    }
    run.point(400, 520);
    wait_ms(400);
    Screenshot placed;
    ASSERT_TRUE(run.shot(&placed, "scenery_placed"));

    // Esc over the bar closes it: the speed back, the panel back.
    run.point(720, 300);
    wait_ms(400);
    run.key("Escape");
    ASSERT_TRUE(run.wait_note("scenery close speed 3"));
    ASSERT_TRUE(wait_until([&] { return !run.line_starting("scenery closed ").empty(); }, 100, 50));
    const std::string closed = run.line_starting("scenery closed ");
    EXPECT_EQ(closed.rfind("scenery closed 2 placed cash ", 0), 0u) << closed;
    wait_ms(600);
    Screenshot panel;
    ASSERT_TRUE(run.shot(&panel, "scenery_after"));
    EXPECT_LT(run.count_in(panel, 660, 436, 796, 449, cyan), 10)
        << "the main panel is back, without the name";

    // Out through the menu.
    run.point(300, 300);
    wait_ms(300);
    run.key("Escape");
    ASSERT_TRUE(run.wait_note("box Leave this game and go back to the main menu?"));
    wait_ms(300);
    run.key("y");
    ASSERT_TRUE(run.wait_note("menu open", 2));
    wait_ms(300);
    run.click(400, 459);
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.process().read("log.txt").find("Game check failed"), std::string::npos)
        << run.process().read("log.txt");
}

TEST(SceneryBar, PlacesSceneryFromTwoCategoriesAt800x600) {
    scenery_bar_in({800, 600});
}

TEST(SceneryBar, PlacesSceneryFromTwoCategoriesAt1280x1024) {
    scenery_bar_in({1280, 1024});
}

} // namespace
