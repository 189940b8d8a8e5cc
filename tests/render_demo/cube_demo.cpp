// Shows a lit, textured, half-transparent cube in front of an opaque one, over 2D stripes, in
// an 800x600 window, until the window is closed or the given seconds have passed.
#include "engine/platform/application.h"
#include "engine/render/d3d_display.h"
#include "engine/render/display_mode.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "tests/support/pixel_texture.h"
#include "engine/render/vertex_buffer.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// A cube of half size h: 6 faces of 4 vertices with outward normals and texture coordinates,
// each face two triangles turning clockwise on the screen when seen from outside.
cVertexBuffer* cube(cDisplay& d, f32 h) {
    // Corners are not shared between faces, because their normals and texture coordinates differ:
    // 6 * 4 = 24 vertices and 6 * 6 = 36 indices. Both counts are fixed here and have to match the
    // loops below. The caller owns the buffer.
    cVertexBuffer* vb = d.create_vertex_buffer(PRIM_TRIANGLES, 24, VB_NORMAL | 1, 36, 0);
    const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (u32 f = 0; f < 6; ++f) {
        Vector3 n = normals[f];
        // b must not be parallel to n, or the cross product would be zero and the face would
        // collapse to a line.
        Vector3 b = n.y != 0 ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        Vector3 a;
        n.cross(&a, b); // a x b = -n: the winding the default culling keeps
        for (u32 k = 0; k < 4; ++k) {
            // Bit 0 of k picks the side along a and bit 1 the side along b. For the face with
            // normal (0, 0, -1), a is (1, 0, 0), so with h = 1 corner 0 is (-1, -1, -1) and corner
            // 3 is (1, 1, -1).
            f32 sa = (k & 1) ? 1.0f : -1.0f, sb = (k & 2) ? 1.0f : -1.0f;
            u32 i = f * 4 + k;
            vb->set_position(i, h * (n.x + sa * a.x + sb * b.x), h * (n.y + sa * a.y + sb * b.y),
                             h * (n.z + sa * a.z + sb * b.z));
            vb->set_normal(i, n.x, n.y, n.z);
            vb->set_uv(i, (k & 1) ? 1.0f : 0.0f, (k & 2) ? 0.0f : 1.0f, 0);
        }
        // Both triangles share the edge between corners 1 and 2 and turn the same way; 1, 2, 3
        // would turn the second one over.
        for (u16 k : {0, 1, 2, 1, 3, 2}) vb->add_index(u16(f * 4 + k));
    }
    return vb;
}

Transform placed(f32 yaw, f32 pitch, Vector3 at) {
    Transform t;
    Matrix3 y, x;
    mat3_rotation_y(&y, yaw);
    mat3_rotation_x(&x, pitch);
    mat3_multiply(t.rotation(), &x, &y); // yaw first, then pitch
    t.t = at;
    return t;
}

} // namespace

int main(int argc, char** argv) {
    // atof gives 0 for text that is no number, and then the drawing loop is not entered.
    f64 seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("cube", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) return 1;
    g_screen_width = 800;
    g_screen_height = 600;
    DisplayModeInfo mode;
    mode.factory = create_d3d_display;
    mode.description = "cube";
    mode.width = 800;
    mode.height = 600;
    mode.pixel_format = PIXEL_FORMAT_32;
    auto display = std::make_unique<cD3DDisplay>(&mode, window);
    if (!display->ok()) {
        std::fprintf(stderr, "cube_demo: %s\n", display->why());
        return 1;
    }
    cD3DDisplay& d = *display;
    // The field of view is 35 degrees in radians; the near and far distances of 1 and 65500
    // enclose the cubes at depths 6 and 9.
    d.set_projection(0.6108652f, 1.0f, 65500.0f);

    // An 8x8 checker of cream and teal texels.
    std::vector<u8> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool a = (x + y) % 2 == 0;
            pixels.insert(pixels.end(), {u8(a ? 250 : 20), u8(a ? 230 : 150), u8(a ? 190 : 160), 255});
        }
    std::unique_ptr<cTexture> tex = pixel_texture(d, TEX_FORMAT_RGBA, 8, 8, pixels);
    d.set_mag_filter(true);

    std::unique_ptr<cVertexBuffer> glass(cube(d, 1.0f)), solid(cube(d, 0.6f));
    // One texture stage for the glass cube, none for the solid one. A material is deleted with the
    // buffer it is set on, so the raw pointers are not freed here.
    cMaterial* gm = d.create_material(1);
    Vector3 white{1, 1, 1}, red{0.9f, 0.25f, 0.2f};
    gm->set_color(&white);
    gm->set_alpha(0.5f);
    gm->set_texture(0, tex.get());
    gm->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
    glass->set_material(gm);
    cMaterial* sm = d.create_material(0);
    sm->set_color(&red);
    solid->set_material(sm);

    std::unique_ptr<cLight> sun(d.create_light(LIGHT_DIRECTIONAL));
    Vector3 sun_colour{0.9f, 0.9f, 0.85f}, sun_dir{0.5f, -0.6f, 0.6f};
    sun->set_color(&sun_colour);
    sun->set_direction(&sun_dir);
    d.add_light(sun.get());

    const Vector3 stripes[4] = {
        {0.15f, 0.2f, 0.45f}, {0.9f, 0.8f, 0.3f}, {0.2f, 0.5f, 0.25f}, {0.85f, 0.85f, 0.9f}};
    Uint64 start = SDL_GetTicks64();
    bool running = true;
    while (running && f64(SDL_GetTicks64() - start) < seconds * 1000.0) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) running = false;
        d.clear();
        // Four stripes of 200 pixels fill the width of 800. They are drawn before begin_3d so that
        // the cubes cover them.
        for (int i = 0; i < 4; ++i) {
            Rect r{i * 200, 0, i * 200 + 200, 600};
            d.fill_rect(&r, &stripes[i]);
        }
        d.begin_3d();
        Transform behind = placed(0.8f, 0.3f, Vector3{0.9f, 0.5f, 9.0f});
        d.set_matrix(&behind, 0);
        d.draw_vertex_buffer(solid.get());
        Transform front = placed(0.6f, 0.45f, Vector3{0, 0, 6.0f});
        d.set_matrix(&front, 0);
        d.draw_vertex_buffer(glass.get()); // queued: drawn at begin_2d
        d.begin_2d();
        d.present();
        SDL_Delay(30);
    }
    d.remove_all_lights();
    // The buffers and the texture go before the display that made them, and the display before its
    // window. Left to their destructors they would outlive SDL_Quit.
    glass.reset();
    solid.reset();
    tex.reset();
    display.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
