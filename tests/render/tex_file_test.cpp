// .tex files: writer and reader round trip, refused headers, data sizes against the mip chain,
// pixel conversion by format and force flag.
#include "engine/render/d3d_texture.h"
#include "engine/render/tex_file.h"
#include "tools/formats/tex_writer.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {
// Byte i is (i * 7 + 3) mod 256. As 7 is odd, no value repeats within 256 bytes, so a byte read
// from a wrong offset shows up in the comparisons.
std::vector<u8> pattern(size_t n) {
    std::vector<u8> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = u8(i * 7 + 3);
    return v;
}
} // namespace

TEST(TexChain, SizesOfFullChains) {
    EXPECT_EQ(tex_full_levels(64, 64), 7u);
    // The count follows the shorter side: 32, 16, 8, 4, 2, 1 gives 6 levels, although the longer
    // side is still 2 at the last of them.
    EXPECT_EQ(tex_full_levels(64, 32), 6u);
    EXPECT_EQ(tex_full_levels(1, 1), 1u);
    // Four bytes a texel times 4096 + 1024 + 256 + 64 + 16 + 4 + 1 = 5461 texels.
    EXPECT_EQ(tex_chain_bytes(TEX_FORMAT_RGBA, 64, 64, 7), 21844u);
    // A side halved to 0 adds nothing.
    EXPECT_EQ(tex_chain_bytes(TEX_FORMAT_RGB, 4, 2, 3), 3u * (8 + 2 + 0));
    std::vector<u8> level0(64 * 64 * 4, 200);
    EXPECT_EQ(tex_make_chain(TEX_FORMAT_RGBA, 64, 64, level0.data(), 7).size(), 21844u);
}

TEST(TexChain, AveragesBlocksWeightedByAlpha) {
    // 2x2 RGBA: one opaque red texel and three transparent black ones.
    std::vector<u8> l0 = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Level 0 takes bytes 0 to 15 and the single texel of level 1 takes 16 to 19. A plain mean
    // would give red 255 / 4, about 64; weighting by alpha leaves 255. The alpha itself is a plain
    // mean, 63.75 rounded up to 64.
    std::vector<u8> c = tex_make_chain(TEX_FORMAT_RGBA, 2, 2, l0.data(), 2);
    ASSERT_EQ(c.size(), 20u);
    EXPECT_EQ(c[16], 255); // colour of the opaque texel, not darkened
    EXPECT_EQ(c[17], 0);
    EXPECT_EQ(c[19], 64); // alpha averaged
}

TEST(TexFile, RoundTripsEntries) {
    cTexWriter w;
    std::vector<u8> rgb = pattern(8 * 4 * 3);
    w.add_entry(TEX_FORMAT_RGB, 8, 4, 3, tex_make_chain(TEX_FORMAT_RGB, 8, 4, rgb.data(), 3));
    std::vector<u8> grey = pattern(2 * 2);
    w.add_entry(TEX_FORMAT_CHANNEL, 2, 2, 1, grey);
    std::vector<f32> palette(768);
    // The palette floats count up from 0, so finding 767 in the last place shows that the whole
    // table came through.
    std::iota(palette.begin(), palette.end(), 0.0f);
    w.add_entry(TEX_FORMAT_PALETTISED, 2, 1, 1, {5, 6}, palette.data());
    std::vector<u8> bytes = w.bytes();

    TexFile f(bytes.data(), bytes.size());
    ASSERT_EQ(f.entry_count, 3);
    EXPECT_EQ(f.version, 1u);
    EXPECT_EQ(f.entries[0].format, TEX_FORMAT_RGB);
    EXPECT_EQ(f.entries[0].width, 8);
    EXPECT_EQ(f.entries[0].height, 4);
    EXPECT_EQ(f.entries[0].mip_levels, 3u);
    // Levels of 8x4, 4x2 and 2x1 hold 32, 8 and 2 texels, 126 bytes at three bytes each.
    EXPECT_EQ(f.entries[0].data_size, 3u * (32 + 8 + 2));
    ASSERT_TRUE(f.load_entry(0));
    // The first 96 bytes of the chain are level 0 (8 * 4 * 3) and have to match the source
    // unchanged.
    EXPECT_EQ(std::vector<u8>(f.entries[0].pixels, f.entries[0].pixels + 96), rgb);
    EXPECT_EQ(tex_complete_levels(&f.entries[0]), 3u);
    EXPECT_FALSE(f.load_entry(0)) << "already loaded";
    ASSERT_TRUE(f.load_entry(1));
    EXPECT_EQ(f.entries[1].pixels[3], grey[3]);
    ASSERT_TRUE(f.load_entry(2));
    ASSERT_NE(f.entries[2].palette, nullptr);
    EXPECT_EQ(f.entries[2].palette[767], 767.0f);
    EXPECT_EQ(f.entries[2].pixels[1], 6);
    // The refused second load above has not raised the error state. Index 3 below is one past the
    // last entry.
    EXPECT_FALSE(f.error());
    EXPECT_FALSE(f.load_entry(3));
}

TEST(TexFile, RefusedHeaders) {
    cTexWriter v2;
    v2.set_version(2);
    v2.add_entry(TEX_FORMAT_RGBA, 1, 1, 1, {1, 2, 3, 4});
    cTexWriter none;
    std::vector<u8> wrong_magic = v2.bytes();
    wrong_magic[0] = 'X';
    struct Case {
        const char* name;
        std::vector<u8> bytes;
    } cases[] = {
        {"version 2", v2.bytes()},
        {"no entries", none.bytes()},
        {"wrong magic", wrong_magic},
        {"empty", {}},
        {"magic only", {'_', 'T', 'E', 'X'}},
    };
    for (const Case& c : cases) {
        TexFile f(c.bytes.data(), c.bytes.size());
        // A refused header shows as a null entry array, and load_entry has to answer false then
        // without reaching into it.
        EXPECT_EQ(f.entries, nullptr) << c.name;
        EXPECT_FALSE(f.load_entry(0)) << c.name;
    }
}

TEST(TexFile, DataShorterThanTheChainUsesCompleteLevelsOnly) {
    std::vector<u8> l0 = pattern(8 * 8 * 4);
    std::vector<u8> chain = tex_make_chain(TEX_FORMAT_RGBA, 8, 8, l0.data(), 4); // 256+64+16+4 bytes
    struct Case {
        const char* name;
        size_t kept;  // bytes of the chain in the file
        u32 declared; // data size in the entry header
        u32 levels;   // complete levels expected
        u32 held;     // data size after loading
    } cases[] = {
        {"whole chain", chain.size(), u32(chain.size()), 4, u32(chain.size())},
        {"declared too small", chain.size(), 256 + 64, 2, 256 + 64},
        {"file cut inside level 2", 256 + 64 + 10, u32(chain.size()), 2, 256 + 64 + 10},
        {"file cut inside level 0", 100, u32(chain.size()), 0, 100},
        {"huge declared size", chain.size(), 0xffffffffu, 4, u32(chain.size())},
    };
    // The size held after loading is the smaller of the declared size and the bytes present. The
    // levels are then counted from it: 330 bytes cover 256 + 64 but not the next 16, so two are
    // complete. Loading succeeds even with 100 bytes, when not one level is whole, so callers have
    // to look at the level count.
    for (const Case& c : cases) {
        cTexWriter w;
        w.add_entry(TEX_FORMAT_RGBA, 8, 8, 4, std::vector<u8>(chain.begin(), chain.begin() + c.kept));
        w.set_declared_size(0, c.declared);
        std::vector<u8> bytes = w.bytes();
        TexFile f(bytes.data(), bytes.size());
        ASSERT_EQ(f.entry_count, 1) << c.name;
        ASSERT_TRUE(f.load_entry(0)) << c.name;
        EXPECT_EQ(f.entries[0].data_size, c.held) << c.name;
        EXPECT_EQ(tex_complete_levels(&f.entries[0]), c.levels) << c.name;
    }
}

TEST(TexFile, MipCountBeyondTheChainStopsAtASideOfZero) {
    TexEntry e;
    e.format = TEX_FORMAT_RGB;
    e.width = 4;
    e.height = 2;
    e.mip_levels = 9;
    e.data_size = 1000;
    // The sides go 4x2, 2x1, 1x0. The first two levels need only 24 + 6 bytes of the 1000, so it
    // is the zero side that ends the count.
    EXPECT_EQ(tex_complete_levels(&e), 2u);
}

TEST(TexFile, OffsetsPastTheEndGiveEmptyEntries) {
    std::vector<u8> bytes = {'_', 'T', 'E', 'X', 1, 0, 0, 0, 2, 0xff, 0xff, 0, 0, 13, 0, 0};
    TexFile f(bytes.data(), bytes.size());
    ASSERT_EQ(f.entry_count, 2);
    EXPECT_EQ(f.entries[0].width, 0);
    EXPECT_TRUE(f.error());
    // Loading an entry without data answers true; the size of 0 is what tells that there are no
    // pixels.
    EXPECT_TRUE(f.load_entry(1));
    EXPECT_EQ(f.entries[1].data_size, 0u);
}

TEST(TexConvert, ByFormatAndTarget) {
    const u8 rgb[] = {0, 0, 0, 10, 20, 30};
    u8 out[8] = {};
    ASSERT_TRUE(tex_convert_level(TEX_FORMAT_RGB, GLTEX_RGBA, rgb, 2, 1, out));
    EXPECT_EQ(out[3], 0) << "pure black becomes transparent";
    EXPECT_EQ(out[7], 255);
    EXPECT_EQ(out[4], 10);

    const u8 grey[] = {0, 90};
    ASSERT_TRUE(tex_convert_level(TEX_FORMAT_CHANNEL, GLTEX_RGBA, grey, 2, 1, out));
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 90);
    EXPECT_EQ(out[6], 90);
    EXPECT_EQ(out[7], 255);
    // The luminance target takes one byte a pixel, so the second pixel is at out[1] and not at
    // out[4].
    ASSERT_TRUE(tex_convert_level(TEX_FORMAT_CHANNEL, GLTEX_LUMINANCE, grey, 2, 1, out));
    EXPECT_EQ(out[1], 90);

    EXPECT_FALSE(tex_convert_level(TEX_FORMAT_PALETTISED, GLTEX_RGBA, grey, 1, 1, out));
    EXPECT_FALSE(tex_convert_level(TEX_FORMAT_OTHER, GLTEX_RGBA, grey, 1, 1, out));
}
