// Person sprite sets: every table and the picture it names load, tables read only their forty
// entries, the view and mirror arithmetic, the looks of each kind of sim, and the draw: shadows
// by the option and the distance, mirrored pictures, hidden riders.
#include "people_fixture.h"

#include "engine/render/vertex_buffer.h"
#include "support/recording_display.h"
#include "world/texture_cache.h"
#include "world/world_services.h"

#include <cctype>
#include <cmath>
#include <fstream>

using People = cPeopleTest;

TEST_F(People, EveryTableAndItsPictureLoadAndTheShadowToo) {
    ASSERT_EQ(load_people_sets(), nullptr);
    std::vector<const cPeopleTextureSet*> sets(std::begin(g_people_sets), std::end(g_people_sets));
    sets.insert(sets.end(), {g_janitor_set, g_security_set, g_greeter_set});
    sets.insert(sets.end(), std::begin(g_extra_people_sets), std::end(g_extra_people_sets));
    ASSERT_EQ(sets.size(), 24u);
    for (const cPeopleTextureSet* s : sets) {
        ASSERT_NE(s, nullptr);
        for (i32 v = 0; v < PEOPLE_VIEWS; ++v)
            for (i32 f = 0; f < PEOPLE_FRAMES; ++f) {
                const PoseEntry* e = s->pose(v, f);
                ASSERT_NE(e, nullptr) << v << " " << f;
                EXPECT_FLOAT_EQ(e->quad_top, 2.0f);
                EXPECT_GT(e->tex_right, e->tex_left);
                EXPECT_LE(e->tex_bottom, 1.0f);
                // The picture it names is a file of the data folder.
                char name[TEXTURE_NAME_SIZE] = {};
                texture_name(e->texture, name);
                std::string file(name);
                for (char& ch : file) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(ch));
                ASSERT_GT(std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0u, 256u * 256u)
                    << file;
            }
    }
    // Each look is its own picture: a guard is not drawn as a shopper.
    EXPECT_NE(g_security_set->pose(4, 0)->texture, g_people_sets[1]->pose(4, 0)->texture);
    init_sim_drawing();
    EXPECT_TRUE(std::filesystem::exists("tex/shadow.tex"));
    EXPECT_NE(g_shadow_texture, nullptr);
    EXPECT_NE(g_shadow_quad, nullptr);
}

TEST_F(People, ATableReadsOnlyItsFortyEntriesAndLaterLinesReplace) {
    // The table lies in the test's own folder; the display makes any texture it names.
    const std::filesystem::path data = std::filesystem::current_path();
    std::filesystem::current_path(scratch(""));
    init_base_dirs(nullptr);
    std::filesystem::create_directories("people");
    {
        std::ofstream t("people/odd.csv");
        t << "// comment\n"
             "0,0,32,64,0,0,0,man.tex\n"          // 1.0 wide, 2.0 high
             "0,0,16,64,32,0,0,man.tex\n"         // replaces the line above
             "225,0,32,48,0,0,0,man.tex\n"        // no view 5
             "45,8,32,48,0,0,0,man.tex\n"         // no frame 8
             "90,1,32,48,0,0,0\n"                 // too short
             "90,3,2147483647,48,9,0,0,man.tex\n" // wider than the texture
             "90,4,32,48,0,-5,0,man.tex\n"        // above it
             "90,2,32,48,0,0,0,nothere.tex\n";    // no picture
    }
    display().missing_files.push_back("people\\nothere.tex");
    cPeopleTextureSet s("odd.whatever");
    ASSERT_TRUE(s.opened());
    const PoseEntry* e = s.pose(0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->quad_right, 0.25f);
    EXPECT_FLOAT_EQ(e->tex_left, 32 / 256.0f);
    i32 filled = 0;
    for (i32 v = 0; v < PEOPLE_VIEWS; ++v)
        for (i32 f = 0; f < PEOPLE_FRAMES; ++f) filled += s.pose(v, f) != nullptr;
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(s.pose(5, 0), nullptr);
    EXPECT_EQ(s.pose(0, 8), nullptr);
    EXPECT_FALSE(cPeopleTextureSet("missing").opened());
    std::filesystem::current_path(data);
    init_base_dirs(nullptr);
}

TEST_F(People, TheViewFollowsFacingAndCameraWithTheFarSideMirrored) {
    constexpr f32 PI = 3.14159265f;
    struct Case {
        i32 facing;
        f32 angle;
        i32 view;
        bool mirrored;
    };
    const Case cases[] = {
        {0, 0, 0, false},
        {4, 0, 4, false},
        {2, 0, 2, false},
        {6, 0, 2, true},
        {5, 0, 3, true},
        {7, 0, 1, true},
        {1, 0, 1, false},
        {0, PI / 4, 1, false}, // k = -1
        {0, -PI / 4, 1, true}, // k = 1: 7
        {0, PI / 8 - 0.01f, 0, false},
        {0, PI, 4, false}, // halves round away from zero
    };
    for (const Case& c : cases) {
        bool m = false;
        EXPECT_EQ(sim_view(c.facing, c.angle, &m), c.view) << c.facing << " " << c.angle;
        EXPECT_EQ(m, c.mirrored) << c.facing << " " << c.angle;
    }
}

TEST_F(People, FacingFromDirection) {
    EXPECT_EQ(facing_of(0, 1), 0);
    EXPECT_EQ(facing_of(-1, 0), 2);
    EXPECT_EQ(facing_of(0, -1), 4);
    EXPECT_EQ(facing_of(1, 0), 6);
    EXPECT_EQ(facing_of(-0.7071f, 0.7071f), 1);
    EXPECT_EQ(facing_of(0.7071f, 0.7071f), 7);
}

TEST_F(People, LooksByKind) {
    ASSERT_EQ(load_people_sets(), nullptr);
    struct Emp {
        u16 type;
        cPeopleTextureSet* look;
    };
    struct Shop : cSim {
        Shop(u8 sex, u8 age) : cSim(SIM_KIND_SHOPPER, sex, age) {}
        bool on_tile_entered(cTile*, Vector3) override { return false; }
        bool decide_next_goal() override { return true; }
        void choose_sprite_set() override {}
    };
    struct Emp2 : cSim {
        explicit Emp2(u16 t) : cSim(SIM_KIND_EMPLOYEE, t) {}
        bool on_tile_entered(cTile*, Vector3) override { return false; }
        bool decide_next_goal() override { return true; }
        void choose_sprite_set() override {}
    };
    struct Ev : cSim {
        explicit Ev(i32 s) : cSim(SIM_KIND_EVENT, s) {}
        bool on_tile_entered(cTile*, Vector3) override { return false; }
        bool decide_next_goal() override { return true; }
        void choose_sprite_set() override {}
    };
    for (const Emp& e :
         {Emp{1, g_janitor_set}, Emp{2048, g_janitor_set}, Emp{256, g_greeter_set}, Emp{4, g_security_set},
          Emp{8, g_extra_people_sets[6]}, Emp{1024, g_extra_people_sets[5]}, Emp{77, nullptr}}) {
        Emp2 s(e.type);
        EXPECT_EQ(s.sprite_set, e.look) << e.type;
    }
    EXPECT_EQ(Shop(1, 2).sprite_set, g_people_sets[5]);
    EXPECT_EQ(Ev(0).sprite_set, g_extra_people_sets[1]);
    EXPECT_EQ(Ev(4).sprite_set, g_extra_people_sets[0]);
    // An empty shopper slot falls back to the man.
    delete g_people_sets[3];
    g_people_sets[3] = nullptr;
    EXPECT_EQ(Shop(1, 0).sprite_set, g_people_sets[1]);
}

TEST_F(People, ShadowsFollowTheOptionAndTheDistanceAndRidersAreHidden) {
    ASSERT_EQ(load_people_sets(), nullptr);
    init_sim_drawing();
    walkway(1, 8, 8, 14, 14);
    cTestSim* s = sim_at(10, 10);
    s->sprite_set = g_security_set;
    map->tile(10, 10, 1)->drawn = 1;
    struct Case {
        u8 shadows;
        f32 distance;
        u32 state;
        i32 draws;
    };
    for (const Case& c : {Case{0, 50, SIM_WALKING, 1}, Case{1, 50, SIM_WALKING, 2},
                          Case{0, 150, SIM_WALKING, 1}, Case{1, 50, SIM_LIFT_RIDING, 0}}) {
        g_shadows = c.shadows;
        map->camera_distance = c.distance;
        s->state = c.state;
        display().reset_log();
        draw_all_sims(1);
        EXPECT_EQ(static_cast<i32>(display().draws.size()), c.draws) << int(c.shadows) << " " << c.distance;
    }
    g_shadows = 1;
    // Above the shown floor, or at a counter being served: not drawn.
    map->camera_distance = 50;
    s->state = SIM_WALKING;
    s->counter_timer = 3;
    display().reset_log();
    draw_all_sims(1);
    EXPECT_EQ(static_cast<i32>(display().draws.size()), 0);
    s->counter_timer = 0;
    // A mirrored view swaps the picture's left and right.
    map->camera_yaw = 0;
    s->facing = 6;
    s->frame = 3;
    draw_all_sims(1);
    const PoseEntry* e = g_security_set->pose(2, 3);
    EXPECT_FLOAT_EQ(static_cast<cRecordingVertexBuffer*>(s->quad)->uvs[0][0], e->tex_right);
    s->facing = 2;
    draw_all_sims(1);
    EXPECT_FLOAT_EQ(static_cast<cRecordingVertexBuffer*>(s->quad)->uvs[0][0], e->tex_left);
    // Without a look only the shadow is drawn.
    s->sprite_set = nullptr;
    display().reset_log();
    draw_all_sims(1);
    EXPECT_EQ(static_cast<i32>(display().draws.size()), 1);
}

// A click is tested against the sprite where the sim stands now, also when it was drawn as a
// shadow only (a far camera) or never drawn: not where its picture was last put.
TEST_F(People, ThePickedSpriteStandsWhereTheSimIsNow) {
    ASSERT_EQ(load_people_sets(), nullptr);
    init_sim_drawing();
    walkway(1, 2, 2, 14, 14);
    for (i32 x = 2; x < 14; ++x)
        for (i32 z = 2; z < 14; ++z) map->tile(x, z, 1)->drawn = 1;
    cTestSim* s = sim_at(10, 10);
    s->sprite_set = g_security_set;
    auto stands_at = [&](const Vector3& p) {
        Vector3 pos, c[4];
        EXPECT_TRUE(world_sim_sprite(s, &pos, c));
        for (const Vector3& k : c) {
            EXPECT_NEAR(k.x, p.x, 0.5f);
            EXPECT_NEAR(k.z, p.z, 0.5f);
            EXPECT_GE(k.y, p.y - 0.01f);
            EXPECT_LE(k.y, p.y + 2.01f);
        }
    };
    struct Case {
        const char* what;
        f32 distance;
        bool draw_first;
    };
    for (const Case& c : {Case{"never drawn", 50, false}, Case{"drawn, then walked", 50, true},
                          Case{"a shadow only", 150, true}}) {
        SCOPED_TRACE(c.what);
        map->camera_distance = 50;
        s->set_position(Vector3(42, 0, 42));
        if (c.draw_first) draw_all_sims(1);
        map->camera_distance = c.distance;
        s->set_position(Vector3(30, 0, 34));
        if (c.distance > 125) draw_all_sims(1);
        stands_at(s->position);
    }
}
