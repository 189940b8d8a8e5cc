// The colour table: a few fixed ids and the compiled-in X11 colour-name rows.
#include "engine/platform/colour.h"

namespace {

constexpr Vector3 NAMED[] = {
#include "engine/platform/colour_table.inc"
};
// Both bounds are inclusive, hence the + 1: 851 - 100 + 1 = 752 rows. A missing row would shift
// every later id to the wrong colour, so the build stops instead.
static_assert(sizeof NAMED / sizeof NAMED[0] == COLOUR_ID_LAST_NAMED - COLOUR_ID_FIRST_NAMED + 1,
              "one row per named colour id");

struct FixedColour {
    i32 id;
    Vector3 colour;
};
constexpr FixedColour FIXED[] = {
    {7, {0.8f, 0.8f, 0.0f}},  {11, {0.8f, 0.8f, 0.8f}},    {12, {0.5f, 0.5f, 0.5f}},
    {13, {0.2f, 0.2f, 0.2f}}, {14, {0.26f, 0.26f, 0.26f}}, {15, {0.71f, 0.78f, 0.74f}},
};

} // namespace

Vector3* colour_by_id(Vector3* out, i32 id) {
    // Id 100 reads row 0 and id 851 row 751; ids outside, negative ones included, go on to the
    // short list.
    if (id >= COLOUR_ID_FIRST_NAMED && id <= COLOUR_ID_LAST_NAMED) {
        *out = NAMED[id - COLOUR_ID_FIRST_NAMED];
        return out;
    }
    for (const FixedColour& f : FIXED) {
        if (f.id == id) {
            *out = f.colour;
            return out;
        }
    }
    *out = g_no_colour;
    return out;
}
