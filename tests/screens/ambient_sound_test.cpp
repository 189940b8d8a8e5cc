// The ambient sound under the cursor over the demo mall: the sound of each tile kind by the
// shoppers and the running events, the cells that play nothing, the volume, one sound at a time
// and its end reported through the main panel.
#include "game_fixture.h"
#include "screen_fixture.h"
#include "screens/ambient_sound.h"
#include "screens/master_panel.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <array>
#include <string>

namespace {

class AmbientSound : public cGameTest {
  protected:
    void SetUp() override {
        cGameTest::SetUp();
        if (HasFatalFailure()) return;
        old_sound = g_sound;
        g_sound = &sound;
        old_volume = g_volume_ambient;
        g_ambient_sound = nullptr;
    }
    void TearDown() override {
        sound.stop_all();
        g_sound = old_sound;
        g_volume_ambient = old_volume;
        g_ambient_sound = nullptr;
        cGameTest::TearDown();
    }
    // A cell of the current floor holding a tile of that kind; false when the map has none.
    bool find_cell(u16 kind, i32* x, i32* z) {
        for (i32 r = 0; r < map->rows; ++r)
            for (i32 c = 0; c < map->cols; ++c) {
                const cTile* t = map->tile(r, c, 1);
                if (t && t->kind == kind && !t->is_blank()) {
                    *x = r;
                    *z = c;
                    return true;
                }
            }
        return false;
    }
    std::string playing() const { return g_ambient_sound ? g_ambient_sound->name : ""; }
    // Lets the sound end as the manager does: the buffer goes and its done callback runs.
    void end_sound() {
        ASSERT_NE(g_ambient_sound, nullptr);
        sound.remove_buffer(g_ambient_sound);
    }
    cHeldSoundManager sound;
    cSoundManager* old_sound = nullptr;
    i32 old_volume = 0;
};

TEST_F(AmbientSound, EachTileKindHasItsSoundByShoppersAndEvents) {
    cTile tile(0, 0, 1, nullptr);
    const struct {
        u16 kind;
        i32 shoppers;
        u32 events;
        const char* sound; // null: silence
    } cases[] = {
        {TILE_KIND_WALKWAY, 40, 0, nullptr},
        {TILE_KIND_WALKWAY, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_LIFT_ACCESS_A, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_LIFT_ACCESS_B, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_LIFT_ACCESS_C, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_ENTRANCE, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_LIFT, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_MAP_OBJECT, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_DOOR, 41, 0, AMBIENT_CROWD},
        {TILE_KIND_DOOR, 40, 0, nullptr},
        {TILE_KIND_ATRIUM, 0, 0, AMBIENT_WATER},
        {TILE_KIND_ATRIUM, 100, 0x10000, nullptr}, // spring
        {TILE_KIND_ATRIUM, 100, EVENT_BIT_WINTER, AMBIENT_SANTA},
        {TILE_KIND_ATRIUM, 0, EVENT_BIT_WINTER | 0x10000, AMBIENT_SANTA}, // winter and spring
        {TILE_KIND_ATRIUM, 0, EVENT_BIT_CHRISTMAS1, AMBIENT_SANTA},
        {TILE_KIND_ATRIUM, 0, 0x1, nullptr},
        {TILE_KIND_OUTSIDE, 100, 0, nullptr},
        {TILE_KIND_STORE, 100, 0, nullptr},
        {TILE_KIND_EVENT_OBJECT, 100, 0, nullptr},
        {TILE_KIND_SPECIAL, 100, 0, nullptr},
        {0, 100, 0, nullptr},
    };
    for (const auto& c : cases) {
        tile.kind = c.kind;
        mall->shoppers_inside = c.shoppers;
        mall->event_mask = c.events;
        const char* got = ambient_sound_for_cell(&tile);
        EXPECT_STREQ(got, c.sound) << c.kind << " " << c.shoppers << " " << std::hex << c.events;
    }
    EXPECT_EQ(ambient_sound_for_cell(nullptr), nullptr);
}

TEST_F(AmbientSound, OneSoundAtATimeAtTheAmbientVolumeUntilItEnds) {
    mall->shoppers_inside = 41;
    mall->event_mask = 0;
    i32 wx = 0, wz = 0, ax = 0, az = 0;
    ASSERT_TRUE(find_cell(TILE_KIND_WALKWAY, &wx, &wz));
    ASSERT_TRUE(find_cell(TILE_KIND_ATRIUM, &ax, &az));
    g_volume_ambient = 10000;
    play_ambient_sound_at(wx, wz, 1);
    EXPECT_EQ(playing(), AMBIENT_CROWD);
    EXPECT_EQ(g_ambient_sound->volume, 0);
    cSoundBuffer* first = g_ambient_sound;
    // Moving on over walkways and onto the atrium neither restarts nor cuts it.
    for (i32 i = 0; i < 3; ++i) play_ambient_sound_at(wx, wz, 1);
    play_ambient_sound_at(ax, az, 1);
    EXPECT_EQ(g_ambient_sound, first);
    EXPECT_EQ(sound.listed().size(), 1u);
    // Its end reaches the main panel, which lets the next one start.
    end_sound();
    EXPECT_EQ(g_ambient_sound, nullptr);
    g_volume_ambient = 0;
    play_ambient_sound_at(ax, az, 1);
    EXPECT_EQ(playing(), AMBIENT_WATER);
    EXPECT_EQ(g_ambient_sound->volume, -10000);
    // Another sound's end leaves it be.
    EXPECT_TRUE(MasterProc(nullptr, 0, 0, 12345));
    EXPECT_NE(g_ambient_sound, nullptr);
}

TEST_F(AmbientSound, CellsOffTheGridEmptyOrBlankPlayNothing) {
    mall->shoppers_inside = 100;
    i32 wx = 0, wz = 0;
    ASSERT_TRUE(find_cell(TILE_KIND_WALKWAY, &wx, &wz));
    for (const auto& [x, z, floor] : {std::array<i32, 3>{-1, 0, 1},
                                      {0, -1, 1},
                                      {map->rows, 0, 1},
                                      {0, map->cols, 1},
                                      {map->rows + 5, 0, 1},
                                      {0, 0, 0},
                                      {wx, wz, MAX_FLOORS + 1}}) {
        play_ambient_sound_at(x, z, floor);
        EXPECT_EQ(g_ambient_sound, nullptr) << x << " " << z << " " << floor;
    }
    // The walkway's own floor texture taken for the blank one.
    const cTile* t = map->tile(wx, wz, 1);
    ASSERT_NE(t->floor_texture, nullptr);
    cTexture* old_blank = g_blank_texture;
    g_blank_texture = t->floor_texture;
    play_ambient_sound_at(wx, wz, 1);
    g_blank_texture = old_blank;
    EXPECT_EQ(g_ambient_sound, nullptr);
    EXPECT_TRUE(sound.listed().empty());
}

} // namespace
