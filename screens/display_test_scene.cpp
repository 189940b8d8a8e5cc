// The display test scene (see display_test_scene.h). Not part of the game.
#include "screens/display_test_scene.h"

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"

namespace {
// Draws a fixed 800 by 600 picture that exercises the display's fills, scaled and tinted sprites,
// clipping, point sampling and lines. The textures are loaded at the first draw and kept in these
// globals until free_display_test_scene, after which another draw loads them again.
cTexture* g_pattern = nullptr;
cTexture* g_checker = nullptr;
cTexture* g_swatches = nullptr;
cTexture* g_archived = nullptr;
// Tells that loading was tried, not that it succeeded.
bool g_loaded = false;

// The bar along the top shows all ten colours; entry 0 also serves as a near-white tint, 3 as the
// panel and 7 as the clip frame.
const Vector3 kPalette[] = {
    {0.949f, 0.937f, 0.910f}, {0.851f, 0.827f, 0.780f}, {0.659f, 0.624f, 0.569f}, {0.227f, 0.247f, 0.278f},
    {0.000f, 0.800f, 0.400f}, {0.122f, 0.639f, 0.639f}, {0.949f, 0.420f, 0.357f}, {0.961f, 0.722f, 0.255f},
    {0.494f, 0.784f, 0.890f}, {0.478f, 0.306f, 0.549f},
};
} // namespace

void draw_display_test_scene() {
    cDisplay* d = g_display;
    if (!d) return;
    if (!g_loaded) {
        // Set before loading, so a texture that fails is not tried again at each draw; its part of
        // the scene is skipped by the null checks below.
        g_loaded = true;
        g_pattern = d->load_texture("tex\\test_pattern.tex", 0, 1);
        g_checker = d->load_texture("tex/CHECKER4.TEX", 0, 1);
        g_swatches = d->load_texture("tex\\swatches.tex", 0, 1);
        g_archived = d->load_texture("tex\\test\\gradient.tex", 0, 1);
    }
    Rect screen{0, 0, 800, 600};
    d->set_clip_rect(&screen);
    d->set_viewport(&screen);
    const Vector3 charcoal{0.141f, 0.153f, 0.173f};
    d->fill_rect(&screen, &charcoal);
    // Palette bar along the top.
    for (int i = 0; i < 10; ++i) {
        // Swatches are 70 wide with gaps of 6: the last, i = 9, spans 704 to 774 and stays on the
        // screen.
        Rect r{20 + i * 76, 20, 20 + i * 76 + 70, 60};
        d->fill_rect(&r, &kPalette[i]);
    }
    // The pattern 1:1, twice as large, tinted, and clipped by a rectangle.
    if (g_pattern) {
        d->draw_sprite(g_pattern, 20, 80, 128, 128, 0, 0, 1);
        d->draw_sprite_ex(g_pattern, 170, 80, 256, 256, 0, 0, 128, 128, &kPalette[0], 1);
        const Vector3 tint{1.0f, 0.6f, 0.6f};
        d->draw_sprite_ex(g_pattern, 20, 230, 128, 128, 0, 0, 128, 128, &tint, 1);
        Rect clip{470, 120, 560, 190};
        d->set_clip_rect(&clip);
        d->draw_sprite(g_pattern, 450, 100, 128, 128, 0, 0, 1);
        // Back to the whole screen, or the frame, which lies one pixel outside the clip, and all
        // that follows would be cut off.
        d->set_clip_rect(&screen);
        Rect frame{469, 119, 561, 191};
        const Vector3 amber = kPalette[7];
        Point a{frame.left, frame.top}, b{frame.right, frame.top}, c{frame.right, frame.bottom},
            e{frame.left, frame.bottom};
        d->draw_line(&a, &b, &amber);
        d->draw_line(&b, &c, &amber);
        d->draw_line(&c, &e, &amber);
        d->draw_line(&e, &a, &amber);
    }
    // The 4x4 checker with point sampling, 32 times as large: every texel a sharp square.
    if (g_checker) {
        d->set_mag_filter(true);
        d->draw_sprite_ex(g_checker, 600, 80, 128, 128, 0, 0, 4, 4, &kPalette[0], 0);
        // Turned off again so that the swatches and the gradient are not drawn with the checker's
        // sampling.
        d->set_mag_filter(false);
    }
    if (g_swatches) d->draw_sprite_ex(g_swatches, 450, 230, 320, 80, 0, 0, 64, 16, &kPalette[0], 1);
    if (g_archived) d->draw_sprite_ex(g_archived, 450, 330, 128, 128, 0, 0, 32, 32, &kPalette[0], 0);
    // A half-transparent panel over the lower left, and a fan of lines.
    Rect panel{20, 380, 420, 580};
    const Vector3 slate = kPalette[3];
    d->fill_rect(&panel, &slate);
    for (int i = 0; i <= 16; ++i) {
        Point from{220, 570}, to{30 + i * 24, 400};
        d->draw_line(&from, &to, &kPalette[4 + i % 6]);
    }
}

void free_display_test_scene() {
    delete g_pattern;
    delete g_checker;
    delete g_swatches;
    delete g_archived;
    // Cleared so that a second call deletes only nulls, which is harmless.
    g_pattern = g_checker = g_swatches = g_archived = nullptr;
    g_loaded = false;
}
