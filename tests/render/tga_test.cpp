// The screenshot encoder: packets, row order, header, 16-bit conversion.
#include "engine/render/tga.h"

#include <gtest/gtest.h>

namespace {
// The width comes from the byte count, so px has to hold whole pixels of bpp bytes.
std::vector<u8> encode(const std::vector<u8>& px, i32 bpp) {
    std::vector<u8> out;
    tga_encode_row(px.data(), i32(px.size()) / bpp, bpp, &out);
    return out;
}
} // namespace

// The low seven bits of a packet's first byte are its pixel count less one, and the top bit marks
// a run: 0x82 is a run of three, 0x03 four raw pixels. The first case shows that a run starting
// inside a raw packet does not end it.
TEST(TgaRow, PacketsFollowTheRunAndRawRules) {
    const u8 A = 0xa, B = 0xb;
    struct Case {
        const char* name;
        std::vector<u8> row;
        std::vector<u8> expected;
    } cases[] = {
        {"A B B B A: raw of four, raw of one", {A, B, B, B, A}, {0x03, A, B, B, B, 0x00, A}},
        {"A A B: run of two, raw of one", {A, A, B}, {0x81, A, 0x00, B}},
        {"single pixel", {A}, {0x00, A}},
        {"last pixel alone is raw", {A, A, A, B}, {0x82, A, 0x00, B}},
    };
    for (const Case& c : cases) EXPECT_EQ(encode(c.row, 1), c.expected) << c.name;
}

TEST(TgaRow, LongRunsSplitAt128) {
    std::vector<u8> row(200 * 3, 7);
    // 200 pixels split into 128 and 72: 0x80 + 127 = 0xff and 0x80 + 71 = 0xc7. Both packets are
    // one count byte and one 3-byte pixel, which puts the second at offset 4.
    std::vector<u8> out = encode(row, 3);
    ASSERT_EQ(out.size(), 8u);
    EXPECT_EQ(out[0], 0xff);
    EXPECT_EQ(out[4], 0xc7);
}

TEST(TgaRow, RawPacketsStopAt128) {
    std::vector<u8> row(300);
    // Neighbours differ throughout, so no run can start. Full raw packets take 1 + 128 bytes,
    // hence the offsets 129 and 258.
    for (size_t i = 0; i < row.size(); ++i) row[i] = u8(i % 251);
    std::vector<u8> out = encode(row, 1);
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[129], 127);
    EXPECT_EQ(out[258], 300 - 256 - 1);
}

TEST(Tga, HeaderAndBottomUpRows) {
    // Two rows of two 4-byte pixels: top row all 1, bottom row all 2.
    std::vector<u8> px = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    std::vector<u8> f = tga_encode(px.data(), 2, 2, 4, 8);
    ASSERT_EQ(f.size(), 18u + 10u);
    EXPECT_EQ(f[2], 10);
    EXPECT_EQ(f[12] | (f[13] << 8), 2);
    EXPECT_EQ(f[14] | (f[15] << 8), 2);
    EXPECT_EQ(f[16], 32);
    EXPECT_EQ(f[17], 1);
    EXPECT_EQ(f[18], 0x81);
    EXPECT_EQ(f[19], 2); // the bottom row comes first
    EXPECT_EQ(f[23], 0x81);
    EXPECT_EQ(f[24], 1);
}

TEST(Tga, Rgb565To555) {
    u16 px[] = {0xffff, 0xf800, 0x07e0, 0x001f};
    rgb565_to_rgb555(px, 4, 1);
    EXPECT_EQ(px[0], 0x7fff);
    EXPECT_EQ(px[1], 0x7c00);
    EXPECT_EQ(px[2], 0x03e0);
    EXPECT_EQ(px[3], 0x001f);
}
