// The demo mall on the GL display, read back: its tiles drawn grouped by texture, with what the
// current floor hides of the floors below left out, give the frame of every tile drawn whole in
// grid order, in fewer GL draws; from far and near, from every side, on each floor.
#include "render/gl_fixture.h"

#include "screens/demo_mall.h"
#include "sim/game_loop.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_object.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <cstdlib>
#include <vector>

namespace {

class MallFrameGLTest : public GLDataDirTest {
  protected:
    void TearDown() override {
        finish_game();
        free_catalogues();
        free_texture_cache();
        g_blank_texture = nullptr;
        g_multi_floor_render = 0;
        g_display = nullptr;
        GLDataDirTest::TearDown();
    }
    // The map's frame in the back buffer, with the GL draws it took.
    static std::vector<u8> frame(cD3DDisplay& d, cMap* map, bool grouped, u64* gl_draws) {
        map->grouped_tile_draws = grouped;
        // The marks of the map objects drawn, which the map's update clears every frame.
        for (cListNode* n = g_mall->map_objects; n; n = n->next) static_cast<cMapObject*>(n)->drawn = 0;
        d.clear();
        const u64 before = d.device()->batch_count();
        map->draw_self();
        d.device()->flush();
        *gl_draws = d.device()->batch_count() - before;
        std::vector<u8> pixels(size_t(d.device()->width()) * d.device()->height() * 4);
        EXPECT_TRUE(
            d.device()->read_pixels(false, 0, 0, d.device()->width(), d.device()->height(), pixels.data()));
        return pixels;
    }
};

TEST_F(MallFrameGLTest, TilesGroupedByTextureGiveTheFrameOfTilesDrawnOneByOne) {
    auto d = make(1280, 1024);
    g_display = d.get();
    ASSERT_EQ(load_catalogues(), nullptr);
    g_blank_texture = get_texture("tex/blank.tex", 1);
    ASSERT_NE(build_demo_mall(nullptr), nullptr);
    cMap* map = g_map;
    const struct {
        u8 floor;
        f32 yaw, distance;
        u8 multi_floor; // the floors below keep their objects
    } views[] = {
        {3, 0.6f, 300, 0}, {3, 0.6f, 200, 1}, {3, 2.2f, 120, 1},
        {2, 4.0f, 150, 1}, {2, 5.5f, 90, 0},  {1, 1.3f, 200, 1},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(testing::Message()
                     << "floor " << int(v.floor) << ", yaw " << v.yaw << ", distance " << v.distance);
        g_multi_floor_render = v.multi_floor;
        map->current_floor = v.floor;
        map->camera_yaw = v.yaw;
        map->set_camera_distance(v.distance);
        map->place_camera();
        u64 each = 0, grouped = 0;
        const std::vector<u8> reference = frame(*d, map, false, &each);
        const std::vector<u8> merged = frame(*d, map, true, &grouped);
        EXPECT_LT(grouped * 4, each * 3) << "a quarter of the GL draws or more saved";
        size_t apart = 0;
        for (size_t p = 0; p < reference.size(); p += 4) {
            int diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(int(reference[p + c]) - int(merged[p + c])));
            apart += diff > 4;
        }
        // Where a wall meets a floor at one depth, the later draw wins the pixel: a few apart.
        EXPECT_LT(apart, reference.size() / 4 / 10000) << apart << " pixels apart";
    }
}

} // namespace
