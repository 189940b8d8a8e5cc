// The colour table: fixed ids, rows of the X11 list, and no colour everywhere else.
#include "engine/platform/colour.h"

#include <gtest/gtest.h>

namespace {

// Looks colours up by id and compares them with hand-written expectations, then sweeps the whole
// named range and pins the named constants. A ColourCase row pairs an id with its colour, and its
// label only appears in failure output. Components are compared exactly, so a literal here must
// round to the same f32 as the one in the table. Rows on both sides of each range, such as 99 with
// 100 and 851 with 852, fix where it starts and ends.
struct ColourCase {
    i32 id;
    Vector3 want;
    const char* what;
};

TEST(Colour, IdsGiveTheirColours) {
    const ColourCase cases[] = {
        {0, g_no_colour, "zero"},
        {1, g_no_colour, "below the fixed ids"},
        {6, g_no_colour, ""},
        {7, {0.8f, 0.8f, 0.0f}, "yellow"},
        {8, g_no_colour, ""},
        {10, g_no_colour, ""},
        {11, {0.8f, 0.8f, 0.8f}, "light grey"},
        {12, {0.5f, 0.5f, 0.5f}, "grey"},
        {13, {0.2f, 0.2f, 0.2f}, "dark grey"},
        {14, {0.26f, 0.26f, 0.26f}, "darker grey"},
        {15, {0.71f, 0.78f, 0.74f}, "green grey"},
        {16, g_no_colour, ""},
        {99, g_no_colour, "just below the list"},
        {100, {1.0f, 0.9804f, 0.9804f}, "snow"},
        {101, {0.9725f, 0.9725f, 1.0f}, "ghost white"},
        {102, {0.9725f, 0.9725f, 1.0f}, "GhostWhite"},
        {140, {0.0f, 0.0f, 0.0f}, "black"},
        {141, {0.1843f, 0.3098f, 0.3098f}, "dark slate gray"},
        {206, {0.0f, 1.0f, 1.0f}, "cyan"},
        {241, {0.6039f, 0.8039f, 0.1961f}, "YellowGreen"},
        {248, {0.9412f, 0.902f, 0.549f}, "khaki"},
        {256, {1.0f, 0.8431f, 0.0f}, "gold"},
        {400, {0.5294f, 0.8078f, 1.0f}, "SkyBlue1"},
        {851, {0.5647f, 0.9333f, 0.5647f}, "LightGreen"},
        {852, g_no_colour, "just past the list"},
        {-1, g_no_colour, "negative"},
        {INT32_MIN, g_no_colour, ""},
        {INT32_MAX, g_no_colour, ""},
    };
    for (const ColourCase& c : cases) {
        // No row expects 9, so a lookup that leaves the output untouched fails, even for ids
        // without a colour.
        Vector3 out(9, 9, 9);
        // The lookup hands back the pointer it was given.
        EXPECT_EQ(colour_by_id(&out, c.id), &out);
        EXPECT_EQ(out.x, c.want.x) << c.id << " " << c.what;
        EXPECT_EQ(out.y, c.want.y) << c.id << " " << c.what;
        EXPECT_EQ(out.z, c.want.z) << c.id << " " << c.what;
    }
}

TEST(Colour, EveryNamedRowIsAColourAndTheDebianOnlyRowIsGone) {
    // Both ends are included. An id in this range without a colour would give -1 and fail the
    // lower bound below.
    for (i32 id = COLOUR_ID_FIRST_NAMED; id <= COLOUR_ID_LAST_NAMED; ++id) {
        Vector3 c;
        colour_by_id(&c, id);
        for (f32 v : {c.x, c.y, c.z}) {
            ASSERT_GE(v, 0.0f) << id;
            ASSERT_LE(v, 1.0f) << id;
        }
        // The vendor row DebianRed (215, 7, 81) must not be in the table.
        EXPECT_FALSE(c.x == 0.8431f && c.y == 0.0275f && c.z == 0.3176f) << id;
    }
}

TEST(Colour, NamedConstants) {
    // Checked at compile time, so g_no_colour has to stay a constant expression. A component of -1
    // cannot be mistaken for a real one, as those lie between 0 and 1.
    static_assert(g_no_colour.x == -1 && g_no_colour.y == -1 && g_no_colour.z == -1);
    struct Named {
        const Vector3& c;
        f32 r, g, b;
    } named[] = {
        {g_black, 0, 0, 0},
        {g_white, 1, 1, 1},
        {g_red, 1, 0, 0},
        {g_green, 0, 1, 0},
        {g_cyan, 0, 1, 1},
        {g_colour_light, 0.8f, 0.8f, 0.8f},
        {g_colour_dark, 0.2f, 0.2f, 0.2f},
        {g_colour_white, 1, 1, 1},
        {g_colour_black, 0, 0, 0},
    };
    for (const Named& n : named) {
        EXPECT_EQ(n.c.x, n.r);
        EXPECT_EQ(n.c.y, n.g);
        EXPECT_EQ(n.c.z, n.b);
    }
}

} // namespace
