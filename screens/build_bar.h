// The build bar "BuildBar" of build.res: the side panel of construction mode in place of the
// main panel, with its categories and list of what to build, the held-object read-outs and the
// helpers the other side bars share (turning the held object, the cash line, the build cursor).
#pragma once

#include "gui/dialog.h"

#include "dialogs/build/BuildBar.h"

#include <string>

class cCamera;
class cLight;
class cMap;
class cModel;
class cStringTable;
class cTexture;

// The list's categories (g_build_category).
constexpr i32 BUILD_CAT_NONE = 0;
constexpr i32 BUILD_CAT_LIFTS = 1;
constexpr i32 BUILD_CAT_FLOOR = 2;
constexpr i32 BUILD_CAT_ENTRANCES = 5;
constexpr i32 BUILD_CAT_WALL = 6;
constexpr i32 BUILD_CAT_STRUCTURES = 7;

constexpr i32 BUILD_FLOOR_TILES = BUILDBAR_FLOOR_TILES;
constexpr i32 BUILD_WALL_TILES = BUILDBAR_WALL_TILES;
constexpr i32 BUILD_AUTOWALL = BUILDBAR_AUTOWALL;
constexpr i32 BUILD_STORE_BAR = BUILDBAR_STORE_BAR;
constexpr i32 BUILD_LIFTS = BUILDBAR_LIFTS;
constexpr i32 BUILD_LIST = BUILDBAR_LIST;
constexpr i32 BUILD_ROTATE_RIGHT = BUILDBAR_ROTATE_RIGHT;
constexpr i32 BUILD_ROTATE_LEFT = BUILDBAR_ROTATE_LEFT;
constexpr i32 BUILD_FLOOR_UP = BUILDBAR_FLOOR_UP;
constexpr i32 BUILD_FLOOR_DOWN = BUILDBAR_FLOOR_DOWN;
constexpr i32 BUILD_ENTRANCES = BUILDBAR_ENTRANCES;
constexpr i32 BUILD_STRUCTURES = BUILDBAR_STRUCTURES;
constexpr i32 BAR_CLOSE = BUILDBAR_CLOSE;
constexpr i32 BUILD_ROW_HEIGHT = 116; // pixels of a list row

// The bars' read-outs, relative to the bar.
constexpr i32 BAR_NAME_X = 10, BAR_NAME_Y = 310;
constexpr i32 BAR_SIZE_X = 50, BAR_SIZE_Y = 452, BAR_COST_Y = 475;
constexpr i32 BAR_MONEY_X = 56, BAR_MONEY_Y = 510;

extern i32 g_build_category;              // not reset: 0 at every opening of the bar
extern cStringTable* g_build_strings;     // not reset: lives exactly as long as the bar
extern cCamera* g_build_preview_camera;   // not reset: lives exactly as long as the bar
extern cLight* g_build_preview_light;     // not reset: lives exactly as long as the bar
extern cTexture* g_build_bar_textures[3]; // not reset: lives exactly as long as the bar

bool BuildBarProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2);

// The main panel's build command: the speed saved and paused, the panel closed and the bar
// opened as a child of the game view. False without a game view.
bool open_build_bar();
// A fresh build bar as a child of the window (the store bar's way back); null without one.
cDialog* show_build_bar(cWindow* parent);
// Ends a modeless bar (or the main panel) that may be inside its own message: it is hidden and
// told it closes now, and deleted after its next draw.
void end_bar(cDialog* bar);

// Turn the first held object one quarter; false without a map or anything held.
bool rotate_held_object_left();
bool rotate_held_object_right();

// For each group true enables then shows, false hides then disables: the list; the autowall
// button; the two turn buttons.
void build_bar_enable_buttons(cDialog* bar, bool list, bool autowall, bool rotate);
// The list filled from a catalogue; the rows, 0 when the row list cannot be made.
i32 fill_lift_list(cDialog* bar);
i32 fill_entrance_list(cDialog* bar);
i32 fill_atrium_list(cDialog* bar);
// The row's texture made the mall's floor (wall) texture; null rows are logged and change nothing.
cTexture* build_bar_set_floor_texture(cDialog* bar, i32 row);
cTexture* build_bar_set_wall_texture(cDialog* bar, i32 row);
void load_build_bar_textures();
void free_build_bar_textures();
// The mall's cash at the foot of a bar.
void draw_bar_money(cDialog* bar);
// The camera moved along its line of sight so that the whole model fills the row: the
// catalogues' models come in world units (4 a tile), of every size from a lamp to an atrium.
void fit_to_model(cModel* model, Vector3* eye, Vector3* at);
// A list row's preview: the model (null: none) through the camera from eye towards at, fitted
// to its bounds, lit from the camera's place (light may be null), into the view rectangle of the
// logical screen; the viewport is then set to restore.
void draw_row_model(cModel* model, cCamera* cam, cLight* light, Vector3 eye, Vector3 at, const Rect& view,
                    const Rect& restore);
std::string bar_money_text();
bool set_build_cursor();

// What the floor tool would charge, as the bar estimates it, for the tiles x0..x1, z0..z1
// (ordered) of the floor laying `texture`: 10 a cell of 1..rows x 1..cols that stands on floor
// (floor 1, or a tile of the floor below that is no pavement) and lacks that texture (a lift
// cell only when the blank texture is laid).
i32 floor_area_estimate(const cMap* map, i32 floor, i32 x0, i32 z0, i32 x1, i32 z1, const cTexture* texture);
// The size and price of the first held object (0, 0 and 0 when nothing is held).
struct HeldReadout {
    i32 width = 0, depth = 0, price = 0;
};
HeldReadout held_readout(const cMap* map);
// The bar's read-out lines as drawn this frame: the name line (the hint while the floor tool is
// in hand), the size and the cost lines (empty: not drawn).
struct BuildReadout {
    std::string name, size, cost;
};
BuildReadout build_bar_readout(cDialog* bar);
