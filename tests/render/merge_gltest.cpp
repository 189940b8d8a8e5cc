// Read-back tests of the GL display's cheaper ways to the same frame: a floor of tiles, walls,
// turned and lit tiles and a coplanar overlay drawn with the merging of world quads on and off,
// and a floor above it drawn with and without its quads in the depth buffer ahead, give the
// same frame byte for byte.
#include "gl_fixture.h"

#include "engine/platform/colour.h"
#include "engine/render/material.h"
#include "engine/render/vertex_buffer.h"

#include <cstring>

namespace {

using VB = std::unique_ptr<cVertexBuffer>;

// A tile-sized quad as the map builds them: a strip of four corners around the origin, one
// texture set, a material of its own.
VB tile_quad(cDisplay& d, cTexture* tex, bool wall, u32 flags = VB_UNLIT) {
    // (This camera sees the tiles from the side the default culling keeps.)
    VB vb(d.create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_NORMAL | 1, 4, flags));
    const Vector3 floor[4] = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}, {2, 0, 2}};
    const Vector3 side[4] = {{2, 4, 2}, {2, 0, 2}, {-2, 4, 2}, {-2, 0, 2}};
    for (u32 i = 0; i < 4; ++i) {
        const Vector3& c = wall ? side[i] : floor[i];
        vb->set_position(i, c.x, c.y, c.z);
        vb->set_normal(i, 0, 1, 0);
        vb->set_uv(i, f32(i >> 1), f32(i & 1), 0);
        vb->add_index(u16(i));
    }
    cMaterial* m = d.create_material(1);
    m->set_texture(0, tex);
    m->set_color(&g_white);
    m->set_alpha(1.0f);
    vb->set_material(m);
    return vb;
}

// An 8 x 8 RGB pattern of two colours.
std::vector<u8> checks(u8 a, u8 b) {
    std::vector<u8> p;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const u8 v = ((x ^ y) & 2) ? a : b;
            p.insert(p.end(), {v, u8(255 - v), u8(v / 2)});
        }
    return p;
}

class MergeTest : public GLDisplayTest {
  protected:
    // Draws the scene and answers the back buffer, with the GL draws it took.
    std::vector<u8> frame(cD3DDisplay& d, bool merge, u64* gl_draws, bool upper = false,
                          bool occluders = false) {
        cGLDevice* g = d.device();
        g->merge_world_draws = merge;
        d.begin_2d();
        d.clear();
        d.set_projection(0.6108652f, 1.0f, 65500.0f);
        Transform view;
        mat3_rotation_x(view.rotation(), 0.9f);
        view.t = Vector3{-24.3f, 11.7f, 40.1f};
        d.set_view_matrix(&view);
        d.begin_3d();
        const u64 before = g->batch_count();
        d.push_matrix(0);
        auto each_upper = [&](auto&& fn) {
            for (i32 x = 0; x < ROWS; ++x)
                for (i32 z = 0; z < ROWS; ++z) {
                    if ((x + z) % 5 == 0) continue; // holes down to the floor below
                    Transform world;
                    world.t = Vector3{4.0f * x + 2.1f, -4.0f, 4.0f * z + 1.7f};
                    d.set_matrix(&world, 0);
                    fn(uppers[size_t(x * ROWS + z)].get());
                }
        };
        if (occluders) {
            EXPECT_TRUE(d.set_depth_only(true));
            each_upper([&](cVertexBuffer* vb) { d.draw_vertex_buffer(vb); });
            d.set_depth_only(false);
        }
        for (i32 x = 0; x < ROWS; ++x)
            for (i32 z = 0; z < ROWS; ++z) {
                Transform world;
                // Tile centres off the whole numbers, so that the moves round.
                world.t = Vector3{4.0f * x + 2.1f, 0.0f, 4.0f * z + 1.7f};
                const size_t i = size_t(x * ROWS + z);
                if (z % 7 == 3) mat3_rotation_y(world.rotation(), 0.3f); // turned: drawn alone
                d.set_matrix(&world, 0);
                if (walls[i]) d.draw_vertex_buffer(walls[i].get());
                d.draw_vertex_buffer(floors[i].get());
                // Overlays in the floor's own plane: drawn later, they win the equal depths.
                if (overlays[i]) d.draw_vertex_buffer(overlays[i].get());
            }
        if (upper) {
            each_upper([&](cVertexBuffer* vb) { d.draw_vertex_buffer(vb); });
        }
        d.pop_matrix(0);
        d.begin_2d();
        *gl_draws = g->batch_count() - before;
        std::vector<u8> pixels(size_t(g->width()) * g->height() * 4);
        EXPECT_TRUE(g->read_pixels(false, 0, 0, g->width(), g->height(), pixels.data()));
        return pixels;
    }

    void build(cD3DDisplay& d) {
        auto p0 = checks(200, 40), p1 = checks(90, 250), p2 = checks(10, 130);
        textures[0] = texture(d, TEX_FORMAT_RGB, 8, 8, p0);
        textures[1] = texture(d, TEX_FORMAT_RGB, 8, 8, p1);
        textures[2] = texture(d, TEX_FORMAT_RGB, 8, 8, p2);
        for (i32 x = 0; x < ROWS; ++x)
            for (i32 z = 0; z < ROWS; ++z) {
                // Runs of one texture, broken now and then by another, a wall or a lit tile.
                cTexture* t = textures[(z / 5 + x) % 2].get();
                const bool lit = (x + z) % 11 == 0;
                floors.push_back(tile_quad(d, t, false, lit ? 0u : VB_UNLIT));
                walls.push_back((x * 3 + z) % 9 == 0 ? tile_quad(d, textures[2].get(), true) : nullptr);
                overlays.push_back((x + 2 * z) % 13 == 0 ? tile_quad(d, textures[2].get(), false) : nullptr);
                uppers.push_back(tile_quad(d, textures[(x + z) % 2 ? 0 : 2].get(), false));
            }
    }

    static constexpr i32 ROWS = 12;
    std::unique_ptr<cTexture> textures[3];
    std::vector<VB> floors, walls, overlays, uppers;
};

} // namespace

TEST_F(MergeTest, MergedWorldQuadsDrawTheSamePixels) {
    auto d = make(1024, 768);
    build(*d);
    u64 merged_draws = 0, single_draws = 0;
    const std::vector<u8> single = frame(*d, false, &single_draws);
    const std::vector<u8> merged = frame(*d, true, &merged_draws);
    ASSERT_EQ(single.size(), merged.size());
    size_t differing = 0, drawn = 0;
    for (size_t i = 0; i < single.size(); i += 4) {
        if (std::memcmp(&single[i], &merged[i], 4) != 0) ++differing;
        if (single[i] || single[i + 1] || single[i + 2]) ++drawn;
    }
    EXPECT_EQ(differing, 0u);
    // The floor fills most of the frame, so that the comparison means something.
    EXPECT_GT(drawn, single.size() / 4 / 2);
    // Runs of tiles with one texture became one draw each.
    EXPECT_LT(merged_draws * 4, single_draws * 3) << merged_draws << " of " << single_draws;
    floors.clear();
    walls.clear();
    overlays.clear();
}

TEST_F(MergeTest, DepthAloneAheadLeavesTheFrameAsItWas) {
    auto d = make(1024, 768);
    build(*d);
    u64 draws = 0;
    const std::vector<u8> plain = frame(*d, true, &draws, true, false);
    const std::vector<u8> ahead = frame(*d, true, &draws, true, true);
    ASSERT_EQ(plain.size(), ahead.size());
    size_t differing = 0, lower = 0;
    for (size_t i = 0; i < plain.size(); i += 4) {
        if (std::memcmp(&plain[i], &ahead[i], 4) != 0) ++differing;
        // The pattern of texture 1 (90, 165, 45) is drawn only by the lower floor.
        if (plain[i] == 90 && plain[i + 1] == 165) ++lower;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(lower, 1000u); // the lower floor shows through the holes
    floors.clear();
    walls.clear();
    overlays.clear();
    uppers.clear();
}
