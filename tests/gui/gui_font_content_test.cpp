// The GUI font as the font tool made it for the data folder: it reads, and its metrics suit the
// 800x600 logical screen the dialogs are laid out for.
#include "gui_fixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {
using GuiFontContent = GuiTest;
} // namespace

TEST_F(GuiFontContent, FontFntReadsWithItsLineAndEveryPrintableGlyph) {
    const char* data = std::getenv("QV_DATA_DIR");
    ASSERT_NE(data, nullptr);
    std::ifstream f(std::string(data) + "/font.fnt", std::ios::binary);
    std::vector<u8> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    FntImage img;
    std::string why;
    ASSERT_TRUE(parse_fnt(bytes.data(), bytes.size(), &img, &why)) << why;
    EXPECT_EQ(img.first, 32);
    EXPECT_EQ(img.last, 255);
    EXPECT_EQ(img.line_height, 16);
    EXPECT_GE(img.char_width, 6);
    EXPECT_LE(img.char_width, 9);
    EXPECT_EQ(img.bitmap.size(), static_cast<size_t>(img.width) * img.height);
    for (int c = 33; c <= 126; ++c) {
        const Glyph& g = img.glyphs[static_cast<size_t>(c - 32)];
        SCOPED_TRACE(static_cast<char>(c));
        EXPECT_GT(g.w, 0);
        EXPECT_GT(g.h, 0);
        EXPECT_LE(g.top + g.h, img.line_height);
        EXPECT_LE(g.x + g.w, img.width);
        EXPECT_LE(g.y + g.top + g.h, img.height);
        // some ink inside the glyph's rectangle
        int ink = 0;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                ink += img.bitmap[static_cast<size_t>(g.y + g.top + y) * img.width + g.x + x];
        EXPECT_GT(ink, 0);
    }
    EXPECT_GT(img.glyphs[0].advance(), 0); // the space advances
    cFont font(bytes.data(), bytes.size(), true);
    i32 w = font.text_width("Build a shop", -1);
    EXPECT_GT(w, 60);
    EXPECT_LT(w, 100);
}
