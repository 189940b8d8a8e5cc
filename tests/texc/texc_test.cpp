// The texture tool: SVG rendering un-premultiplied, generators, format conversion, list parsing
// and a compiled list read back through the engine's reader.
#include "engine/render/tex_file.h"
#include "tools/texc/image_sources.h"
#include "tools/texc/texture_list.h"

#include <gtest/gtest.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Gives each test a scratch folder for the sources it writes and the files it compiles. SetUp
// makes it, write() fills it, and TearDown deletes it with all its contents, so no output is left
// for the next test to read by mistake.
class TexcTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps apart test programs that run at the same time. Tests in one process
        // share the name, which works because they run one after another.
        m_dir = fs::temp_directory_path() / ("qv_texc_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. An existing file of that name is replaced, which the loop over bad lists
    // relies on.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(m_dir / name) << text;
        return (m_dir / name).string();
    }
    fs::path m_dir;
};

// Points at the four bytes R, G, B, A of one pixel, with rows stored top to bottom without
// padding: (6, 2) in an image 8 wide is byte (2 * 8 + 6) * 4 = 88. There is no range check, and
// the pointer holds until the image's pixels are replaced.
const u8* at(const Image& im, u32 x, u32 y) {
    return &im.rgba[(size_t(y) * im.width + x) * 4];
}
} // namespace

TEST_F(TexcTest, SvgIsRenderedStraightNotPremultiplied) {
    std::string svg = write("a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="2">
      <rect x="0" y="0" width="2" height="2" fill="#F26B5B"/>
      <rect x="2" y="0" width="2" height="2" fill="#1FA3A3" fill-opacity="0.5"/></svg>)");
    Image im;
    std::string error;
    ASSERT_TRUE(render_svg(svg, 8, 4, &im, &error)) << error;
    ASSERT_EQ(im.width, 8u);
    // The 4 x 2 picture is drawn at 8 x 4, so the left rectangle covers columns 0 to 3 and the
    // right one 4 to 7. Both samples lie away from the shared edge, where blending could change
    // them.
    const u8* left = at(im, 1, 1);
    EXPECT_EQ(left[0], 0xf2);
    EXPECT_EQ(left[1], 0x6b);
    EXPECT_EQ(left[2], 0x5b);
    EXPECT_EQ(left[3], 255);
    const u8* right = at(im, 6, 2);
    // Half opacity is alpha 127.5, hence 128 give or take 1. Premultiplied green would be about 82
    // instead of 163, far outside the tolerance of 2, which allows for rounding when the alpha is
    // divided out.
    EXPECT_NEAR(right[0], 0x1f, 2);
    EXPECT_NEAR(right[1], 0xa3, 2);
    EXPECT_NEAR(right[3], 128, 1);
    EXPECT_FALSE(render_svg((m_dir / "missing.svg").string(), 4, 4, &im, &error));
}

TEST_F(TexcTest, Generators) {
    Image im;
    std::string error;
    ASSERT_TRUE(generate_image({"checker", "2", "#000000", "#FFFFFF"}, 4, 4, &im, &error)) << error;
    // Cells are 2 pixels wide: (2, 0) is one cell along and changes colour, (2, 2) is one along
    // and one down and changes back.
    EXPECT_EQ(at(im, 0, 0)[0], 0);
    EXPECT_EQ(at(im, 2, 0)[0], 255);
    EXPECT_EQ(at(im, 2, 2)[0], 0);
    ASSERT_TRUE(generate_image({"gradient", "v", "#000000", "#FF000080"}, 1, 3, &im, &error)) << error;
    // The end rows hold the exact end colours, so the middle of three is 255 / 2 = 127.5, rounded
    // up to 128. The eight-digit colour carries its alpha in the last pair, and the bottom row
    // keeps it.
    EXPECT_EQ(at(im, 0, 1)[0], 128);
    EXPECT_EQ(at(im, 0, 2)[3], 0x80);
    ASSERT_TRUE(generate_image({"grid", "4", "1", "#101010", "#F0F0F0"}, 8, 8, &im, &error)) << error;
    // With cells of 4 and lines of 1, column 4 starts a cell and is a line, while (5, 5) is one
    // pixel inside on both axes.
    EXPECT_EQ(at(im, 4, 1)[0], 0xf0);
    EXPECT_EQ(at(im, 5, 5)[0], 0x10);
    Image a, b;
    ASSERT_TRUE(generate_image({"noise", "#808080", "10", "3"}, 8, 8, &a, &error));
    ASSERT_TRUE(generate_image({"noise", "#808080", "10", "3"}, 8, 8, &b, &error));
    EXPECT_EQ(a.rgba, b.rgba) << "the same seed gives the same image";
    // Steps of four visit the red byte of each pixel; 0x80 is 128, so an amount of 10 allows 118
    // to 138.
    for (size_t i = 0; i < a.rgba.size(); i += 4) EXPECT_NEAR(a.rgba[i], 128, 10);
    // Tiles: joints centred on the cell borders, so the picture's edges carry half a joint each.
    ASSERT_TRUE(generate_image({"tiles", "4", "2", "#101010", "#202020", "#F0F0F0"}, 8, 8, &im, &error))
        << error;
    // A joint of 2 on cells of 4 takes one pixel on each side of a border, so columns 0, 3, 4 and
    // 7 are joint. Pixels (1, 1) and (5, 1) lie inside neighbouring cells and show the two
    // alternating tile colours.
    EXPECT_EQ(at(im, 0, 2)[0], 0xf0);
    EXPECT_EQ(at(im, 7, 2)[0], 0xf0);
    EXPECT_EQ(at(im, 3, 1)[0], 0xf0);
    EXPECT_EQ(at(im, 1, 1)[0], 0x10);
    EXPECT_EQ(at(im, 5, 1)[0], 0x20);
    // The joint colour is missing; the generator has to refuse that rather than fall back on a
    // default.
    EXPECT_FALSE(generate_image({"tiles", "4", "2", "#101010", "#202020"}, 8, 8, &im, &error));
    // Speckle: flecks on 2x2 cells, about the share asked, the same from the same seed.
    ASSERT_TRUE(generate_image({"speckle", "#000000", "#FF0000", "#00FF00", "25", "7"}, 64, 64, &a, &error))
        << error;
    ASSERT_TRUE(generate_image({"speckle", "#000000", "#FF0000", "#00FF00", "25", "7"}, 64, 64, &b, &error));
    EXPECT_EQ(a.rgba, b.rgba);
    // The 64 x 64 image has 32 * 32 = 1024 cells, so a share of 25 percent means about 256 flecks.
    // The limits of 128 and 512 leave room for chance, though a fixed seed gives the same count on
    // each run.
    int flecks = 0;
    for (u32 y = 0; y < 64; y += 2)
        for (u32 x = 0; x < 64; x += 2) {
            const u8* p = at(a, x, y);
            // The ground is black and the flecks are pure red or pure green, so a non-zero red or
            // green byte marks a fleck of either colour.
            flecks += (p[0] || p[1]) ? 1 : 0;
            EXPECT_EQ(std::memcmp(p, at(a, x + 1, y + 1), 4), 0) << "a fleck fills its cell";
        }
    EXPECT_GT(flecks, 1024 / 8);
    EXPECT_LT(flecks, 1024 / 2);
    EXPECT_FALSE(generate_image({"spiral"}, 4, 4, &im, &error));
    EXPECT_FALSE(generate_image({"solid", "red"}, 4, 4, &im, &error));
    // A cell size of zero has to be refused up front, since no pixel can be assigned to a cell of
    // no width.
    EXPECT_FALSE(generate_image({"checker", "0", "#000000", "#FFFFFF"}, 4, 4, &im, &error));
}

TEST_F(TexcTest, FormatConversion) {
    Image im;
    im.width = 4;
    im.height = 1;
    // Opaque colour, opaque pure black, nearly transparent colour, half-opaque white.
    im.rgba = {10, 20, 30, 255, 0, 0, 0, 255, 200, 100, 50, 100, 255, 255, 255, 128};
    // In this format 0, 0, 0 is left to pixels that drop out, so opaque black is moved to 1, 1, 1
    // to stay visible. Alpha 100 drops out and 128 keeps its colour, so the cut lies between them.
    std::vector<u8> rgb = convert_image(im, TEX_FORMAT_RGB);
    EXPECT_EQ(rgb, (std::vector<u8>{10, 20, 30, 1, 1, 1, 0, 0, 0, 255, 255, 255}));
    // One byte per pixel, drawn from both colour and alpha: opaque black gives 0 despite its alpha
    // of 255, and white at alpha 128 gives 128 rather than 255.
    std::vector<u8> grey = convert_image(im, TEX_FORMAT_CHANNEL);
    ASSERT_EQ(grey.size(), 4u);
    EXPECT_EQ(grey[1], 0);
    EXPECT_EQ(grey[3], 128);
    EXPECT_EQ(convert_image(im, TEX_FORMAT_RGBA), im.rgba);
}

TEST_F(TexcTest, ListLinesAndErrors) {
    // Naming one output twice is legal: the lines become successive entries of the same file. The
    // comment, the blank line and the leading blanks must not produce lines of their own.
    std::string good = write("good.list", "# comment\n\n  a/b.tex rgba 8x4 mips gen solid #102030\n"
                                          "a/b.tex grey 2x2 nomips gen solid #FFFFFF80\n");
    std::vector<TextureLine> lines;
    std::string error;
    ASSERT_TRUE(parse_texture_list(good, &lines, &error)) << error;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].output, "a/b.tex");
    EXPECT_EQ(lines[0].format, TEX_FORMAT_RGBA);
    EXPECT_EQ(lines[0].width, 8u);
    EXPECT_EQ(lines[0].height, 4u);
    EXPECT_TRUE(lines[0].mips);
    EXPECT_FALSE(lines[1].mips);
    struct Case {
        const char* line;
        const char* reason;
    } bad[] = {
        {"x.tex rgb5 8x8 mips gen solid #000000", ":1: format"},
        {"x.tex rgb 8by8 mips gen solid #000000", ":1: size"},
        {"x.tex rgb 0x8 mips gen solid #000000", ":1: size"},
        {"x.tex rgb 8x8 some gen solid #000000", ":1: chain"},
        {"x.tex rgb 8x8 mips", ":1: want"},
        {"x.tex rgb 8x8 mips a.svg b.svg", ":1: one source"},
    };
    for (const Case& c : bad) {
        std::vector<TextureLine> l;
        // The bad lines are written without a line end, so a last line that stops at the end of
        // the file is parsed too.
        EXPECT_FALSE(parse_texture_list(write("bad.list", c.line), &l, &error)) << c.line;
        // The message starts with the path of the list, which differs from run to run, so the
        // reason is searched for instead of compared whole.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST_F(TexcTest, CompiledListReadsBackWithItsChain) {
    write("pic.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="8">
      <rect width="16" height="8" fill="#00CC66"/></svg>)");
    std::string list = write("t.list", "out/pic.tex rgba 16x8 mips pic.svg\n"
                                       "out/pic.tex rgb 2x2 nomips gen solid #F5B841\n");
    std::string error;
    // Neither data nor data/out exists yet; the compiler has to create them. The SVG is named
    // without a folder and lies beside the list.
    ASSERT_TRUE(compile_texture_list(list, (m_dir / "data").string(), &error)) << error;
    std::ifstream in(m_dir / "data" / "out" / "pic.tex", std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TexFile f(bytes.data(), bytes.size());
    ASSERT_EQ(f.entry_count, 2);
    EXPECT_EQ(f.entries[0].mip_levels, 4u); // 16x8, 8x4, 4x2, 2x1
    // An entry is loaded before its levels are counted or its pixels read.
    ASSERT_TRUE(f.load_entry(0));
    EXPECT_EQ(tex_complete_levels(&f.entries[0]), 4u);
    // The last level (2x1) is still the art's colour.
    const u8* last = f.entries[0].pixels + 4 * (128 + 32 + 8);
    // The levels lie one after another, so the last starts after 128 + 32 + 8 = 168 pixels, or 672
    // bytes. A chain built with a wrong size or order would show another colour here.
    EXPECT_EQ(last[0], 0x00);
    EXPECT_EQ(last[1], 0xcc);
    EXPECT_EQ(last[3], 255);
    ASSERT_TRUE(f.load_entry(1));
    EXPECT_EQ(f.entries[1].format, TEX_FORMAT_RGB);
    EXPECT_EQ(f.entries[1].pixels[0], 0xf5);
    std::string bad = write("bad.list", "x.tex rgb 8x8 mips nothere.svg\n");
    EXPECT_FALSE(compile_texture_list(bad, (m_dir / "data").string(), &error));
    EXPECT_NE(error.find("bad.list:1"), std::string::npos) << error;
}
