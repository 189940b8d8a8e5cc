// What the side bars of construction mode (the build bar, the scenery bar) share: opening in
// place of the main panel, their three-piece backdrop, read-out lines, tooltips and row
// previews' camera and light.
#pragma once

#include "gui/dialog.h"

#include <cstdio>
#include <string>

class cCamera;
class cLight;
class cStringTable;
class cTexture;

// The backdrop's pieces, top to bottom, at the panel's column.
constexpr i32 BAR_BACKDROP_PIECES = 3;

// False for null, empty and the tables' "(null)" placeholder.
bool bar_text_shown(const char* text);

// A text of a table used as a printf format with the arguments the code gives it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args> std::string format_bar_text(const char* fmt, Args... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt ? fmt : "(null)", args...);
    return buf;
}
#pragma GCC diagnostic pop

// A line of text at x, y relative to the bar; nothing without a font or a text.
void draw_bar_line(cDialog* bar, i32 x, i32 y, const std::string& text, const Vector3* colour,
                   const Vector3* back, const Vector3* hot);

// The game speed saved and paused and the main panel closed, for a bar that takes its place;
// false (nothing changed) without a game view.
bool pause_for_bar();

void load_bar_backdrop(cTexture* (&textures)[BAR_BACKDROP_PIECES],
                       const char* const (&files)[BAR_BACKDROP_PIECES]);
void free_bar_backdrop(cTexture* (&textures)[BAR_BACKDROP_PIECES]);
void paint_bar_backdrop(cTexture* const (&textures)[BAR_BACKDROP_PIECES]);

// The rows' preview camera and light made once (the light only with a display) and freed.
void make_bar_preview_tools(cCamera** camera, cLight** light);
void free_bar_preview_tools(cCamera** camera, cLight** light);

// The tooltip of the child under x, y, or else of the read-out at y (readout_tip answers its
// text id, -1 for none) when x is in the panel's column; texts from strings.
void show_bar_tip(cDialog* bar, i32 x, i32 y, cStringTable* strings, i32 (*readout_tip)(i32 y));
