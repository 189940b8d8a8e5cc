// The game's main panel (see master_panel.h).
#include "screens/master_panel.h"

#include "screens/ads_dialog.h"
#include "screens/ambient_sound.h"
#include "screens/build_bar.h"
#include "screens/demo_info_dialog.h"
#include "screens/finance_screens.h"
#include "screens/hire_dialog.h"
#include "screens/mall_info_dialog.h"
#include "screens/options_dialogs.h"
#include "screens/pick_tech_dialog.h"
#include "screens/place_object_bar.h"
#include "screens/start_up.h"
#include "screens/tutorial.h"

#include "engine/platform/application.h"
#include "engine/platform/host/clock.h"
#include "engine/platform/log.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "gui/cursor.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "screens/format_thousands.h"
#include "screens/game_runner.h"
#include "screens/game_view.h"
#include "screens/new_scenario_dialog.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/marketing_campaign.h"
#include "sim/people_events.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "strings/editorstr_ids.h"
#include "strings/messages_ids.h"
#include "world/floor_tools.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/map_input.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

// Runs the right-hand panel of a game. MasterProc receives the panel's messages: a button press
// goes to run_command, which looks its id up in the COMMANDS table, drops the tool in hand and
// runs the row's action, with a sound and a pause where the row asks for them. Painting goes to
// paint_backdrop and paint_over, tooltips to show_tip, and keys and mouse gestures to the parent
// view. The texts come from two string tables, of which g_editor_strings is opened by GWM_INIT and
// freed by GWM_CLOSING. The tool and speed live in globals shared with the world code.
cDialog* g_master_dialog = nullptr;
i8 g_saved_game_speed = 0;
cStringTable* g_editor_strings = nullptr;
cTexture* g_success_texture = nullptr;
cTexture* g_sidebar_textures[3] = {};
u32 g_last_frame_time = 0;

namespace {

constexpr const char* SOUND_SCEN = "s\\zq_scen.wav";
constexpr const char* SOUND_CASH = "s\\zq_cash.wav";
constexpr const char* SOUND_FIRST_OPENING = "s\\voice_19.wav";
constexpr size_t TEXT_BUFFER = 128; // a read-out and the number in it
constexpr size_t TIP_BUFFER = 8192; // a built tooltip and each part of it

// The read-outs: centre x and row y on the logical screen.
struct Readout {
    i32 centre_x, row_y;
};
constexpr Readout DATE_AT{753, 421}, CASH_AT{753, 459}, FLOOR_AT{765, 497}, SHOPPERS_AT{756, 535};

// The rows of the read-outs and their tips, bounds inclusive.
struct TipRow {
    i32 top, bottom, tip;
};
// One pixel row between neighbours belongs to neither: y 440 is still the date, 441 gives no tip
// and 442 is the cash.
constexpr TipRow TIP_ROWS[] = {
    {404, 440, EDITOR_DATE_ROW},     {442, 478, EDITOR_CASH_ROW},   {480, 516, EDITOR_FLOOR_ROW},
    {518, 554, EDITOR_SHOPPERS_ROW}, {556, 578, EDITOR_RATING_ROW},
};

// The volume handed on is g_volume_wav less 10000, so a setting of 10000 plays at 0 and a lower
// one at a negative value.
void play(const char* name) {
    if (name && g_sound) g_sound->play(name, 0, g_volume_wav - 10000, 0);
}

// A text of a table used as a printf format with the arguments the code gives it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <typename... Args> std::string format_text(const char* fmt, size_t size, Args... args) {
    // The format is known only at run time, so the compiler can't check it: the table's text must
    // hold conversions that fit the arguments in type and order. snprintf cuts the result to size
    // - 1 characters and ends it with a zero.
    std::vector<char> buf(size);
    std::snprintf(buf.data(), size, fmt ? fmt : "(null)", args...);
    return buf.data();
}
#pragma GCC diagnostic pop

// Without a table the answer is "(null)", the same text a table gives for an id it lacks, so
// callers have one case to test.
const char* message_text(i32 id) {
    return g_messages ? g_messages->get(id) : "(null)";
}
const char* editor_text(i32 id) {
    return g_editor_strings ? g_editor_strings->get(id) : "(null)";
}

// ---- The commands ------------------------------------------------------------------------

void floor_up() {
    // The question comes first, so that the view change works with the floors as the answer leaves
    // them.
    ask_add_floor();
    change_floor_view(MASTER_FLOOR_UP);
}
void floor_down() {
    change_floor_view(MASTER_FLOOR_DOWN);
}
void demolish() {
    // run_command has already set TOOL_NONE and reset the cursor by now, so the mode and cursor
    // chosen here stay.
    select_tool(g_master_dialog, MASTER_DEMOLISH);
}

// The bar pauses the game itself and brings the speed back when it closes.
void open_the_build_bar() {
    open_build_bar();
}

void open_the_scenery_bar() {
    open_place_object_bar();
}

void run_research() {
    run_pick_tech_dialog();
}
void run_finances() {
    run_finance_screen(FIN_BALANCE);
}

// Joins what master_command shows to other code with the action that stays private to the panel. A
// new button needs a row here, or run_command logs its id as invalid.
struct CommandRow {
    MasterCommand command;
    void (*action)(); // null: the speed buttons, handled by their own rule
};

// Screens the game does not have yet answer with not_built_yet; each lands by its row.
constexpr CommandRow COMMANDS[] = {
    {{MASTER_DISK_OPTIONS, SOUND_SCEN, false}, run_panel_options},
    {{MASTER_FLOOR_UP, nullptr, false}, floor_up},
    {{MASTER_FLOOR_DOWN, nullptr, false}, floor_down},
    {{MASTER_BUILD_BAR, nullptr, false}, open_the_build_bar},
    {{MASTER_DEMOLISH, nullptr, false}, demolish},
    {{MASTER_FINANCES, SOUND_CASH, false}, run_finances},
    {{MASTER_MALL_INFO, SOUND_SCEN, true}, run_mall_info_dialog},
    {{MASTER_MARKETING, SOUND_SCEN, true}, run_ads_dialog},
    {{MASTER_PLACE_OBJECT, nullptr, false}, open_the_scenery_bar},
    {{MASTER_DEMOGRAPHICS, nullptr, true}, run_demo_info_dialog},
    {{MASTER_HIRE, SOUND_SCEN, false}, run_hire_dialog},
    {{MASTER_RESEARCH, SOUND_SCEN, false}, run_research},
    {{MASTER_SPEED_PAUSE, nullptr, false}, nullptr},
    {{MASTER_SPEED_SLOW, nullptr, false}, nullptr},
    {{MASTER_SPEED_NORMAL, nullptr, false}, nullptr},
    {{MASTER_SPEED_FAST, nullptr, false}, nullptr},
    {{MASTER_NEW_SCENARIO, nullptr, true}, run_new_scenario_dialog},
};

const CommandRow* command_row(i32 id) {
    for (const CommandRow& r : COMMANDS)
        if (r.command.id == id) return &r;
    return nullptr;
}

// The first choice of a running speed starts the game. The flag is set before the mall is checked,
// so the opening sound gets one chance: a mall that has no entrance, or neither store nor special,
// at that moment does not hear it later while the flag stays set.
void choose_speed(cDialog* panel, i32 id) {
    if (!g_game_started && id != MASTER_SPEED_PAUSE) {
        g_game_started = 1;
        const cMall* mall = g_mall;
        if (mall && mall->entrances && (mall->stores || mall->specials) && g_sound)
            g_sound->play_file(SOUND_FIRST_OPENING, 0, g_volume_wav - 10000, 0, nullptr);
    }
    if (panel) panel->set_radio_group(MASTER_SPEED_PAUSE, MASTER_SPEED_FAST, id);
    // The speed is the distance from the pause button's id, so the four ids must follow one
    // another in the order of the speeds. Pause gives 0 and the id two above it gives 2. GWM_INIT
    // does the reverse to light the right button.
    g_game_speed = static_cast<i8>(id - MASTER_SPEED_PAUSE);
}

// False means that the id has no row. A command held back by the tutorial still answers true, as
// the press has been dealt with.
bool run_command(cDialog* panel, i32 id, intptr_t p2) {
    const CommandRow* row = command_row(id);
    if (!row) {
        cLog::printf(g_app ? g_app->log : nullptr,
                     "invalid param1 in GWM_SELECT in MasterProc()\r\nmsg: %d, param1: %ld, param2: %ld\r\n",
                     static_cast<int>(GWM_SELECT), static_cast<long>(id), static_cast<long>(p2));
        return false;
    }
    // This comes before any change, so a blocked command leaves the tool, the cursor and the speed
    // as they were.
    if (tutorial_blocks_command(id)) return true;
    // Every command ends the tool in hand.
    select_tool(panel, -1);
    // select_tool with -1 keeps g_tool_mode and only re-routes the sims if the wall tool was on.
    // It must therefore run before TOOL_NONE is stored, which would hide that the wall tool was in
    // use.
    reset_mouse_cursor();
    g_tool_mode = TOOL_NONE;
    if (!row->action) {
        choose_speed(panel, id);
        return true;
    }
    if (row->command.pauses) {
        // The speed comes back as soon as the action returns, so a pausing action has to run its
        // screen to the end and not just open it. It is read back from the global, so a value that
        // the action stores there is the one that takes effect.
        g_saved_game_speed = g_game_speed;
        play(row->command.sound);
        g_game_speed = SPEED_PAUSED;
        row->action();
        g_game_speed = g_saved_game_speed;
    } else {
        play(row->command.sound);
        row->action();
    }
    return true;
}

// ---- The drawing -------------------------------------------------------------------------

void draw_centred(const Readout& at, const std::string& text) {
    cFont* f = g_gui_font;
    if (!f) return;
    // Half the width is taken off the centre: a date 41 pixels wide starts at 753 - 20 = 733. The
    // row is likewise the middle of the line, not its top.
    const i32 w = f->scaled_text_width(text.c_str(), -1);
    f->draw_text(at.centre_x - (w >> 1), at.row_y - f->line_height() / 2, text.c_str(), -1, &g_cyan,
                 &g_no_colour, &g_white, 0);
}

void paint_backdrop() {
    if (!g_display) return;
    // Three strips stacked without a gap cover y 0 to 584. A strip whose texture is not loaded is
    // left out and the others keep their places.
    static constexpr i32 TOP[3] = {0, 256, 512}, HEIGHT[3] = {256, 256, 72};
    for (i32 i = 0; i < 3; ++i)
        if (g_sidebar_textures[i])
            g_display->draw_sprite(g_sidebar_textures[i], PANEL_X, TOP[i], 144, HEIGHT[i], 0, 0, 1);
}

void paint_over() {
    // The days pass in the game's frame (advance_game, run by the map's window once a frame), so
    // that a day's notices never open inside this draw; the panel keeps the time of its pass.
    g_last_frame_time = host_time_ms();
    if (g_success_texture && g_display && g_mall) {
        // A rating of 1 or less gives width 0 and draws no bar. A rating of 2 gives 1.8, cut to 1
        // pixel.
        const i32 w = rating_bar_width(g_mall->compute_rating());
        if (w > 0)
            g_display->draw_sprite(g_success_texture, RATING_BAR_X, RATING_BAR_Y, w, RATING_BAR_H, 0, 0, 0);
    }
    draw_centred(DATE_AT, date_text());
    draw_centred(CASH_AT, cash_text());
    draw_centred(FLOOR_AT, floor_text());
    draw_centred(SHOPPERS_AT, shoppers_text());
}

bool show_tip(cDialog* panel, i32 x, i32 y) {
    // The scenario's end is checked on every tooltip message, ahead of the focus test, so it
    // happens even when no tip is shown.
    check_scenario_end();
    // Only while the game itself holds the input: no modal screen over it.
    if (g_focus_window != g_game_view && g_focus_window != panel) return false;
    // A control under the pointer gives its own id as the text's id. The bare panel, or no window
    // at all, falls through to the read-out rows.
    cWindow* under = panel->window_at(x, y);
    std::string text;
    if (under && under != panel) {
        const i32 id = under->get_id();
        if (id == MASTER_RESEARCH)
            text = research_tip();
        else if (id == MASTER_MARKETING)
            text = marketing_tip();
        else
            text = editor_text(id);
    } else {
        const i32 tip = readout_row_tip(x, y);
        if (tip == EDITOR_RATING_ROW)
            text = format_text(editor_text(tip), TIP_BUFFER, g_mall ? g_mall->compute_rating() : 0);
        else if (tip >= 0)
            text = editor_text(tip);
    }
    // A text missing from the table arrives here as "(null)", also by way of format_text, and is
    // dropped. An empty text, as for a point between the rows, shows nothing either, yet the
    // message counts as handled.
    if (!text.empty() && strcasecmp(text.c_str(), "(null)") != 0 && g_app)
        g_app->show_tooltip(text.c_str(), g_gui_font);
    return true;
}

} // namespace

void not_built_yet() {
    world_message_box(MSGBOX_OK, -1, "Not implemented yet.");
}

const MasterCommand* master_command(i32 id) {
    const CommandRow* r = command_row(id);
    return r ? &r->command : nullptr;
}

bool MasterProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    // The view owns the camera keys and mouse gestures: the panel hands them on.
    auto to_view = [&]() -> bool {
        // Any answer but 0 from the view counts as handled. Without a dialog or a parent the
        // message is left unhandled.
        return dialog && dialog->parent && dialog->parent->handle_message(msg, p1, p2);
    };
    switch (msg) {
        // The id in p2 is compared before the notice's sound is forgotten, so the end of some
        // other sound does not clear it.
        case 0:
            // A sound started with this procedure as its done callback has finished.
            if (g_money_notice_sound == static_cast<u32>(p2)) g_money_notice_sound = 0;
            ambient_sound_ended(p2);
            return true;
        case GWM_KEYDOWN:
        case GWM_KEYUP:
        case GWM_MOUSEMOVE:
        case GWM_LBUTTONDOWN:
        case GWM_LBUTTONUP:
        case GWM_RBUTTONDOWN:
        case GWM_RBUTTONUP:
            return to_view();
        case GWM_INIT:
            if (dialog)
                dialog->set_radio_group(MASTER_SPEED_PAUSE, MASTER_SPEED_FAST,
                                        MASTER_SPEED_PAUSE + g_game_speed);
            // The test keeps a second GWM_INIT from opening another table over the first and
            // losing it.
            if (!g_editor_strings) g_editor_strings = new cStringTable("strings.res", "editorStr");
            return true;
        case GWM_CLOSING:
            delete g_editor_strings;
            // Cleared so that editor_text answers "(null)" once the panel is gone and the next
            // GWM_INIT opens the table anew.
            g_editor_strings = nullptr;
            return true;
        case GWM_SELECT:
            return run_command(dialog, static_cast<i32>(p1), p2);
        case GWM_PAINT:
            paint_backdrop();
            return true;
        case GWM_PAINT_OVER:
            paint_over();
            tutorial_blink(dialog);
            return true;
        case GWM_TOOLTIP:
            return dialog && show_tip(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
        case GWM_DISABLED_HIT:
            return true;
        default:
            return false;
    }
}

void select_tool(cDialog*, i32 id) {
    // This looks at the mode before it changes, so it has to stay first. Choosing the wall tool
    // again while it is on re-routes the sims too.
    if (g_tool_mode == TOOL_WALL) world_reroute_all_sims();
    // An id that names no tool keeps the present mode. A caller that wants no tool stores
    // TOOL_NONE itself, as run_command does.
    i8 mode = g_tool_mode;
    if (id == TOOL_ID_FLOOR) mode = TOOL_FLOOR;
    if (id == TOOL_ID_WALL) mode = TOOL_WALL;
    if (id == MASTER_DEMOLISH) {
        // The answer is ignored: without the cursor's texture the tool still switches to demolish,
        // under the cursor shown before.
        set_demolish_cursor();
        mode = TOOL_DEMOLISH;
    }
    g_tool_mode = mode;
}

bool set_demolish_cursor() {
    if (!g_cursor_demolish) return false;
    set_mouse_cursor(g_cursor_demolish, 0, 0, 32, 32);
    set_cursor_hotspot(1, 1);
    return true;
}

bool quit_to_menu() {
    // Only the answer 1 is a yes. After any other the scenario and the result stay untouched.
    if (world_message_box(MSGBOX_NO_YES, MSG_QUIT_QUESTION) != 1) return false;
    delete g_scenario;
    g_scenario = nullptr;
    g_game_result = -1;
    return true;
}

i32 rating_bar_width(i32 rating) {
    const i32 r = std::clamp(rating, 1, 100);
    // The single-precision 0.01 lies just below a hundredth, so each product falls just short of
    // a whole number: 100 gives 89 pixels, 50 gives 44, 1 gives 0.
    return static_cast<i32>(static_cast<f64>(r) * static_cast<f64>(0.01f) * 90.0);
}

i32 readout_row_tip(i32 x, i32 y) {
    if (x < PANEL_X) return -1;
    for (const TipRow& r : TIP_ROWS)
        if (y >= r.top && y <= r.bottom) return r.tip;
    return -1;
}

std::string date_text() {
    const GameDate* d = g_date;
    if (!d) return "";
    // The year is cut to its last two digits: 1999 gives 99 and 2005 gives 5, so a leading zero
    // has to come from the table's format.
    return format_text(message_text(MSG_DATE), TEXT_BUFFER, d->month, d->day, d->year % 100);
}

std::string cash_text() {
    // The string that format_thousands returns lives until the whole call is done, so its c_str()
    // holds while the text is built. Without a mall the read-out shows 0.
    return format_text(message_text(MSG_CASH), TEXT_BUFFER,
                       format_thousands(g_mall ? g_mall->cash : 0).c_str());
}

std::string floor_text() {
    return format_text(message_text(MSG_FLOOR), TEXT_BUFFER,
                       g_map ? static_cast<i32>(g_map->current_floor) : 1);
}

std::string shoppers_text() {
    return format_thousands(g_mall ? g_mall->shoppers_inside : 0);
}

std::string research_tip() {
    std::string part;
    // With no research under way the part stays empty and the button's text is built around it.
    // The percentage is truncated: a progress of 0.756 shows 75.
    if (const cTech* t = current_research())
        part = format_text(editor_text(EDITOR_RESEARCH_PART), TIP_BUFFER, t->name.c_str(),
                           static_cast<i32>(t->progress() * 100));
    return format_text(editor_text(MASTER_RESEARCH), TIP_BUFFER, part.c_str());
}

std::string marketing_tip() {
    std::string part;
    const cMall* mall = g_mall;
    auto line = [&](const cMarketingCampaign* c) {
        part += format_text(editor_text(EDITOR_CAMPAIGN_LINE), TIP_BUFFER, c->name.c_str(), c->end_date.month,
                            c->end_date.day, c->end_date.year);
    };
    if (mall) {
        // Every campaign gets a line, but an event only when it begins in the current month. The
        // year is not compared. Without a date the month is 0, which matches no calendar month.
        for (const cMarketingCampaign* c = mall->campaigns; c; c = c->next) line(c);
        const i32 month = g_date ? g_date->month : 0;
        for (const cMarketingCampaign* e = mall->events; e; e = e->next)
            if (e->begin_date.month == month) line(e);
    }
    // The joined lines have no limit of their own, so they are cut to 8191 characters, possibly
    // within a line. The last format_text then cuts the whole tip to the same length.
    if (part.size() >= TIP_BUFFER) part.resize(TIP_BUFFER - 1);
    return format_text(editor_text(MASTER_MARKETING), TIP_BUFFER, part.c_str());
}
