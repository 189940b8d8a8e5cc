// The map of a game in play: the 3D world view (the left 656 x 600 of the screen) and the
// world's floor grid of up to three floors of tiles, the camera state and its eight bookmarks,
// the objects the build tools hold, the route-cost field and the tools' backup grid.
//
// World coordinates: tile (x, z) on floor f covers world x 4x..4x+4 and z 4z..4z+4 on the plane
// y = (f - 1) * 4. The row index x runs along world x, the column index z along world z. Every
// map is 50 x 50 tiles.
//
// The world runs without a window: the map keeps its place on the screen and the window it
// belongs to, and the game's window layer (above the world) draws it, hands it its input and
// calls its update.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/rect.h"

#include <string>
#include <vector>

class cAtrium;
class cBinFile;
class cCamera;
class cCommod;
class cEntrance;
class cEventObject;
class cLift;
class cLineListNode;
class cListNode;
class cMapObject;
class cSpecial;
class cStore;
class cTexture;
class cTile;
class cTileBackup;
class cVertexBuffer;
class cWindow;

constexpr u16 MAP_SIZE = 50;
constexpr i32 MAX_FLOORS = 3;
constexpr i32 BOOKMARK_COUNT = 8;
constexpr i32 NO_ANCHOR = -9999;
constexpr f32 WORLD_FOV = 0.6108652f; // 35 degrees, while the world is drawn or picked

class cMap {
  public:
    // parent: the window the map reports to (the game view), or null; (x, y, w, h) its place on
    // the logical screen.
    cMap(cWindow* parent, i32 x, i32 y, i32 w, i32 h, u16 rows, u16 cols);
    virtual ~cMap();
    cMap(const cMap&) = delete;
    cMap& operator=(const cMap&) = delete;

    // A frame of the world: every placed object, the marker and the sims advance by the elapsed
    // time scaled by the game speed, and the camera glides (also while paused). Answers the
    // scaled milliseconds, which the window layer hands on to the map's sibling and child windows.
    virtual u32 update(u32 elapsed_ms);
    // Draws the world through the camera into the map's screen rectangle (nothing while the
    // scenario picker runs); the depth buffer is cleared afterwards for the GUI.
    void draw_self();
    // The tiles of floors 1 to the current one that lie in view, the ground and the scenery.
    void draw_visible_floors();
    // The current floor's floor quads in view, into the depth buffer alone, ahead of floors drawn
    // upwards tile by tile (map_occluders.cpp).
    void draw_floor_occluders();
    // Whether everything of tile (x, z) of floor f up to the floor above it lies behind the
    // floor quads of floor `above`, seen from the camera (map_occluders.cpp).
    bool hidden_under_floor(i32 x, i32 z, i32 floor, i32 above) const;
    // The rows of the current floor's visible region, from row *xmin on; false when none.
    bool visible_spans(std::vector<struct TileSpan>* spans, i32* xmin, i32* xmax, i32* zmin, i32* zmax);

    // Mouse input. msg is a mouse message of the window tree, (sx, sy) the pointer on the
    // logical screen. Answers the map's answer; *pass_on is set when the message goes on to the
    // parent window instead (whose answer is then the map's).
    i32 handle_message(u32 msg, i32 sx, i32 sy, bool* pass_on);
    // Cancels what the build tools hold; false when nothing was held.
    bool cancel_action();
    // Chooses the build tool: g_tool_mode := mode (map_input.h) and the map holds the object, an
    // atrium, entrance, commodity, map object, lift, store, event object or special made for the
    // tool (null: none). The map owns it from now on: it is deleted when the tool is cancelled or
    // replaced, and handed to the mall when it is placed. Whatever was held before is deleted
    // first. False (the object deleted) for an object of no other class.
    bool set_tool(i8 mode, cListNode* object = nullptr);
    // Deletes every held object.
    void drop_held();
    void clear_anchor() { anchor_x = anchor_z = NO_ANCHOR; }
    void build_area_preview(i32 x0, i32 z0, i32 x1, i32 z1, u16 kind);
    void build_footprint_preview(i32 x, i32 z, Vector3 tint);
    // The tutorial's target: a translucent green quad over the cells x..x+width-1, z..z+depth-1
    // of a floor, half a unit above it; x < 0 only removes the one shown.
    void set_target_highlight(i32 x, i32 floor, i32 z, i32 width, i32 depth);
    // Whether the footprint preview shows: the demolish tool, or a held entrance, store, lift,
    // special or map object.
    bool preview_wanted() const;

    // The grass strips around the grid and the outdoor scenery on them.
    void build_ground();
    void place_outdoor_scenery();

    void init();
    // The map section of a game state into this new map: tiles (their map objects join
    // map_objects), cell block, camera and bookmarks. Stops at the first item that cannot be
    // read; answers the failed reads, the reason in *error.
    i32 load(cBinFile* file, i32 version, cListNode** map_objects, std::string* error);
    // Writes the map section; answers the failed writes.
    i32 save(cBinFile* file);
    void new_empty_mall();
    void delete_all_tiles();
    void clear_tile(i32 x, i32 z, i32 floor);
    // A new tile (kind 0) in the cell, replacing the one there; the row is rebuilt.
    cTile* set_tile(i32 x, i32 z, i32 floor, cTexture* texture);
    bool floor_up();
    bool floor_down();
    bool add_floor();
    bool remove_top_floor();
    void clear_cost_field();
    bool in_bounds(i32 x, i32 z, bool edges_allowed) const;
    void rebuild_row(i32 floor, i32 row);
    void rebuild_all_rows();
    // Corner and edge road textures on floor 1's outer ring (kinds unchanged); rows rebuilt.
    void build_road_border();
    bool build_grid_lines();
    // The walls of the current floor rebuilt where mall floor meets the outside (wall_tool.cpp).
    void autowall();
    // Route-cost floor index 0 := 0 for the cells of the current floor reached from outside
    // (floors above 1 only).
    void flood_fill_outside();

    // The tile of a cell, null for an empty cell and anywhere outside the grid or the floors.
    cTile* tile(i32 x, i32 z, i32 floor) const;
    // The first tile of a row's drawing chain.
    cTile* row_head(i32 floor, i32 row) const;
    // The route-cost cell of (x, z) on floor f.
    u32* cost_cell(i32 x, i32 z, i32 floor);

    // Camera.
    void set_camera_target(f32 x, f32 y, f32 z);
    void center_camera();
    void set_camera_distance(f32 d);
    Vector3* get_camera_focus(Vector3* out) const;
    Vector3* get_bookmark_target(Vector3* out, i32 slot) const;
    void set_bookmark_target(i32 slot, f32 x, f32 y, f32 z);
    void store_bookmark(i32 slot);
    void recall_bookmark(i32 slot);
    // One step of the focus towards the target (every update, paused or not).
    void glide_camera();
    // The elevation of the camera: camera_tilt, or derived from the distance.
    f32 view_tilt() const;
    // Puts the camera node at its place from focus, yaw, distance and tilt, and gives the
    // display the matching view matrix.
    void place_camera();

    // Picking and tile queries.
    bool screen_to_tile(i32 sx, i32 sy, i32* tile_x, i32* tile_z, f32* world_x, f32* world_z);
    // The placed atrium, store or special covering the tile on the current floor, or null.
    cListNode* atrium_at(i32 x, i32 z) const;
    cListNode* store_at(i32 x, i32 z) const;
    cListNode* special_at(i32 x, i32 z) const;
    // The first sim (of g_sims, in its order) on the current floor whose sprite the ray hits,
    // standing on a tile that was in view in the last frame drawn; null when none.
    cListNode* pick_sim(Vector3 origin, Vector3 direction) const;
    cTile* random_tile_with_flags(u32 mask) const;
    cTile* find_tile_of_kind(u16 kind) const;

    // The window part: the window it reports to, its control id, its rectangle and the screen
    // rectangle the world view and the pick rays use (logical pixels).
    cWindow* parent = nullptr;
    i32 id = 0;
    i32 x = 0, y = 0, w = 0, h = 0;
    Rect screen_rect;

    // Set while the map holds the mouse capture (from a left press inside it to the release);
    // the window layer moves the toolkit's capture to match.
    bool captured = false;
    u32 input_state = 0;
    u16 rows = 0;
    u16 cols = 0;
    u8 floor_count = 1;
    u8 current_floor = 1;
    i32 anchor_x = NO_ANCHOR, anchor_z = NO_ANCHOR;
    // Tiles that have received a mall floor; lowered again when such a tile goes.
    i32 floor_tiles_built = 0;
    u8 grid_lines_on = 1;
    // The tiles of a floor drawn as walls by texture, then what stands on them, then floor quads
    // by texture, with what the current floor hides of the floors below left out; off, each
    // tile is drawn whole in grid order. The frame is the same either way, in fewer draws.
    bool grouped_tile_draws = true;
    cLineListNode* grid_node = nullptr; // owned
    Vector3 camera_focus;
    Vector3 camera_target;
    f32 camera_extra_angle = 0;
    f32 camera_yaw = 0;
    f32 camera_distance = 50;
    cCamera* camera = nullptr; // owned
    u32 extra_word = 0;
    f32 camera_tilt = 0;
    u8* cell_block = nullptr;         // rows x cols x 6, only stored; owned
    u32* cost_field[MAX_FLOORS] = {}; // rows x cols cells per floor; owned
    // What the build tool holds (set_tool), each owned until placed.
    cAtrium* held_atrium = nullptr;
    cEntrance* held_entrance = nullptr;
    cCommod* held_commod = nullptr; // a copy of the store bar's; the store takes its own copy
    cMapObject* held_map_object = nullptr;
    cLift* held_lift = nullptr;
    cStore* held_store = nullptr;
    cEventObject* held_event_object = nullptr;
    cSpecial* held_special = nullptr;
    // Counts set_tool and cancel_action: a placement whose question ran frames sees whether the
    // tool changed meanwhile.
    u32 tool_changes = 0;
    // Per floor, (rows + 2) x (cols + 2) cells with a null border; owned with their tiles.
    cTile** floors[MAX_FLOORS] = {};
    cTile** row_heads[MAX_FLOORS] = {};
    cTileBackup* backup[MAP_SIZE][MAP_SIZE] = {};
    cVertexBuffer* area_preview = nullptr;      // owned
    cVertexBuffer* footprint_preview = nullptr; // owned
    cVertexBuffer* target_highlight = nullptr;  // owned; drawn every frame while set
    cVertexBuffer* ground_strips[4] = {};       // owned
    cListNode* outdoor_scenery[4] = {};         // owned
    Vector3 bookmark_targets[BOOKMARK_COUNT];
    Vector3 bookmark_angles[BOOKMARK_COUNT]; // (extra angle, yaw, distance)
    Matrix3 bookmark_rotations[BOOKMARK_COUNT];
    // Stored by the player (or read so from a file): an empty slot recalls nothing, rather
    // than sending the camera to the map's corner.
    bool bookmark_set[BOOKMARK_COUNT] = {};
    // Floor texture names of files before version 1380, indexed by a tile's legacy index.
    std::vector<std::string> legacy_texture_names;

  private:
    void update_marker(f32 dt);
    cTile*& cell(i32 x, i32 z, i32 floor) const;
    void delete_floor_tiles(i32 floor);
    // Whether a tile counts towards floor_tiles_built.
    static bool counts_as_built(const cTile* t);
};

// One row of a floor's visible region: columns low..high, inclusive.
struct TileSpan {
    i32 low = 0;
    i32 high = -1;
};

// One edge of the visible region, rows x0..x1 (x1 >= x0), into the low or high columns of the
// spans from *cursor on, which it advances; skip_first leaves row x0 to the previous edge.
void walk_polygon_edge(i32 x0, i32 z0, i32 x1, i32 z1, bool low_side, bool skip_first, TileSpan** cursor);
// The spans of the convex quadrilateral of corner tiles (cx, cz)[0..3]; false when it is too
// large to be a view.
bool spans_of_quad(const i32 cx[4], const i32 cz[4], std::vector<TileSpan>* spans, i32* xmin, i32* xmax,
                   i32* zmin, i32* zmax);
// The map's time: (speed x elapsed) / 2 milliseconds, and its seconds, at most 0.1.
u32 map_scaled_ms(i32 speed, u32 elapsed_ms);
f32 map_frame_seconds(u32 scaled_ms);

// Set while the scenario picker runs: the map draws nothing.
extern u8 g_scenario_picker_open;

// True when 1 <= x < rows - 1, 1 <= z < cols - 1 and floor <= the floor count of g_map.
bool tile_in_grid(i32 x, i32 z, i32 floor);
