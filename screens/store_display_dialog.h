// The store appearance: the shell texture (among the wall tiles), the floor of the footprint
// (among the floor tiles) and the storefront style of a store, with a live 3D preview of the
// store. Every choice acts at once on the store and its upper parts; Cancel (or Esc) puts the
// look kept at opening back on the whole stack.
#pragma once

#include "engine/platform/maths.h"
#include "gui/dialog.h"

#include <vector>

class cCamera;
class cLight;
class cModel;
class cStore;
class cTexture;

// The look kept at opening: the first footprint cell's floor stands for the whole footprint.
struct StoreLook {
    cTexture* shell = nullptr;
    cTexture* floor = nullptr;
    i32 style = -1; // -1 while the dialog is closed
};

// A storefront row: the style it stands for and its preview model (owned).
struct StorefrontRow {
    i32 style = 0;
    cModel* model = nullptr;
};

constexpr i32 STOREFRONT_STYLES = 20;
// The store preview's screen rectangle (logical).
constexpr i32 STORE_PREVIEW_LEFT = 428, STORE_PREVIEW_TOP = 28, STORE_PREVIEW_RIGHT = 748,
              STORE_PREVIEW_BOTTOM = 304;

// Not reset: each is set when the dialog opens and emptied when it closes.
extern cStore* g_store_display_store;                     // not reset: the store edited, null once closed
extern StoreLook g_store_look_backup;                     // not reset: taken whenever the dialog opens
extern cTexture* g_store_display_textures[8];             // not reset: loaded only while the dialog runs
extern cCamera* g_store_display_camera;                   // not reset: made while the dialog is open
extern cLight* g_store_display_light;                     // not reset: made while the dialog is open
extern std::vector<cTexture*> g_store_display_walls;      // not reset: the wall rows (borrowed), while open
extern std::vector<cTexture*> g_store_display_floors;     // not reset: the floor rows (borrowed), while open
extern std::vector<StorefrontRow> g_store_display_fronts; // not reset: the storefront rows, while open

// The preview camera's place and the point it looks at, in world units, by the store's type,
// footprint, floor and rotation.
void store_preview_camera(const cStore* store, Vector3* eye, Vector3* target);

void copy_store_look();
void reset_store_look();
// Lays the texture on the floor of every footprint cell of the store.
void apply_tile_to_store(cTexture* texture, cStore* store);
// The rows of the storefront styles that exist for the store's size, each with its own style.
void fill_storefront_list(cDialog* dialog);
void free_storefront_list();
// A chosen row of a list applied to the stack: false for a row that is not there.
bool apply_store_wall_row(i32 row);
bool apply_store_floor_row(i32 row);
bool apply_storefront_row(i32 row);
// Cancel: the kept look back on the stack.
void restore_store_look();
void load_store_display_textures();
void free_store_display_textures();

void run_store_display_dialog(cStore* store);
bool StoreDisplayProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
