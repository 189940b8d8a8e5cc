// Read-back tests of the GL display: clear, sprites 1:1 and scaled, clipping, texture formats
// and the force flag, inherited states, lines and rectangles, viewport and clip rectangle.
#include "gl_fixture.h"

#include "engine/platform/win32_application.h"
#include "engine/render/gl/gl_texture.h"

#include "tools/formats/tex_writer.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// Expected colours carry alpha 255 because the tests expect that from a read-back whatever alpha
// was drawn: the flag-0 draw of a texel with alpha 128 in the blending test is still compared with
// an alpha of 255.
const Rgba BLACK{0, 0, 0, 255}, RED{255, 0, 0, 255}, WHITE{255, 255, 255, 255};

// 4x4 RGBA texels, each one different: (16 x, 16 y + 128, 40 + x * 50, 255).
std::vector<u8> checker4() {
    std::vector<u8> p;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Odd x + y takes the low-red formula, even x + y the high-red one: texel (1, 0) is
            // (16, 128, 90) and texel (0, 0) is (200, 60, 40). Blue fixes the column and green
            // then fixes the row, so a shifted, mirrored or swapped texel cannot pass as its
            // neighbour.
            bool dark = (x + y) % 2;
            // The casts are required: a braced list of bytes does not accept a non-constant int
            // without an explicit conversion.
            p.insert(p.end(), {u8(dark ? 16 * x : 200 + 10 * x), u8(dark ? 16 * y + 128 : 60 + 10 * y),
                               u8(40 + x * 50), 255});
        }
    return p;
}
Rgba texel4(const std::vector<u8>& p, int x, int y) {
    // Rows are stored top to bottom with 4 bytes a texel, so (2, 3) starts at byte (3 * 4 + 2) * 4
    // = 56. The indices are not checked; x and y must be 0 to 3.
    const u8* t = &p[size_t(y * 4 + x) * 4];
    return Rgba{t[0], t[1], t[2], t[3]};
}
// A w x h RGBA texture whose texel (x, y) is (x * 8, y * 8, 100, 255).
std::vector<u8> ramp(int w, int h) {
    // Steps of 8 fit a byte up to coordinate 31 (248). From 32 on the values wrap to 0, so texels
    // are distinct only while w and h are at most 32.
    std::vector<u8> p;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.insert(p.end(), {u8(x * 8), u8(y * 8), 100, 255});
    return p;
}
} // namespace

TEST_F(GLDisplayTest, ClearsInsideTheClipRectangleOnly) {
    auto d = make();
    // Painted before the clip rectangle is set, so that red surrounds the area to be cleared.
    paint(*d, 1, 0, 0);
    Rect clip{100, 100, 200, 150};
    d->set_clip_rect(&clip);
    d->clear();
    // Right and bottom are exclusive: 199 and 149 are the last cleared column and row, 200 and 150
    // the first untouched ones.
    EXPECT_EQ(px(*d, 100, 100), BLACK);
    EXPECT_EQ(px(*d, 199, 149), BLACK);
    EXPECT_EQ(px(*d, 99, 100), RED);
    EXPECT_EQ(px(*d, 200, 120), RED);
    EXPECT_EQ(px(*d, 150, 150), RED);
    EXPECT_EQ(px(*d, 150, 99), RED);
    // An empty clip rectangle clears nothing and leaves the device viewport alone.
    Rect all{0, 0, 800, 600};
    // The clear above left the device viewport on the clip rectangle, which would confine the next
    // paint to it; the whole screen has to be set again first.
    d->set_viewport(&all);
    paint(*d, 1, 0, 0);
    // Zero wide but 100 high. set_viewport grows such a rectangle to one pixel, so column 300 is
    // where a clear using the same rule would leave black.
    Rect empty{300, 300, 300, 400};
    d->set_clip_rect(&empty);
    d->clear();
    EXPECT_EQ(px(*d, 300, 350), RED);
    EXPECT_EQ(d->device()->viewport.width, 800);
}

TEST_F(GLDisplayTest, CheckerDrawnOneToOneReproducesEveryTexel) {
    auto d = make();
    std::vector<u8> c = checker4();
    auto t = texture(*d, TEX_FORMAT_RGBA, 4, 4, c);
    // The arguments after the texture are the target x, y, width and height, the source x and y,
    // and the blend flag. At 1:1 each pixel must equal one texel exactly, so even a half-pixel
    // offset that mixes or skips texels fails.
    d->draw_sprite(t.get(), 10, 20, 4, 4, 0, 0, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(px(*d, 10 + x, 20 + y), texel4(c, x, y)) << x << "," << y;
    EXPECT_EQ(px(*d, 9, 20), BLACK);
    EXPECT_EQ(px(*d, 14, 20), BLACK);
    EXPECT_EQ(px(*d, 10, 19), BLACK);
    EXPECT_EQ(px(*d, 10, 24), BLACK);
    // A source rectangle inside the texture.
    d->draw_sprite(t.get(), 50, 50, 2, 2, 1, 2, 0);
    // Source (1, 2) lands on the sprite's first pixel, so the pixel one right and one down shows
    // texel (2, 3).
    EXPECT_EQ(px(*d, 50, 50), texel4(c, 1, 2));
    EXPECT_EQ(px(*d, 51, 51), texel4(c, 2, 3));
}

TEST_F(GLDisplayTest, ScaledModesCoverTheScaledRectangle) {
    struct Case {
        u32 w, h;
        // Both edges are scaled and truncated, with x1 and y1 exclusive; the size is their
        // difference and is not scaled by itself. In 1280 wide, 401 * 1.6 = 641.6 gives 641 and
        // 405 * 1.6 = 648, so the sprite is 7 pixels wide, whereas 4 * 1.6 alone would truncate to
        // 6.
        i32 x0, x1, y0, y1; // expected mode-pixel rectangle of the logical (401, 300)-(405, 303)
    } cases[] = {
        {800, 600, 401, 405, 300, 303}, {1024, 768, 513, 518, 384, 387}, {1280, 1024, 641, 648, 512, 517}};
    for (const Case& k : cases) {
        auto d = make(k.w, k.h);
        auto t = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
        Vector3 white{1, 1, 1};
        // One white texel stretched over the target makes each covered pixel pure white, so the
        // checks below measure coverage alone. This call takes a source width and height and a
        // colour, which draw_sprite does not.
        d->draw_sprite_ex(t.get(), 401, 300, 4, 3, 0, 0, 1, 1, &white, 0);
        SCOPED_TRACE(k.w);
        EXPECT_EQ(px(*d, k.x0, k.y0), WHITE);
        EXPECT_EQ(px(*d, k.x1 - 1, k.y1 - 1), WHITE);
        // One pixel beyond each of the four edges must stay black, which catches a rectangle that
        // was rounded up.
        EXPECT_EQ(px(*d, k.x0 - 1, k.y0), BLACK);
        EXPECT_EQ(px(*d, k.x1, k.y0), BLACK);
        EXPECT_EQ(px(*d, k.x0, k.y0 - 1), BLACK);
        EXPECT_EQ(px(*d, k.x0, k.y1), BLACK);
        // The whole logical screen is the whole mode.
        paint(*d, 0, 0, 1);
        EXPECT_RGB_NEAR(px(*d, 0, 0), (Rgba{0, 0, 255, 255}), 0);
        EXPECT_RGB_NEAR(px(*d, i32(k.w) - 1, i32(k.h) - 1), (Rgba{0, 0, 255, 255}), 0);
    }
}

TEST_F(GLDisplayTest, CheckerScaledTwiceKeepsTexelsInPlace) {
    // 1600x1200 does not exist as a mode; a 400x300 logical screen doubles exactly in 800x600.
    g_screen_width = 400;
    g_screen_height = 300;
    // The logical size is set before the display is made, so logical (10, 10) becomes mode pixel
    // (20, 20) and each texel covers a 2 x 2 block.
    auto d = make();
    std::vector<u8> c = checker4();
    auto t = texture(*d, TEX_FORMAT_RGBA, 4, 4, c);
    // The comparison below has no tolerance, so with this setting neighbouring texels must not be
    // mixed: pixel 25 is (25 - 20) / 2 = texel 2 exactly.
    d->set_mag_filter(true);
    d->draw_sprite(t.get(), 10, 10, 4, 4, 0, 0, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(px(*d, 20 + x, 20 + y), texel4(c, x / 2, y / 2)) << x << "," << y;
}

TEST_F(GLDisplayTest, SpritesClippedOnEachSide) {
    auto d = make();
    std::vector<u8> r = ramp(32, 32);
    auto t = texture(*d, TEX_FORMAT_RGBA, 32, 32, r);
    Rect clip{20, 20, 40, 40};
    struct Case {
        const char* name;
        i32 x, y;
    } cases[] = {
        {"left and top", 10, 10}, {"right and bottom", 30, 30}, {"left", 10, 25}, {"bottom", 25, 30}};
    for (const Case& c : cases) {
        d->set_clip_rect(&clip);
        Rect all{0, 0, 800, 600};
        d->set_clip_rect(&all);
        // Starting each case from black keeps pixels of the previous sprite from passing as
        // correct ones.
        paint(*d, 0, 0, 0);
        d->set_clip_rect(&clip);
        d->draw_sprite(t.get(), c.x, c.y, 32, 32, 0, 0, 0);
        SCOPED_TRACE(c.name);
        // The scan takes in a border of two pixels around the 20 x 20 clip rectangle, so drawing
        // outside it is seen too.
        for (int sy = 18; sy < 42; ++sy)
            for (int sx = 18; sx < 42; ++sx) {
                bool in_clip = sx >= 20 && sx < 40 && sy >= 20 && sy < 40;
                bool in_sprite = sx >= c.x && sx < c.x + 32 && sy >= c.y && sy < c.y + 32;
                // The colour depends on the distance from the sprite's own corner, not from the
                // clip edge: clipping must cut the image, not squeeze or shift it. With the sprite
                // at (10, 10), pixel (20, 20) shows texel (10, 10), which is (80, 80, 100).
                Rgba want = in_clip && in_sprite ? Rgba{(sx - c.x) * 8, (sy - c.y) * 8, 100, 255} : BLACK;
                // ASSERT ends the test at the first wrong pixel, where EXPECT could report up to
                // 24 * 24 = 576 of them for one case.
                ASSERT_EQ(px(*d, sx, sy), want) << sx << "," << sy;
            }
    }
}

TEST_F(GLDisplayTest, ClippedStretchedSpriteShowsTheSameTexels) {
    // A 16-texel-wide image stretched to 32 pixels, cut 8 pixels at the left: the first pixel
    // drawn shows texel 4, where the unclipped sprite had it.
    auto d = make();
    std::vector<u8> r = ramp(16, 16);
    auto t = texture(*d, TEX_FORMAT_RGBA, 16, 16, r);
    d->set_mag_filter(true);
    Rect clip{108, 0, 800, 600};
    d->set_clip_rect(&clip);
    Vector3 white{1, 1, 1};
    d->draw_sprite_ex(t.get(), 100, 100, 32, 32, 0, 0, 16, 16, &white, 0);
    EXPECT_EQ(px(*d, 107, 110), BLACK);
    // Two pixels share a texel, so (108 - 100) / 2 = 4 and red is 4 * 8 = 32. Pixel 109 repeats it
    // and 110 moves on to texel 5, which shows that the source start and the step both survive the
    // cut.
    EXPECT_EQ(px(*d, 108, 110)[0], 4 * 8);
    EXPECT_EQ(px(*d, 109, 110)[0], 4 * 8);
    EXPECT_EQ(px(*d, 110, 110)[0], 5 * 8);
    EXPECT_EQ(px(*d, 131, 110)[0], 15 * 8);
}

TEST_F(GLDisplayTest, TextureFormatsAndTheForceFlag) {
    auto d = make();
    const Rgba GREY{90, 90, 90, 255};
    struct Case {
        const char* name;
        u32 format;
        std::vector<u8> pixels; // one texel black or zero, one coloured
        u32 flags;
        // Results for texel 0 and texel 1. RED as the first means the texel let the background
        // through, BLACK that it was drawn opaque.
        Rgba first, second; // drawn blended over red
    } cases[] = {
        {"RGB forced: black is transparent",
         TEX_FORMAT_RGB,
         {0, 0, 0, 10, 200, 30},
         1,
         RED,
         {10, 200, 30, 255}},
        {"RGB opaque: black stays black",
         TEX_FORMAT_RGB,
         {0, 0, 0, 10, 200, 30},
         0,
         BLACK,
         {10, 200, 30, 255}},
        {"channel forced: zero is transparent", TEX_FORMAT_CHANNEL, {0, 90}, 1, RED, GREY},
        {"channel as luminance: grey, opaque", TEX_FORMAT_CHANNEL, {0, 90}, 0, BLACK, GREY},
        {"RGBA keeps its alpha", TEX_FORMAT_RGBA, {0, 0, 255, 0, 0, 255, 0, 255}, 0, RED, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        paint(*d, 1, 0, 0);
        auto t = texture(*d, c.format, 2, 1, c.pixels, c.flags);
        // Checked before drawing, so a texture without an image is reported as that and not as a
        // wrong colour.
        ASSERT_NE(static_cast<cD3DTexture*>(t.get())->surface(), nullptr) << c.name;
        // Blending is on (last argument 1), otherwise the alpha that the force flag produces would
        // have no visible effect. A forced channel texel of 90 must still come out as plain grey:
        // any red in it would mean its alpha was not full.
        d->draw_sprite(t.get(), 10, 10, 2, 1, 0, 0, 1);
        EXPECT_EQ(px(*d, 10, 10), c.first) << c.name;
        EXPECT_EQ(px(*d, 11, 10), c.second) << c.name;
    }
    // Formats 0 and 2 make no image without force; the texture keeps its size.
    auto p = texture(*d, TEX_FORMAT_PALETTISED, 2, 2, {1, 2, 3, 4}, 0);
    EXPECT_EQ(static_cast<cD3DTexture*>(p.get())->surface(), nullptr);
    EXPECT_EQ(p->get_width(), 2u);
}

TEST_F(GLDisplayTest, MipChainsAndOneLevelTextures) {
    auto d = make();
    // One level: not black when minified.
    Vector3 white{1, 1, 1};
    // GL calls a texture incomplete when its minifying filter needs mip levels it does not have,
    // and sampling it then gives black. Fitting 8 texels into 2 pixels takes the minifying path.
    auto one = texture(*d, TEX_FORMAT_RGBA, 8, 8, std::vector<u8>(8 * 8 * 4, 200));
    d->draw_sprite_ex(one.get(), 0, 0, 2, 2, 0, 0, 8, 8, &white, 0);
    EXPECT_RGB_NEAR(px(*d, 0, 0), (Rgba{200, 200, 200, 255}), 1);
    // A chain whose levels differ: drawn at a quarter size the smaller level shows.
    std::vector<u8> l0(8 * 8 * 4, 0);
    // Sets just the alpha bytes, which makes level 0 opaque black.
    for (size_t i = 3; i < l0.size(); i += 4) l0[i] = 255;
    std::vector<u8> chain = l0;
    std::vector<u8> l2(2 * 2 * 4, 0);
    std::vector<u8> l1(4 * 4 * 4, 128);
    // Levels must follow each other from largest to smallest: 8 x 8, 4 x 4, 2 x 2, or 256 + 64 +
    // 16 = 336 bytes.
    chain.insert(chain.end(), l1.begin(), l1.end());
    for (size_t i = 0; i < l2.size(); i += 4) l2[i] = 255, l2[i + 3] = 255;
    chain.insert(chain.end(), l2.begin(), l2.end());
    auto mip = texture(*d, TEX_FORMAT_RGBA, 8, 8, chain, 1, 3);
    d->draw_sprite_ex(mip.get(), 100, 100, 2, 2, 0, 0, 8, 8, &white, 0);
    // Shrinking 8 texels to 2 pixels is a factor of 4, which selects level 2, the red one. Level 0
    // has red 0 and level 1 has 128, so neither can exceed 200 without it.
    EXPECT_GT(px(*d, 100, 100)[0], 200);
}

TEST_F(GLDisplayTest, TextureFilesEntriesAndRefusals) {
    auto d = make();
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_tex_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    cTexWriter one;
    one.add_entry(TEX_FORMAT_RGBA, 1, 1, 1, {1, 2, 3, 255});
    std::string path = (dir / "one.tex").string();
    ASSERT_TRUE(one.save(path));
    cTexWriter v2;
    v2.set_version(2);
    // The same entry as in the first file, so the version number alone can be the cause of the
    // refusal.
    v2.add_entry(TEX_FORMAT_RGBA, 1, 1, 1, {1, 2, 3, 255});
    std::string v2_path = (dir / "v2.tex").string();
    ASSERT_TRUE(v2.save(v2_path));

    // The caller owns the returned texture. The file holds one entry, so index 1 is the first one
    // past the end.
    std::unique_ptr<cTexture> t(d->load_texture(path.c_str(), 1, 1));
    ASSERT_NE(t, nullptr) << "an entry past the count selects entry 0";
    d->draw_sprite(t.get(), 5, 5, 1, 1, 0, 0, 0);
    EXPECT_EQ(px(*d, 5, 5), (Rgba{1, 2, 3, 255}));
    EXPECT_STREQ(static_cast<cD3DTexture*>(t.get())->name(), path.c_str());
    // An unsupported version, a missing file, an empty name and a null name all give null, without
    // a crash or a placeholder texture.
    EXPECT_EQ(d->load_texture(v2_path.c_str(), 0, 1), nullptr);
    EXPECT_EQ(d->load_texture((dir / "missing.tex").string().c_str(), 0, 1), nullptr);
    EXPECT_EQ(d->load_texture("", 0, 1), nullptr);
    EXPECT_EQ(d->load_texture(nullptr, 0, 1), nullptr);
    std::filesystem::remove_all(dir);
}

// A texture from a file holds only its size until first drawn; pixels that can no longer be read
// then draw nothing, neither black nor the texture drawn before.
TEST_F(GLDisplayTest, FileTexturePixelsGoToGLWhenFirstDrawn) {
    auto d = make();
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_lazy_tex_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    cTexWriter green, blue;
    green.add_entry(TEX_FORMAT_RGBA, 2, 1, 1, {0, 200, 0, 255, 0, 200, 0, 255});
    blue.add_entry(TEX_FORMAT_RGB, 3, 2, 1, std::vector<u8>(3 * 2 * 3, 90));
    const std::string green_path = (dir / "green.tex").string(), blue_path = (dir / "blue.tex").string();
    ASSERT_TRUE(green.save(green_path));
    ASSERT_TRUE(blue.save(blue_path));

    // The counter may already include textures that are alive at this point, so the checks compare
    // against this value instead of zero.
    const i32 before = cGLTexture::live_count();
    std::unique_ptr<cTexture> g(d->load_texture(green_path.c_str(), 0, 0));
    std::unique_ptr<cTexture> gone(d->load_texture(blue_path.c_str(), 0, 0));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->get_width(), 3u);
    EXPECT_EQ(gone->get_height(), 2u);
    EXPECT_EQ(cGLTexture::live_count(), before) << "no GL texture before the first draw";
    d->draw_sprite(g.get(), 10, 10, 2, 1, 0, 0, 0);
    EXPECT_EQ(px(*d, 11, 10), (Rgba{0, 200, 0, 255}));
    // Exactly one more: drawing one texture must not load the other that is still waiting.
    EXPECT_EQ(cGLTexture::live_count(), before + 1);

    // The file changed under the texture: another size, then no file at all.
    cTexWriter other;
    other.add_entry(TEX_FORMAT_RGB, 1, 1, 1, {90, 90, 90});
    // The texture still remembers 3 x 2 while the file now holds 1 x 1, so the load at the first
    // draw has to notice the mismatch and fail.
    ASSERT_TRUE(other.save(blue_path));
    // Red differs from black and from the green texture drawn last, so either of them appearing in
    // place of the failed texture would show.
    paint(*d, 1, 0, 0);
    d->draw_sprite(gone.get(), 20, 20, 3, 2, 0, 0, 0);
    EXPECT_EQ(px(*d, 21, 21), RED);
    EXPECT_EQ(static_cast<cD3DTexture*>(gone.get())->surface(), nullptr);
    EXPECT_TRUE(static_cast<cD3DTexture*>(gone.get())->failed());
    // Loaded while the file is still there, because its size has to be read now; the file is
    // removed before the first draw asks for the pixels.
    std::unique_ptr<cTexture> missing(d->load_texture(blue_path.c_str(), 0, 0));
    std::filesystem::remove(blue_path);
    ASSERT_NE(missing, nullptr);
    d->draw_sprite(missing.get(), 30, 30, 1, 1, 0, 0, 0);
    EXPECT_EQ(px(*d, 30, 30), RED);
    std::filesystem::remove_all(dir);
}

TEST_F(GLDisplayTest, BlendingIsInheritedByFlagZeroDraws) {
    auto d = make();
    auto half = texture(*d, TEX_FORMAT_RGBA, 1, 1, {0, 0, 255, 128});
    // After a blended sprite a flag-0 sprite is opaque again.
    paint(*d, 1, 0, 0);
    d->draw_sprite(half.get(), 0, 0, 1, 1, 0, 0, 1);
    d->draw_sprite(half.get(), 1, 0, 1, 1, 0, 0, 0);
    // Alpha 128 leaves 127/255 of the red and adds 128/255 of the blue. The tolerance of 1 allows
    // for rounding.
    EXPECT_RGB_NEAR(px(*d, 0, 0), (Rgba{127, 0, 128, 255}), 1);
    EXPECT_EQ(px(*d, 1, 0), (Rgba{0, 0, 255, 255}));
    // Blending left on by earlier drawing (a blending material) carries into flag-0 sprites
    // and filled rectangles, and into lines.
    d->device()->rs.alpha_blend = true;
    d->device()->rs.src_blend = DBLEND_SRCALPHA;
    d->device()->rs.dest_blend = DBLEND_INVSRCALPHA;
    d->draw_sprite(half.get(), 2, 0, 1, 1, 0, 0, 0);
    EXPECT_RGB_NEAR(px(*d, 2, 0), (Rgba{127, 0, 128, 255}), 1);
    EXPECT_TRUE(d->device()->rs.alpha_blend) << "a flag-0 sprite leaves the blending on";
    d->draw_sprite(half.get(), 3, 0, 1, 1, 0, 0, 1);
    // Blending was on before this draw, so a flag-1 sprite ends with it off and does not restore
    // what it found. Code that relies on inherited blending has to set it again after such a
    // sprite.
    EXPECT_FALSE(d->device()->rs.alpha_blend) << "a blended sprite switches it off after itself";
}

TEST_F(GLDisplayTest, ClearLeavesTheDeviceViewportOnTheClipRectangle) {
    auto d = make();
    Rect clip{10, 10, 50, 50};
    d->set_clip_rect(&clip);
    d->clear();
    // Asks for the whole screen but reaches only the clip rectangle, because the clear moved the
    // device viewport there. Setting the viewport further down is what opens the full screen
    // again.
    paint(*d, 1, 0, 0);
    EXPECT_EQ(px(*d, 10, 10), RED);
    EXPECT_EQ(px(*d, 49, 49), RED);
    EXPECT_EQ(px(*d, 50, 50), BLACK);
    EXPECT_EQ(px(*d, 9, 30), BLACK);
    Rect all{0, 0, 800, 600};
    d->set_viewport(&all);
    paint(*d, 1, 0, 0);
    EXPECT_EQ(px(*d, 9, 30), RED);
    EXPECT_EQ(px(*d, 799, 599), RED);
}

TEST_F(GLDisplayTest, LinesAndRectangles) {
    auto d = make(1024, 768);
    Point a{0, 0}, b{799, 0};
    Vector3 green{0, 1, 0};
    d->draw_line(&a, &b, &green);
    // 799 x 1024 / 800 = 1022.72: the line reaches pixel 1021 or 1022, not the edge.
    EXPECT_EQ(px(*d, 0, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(px(*d, 1021, 0), (Rgba{0, 255, 0, 255}));
    // The end point is scaled as a position, so the line stops short of the last column although
    // 799 is the last logical one.
    EXPECT_EQ(px(*d, 1023, 0), BLACK);
    // Scaling moves the end points but does not thicken the line, which stays one pixel high.
    EXPECT_EQ(px(*d, 500, 1), BLACK);
    Point c{10, 10}, e{10, 20};
    d->draw_line(&c, &e, &green);
    EXPECT_EQ(px(*d, 13, 15), (Rgba{0, 255, 0, 255})); // 10 x 1.28 = 12.8, nearest pixel 13
    EXPECT_EQ(px(*d, 12, 15), BLACK);
    // Rectangles scale by the integer rule and are not clipped to the clip rectangle.
    Rect clip{0, 0, 10, 10};
    d->set_clip_rect(&clip);
    Rect r{100, 100, 200, 150};
    Vector3 blue{0, 0, 1};
    d->fill_rect(&r, &blue);
    // (100, 100)-(200, 150) times 1.28 is (128, 128)-(256, 192), right and bottom exclusive. All
    // of it lies outside the small clip rectangle, so clipping would leave these pixels black.
    EXPECT_EQ(px(*d, 128, 128), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(px(*d, 255, 191), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(px(*d, 256, 191), BLACK);
    EXPECT_EQ(px(*d, 255, 192), BLACK);
    EXPECT_EQ(px(*d, 127, 128), BLACK);
}

TEST_F(GLDisplayTest, ViewportAndClipRectangleInModePixels) {
    auto d = make(1024, 768);
    Rect r;
    Rect half{0, 0, 400, 300};
    d->set_clip_rect(&half);
    EXPECT_EQ(*d->get_clip_rect(&r), (Rect{0, 0, 512, 384}));
    // With scaling off a rectangle is taken as mode pixels and comes back unchanged. It is
    // switched on again below because the viewport cases expect scaled results.
    d->scale_to_mode = 0;
    Rect raw{1, 2, 3, 4};
    d->set_clip_rect(&raw);
    EXPECT_EQ(*d->get_clip_rect(&r), raw);
    d->scale_to_mode = 1;
    // Negative edges become 0 and edges past the screen stop at the mode size. An empty or
    // inverted rectangle becomes one pixel at its left and top. The last case starts beyond the
    // screen: left 900 * 1.28 = 1152 is kept, the right edge falls short of it, and the result is
    // 1152 to 1153.
    struct Case {
        Rect in, out;
    } cases[] = {
        {{0, 0, 800, 600}, {0, 0, 1024, 768}},        {{-50, -10, 900, 700}, {0, 0, 1024, 768}},
        {{400, 300, 400, 300}, {512, 384, 513, 385}}, {{400, 300, 100, 100}, {512, 384, 513, 385}},
        {{900, 0, 1000, 10}, {1152, 0, 1153, 12}},
    };
    for (const Case& c : cases) {
        d->set_viewport(&c.in);
        EXPECT_EQ(*d->get_viewport(&r), c.out) << c.in.left << "," << c.in.top;
        // The stored rectangle and the device's own viewport have to agree, since the device holds
        // a position and a width rather than two edges.
        EXPECT_EQ(d->device()->viewport.x, c.out.left);
        EXPECT_EQ(d->device()->viewport.width, c.out.right - c.out.left);
    }
    EXPECT_EQ(d->get_width(), 1024);
    EXPECT_EQ(d->get_height(), 768);
    EXPECT_EQ(d->get_pixel_format(), PIXEL_FORMAT_32);
    // Starts at 0 so that the 1 below proves the call wrote it.
    u32 passes = 0;
    EXPECT_EQ(d->validate_device(&passes), 0);
    EXPECT_EQ(passes, 1u);
}

TEST_F(GLDisplayTest, SuspendedDisplayDrawsNothingButKeepsTheClipRectangle) {
    auto d = make();
    auto t = texture(*d, TEX_FORMAT_RGBA, 1, 1, {255, 255, 255, 255});
    // Just the calls up to the reset below run suspended; the getters and the read-back come after
    // it.
    g_app_suspended = true;
    paint(*d, 1, 0, 0);
    d->draw_sprite(t.get(), 0, 0, 10, 10, 0, 0, 0);
    Rect v{5, 5, 6, 6};
    d->set_viewport(&v);
    d->set_clip_rect(&v);
    g_app_suspended = false;
    Rect r;
    EXPECT_EQ(*d->get_clip_rect(&r), v);
    // The same rectangle went to both setters: the clip rectangle was taken, while the viewport
    // still ends at 800.
    EXPECT_EQ(d->get_viewport(&r)->right, 800);
    // This pixel lies under both the red paint and the white sprite, so black rules out either
    // having been drawn.
    EXPECT_EQ(px(*d, 1, 1), BLACK);
}

TEST_F(GLDisplayTest, DepthTestFollowsTheStretches) {
    auto d = make();
    EXPECT_FALSE(d->device()->rs.z_enable) << "2D after set-up";
    d->begin_3d();
    EXPECT_TRUE(d->device()->rs.z_enable);
    // Deliberately different from the 2D value, so the last check passes only if begin_2d sets
    // culling itself.
    d->device()->rs.cull_mode = CULL_CW;
    d->begin_2d();
    EXPECT_FALSE(d->device()->rs.z_enable);
    EXPECT_EQ(d->device()->rs.cull_mode, CULL_CCW);
}

TEST_F(GLDisplayTest, ConsecutiveSpritesMergeWithoutChangingTheResult) {
    auto d = make();
    std::vector<u8> c = checker4();
    auto t = texture(*d, TEX_FORMAT_RGBA, 4, 4, c);
    auto half = texture(*d, TEX_FORMAT_RGBA, 1, 1, {0, 0, 255, 128});
    u64 before = d->device()->batch_count();
    for (int i = 0; i < 50; ++i) d->draw_sprite(t.get(), i * 5, 0, 4, 4, 0, 0, 0);
    // Overlapping blended sprites in order: each sees the one before.
    for (int i = 0; i < 3; ++i) d->draw_sprite(half.get(), 300, 300, 1, 1, 0, 0, 1);
    // The last of the 50 sprites starts at 49 * 5 = 245, so its position and its texels must
    // survive the merging.
    EXPECT_EQ(px(*d, 245, 3), texel4(c, 0, 3));
    // Two batches are the expected minimum, one per texture and blend state; the limit of 3 leaves
    // room for one more but not for a batch per sprite.
    EXPECT_LE(d->device()->batch_count() - before, 3u);
    // Over black the blue grows to 128, then about 192, then about 223. Merging that lost the
    // overlap would stop at 128; the tolerance of 2 covers rounding at each step.
    EXPECT_RGB_NEAR(px(*d, 300, 300), (Rgba{0, 0, 223, 255}), 2);
}

TEST_F(GLDisplayTest, UploadRefillsOnlyFromAnEntryOfTheTexturesSize) {
    auto d = make();
    auto t = texture(*d, TEX_FORMAT_RGBA, 2, 1, {255, 0, 0, 255, 255, 0, 0, 255});
    std::vector<u8> blue = {0, 0, 255, 255, 0, 0, 255, 255};
    TexEntry e;
    e.format = TEX_FORMAT_RGBA;
    e.width = 2;
    e.height = 1;
    e.mip_levels = 1;
    // The entry holds a bare pointer into the vector, so the vector must stay alive and keep its
    // storage while the entry is in use.
    e.pixels = blue.data();
    e.data_size = u32(blue.size());
    ASSERT_TRUE(t->upload(&e));
    d->draw_sprite(t.get(), 0, 0, 2, 1, 0, 0, 0);
    EXPECT_EQ(px(*d, 1, 0), (Rgba{0, 0, 255, 255}));
    // A larger entry, or one whose data is short, is refused rather than read past its end.
    std::vector<u8> big(4 * 4 * 4, 9);
    // The data is complete for 4 x 4, so the size differing from the texture's 2 x 1 is the sole
    // reason to refuse it.
    TexEntry wrong = e;
    wrong.width = 4;
    wrong.height = 4;
    wrong.pixels = big.data();
    wrong.data_size = u32(big.size());
    EXPECT_FALSE(t->upload(&wrong));
    TexEntry short_data = e;
    // A 2 x 1 RGBA image needs 8 bytes.
    short_data.data_size = 4;
    EXPECT_FALSE(t->upload(&short_data));
    EXPECT_FALSE(t->upload(nullptr));
}

TEST_F(GLDisplayTest, TexturesMayOutliveTheDisplay) {
    auto d = make();
    auto t = texture(*d, TEX_FORMAT_RGBA, 1, 1, {1, 2, 3, 4});
    // The display goes first on purpose: destroying the texture afterwards must not reach into it.
    // There is nothing to compare, so the test passes by finishing without a crash.
    d.reset();
    t.reset();
}

// The back buffer after a present holds the presented frame, whatever comes first in the next
// frame: a partial clear, a draw or a read; a present with nothing drawn shows the same frame.
TEST_F(GLDisplayTest, TheBackBufferKeepsThePresentedFrameAcrossPresents) {
    auto d = make();
    const Rect all{0, 0, 800, 600};
    const Rect part{100, 100, 200, 150};
    const Rgba GREEN{0, 255, 0, 255};
    const struct {
        const char* first; // what the frame after the present does first
        // (50, 50) is outside the part drawn or cleared and shows whether the old frame survived;
        // (150, 120) is inside it and shows the new action.
        Rgba left, inside; // then at (50, 50) and (150, 120) of the back buffer
    } cases[] = {
        {"draw", RED, GREEN},         {"partial clear", RED, BLACK}, {"read", RED, RED},
        {"full clear", BLACK, BLACK}, {"present again", RED, RED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The case before may have left the device viewport on the smaller part, and the red paint
        // would then miss (50, 50).
        d->set_viewport(&all);
        d->set_clip_rect(&all);
        d->clear();
        paint(*d, 1, 0, 0);
        d->present();
        // Several presents without a draw in between each show the frame drawn last.
        d->present();
        EXPECT_EQ(px(*d, 50, 50, true), RED);
        // Made a std::string so that == compares the text; on two character pointers it would
        // compare addresses.
        const std::string first = c.first;
        if (first == "draw") {
            const Vector3 green{0, 1, 0};
            d->fill_rect(&part, &green);
        } else if (first == "partial clear") {
            d->set_clip_rect(&part);
            d->clear();
            // The clip rectangle goes back to the whole screen, but the device viewport stays on
            // the part until the next case resets it.
            d->set_clip_rect(&all);
        } else if (first == "full clear") {
            d->clear();
        } else if (first == "present again") {
            d->present();
        }
        // For the case named read no branch above runs, so this read-back is itself the first
        // thing done after the present.
        EXPECT_EQ(px(*d, 50, 50), c.left);
        EXPECT_EQ(px(*d, 150, 120), c.inside);
        d->present();
        // Presenting must carry both areas along, the kept one as well as the changed one.
        EXPECT_EQ(px(*d, 50, 50, true), c.left);
        EXPECT_EQ(px(*d, 150, 120, true), c.inside);
    }
}
