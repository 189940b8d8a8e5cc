// Walking sims in the mall stand-in, in the real program and a real X window: close up, the
// figures change from one frame to the next as they walk (and nothing but the world view
// changes), and Esc ends the program.
#include "support/game_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

GameProcessOptions options() {
    GameProcessOptions o;
    o.scratch_prefix = "qv_sims_e2e_";
    o.link_data = true;
    for (const auto& e : std::filesystem::directory_iterator(std::getenv("QV_DATA_DIR")))
        if (e.path().filename() != "options.ini") o.data_entries.push_back(e.path().filename().string());
    o.files = {{"options.ini", "[VidOptions]\nName=OpenGL 3.3 display\nWidth=800\nHeight=600\nDepth=2\n"}};
    o.env = {"QV_GUI_STAND_IN=mall", "QV_WINDOWED=1", "QV_MODE=800x600"};
    return o;
}

// Pixels of the rectangle that differ clearly between the two pictures.
int changed(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
        }
    return n;
}

} // namespace

TEST(SimsStandIn, SimsWalkInTheWorldView) {
    cGameProcess game(options());
    ASSERT_FALSE(game.window().empty());
    wait_ms(1500);
    for (int i = 0; i < 25; ++i) { // close up: sprites, not only shadows
        game.key("Prior");
        wait_ms(30);
    }
    wait_ms(1500);
    Screenshot a, b;
    ASSERT_TRUE(game.screenshot(&a));
    game.keep_shot("sims_walking_1.ppm");
    wait_ms(600);
    ASSERT_TRUE(game.screenshot(&b));
    game.keep_shot("sims_walking_2.ppm");
    ASSERT_EQ(a.w, 800);
    EXPECT_GT(changed(a, b, 0, 0, 656, 600), 40);
    EXPECT_EQ(changed(a, b, 656, 100, 800, 600), 0); // the panel below its camera lines stays
    game.key("Escape");
    EXPECT_EQ(game.wait_exit(100, 50), 0);
}
