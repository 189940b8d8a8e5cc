// The tutorial: its steps, the fixed script of a tutorial game, the command filter every panel
// of the game screen asks first, the green target on the map, the completion tests the game
// view polls, and the "Tutorial" panel with its text and its Next, Back and Exit buttons.
#pragma once

#include "engine/platform/maths.h"
#include "gui/dialog.h"

#include "dialogs/quorvane/Tutorial.h"

class cMap;

// Awaited ids that no control carries: every command passes, and every filtered command is
// refused (the player builds with the map's own tools meanwhile).
constexpr i32 TUTORIAL_ANY_COMMAND = 10004;
constexpr i32 TUTORIAL_NO_COMMAND = 10005;
constexpr i32 TUTORIAL_STEPS = 52;
// The steps the store information acts on: opening it on the boutique, and its OK.
constexpr i32 TUTORIAL_STEP_OPEN_STORE_INFO = 44;
constexpr i32 TUTORIAL_STEP_CLOSE_STORE_INFO = 45;

// A step's completion test; once it has answered true the answer stays.
struct TutorialCheck {
    u8 result = 0;
    bool (*test)() = nullptr;
};

class cTutorialStep {
  public:
    cTutorialStep() = default;
    ~cTutorialStep();
    cTutorialStep(const cTutorialStep&) = delete;
    cTutorialStep& operator=(const cTutorialStep&) = delete;

    // A copy of the text; null leaves the text as it is.
    void set_text(const char* text);
    // Grid x, floor (the position's y) and grid z of the first cell, and the extent in cells.
    void set_target(Vector3 position, u32 width, u32 depth);
    // The command filter: true swallows the command. Giving the awaited command marks the step
    // done and, without a test, finished, and then makes the next step current.
    bool blocks_command(u32 control_id);
    // Shows the next step's target and answers the next step. Only for a step with a next.
    cTutorialStep* advance();

    cTutorialStep* next = nullptr;
    cTutorialStep* prev = nullptr;
    char* text = nullptr; // owned
    i32 target_x = -1;    // -1: no target area
    i32 target_floor = -1;
    i32 target_z = -1;
    i32 target_width = -1;
    i32 target_depth = -1;
    TutorialCheck* check = nullptr; // owned; null: no test
    i32 awaited_id = -1;            // -1: none
    u8 done = 0;
    u8 list_allowed = 0;
    u8 map_double_click_allowed = 0;
    u8 finished = 0;
};

extern cTutorialStep* g_tutorial_steps; // not reset: a tutorial game builds and frees it
extern cTutorialStep* g_tutorial_step;  // not reset: null outside a tutorial game

void append_tutorial_step(cTutorialStep* step);
// The fixed script in g_tutorial_steps, with its texts from the "tutorial" table.
void build_tutorial_script();
// Every step freed; g_tutorial_steps and g_tutorial_step null.
void free_tutorial_script();
// The step's place in the script, 1 for the first; 0 for null.
i32 tutorial_step_number(const cTutorialStep* step);

// The map's target highlight replaced by the area (none when x < 0).
void show_tutorial_target(cMap* map, i32 x, i32 floor, i32 z, i32 width, i32 depth);

void refresh_tutorial_panel(cDialog* panel);
bool TutorialProc(cDialog* panel, u32 message, intptr_t p1, intptr_t p2);
// The script built, its first step current and the panel opened over the game view (the runner
// of a tutorial game); the panel, or null without a view.
cDialog* start_tutorial();

// ---- What the panels and the game view call ------------------------------------------------
// Every panel of the game screen asks first on each GWM_SELECT of a command, and swallows the
// command on true; outside a tutorial (or without a current step) nothing is swallowed.
bool tutorial_blocks_command(i32 control_id);
// The same for a choice in an item list: the current step's list flag alone decides.
bool tutorial_blocks_list_choice();
// The current step lets every command through (the store bar narrows such a step).
bool tutorial_awaits_any_command();
// Once a frame from each panel's drawing: the awaited control of the panel blinks while the step
// waits for it; a control that no longer is awaited stops blinking.
void tutorial_blink(cDialog* panel);
// The game view's poll of the current step's test, once a frame.
void poll_tutorial_check();
// The map's double clicks pass only where the current step allows them.
bool tutorial_allows_double_click();
// The store information on the boutique opened, and its OK pressed: each finishes its own step.
void tutorial_store_info_opened();
void tutorial_store_info_confirmed();
// Fills g_world_services.tutorial_allows_double_click.
void install_tutorial_services();

// ---- The completion tests --------------------------------------------------------------------
// Each reads the mall's lists in list order and takes back, through the placement's undo (with
// its refund), what stands in the wrong place; the undo slot drops what it held of it.
bool tutorial_check_store_at_target();
bool tutorial_check_store_goods();
bool tutorial_check_stores_stocked();
bool tutorial_check_floor_area();
bool tutorial_check_entrance_at_target();
bool tutorial_check_atrium_at_target();
bool tutorial_check_map_object_at_target();
bool tutorial_check_kid_ride_at_target();
bool tutorial_check_no_kid_ride();
bool tutorial_check_lift_at_target();
bool tutorial_check_research();
