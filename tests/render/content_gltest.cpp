// The display's test textures as the build made them: loose files and archive entries, looked
// up the way the game asks for them.
#include "gl_fixture.h"

namespace {
class ContentTest : public GLDataDirTest {};
} // namespace

TEST_F(ContentTest, TexturesFromFilesAndArchives) {
    auto d = make();
    struct Case {
        const char* path;
        u32 width, height;
        i32 sample_x, sample_y; // a texel drawn 1:1 at (0, 0)
        Rgba expected;
    } cases[] = {
        {"tex\\test_pattern.tex", 128, 128, 10, 40, {0x00, 0xcc, 0x66, 255}},
        {"TEX/Test_Pattern.TEX", 128, 128, 100, 100, {0xf5, 0xb8, 0x41, 255}},
        {"tex\\checker4.tex", 4, 4, 1, 0, {0x3a, 0x3f, 0x47, 255}},
        {"tex\\swatches.tex", 64, 16, 20, 8, {0xf2, 0x6b, 0x5b, 255}},
        {"tex\\test\\gradient.tex", 32, 32, 5, 0, {0x7e, 0xc8, 0xe3, 255}},
        {"tex\\test\\grid.tex", 64, 64, 20, 0, {0xa8, 0x9f, 0x91, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::unique_ptr<cTexture> t(d->load_texture(c.path, 0, 1));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->get_width(), c.width);
        EXPECT_EQ(t->get_height(), c.height);
        paint(*d, 0, 0, 0);
        d->draw_sprite(t.get(), 0, 0, i32(c.width), i32(c.height), 0, 0, 1);
        EXPECT_RGB_NEAR(px(*d, c.sample_x, c.sample_y), c.expected, 2);
    }
}
