// A test scene of the display for the real program until the game's screens exist: palette
// rectangles, the test textures 1:1, scaled, tinted, blended and clipped, lines and a texture
// from an archive. Logical 800x600 coordinates.
#pragma once

// Loads the scene's textures (once) and draws it; nothing when no display exists.
void draw_display_test_scene();
// Frees the scene's textures.
void free_display_test_scene();
