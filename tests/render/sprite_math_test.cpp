// The display's arithmetic: coordinate scaling, colour packing, sprite clipping.
#include "engine/render/display_math.h"

#include <gtest/gtest.h>

// Checks arithmetic that needs neither a display nor files, mostly by running tables of inputs
// against expected results. Scaling multiplies by the mode's size before dividing by the logical
// size, in integers that truncate towards zero: 401 * 1024 / 800 gives 513, and -1 gives -1, not
// -2. With scaling off the coordinate passes through unchanged. Failure messages carry the inputs
// or the name of the row, since one loop runs a whole table.
TEST(Scaling, IntegerRuleByAxis) {
    struct Case {
        i32 c, mode, logical;
        bool scale;
        i32 expected;
    } cases[] = {
        {401, 1024, 800, true, 513},  {800, 1024, 800, true, 1024}, {600, 768, 600, true, 768},
        {401, 800, 800, true, 401},   {401, 1024, 800, false, 401}, {-1, 1024, 800, true, -1},
        {799, 1280, 800, true, 1278}, {300, 1024, 600, true, 512},
    };
    for (const Case& k : cases)
        EXPECT_EQ(scale_coordinate(k.c, k.mode, k.logical, k.scale), k.expected) << k.c << " " << k.mode;
}

// Each channel is multiplied by 255 and truncated, so 0.5 becomes 127, or 0x7f. The red of b gives
// -127, whose low byte 0x81 is kept instead of being clamped to 0. Alpha comes out as 0xff in each
// case.
TEST(Colour, PackedTruncatedNotClamped) {
    Vector3 a{1.0f, 0.5f, 0.0f};
    EXPECT_EQ(pack_colour(&a), 0xffff7f00u);
    Vector3 b{-0.5f, 0.5f, 1.0f};
    EXPECT_EQ(pack_colour(&b), 0xff817fffu);
    Vector3 c{0.0f, 0.0f, 0.0f};
    EXPECT_EQ(pack_colour(&c), 0xff000000u);
}

// A cut on the left or top moves the source origin as well as shrinking the source, while one on
// the right or bottom only shrinks it. In "left half out" 20 of 40 pixels go, so sx rises from 0
// to 20 and sw falls from 40 to 20.
TEST(SpriteClip, EachSide) {
    // The right and bottom edges lie outside the clip: a sprite starting at x = 200 is refused,
    // while one of width 0 at x = 150 is accepted unchanged.
    const Rect clip{100, 100, 200, 200};
    struct Case {
        const char* name;
        SpriteClip in;
        bool drawn;
        SpriteClip out;
    } cases[] = {
        {"inside", {120, 120, 140, 140, 0, 0, 20, 20}, true, {120, 120, 140, 140, 0, 0, 20, 20}},
        {"right half out", {180, 120, 220, 140, 0, 0, 40, 20}, true, {180, 120, 200, 140, 0, 0, 20, 20}},
        {"bottom half out", {120, 180, 140, 220, 0, 0, 20, 40}, true, {120, 180, 140, 200, 0, 0, 20, 20}},
        {"left half out", {80, 120, 120, 140, 0, 0, 40, 20}, true, {100, 120, 120, 140, 20, 0, 20, 20}},
        {"top half out", {120, 80, 140, 120, 0, 0, 20, 40}, true, {120, 100, 140, 120, 0, 20, 20, 20}},
        // Stretched twice: 20 screen pixels cut are 10 texels of source.
        {"left, stretched", {80, 120, 120, 140, 0, 0, 20, 10}, true, {100, 120, 120, 140, 10, 0, 10, 10}},
        {"top, stretched", {120, 80, 140, 120, 4, 8, 10, 20}, true, {120, 100, 140, 120, 4, 18, 10, 10}},
        {"at the right edge", {200, 120, 220, 140, 0, 0, 20, 20}, false, {}},
        {"at the bottom edge", {120, 200, 140, 220, 0, 0, 20, 20}, false, {}},
        {"left of the clip", {60, 120, 99, 140, 0, 0, 39, 20}, false, {}},
        {"above the clip", {120, 60, 140, 99, 0, 0, 20, 39}, false, {}},
        {"width 0", {150, 150, 150, 170, 0, 0, 0, 20}, true, {150, 150, 150, 170, 0, 0, 0, 20}},
    };
    for (const Case& c : cases) {
        SpriteClip s = c.in;
        ASSERT_EQ(clip_sprite(&s, clip), c.drawn) << c.name;
        // For a refused sprite the contents of s are not checked, so nothing may depend on them.
        if (!c.drawn) continue;
        EXPECT_EQ(s.x0, c.out.x0) << c.name;
        EXPECT_EQ(s.y0, c.out.y0) << c.name;
        EXPECT_EQ(s.x1, c.out.x1) << c.name;
        EXPECT_EQ(s.y1, c.out.y1) << c.name;
        EXPECT_EQ(s.sx, c.out.sx) << c.name;
        EXPECT_EQ(s.sy, c.out.sy) << c.name;
        EXPECT_EQ(s.sw, c.out.sw) << c.name;
        EXPECT_EQ(s.sh, c.out.sh) << c.name;
    }
}
