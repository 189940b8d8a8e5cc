// The new-game screen: its procedure, its answer and its run.
#include "screens/new_game_dialog.h"

#include "engine/platform/application.h"
#include "engine/platform/keys.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/string_table.h"
#include "screens/dialog_registry.h"
#include "screens/dialog_tip.h"
#include "screens/saved_games.h"
#include "screens/screen_backdrop.h"
#include "screens/set_demographic_dialog.h"
#include "world/world_globals.h"

#include "dialogs/quorvane/NewGame.h"
#include "strings/newgame_ids.h"

#include <new>

namespace {
ScreenBackdrop g_new_game_backdrop;
cStringTable* g_new_game_tips = nullptr; // "newgame", while the dialog is open
// The population made on the shoppers screen during this visit, null when none.
std::unique_ptr<cPopulation> g_custom_population;
} // namespace

NewGameChoice new_game_choice(i32 end_code) {
    NewGameChoice choice;
    std::unique_ptr<cPopulation> custom = std::move(g_custom_population);
    if (end_code == NEW_GAME_END_LOAD) {
        choice.road = NEW_GAME_LOAD;
        return choice;
    }
    // Anything but a start (500, or a loop ended from outside) starts nothing.
    if (end_code != NEW_GAME_END_START) return choice;
    choice.road = NEW_GAME_START;
    if (!custom) {
        const PopulationCounts& d = DEFAULT_POPULATION;
        custom.reset(new (std::nothrow) cPopulation(d.males, d.young, d.adults, d.low, d.middle));
    }
    // Without memory for the members there is no game to start.
    if (!custom) choice.road = NEW_GAME_CANCELLED;
    choice.population = std::move(custom);
    return choice;
}

void load_new_game_textures() {
    g_new_game_backdrop.load("tex/options/freeplay%d.tex");
}

void free_new_game_textures() {
    g_new_game_backdrop.free();
}

bool NewGameProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2) {
    switch (message) {
        case GWM_INIT:
            dialog->send_to_child(NEWGAME_DIFFICULTY, GWM_SETNUMBER, DIFFICULTY_STATES, 0);
            g_tutorial_mode = 0;
            g_custom_population.reset();
            if (!g_new_game_tips) g_new_game_tips = new (std::nothrow) cStringTable("strings.res", "newgame");
            // The entry holds two captions; the third state's comes from the table.
            if (g_new_game_tips) {
                const char* hard = g_new_game_tips->get(NEWGAME_HARD_CAPTION);
                dialog->send_to_child(NEWGAME_DIFFICULTY, GWM_SETVALUE, 2, reinterpret_cast<intptr_t>(hard));
            }
            return false;
        case GWM_CLOSING:
            delete g_new_game_tips;
            g_new_game_tips = nullptr;
            return false;
        case GWM_KEYDOWN:
            if ((param1 & SCAN_MASK) != SCAN_ESCAPE && param2 != 27) return false;
            dialog->end_dialog(NEW_GAME_END_CANCEL);
            return true;
        case GWM_SELECT:
            switch (param1) {
                case NEWGAME_START:
                    // A population from the shoppers screen keeps the difficulty and the money
                    // typed there.
                    if (!g_custom_population) {
                        const i32 state = dialog->value(NEWGAME_DIFFICULTY);
                        g_difficulty = static_cast<u8>(state >= 0 && state < DIFFICULTY_STATES ? state : 0);
                        g_starting_money = DIFFICULTY_STARTING_MONEY[g_difficulty];
                    }
                    dialog->end_dialog(NEW_GAME_END_START);
                    return true;
                case NEWGAME_TUTORIAL:
                    // The tutorial plays the easy game with the default shoppers.
                    g_difficulty = 0;
                    g_tutorial_mode = 1;
                    g_starting_money = DIFFICULTY_STARTING_MONEY[0];
                    g_custom_population.reset();
                    dialog->end_dialog(NEW_GAME_END_START);
                    return true;
                case NEWGAME_POPULATION:
                    run_set_demographic_dialog(&g_custom_population);
                    return true;
                case NEWGAME_LOAD:
                    // A game that reads ends the screen, and the front end loads it.
                    g_custom_population.reset();
                    if (choose_game_to_load()) dialog->end_dialog(NEW_GAME_END_LOAD);
                    return true;
                case NEWGAME_BACK:
                    dialog->end_dialog(NEW_GAME_END_CANCEL);
                    return true;
                case NEWGAME_DIFFICULTY:
                    // The next tooltip shows the new state's text.
                    if (g_app && g_app->tooltip) {
                        platform_delete_tooltip(g_app->tooltip);
                        g_app->tooltip = nullptr;
                    }
                    return false;
                default:
                    return false;
            }
        case GWM_PAINT:
            g_new_game_backdrop.draw(dialog->screen_rect.left, dialog->screen_rect.top);
            return true;
        case GWM_TOOLTIP:
            if (cWindow* c = dialog_control_at(dialog, static_cast<i32>(param1), static_cast<i32>(param2))) {
                const i32 id = c->id == NEWGAME_DIFFICULTY ? c->id + dialog->value(c->id) : c->id;
                show_dialog_tip(dialog, g_new_game_tips, id);
            }
            return true;
        default:
            return false;
    }
}

NewGameChoice run_new_game_dialog() {
    const DialogRow& row = dialog_row(DIALOG_NEW_GAME);
    cDialog* dialog = new_dialog(row);
    load_new_game_textures();
    const i32 end_code = dialog->run_modal(row.proc);
    free_new_game_textures();
    delete dialog;
    return new_game_choice(end_code);
}
