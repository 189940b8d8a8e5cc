// Saving and loading games from the options screens, the new-game screen and the front end.
#include "screens/saved_games.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"
#include "engine/platform/string_table.h"
#include "screens/event_record.h"
#include "screens/file_dialog.h"
#include "screens/game_runner.h"
#include "screens/start_up.h"
#include "sim/game_date.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/saved_game.h"
#include "world/scenario.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "strings/savegame_ids.h"

#include <cstring>

namespace {

std::string s_pending_load; // the chosen game the front end loads next; empty when none

// A notice of the "savegame" table with the reason in it.
void show_failure(i32 text_id, const std::string& reason) {
    const cStringTable table("strings.res", "savegame");
    const char* format = table.get(text_id);
    std::string text = format && std::strcmp(format, "(null)") != 0 ? format : "%s";
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, reason);
    else
        text += " " + reason;
    record_note("notice %s", text.c_str());
    world_message_box(MSGBOX_OK, -1, text.c_str());
}

void log_line(const char* what, const char* path, const std::string& reason) {
    cLog::printf(g_app ? g_app->log : nullptr, "%s %s: %s\n", what, path ? path : "(no name)",
                 reason.c_str());
}

// The game in play as the event record names it: date, cash and stores.
void record_game(const char* what, const char* path) {
    const cMall* mall = g_mall;
    if (!mall || !g_date) return;
    i32 stores = 0;
    for (const cListNode* n = mall->stores; n; n = n->next) ++stores;
    record_note("%s %s date %04d-%02d-%02d cash %d stores %d", what, path, g_date->year, g_date->month,
                g_date->day, mall->cash, stores);
}

bool write_game(const char* path, std::string* why) {
    if (!write_saved_game(path, g_scenario, why)) {
        log_line("Saving", path, *why);
        return false;
    }
    record_game("game saved", path);
    return true;
}

} // namespace

bool save_game_as(const char* path) {
    std::string why;
    if (write_game(path, &why)) return true;
    show_failure(SAVEGAME_SAVE_FAILED, why);
    return false;
}

bool save_game_service(const char* path) {
    std::string why;
    return write_game(path, &why);
}

bool run_save_game() {
    std::string path;
    if (!run_file_dialog(nullptr, SAVED_GAME_FILTER, &path, FILE_DIALOG_SAVE)) return false;
    return save_game_as(path.c_str());
}

bool choose_game_to_load() {
    std::string path;
    if (!run_file_dialog(nullptr, SAVED_GAME_FILTER, &path, FILE_DIALOG_LOAD)) return false;
    std::string why;
    if (!check_saved_game(path.c_str(), &why)) {
        log_line("Loading", path.c_str(), why);
        show_failure(SAVEGAME_LOAD_FAILED, why);
        return false;
    }
    s_pending_load = path;
    return true;
}

bool game_load_pending() {
    return !s_pending_load.empty();
}

void clear_pending_load() {
    s_pending_load.clear();
}

void run_pending_loads() {
    while (game_load_pending()) {
        const std::string path = s_pending_load;
        s_pending_load.clear();
        // The flags a game starts with, before the file gives its own speed and start.
        reset_game_flags();
        std::string why;
        if (!read_saved_game(path.c_str(), &why)) {
            log_line("Loading", path.c_str(), why);
            show_failure(SAVEGAME_LOAD_FAILED, why);
            return;
        }
        record_game("game loaded", path.c_str());
        run_game(nullptr, nullptr, true);
    }
}
