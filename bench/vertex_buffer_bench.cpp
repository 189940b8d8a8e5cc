// The cost of drawing many small vertex buffers through the GL display: the world is thousands
// of 4-vertex textured quads, each its own buffer and draw. Needs an X display or SDL's
// offscreen driver (SDL_VIDEODRIVER=offscreen); prints the GL renderer.
#include "bench/bench_display.h"
#include "engine/render/gl/gl_device.h"
#include "engine/render/material.h"
#include "engine/render/vertex_buffer.h"
#include "tests/support/pixel_texture.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Scene : BenchDisplay {
    std::unique_ptr<cTexture> texture;
    std::vector<std::unique_ptr<cVertexBuffer>> quads;

    bool open(int count, f32 size) {
        if (!BenchDisplay::open()) return false;
        std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        std::vector<u8> pixels(16 * 16 * 4, 200);
        texture = pixel_texture(*display, TEX_FORMAT_RGBA, 16, 16, pixels);
        // A floor of tiles one unit wide, seen from above at an angle: unlit, one texture set,
        // as the world's tiles and walls are built.
        int side = 1;
        while (side * side < count) ++side;
        for (int i = 0; i < count; ++i) {
            f32 x = f32(i % side) - side / 2.0f, z = f32(i / side) + 5.0f;
            auto* vb = display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, 1, 4, VB_UNLIT);
            const f32 c[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (u32 k = 0; k < 4; ++k) {
                vb->set_position(k, x + size * c[k][0], -2.0f, z + size * c[k][1]);
                vb->set_uv(k, c[k][0], c[k][1], 0);
                vb->add_index(u16(k));
            }
            cMaterial* m = display->create_material(1);
            m->set_texture(0, texture.get());
            vb->set_material(m);
            quads.emplace_back(vb);
        }
        return true;
    }
    void close() {
        quads.clear();
        texture.reset();
        BenchDisplay::close();
    }
};

void BM_DrawSmallVertexBuffers(benchmark::State& state) {
    Scene scene;
    if (!scene.open(int(state.range(0)), f32(state.range(1)) / 100.0f)) {
        state.SkipWithError("no GL display (set DISPLAY or SDL_VIDEODRIVER=offscreen)");
        scene.close();
        return;
    }
    cD3DDisplay& d = *scene.display;
    u8 pixel[4];
    for (auto _ : state) {
        d.clear();
        d.begin_3d();
        for (auto& vb : scene.quads) d.draw_vertex_buffer(vb.get());
        d.begin_2d();
        // Waits for the GPU (llvmpipe: the rasteriser threads) to finish the frame.
        d.device()->read_pixels(false, 400, 300, 1, 1, pixel);
    }
    state.counters["buffers"] = f64(scene.quads.size());
    // Buffers drawn per second of wall time (the frame waits for the rasteriser).
    state.counters["buffers_per_s"] =
        benchmark::Counter(f64(scene.quads.size()) * f64(state.iterations()), benchmark::Counter::kIsRate);
    scene.close();
}

} // namespace

// Arguments: buffers, tile size in hundredths (100: a closed floor; 1: specks, so that the
// figure is the cost per draw rather than per pixel).
BENCHMARK(BM_DrawSmallVertexBuffers)
    ->Args({1000, 100})
    ->Args({4000, 100})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
