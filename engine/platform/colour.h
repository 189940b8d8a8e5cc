// Colours by number, as dialog layouts and text markup name them, and the named colour
// constants. Colours are Vector3 r, g, b from 0 to 1; g_no_colour (-1, -1, -1) means none
// (for instance no background). The constants are constexpr, so they hold their values before
// any code runs, whatever the order of static initialisation.
#pragma once

#include "engine/platform/maths.h"

inline constexpr Vector3 g_no_colour(-1.0f, -1.0f, -1.0f);

// The game's colours.
inline constexpr Vector3 g_black(0.0f, 0.0f, 0.0f);
inline constexpr Vector3 g_white(1.0f, 1.0f, 1.0f);
inline constexpr Vector3 g_red(1.0f, 0.0f, 0.0f);
inline constexpr Vector3 g_green(0.0f, 1.0f, 0.0f);
inline constexpr Vector3 g_cyan(0.0f, 1.0f, 1.0f);

// The toolkit's: the default light and dark bevel colours, white and black.
inline constexpr Vector3 g_colour_light(0.8f, 0.8f, 0.8f);
inline constexpr Vector3 g_colour_dark(0.2f, 0.2f, 0.2f);
inline constexpr Vector3 g_colour_white(1.0f, 1.0f, 1.0f);
inline constexpr Vector3 g_colour_black(0.0f, 0.0f, 0.0f);

// Ids 100 to 851 are the 752 names of the X11 colour-name list in its order (a name written
// as two words and as one word takes two ids of the same colour); 7 is a yellow and 11 to 15
// are greys; every other id gives g_no_colour. Writes the colour into out and answers out.
Vector3* colour_by_id(Vector3* out, i32 id);

constexpr i32 COLOUR_ID_FIRST_NAMED = 100;
constexpr i32 COLOUR_ID_LAST_NAMED = 851;
