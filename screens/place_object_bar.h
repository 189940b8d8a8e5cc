// The scenery bar "PlaceObject" of build.res: the side panel for placing map objects (benches,
// plants, lamps, rides, cameras, seasonal decorations) in place of the main panel, with its 21
// category buttons (five wait for research), the list of the category's catalogue entries drawn
// as lit previews, and the read-outs of the chosen entry.
#pragma once

#include "gui/dialog.h"

#include "dialogs/build/PlaceObject.h"

#include <string>

class cCamera;
class cLight;
class cMapObject;
class cStringTable;
class cTexture;

// Category k (0..20, the map-object categories) has the button PLACE_FIRST_CATEGORY + k.
constexpr i32 PLACE_FIRST_CATEGORY = PLACEOBJECT_BANNER;
constexpr i32 PLACE_LAST_CATEGORY = PLACEOBJECT_WINTERDECO;
constexpr i32 PLACE_ROTATE_LEFT = PLACEOBJECT_ROTATE_LEFT;
constexpr i32 PLACE_ROTATE_RIGHT = PLACEOBJECT_ROTATE_RIGHT;
constexpr i32 PLACE_LIST = PLACEOBJECT_LIST;
constexpr i32 PLACE_ROW_HEIGHT = 164; // pixels of a list row: a gap of 20, then the square preview

// The read-outs, relative to the bar.
constexpr i32 PLACE_NAME_X = 10, PLACE_NAME_Y = 440;
constexpr i32 PLACE_PRICE_X = 50, PLACE_PRICE_Y = 475;

extern i32 g_place_category; // not reset: the category shown, kept from one opening to the next
extern cStringTable* g_place_object_strings; // not reset: lives exactly as long as the bar
extern cCamera* g_place_preview_camera;      // not reset: lives exactly as long as the bar
extern cLight* g_place_preview_light;        // not reset: lives exactly as long as the bar
extern cTexture* g_place_object_textures[3]; // not reset: lives exactly as long as the bar

bool PlaceObjectProc(cDialog* bar, u32 message, intptr_t p1, intptr_t p2);

// The main panel's scenery command: the speed saved and paused, the panel closed and the bar
// opened as a child of the game view. False without a game view.
bool open_place_object_bar();
// The list filled with the catalogue entries of g_place_category, in catalogue order, row 0
// selected; the rows, 0 when the row list cannot be made.
i32 fill_place_object_list(cDialog* bar);
// What an open bar holds (backdrop, preview camera and light, tips) freed: at its closing, and
// at the game's end, whose view takes a bar still open along without its closing.
void reset_place_object_bar_state();
void load_place_object_textures();
void free_place_object_textures();
// Whether the category's button may be used now: the seasonal decorations and the cameras wait
// for their research; out-of-range categories never.
bool place_category_available(i32 category);
// The catalogue entry of a row (borrowed), null for a row that is not there.
cMapObject* place_object_entry(cDialog* bar, i32 row);
// The read-out lines as drawn this frame, for the selected row (row 0 when none): its name and
// its price; both empty for an empty list.
struct PlaceReadout {
    std::string name, price;
};
PlaceReadout place_object_readout(cDialog* bar);
