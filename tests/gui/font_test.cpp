// The .fnt reader, the metrics in each display mode, and text drawing with its markup.
#include "gui_fixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {
// The test font: glyph 6 wide, 10 high, left 1, right 1 (advance 8), top 1; line height 12.
class Font : public GuiTest {
  protected:
    explicit Font(i32 w = 800, i32 h = 600) : GuiTest(w, h) {}
    std::vector<u8> bytes = make_test_font();
};
class FontIn1600 : public Font {
  protected:
    FontIn1600() : Font(1600, 1200) {}
};

const Vector3 kWhite(1, 1, 1), kDark(0.2f, 0.2f, 0.2f), kAmber(0.96f, 0.72f, 0.25f), kPale(1, 1, 0.8f);

std::string esc(const char* code) {
    return std::string(1, TEXT_ESC) + code;
}
} // namespace

TEST_F(Font, ReaderKeepsTheHeaderGlyphsAndBothTextures) {
    cFont font(bytes.data(), bytes.size(), true);
    ASSERT_FALSE(font.empty());
    EXPECT_EQ(font.first, 32);
    EXPECT_EQ(font.last, 126);
    EXPECT_EQ(font.glyphs.size(), 95u);
    const Glyph* a = nullptr;
    EXPECT_EQ(font.get_glyph('A', &a), font.normal);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, ('A' - 32) * 7);
    EXPECT_EQ(a->advance(), 8);
    auto* normal = static_cast<cRecordingTexture*>(font.normal);
    ASSERT_TRUE(normal);
    // White texels with the coverage as alpha, so that any colour blends over any background.
    EXPECT_EQ(normal->format, TEX_FORMAT_RGBA);
    ASSERT_EQ(normal->pixels.size() % 4, 0u);
    bool soft_edge = false;
    for (size_t i = 0; i < normal->pixels.size(); i += 4) {
        EXPECT_EQ(normal->pixels[i], 255);
        EXPECT_EQ(normal->pixels[i + 2], 255);
        soft_edge = soft_edge || (normal->pixels[i + 3] > 0 && normal->pixels[i + 3] < 255);
    }
    EXPECT_TRUE(soft_edge);
}

TEST_F(Font, BadFilesLeaveAnEmptyFontAndShortBitmapsAreZeroFilled) {
    std::vector<u8> wrong = bytes;
    wrong[0] = 'X';
    std::vector<u8> reversed = bytes;
    std::swap(reversed[4], reversed[5]);
    std::vector<u8> cut_table(bytes.begin(), bytes.begin() + 100);
    for (const auto* b : {&wrong, &reversed, &cut_table}) {
        cFont font(b->data(), b->size(), true);
        EXPECT_TRUE(font.empty());
        EXPECT_EQ(font.normal, nullptr);
        EXPECT_EQ(font.line_height(), 0);
        EXPECT_EQ(font.draw_text(0, 0, "Text", -1, &kWhite, &g_no_colour, &kAmber, 0), 0);
    }
    std::vector<u8> cut_bitmap(bytes.begin(), bytes.end() - 50);
    FntImage img;
    ASSERT_TRUE(parse_fnt(cut_bitmap.data(), cut_bitmap.size(), &img, nullptr));
    ASSERT_EQ(img.bitmap.size(), static_cast<size_t>(img.width) * img.height);
    for (size_t i = img.bitmap.size() - 50; i < img.bitmap.size(); ++i) EXPECT_EQ(img.bitmap[i], 0);
    cFont missing((dir.path / "nothing.fnt").c_str(), true);
    EXPECT_TRUE(missing.empty());
}

// Widths are what the text takes drawn: a scaled font's glyphs grow by whole factors only, so
// between 800 x 600 and 1600 x 1200 they take fewer logical units, as a pixel font's do.
TEST_F(Font, MetricsInEachModeForScaledAndPixelFonts) {
    struct Case {
        i32 mode_w, mode_h;
        bool scaled;
        i32 char_width, line_height, advance, abc;
    } cases[] = {
        {800, 600, true, 8, 12, 8, 24},   {1024, 768, true, 7, 12, 7, 19},  {1280, 1024, true, 5, 12, 5, 15},
        {1600, 1200, true, 8, 12, 8, 24}, {800, 600, false, 8, 12, 8, 24},  {1024, 768, false, 7, 10, 7, 19},
        {1280, 1024, false, 5, 8, 5, 15}, {1600, 1200, false, 4, 6, 4, 12},
    };
    for (const Case& c : cases) {
        display->mode_width = c.mode_w;
        display->mode_height = c.mode_h;
        cFont font(bytes.data(), bytes.size(), c.scaled);
        SCOPED_TRACE(testing::Message() << c.mode_w << "x" << c.mode_h << (c.scaled ? " scaled" : " pixel"));
        EXPECT_EQ(font.char_width(), c.char_width);
        EXPECT_EQ(font.line_height(), c.line_height);
        EXPECT_EQ(font.char_advance('A'), c.advance);
        EXPECT_EQ(font.text_width("ABC", -1), 24); // the font's own units
        EXPECT_EQ(font.scaled_text_width("ABC", -1), c.abc);
    }
}

// A caret or a centred caption is placed by the measured width: in every mode of the game the
// measured width of a text is the width draw_text answers, and the logical point it names lies
// at the end of the glyphs drawn, less than one logical unit's mode pixels past it.
TEST_F(Font, MeasuredWidthsAreTheDrawnExtentInEveryMode) {
    const char* data = std::getenv("QV_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const std::string gui_font = std::string(data) + "/font.fnt";
    const char* texts[] = {"AB", "Name: Wide Mall 42", "iiiii WWWWW", "~Save the game"};
    for (const auto& [mode_w, mode_h] : {std::pair{800, 600}, {1024, 768}, {1280, 1024}})
        for (const bool real : {false, true}) {
            display->mode_width = mode_w;
            display->mode_height = mode_h;
            cFont font = real ? cFont(gui_font.c_str(), true) : cFont(bytes.data(), bytes.size(), true);
            ASSERT_FALSE(font.empty());
            const i32 factor = std::max(1, mode_w / 800);
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message()
                             << mode_w << "x" << mode_h << (real ? " font.fnt " : " ") << text);
                display->reset_log();
                const i32 x = 100;
                const i32 answer = font.draw_text(x, 50, text, -1, &kWhite, &g_no_colour, &kAmber, 0);
                ASSERT_FALSE(display->sprites.empty());
                // The glyphs' run in mode pixels: from the pen's start to the end of the last advance.
                const i32 start = x * mode_w / 800;
                const char last = text[std::strlen(text) - 1];
                const Glyph* g = font.glyph(static_cast<u8>(last));
                const i32 end = display->sprites.back().x - g->left * factor + g->advance() * factor;
                const i32 measured = font.scaled_text_width(text, -1);
                EXPECT_EQ(measured, answer);
                EXPECT_EQ(measured, (static_cast<i64>(end - start) * 800 + mode_w - 1) / mode_w);
                const i32 named = (x + measured) * mode_w / 800;
                EXPECT_GE(named, end);
                EXPECT_LT(named - end, (mode_w + 799) / 800);
            }
        }
}

TEST_F(Font, GlyphsAreDrawnInModePixelsScaledByWholeFactors) {
    struct Case {
        i32 mode_w, mode_h;
        bool scaled;
        i32 x0, y0; // where the first glyph lands for text at (100, 50)
        i32 gw, gh; // glyph size drawn
        i32 step;   // advance in mode pixels
        i32 answer; // width answered, logical units
    } cases[] = {
        {800, 600, true, 101, 51, 6, 10, 8, 16},
        // Factor 1: positions scale, glyphs don't; the 12-row line sits in the middle of the mode
        // rows its 12 logical ones cover: 768 * 62 / 600 - 64 = 15 rows, so 64 + 1 + top 1.
        {1024, 768, true, 129, 66, 6, 10, 8, 13},
        {1280, 1024, true, 161, 90, 6, 10, 8, 10}, // 105 - 85 = 20 rows: 85 + 4 + 1
        {1600, 1200, true, 202, 102, 12, 20, 16, 16},
        {1600, 1200, false, 201, 101, 6, 10, 8, 8},
    };
    for (const Case& c : cases) {
        display->mode_width = c.mode_w;
        display->mode_height = c.mode_h;
        cFont font(bytes.data(), bytes.size(), c.scaled);
        display->reset_log();
        i32 answer = font.draw_text(100, 50, "AB", -1, &kWhite, &g_no_colour, &kAmber, 0);
        SCOPED_TRACE(testing::Message() << c.mode_w << "x" << c.mode_h);
        ASSERT_EQ(display->sprites.size(), 2u);
        const auto& s = display->sprites[0];
        EXPECT_EQ(s.x, c.x0);
        EXPECT_EQ(s.y, c.y0);
        EXPECT_EQ(s.w, c.gw);
        EXPECT_EQ(s.h, c.gh);
        EXPECT_EQ(s.scaled, 0); // drawn with scale_to_mode cleared
        EXPECT_EQ(s.sx, ('A' - 32) * 7);
        EXPECT_EQ(s.sy, 1); // from the cell's top row plus top
        EXPECT_EQ(s.sw, 6); // source in unscaled pixels
        EXPECT_EQ(s.sh, 10);
        EXPECT_EQ(s.flags, 1u);
        EXPECT_EQ(display->sprites[1].x - s.x, c.step);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(display->scale_to_mode, 1); // put back
    }
}

TEST_F(Font, HotkeyMarksMeasureAndDrawAsTheirLetters) {
    cFont font(bytes.data(), bytes.size(), true);
    EXPECT_EQ(font.text_width("~Save", -1), font.text_width("Save", -1));
    EXPECT_EQ(font.text_width("50~~", -1), 3 * 8); // as 5, 0 and one ~
    display->reset_log();
    font.draw_text(0, 0, "~Save", -1, &kWhite, &g_no_colour, &kAmber, 0);
    ASSERT_EQ(display->sprites.size(), 4u);
    EXPECT_EQ(display->sprites[0].sx, ('S' - 32) * 7);
    EXPECT_FLOAT_EQ(display->sprites[0].colour[2], kAmber.z);
    EXPECT_FLOAT_EQ(display->sprites[1].colour[2], 1.0f);
    display->reset_log();
    font.draw_text(0, 0, "50~~", -1, &kWhite, &g_no_colour, &kAmber, 0);
    ASSERT_EQ(display->sprites.size(), 3u);
    EXPECT_EQ(display->sprites[2].sx, ('~' - 32) * 7);
    EXPECT_FLOAT_EQ(display->sprites[2].colour[2], 1.0f);
    // a trailing '~' ends the text: nothing past it is drawn
    display->reset_log();
    std::string text = "ab~";
    text.push_back('\0');
    text += "XYZ";
    font.draw_text(0, 0, text.data(), static_cast<i32>(text.size()), &kWhite, &g_no_colour, &kAmber, 0);
    EXPECT_EQ(display->sprites.size(), 2u);
    display->reset_log();
    font.draw_text(0, 0, "ab~c", 3, &kWhite, &g_no_colour, &kAmber, 0); // the mark is the last of length
    EXPECT_EQ(display->sprites.size(), 2u);
}

TEST_F(Font, ColourEscapesLastUntilResetAcrossCalls) {
    cFont font(bytes.data(), bytes.size(), true);
    std::string red_number = esc("[31m") + "12" + esc("[0m") + "x";
    EXPECT_EQ(font.text_width(red_number.c_str(), -1), font.text_width("12x", -1));
    display->reset_log();
    font.draw_text(0, 0, red_number.c_str(), -1, &kWhite, &g_no_colour, &kAmber, 0);
    ASSERT_EQ(display->sprites.size(), 3u);
    EXPECT_EQ(display->sprites[0].colour, (Rgb{1, 0, 0}));
    EXPECT_EQ(display->sprites[1].colour, (Rgb{1, 0, 0}));
    EXPECT_EQ(display->sprites[2].colour, (Rgb{1, 1, 1}));
    EXPECT_EQ(g_text_escape.active, 0);

    // a reset closing the text still resets
    std::string closed = esc("[34m") + "7" + esc("[0m");
    font.draw_text(0, 0, closed.c_str(), -1, &kWhite, &g_no_colour, &kAmber, 0);
    EXPECT_EQ(g_text_escape.active, 0);

    std::string open_green = "a" + esc("[32M") + "b"; // case ignored
    display->reset_log();
    font.draw_text(0, 0, open_green.c_str(), -1, &kWhite, &g_no_colour, &kAmber, 0);
    font.draw_text(0, 20, "cd", -1, &kWhite, &g_no_colour, &kAmber, 0); // the next call starts green
    ASSERT_EQ(display->sprites.size(), 4u);
    EXPECT_EQ(display->sprites[0].colour, (Rgb{1, 1, 1}));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(display->sprites[static_cast<size_t>(i)].colour, (Rgb{0, 1, 0}));
    // every table colour, then an unknown escape resets
    struct Case {
        const char* code;
        Rgb colour;
    } cases[] = {{"[33m", {1, 1, 0}}, {"[34m", {0, 0, 1}}, {"[35m", {1, 0, 1}},
                 {"[36m", {0, 1, 1}}, {"[37m", {1, 1, 1}}, {"[39m", {0.2f, 0.2f, 0.2f}}};
    for (const Case& c : cases) {
        display->reset_log();
        std::string t = esc(c.code) + "Z";
        font.draw_text(0, 0, t.c_str(), -1, &kDark, &g_no_colour, &kAmber, 0);
        ASSERT_EQ(display->sprites.size(), 1u) << c.code;
        if (std::string(c.code) == "[39m") {
            EXPECT_EQ(g_text_escape.active, 0);
            EXPECT_EQ(display->sprites[0].texture, font.normal); // the text's own dark colour again
            EXPECT_EQ(display->sprites[0].colour, (Rgb{0.2f, 0.2f, 0.2f}));
        } else {
            EXPECT_EQ(display->sprites[0].colour, c.colour) << c.code;
        }
    }
    // an escape cut short by the end of the text draws nothing more
    display->reset_log();
    std::string cut = "ab" + std::string(1, TEXT_ESC) + "[3";
    font.draw_text(0, 0, cut.c_str(), -1, &kWhite, &g_no_colour, &kAmber, 0);
    EXPECT_EQ(display->sprites.size(), 2u);
}

TEST_F(Font, AlignmentBackgroundAndPasswordFlags) {
    cFont font(bytes.data(), bytes.size(), true);
    // 100 units wide text centred at 400 starts at 350 (glyph left 1 further in)
    std::string text(12, 'M'); // 12 x 8 = 96, add a 4-unit space to make 100? keep: measure it
    i32 w = font.text_width(text.c_str(), -1);
    display->reset_log();
    font.draw_text(400, 300, text.c_str(), -1, &kWhite, &g_no_colour, &kAmber, TEXT_CENTRE_X | TEXT_CENTRE_Y);
    EXPECT_EQ(display->sprites[0].x, 400 - w / 2 + 1);
    EXPECT_EQ(display->sprites[0].y, 300 - 6 + 1);
    display->reset_log();
    font.draw_text(400, 300, text.c_str(), -1, &kWhite, &g_no_colour, &kAmber, TEXT_RIGHT | TEXT_BOTTOM);
    EXPECT_EQ(display->sprites[0].x, 400 - w + 1);
    EXPECT_EQ(display->sprites[0].y, 300 - 12 + 1);
    // dark text on a pale back: background first, then the glyphs in the text's colour
    display->reset_log();
    font.draw_text(10, 10, "ab", -1, &kDark, &kPale, &kAmber, 0);
    ASSERT_EQ(display->fills.size(), 1u);
    EXPECT_EQ(display->fills[0].r, (Rect{10, 10, 26, 22}));
    EXPECT_EQ(display->calls.front().op, "fill_rect");
    EXPECT_EQ(display->sprites[0].texture, font.normal);
    EXPECT_EQ(display->sprites[0].colour, (Rgb{0.2f, 0.2f, 0.2f}));
    // password: three stars with the star's advance
    display->reset_log();
    font.draw_text(0, 0, "abc", -1, &kWhite, &g_no_colour, &kAmber, TEXT_PASSWORD);
    ASSERT_EQ(display->sprites.size(), 3u);
    for (const auto& s : display->sprites) EXPECT_EQ(s.sx, ('*' - 32) * 7);
    // box width: a centred text in a 200-unit box from x = 100 centres on 100 (the box is W)
    display->reset_log();
    font.draw_text(100, 0, "ab", 200, &kWhite, &kPale, &kAmber, TEXT_BOX);
    ASSERT_EQ(display->fills.size(), 1u);
    EXPECT_EQ(display->fills[0].r, (Rect{100, 0, 300, 12}));
    // characters without a glyph are skipped
    display->reset_log();
    EXPECT_EQ(font.draw_text(0, 0,
                             "a\x01\xC3"
                             "b",
                             -1, &kWhite, &g_no_colour, &kAmber, 0),
              16);
    EXPECT_EQ(display->sprites.size(), 2u);
    EXPECT_EQ(font.text_width("a\x01\xC3"
                              "b",
                              -1),
              16);
}

TEST_F(FontIn1600, ScaledFontKeepsItsLogicalMetrics) {
    cFont scaled(bytes.data(), bytes.size(), true);
    cFont pixel(bytes.data(), bytes.size(), false);
    EXPECT_EQ(scaled.line_height(), 12);
    EXPECT_EQ(pixel.line_height(), (12 + 1) / 2);
}

TEST_F(Font, BackgroundAndCentringFitTheDrawnTextInEveryMode) {
    struct Case {
        i32 mode_w, mode_h;
        i32 factor_x, factor_y; // whole part of the mode's ratio to 800x600
    } cases[] = {{800, 600, 1, 1}, {1024, 768, 1, 1}, {1280, 1024, 1, 1}, {1600, 1200, 2, 2}};
    for (const Case& c : cases) {
        display->mode_width = c.mode_w;
        display->mode_height = c.mode_h;
        cFont font(bytes.data(), bytes.size(), true);
        SCOPED_TRACE(testing::Message() << c.mode_w << "x" << c.mode_h);
        display->reset_log();
        font.draw_text(400, 300, "abcd", -1, &kDark, &kPale, &kAmber, TEXT_CENTRE_X | TEXT_CENTRE_Y);
        ASSERT_EQ(display->fills.size(), 1u);
        const Rect box = display->fills[0].r; // mode pixels
        EXPECT_EQ(box.width(), 4 * 8 * c.factor_x);
        EXPECT_EQ(box.height(), 12 * c.factor_y);
        // centred on the logical point's mode position
        const i32 cx = c.mode_w * 400 / 800, cy = c.mode_h * 300 / 600;
        EXPECT_LE(std::abs(box.left + box.width() / 2 - cx), 1);
        EXPECT_LE(std::abs(box.top + box.height() / 2 - cy), 1);
        // the glyphs lie inside the box
        ASSERT_EQ(display->sprites.size(), 4u);
        EXPECT_GE(display->sprites[0].x, box.left);
        EXPECT_LE(display->sprites[3].x + display->sprites[3].w, box.right);
        EXPECT_LE(display->sprites[3].y + display->sprites[3].h, box.bottom);
    }
}
