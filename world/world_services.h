// What the world asks of the simulation and the screens above it: one record of function
// pointers that the higher libraries (or test fakes) fill at start-up. Every member is null by
// default, with the default answer given beside it; callers go through the world_ call of each
// member below, which gives that answer.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"

#include <string>

class cMall;
class cMap;
class cListNode;
class cDialog;
class cList;
class cWindow;
class cBinFile;

// The simulation's parts of the game-state section, in the section's order.
constexpr i32 SIM_STATE_CLOCK = 0;   // the date and the game speed
constexpr i32 SIM_STATE_RECORDS = 1; // statements, campaigns, booked events
constexpr i32 SIM_STATE_LOANS = 2;
constexpr i32 SIM_STATE_RESEARCH = 3;   // the research table
constexpr i32 SIM_STATE_POPULATION = 4; // the population with its shoppers in the mall
constexpr i32 SIM_STATE_PEOPLE = 5;     // the event sims, the staff and the own-profile shoppers

// message_box kinds and answers: 1 yes or OK, 0 no, -1 cancel.
constexpr i32 MSGBOX_OK = 1;
constexpr i32 MSGBOX_YES_NO = 2;
constexpr i32 MSGBOX_NO_YES = 3;
constexpr i32 MSGBOX_YES_NO_CANCEL = 4;

struct WorldServices {
    // A modal notice or question. text_id names a text of the Messages table; text, when not
    // null, is a literal text shown instead (text_id is then -1). Null: OK for MSGBOX_OK, no (0)
    // for questions.
    i32 (*message_box)(i32 kind, i32 text_id, const char* text);
    // A news message of the Messages table for the ticker (channel 1 << g_message_channel,
    // style 20, type 0, 60000 ms). Null: nothing is posted.
    void (*post_news)(i32 text_id, bool play_sound);
    // The refused-payment notice (voice and news 1001). Null: nothing.
    void (*notify_not_enough_money)();
    // Every walking or standing sim looks for its route again. Null: nothing.
    void (*reroute_all_sims)();
    // Sims waiting for or riding a lift that goes away. Null: nothing.
    void (*release_lift_riders)(cListNode* lift);
    // The head of the list of all sims (g_sims). Null: no sims.
    cListNode* (*first_sim)();
    // A sim's position and the four corners of its camera-facing sprite, moved into the world by
    // its draw transform. Null: no sim can be picked.
    void (*sim_sprite)(const cListNode* sim, Vector3* position, Vector3 corners[4]);
    // The map tells the window it belongs to that it is set up (GWM_CHANGED, p1 the map's id).
    // Null: nothing.
    void (*map_changed)(cWindow* parent, i32 map_id);
    // Hands a list of textures to a list control of a dialog, which takes it over, and selects
    // entry `selected`. Null: the list is deleted.
    void (*set_list_control)(cDialog* dialog, i32 control_id, cList* list, i32 selected);
    // Researched technologies, for the overall rating. Null: 0.
    i32 (*count_researched_techs)();
    // Loans the mall carries, for the overall rating. Null: 0.
    i32 (*count_loans)(const cMall* mall);
    // Deletes the mall's records of the simulation (statements, campaigns, booked events, loans,
    // the population) and every sim, at the end of a game. Null: nothing (none were made).
    void (*free_sim_records)(cMall* mall);
    // An atrium was placed: a special event of this month that runs decorates it at no charge,
    // one that does not run yet starts when the cash covers it. Null: nothing.
    void (*atrium_placed)(cMall* mall);
    // Whether the tutorial lets a double click on the map through. Null: yes.
    bool (*tutorial_allows_double_click)();
    // Lets the window breathe between the lines of a data table at start-up. Null: nothing.
    void (*pump_messages_while_loading)();
    // The year and researched state of a technology; false when no technology has the id.
    // Null: no technology exists.
    bool (*find_tech)(i32 id, i32* year, bool* researched);
    // Today's date of the game calendar. Null: 1 January 2000.
    void (*current_date)(i32* month, i32* day, i32* year);
    // Moves the sims that wait at, board, ride or leave the elevator by its car state. Null:
    // nothing.
    void (*update_lift_riders)(cListNode* lift);
    // Deletes the first greeter standing in the cell. Null: nothing.
    void (*remove_greeter_at)(i32 x, i32 z, i32 floor);
    // Opens the advertising dialog (after the player agreed to advertise a new atrium). Null:
    // nothing.
    void (*run_ads_dialog)();
    // Sims that were heading for or being served at the special go back to walking. Null:
    // nothing.
    void (*special_removed)(cListNode* special);
    // The game speed, 0 paused to 3. Null: 2 (the world runs in real time).
    i32 (*game_speed)();
    // Every sim advances by dt seconds. Null: nothing (no sims).
    void (*update_sims)(f32 dt);
    // The shoppers arriving in scaled_ms of game time, then the crowding rating. Null: nothing.
    void (*add_arrivals)(u32 scaled_ms);
    // Draws the sims of a floor and the selected sim's marker facing the camera. Null: nothing.
    void (*draw_sims)(i32 floor);
    // The marker reached the cell: the sims watching its show there go. Null: nothing.
    void (*marker_arrived)(i32 x, i32 z);
    // The mouse moved over the cell: its ambient sound. Null: nothing.
    void (*ambient_sound_at)(i32 x, i32 z, i32 floor);
    // A released left button on the map picks the sim under the ray; true when one was hit (the
    // selection and the shopper panel are the screens'). Null: no sim is hit.
    bool (*pick_sim_at)(cMap* map, i32 screen_x, i32 screen_y);
    // The selected sim is dropped (a drag started on the map). Null: nothing.
    void (*clear_selected_sim)();
    // Double clicks on an atrium, a store or a special open their dialogs. Null: nothing.
    void (*open_store_info)(cListNode* store);
    void (*open_special_info)(cListNode* special);
    // The mouse cursor goes back to the arrow. Null: nothing.
    void (*reset_cursor)();
    // Sims that were heading for or shopping in the store resume walking. Null: nothing.
    void (*store_removed)(cListNode* store);
    // The tiles of the top floor `floor` are about to go: the sims let go of the tiles they count
    // themselves on there (those standing on it find themselves off the floor). Null: nothing.
    void (*floor_tiles_going)(i32 floor);
    // Whether the technology of the category (0 merchandise, 1 add-on, 2 employee, 3 marketing)
    // with these bits is researched. Null: no.
    bool (*is_tech_researched)(i32 category, u32 bits);
    // Principal and interest owed over the mall's loans. Null: 0.
    i32 (*total_debt)(const cMall* mall);
    // Reads one part of the simulation's game state of that version: records into the mall
    // being read, the game-wide values (date, speed, research) kept aside until
    // commit_sim_state; from the date on, the date is the file's until then. A null file asks
    // for the research table, or the date (the mall's start date), of a file that has none.
    // Answers the failed reads, the first reason in *error. Null: the date and speed are read
    // and dropped, and any record refuses the file.
    i32 (*read_sim_state)(cMall* mall, cBinFile* file, i32 version, i32 part, std::string* error);
    // Writes one part; answers the failed writes. Null: the empty forms (1 January 2000, speed 0,
    // no records).
    i32 (*write_sim_state)(const cMall* mall, cBinFile* file, i32 part);
    // Puts the game-wide values kept aside into play (apply) or drops them. Null: nothing.
    void (*commit_sim_state)(bool apply);
    // Ends the game in play: its frame loop stops and the player goes back to the menu. Null:
    // nothing; the game goes on in free play.
    void (*end_game)();
};

extern WorldServices g_world_services;

// One call per member, each doing the null default stated above; callers use these and never
// test a member themselves.
inline i32 message_box_default_answer(i32 kind) {
    return kind == MSGBOX_OK ? MSGBOX_OK : 0;
}
inline i32 world_message_box(i32 kind, i32 text_id, const char* text = nullptr) {
    return g_world_services.message_box ? g_world_services.message_box(kind, text_id, text)
                                        : message_box_default_answer(kind);
}
inline void world_post_news(i32 text_id, bool play_sound) {
    if (g_world_services.post_news) g_world_services.post_news(text_id, play_sound);
}
inline void world_notify_not_enough_money() {
    if (g_world_services.notify_not_enough_money) g_world_services.notify_not_enough_money();
}
inline void world_reroute_all_sims() {
    if (g_world_services.reroute_all_sims) g_world_services.reroute_all_sims();
}
inline void world_release_lift_riders(cListNode* lift) {
    if (g_world_services.release_lift_riders) g_world_services.release_lift_riders(lift);
}
inline cListNode* world_first_sim() {
    return g_world_services.first_sim ? g_world_services.first_sim() : nullptr;
}
// False when no sim can be picked (the outputs are then untouched).
inline bool world_sim_sprite(const cListNode* sim, Vector3* position, Vector3 corners[4]) {
    if (!g_world_services.sim_sprite) return false;
    g_world_services.sim_sprite(sim, position, corners);
    return true;
}
inline void world_map_changed(cWindow* parent, i32 map_id) {
    if (g_world_services.map_changed) g_world_services.map_changed(parent, map_id);
}
// Defined in world/texture_cache.cpp (a null member deletes the list).
void world_set_list_control(cDialog* dialog, i32 control_id, cList* list, i32 selected);
inline i32 world_count_researched_techs() {
    return g_world_services.count_researched_techs ? g_world_services.count_researched_techs() : 0;
}
inline i32 world_count_loans(const cMall* mall) {
    return g_world_services.count_loans ? g_world_services.count_loans(mall) : 0;
}
inline void world_free_sim_records(cMall* mall) {
    if (g_world_services.free_sim_records) g_world_services.free_sim_records(mall);
}
inline void world_atrium_placed(cMall* mall) {
    if (g_world_services.atrium_placed) g_world_services.atrium_placed(mall);
}
inline bool world_tutorial_allows_double_click() {
    return !g_world_services.tutorial_allows_double_click || g_world_services.tutorial_allows_double_click();
}
inline void world_pump_messages_while_loading() {
    if (g_world_services.pump_messages_while_loading) g_world_services.pump_messages_while_loading();
}
inline bool world_find_tech(i32 id, i32* year, bool* researched) {
    return g_world_services.find_tech && g_world_services.find_tech(id, year, researched);
}
inline void world_current_date(i32* month, i32* day, i32* year) {
    if (g_world_services.current_date) {
        g_world_services.current_date(month, day, year);
    } else {
        *month = 1;
        *day = 1;
        *year = 2000;
    }
}
inline void world_update_lift_riders(cListNode* lift) {
    if (g_world_services.update_lift_riders) g_world_services.update_lift_riders(lift);
}
inline void world_remove_greeter_at(i32 x, i32 z, i32 floor) {
    if (g_world_services.remove_greeter_at) g_world_services.remove_greeter_at(x, z, floor);
}
inline void world_run_ads_dialog() {
    if (g_world_services.run_ads_dialog) g_world_services.run_ads_dialog();
}
inline void world_special_removed(cListNode* special) {
    if (g_world_services.special_removed) g_world_services.special_removed(special);
}
inline i32 world_game_speed() {
    return g_world_services.game_speed ? g_world_services.game_speed() : 2;
}
inline void world_update_sims(f32 dt) {
    if (g_world_services.update_sims) g_world_services.update_sims(dt);
}
inline void world_add_arrivals(u32 scaled_ms) {
    if (g_world_services.add_arrivals) g_world_services.add_arrivals(scaled_ms);
}
inline void world_draw_sims(i32 floor) {
    if (g_world_services.draw_sims) g_world_services.draw_sims(floor);
}
inline void world_marker_arrived(i32 x, i32 z) {
    if (g_world_services.marker_arrived) g_world_services.marker_arrived(x, z);
}
inline void world_ambient_sound_at(i32 x, i32 z, i32 floor) {
    if (g_world_services.ambient_sound_at) g_world_services.ambient_sound_at(x, z, floor);
}
inline bool world_pick_sim_at(cMap* map, i32 screen_x, i32 screen_y) {
    return g_world_services.pick_sim_at && g_world_services.pick_sim_at(map, screen_x, screen_y);
}
inline void world_clear_selected_sim() {
    if (g_world_services.clear_selected_sim) g_world_services.clear_selected_sim();
}
inline void world_open_store_info(cListNode* store) {
    if (g_world_services.open_store_info) g_world_services.open_store_info(store);
}
inline void world_open_special_info(cListNode* special) {
    if (g_world_services.open_special_info) g_world_services.open_special_info(special);
}
inline void world_reset_cursor() {
    if (g_world_services.reset_cursor) g_world_services.reset_cursor();
}
inline void world_store_removed(cListNode* store) {
    if (g_world_services.store_removed) g_world_services.store_removed(store);
}
inline void world_floor_tiles_going(i32 floor) {
    if (g_world_services.floor_tiles_going) g_world_services.floor_tiles_going(floor);
}
inline bool world_is_tech_researched(i32 category, u32 bits) {
    return g_world_services.is_tech_researched && g_world_services.is_tech_researched(category, bits);
}
inline i32 world_total_debt(const cMall* mall) {
    return g_world_services.total_debt ? g_world_services.total_debt(mall) : 0;
}
// Defined in world/game_state.cpp, beside the forms of the file a null member reads and writes.
i32 world_read_sim_state(cMall* mall, cBinFile* file, i32 version, i32 part, std::string* error);
i32 world_write_sim_state(const cMall* mall, cBinFile* file, i32 part);
inline void world_commit_sim_state(bool apply) {
    if (g_world_services.commit_sim_state) g_world_services.commit_sim_state(apply);
}
inline void world_end_game() {
    if (g_world_services.end_game) g_world_services.end_game();
}
