// Saved games written, checked and read through the scenario file.
#include "world/saved_game.h"

#include "world/mall.h"
#include "world/scenario.h"
#include "world/world_globals.h"

#include <memory>
#include <new>

// Saves go through the given scenario or, without one, a temporary cScenario flagged as free play
// and named after the mall. Loading fills a fresh scenario first, so g_scenario is touched only
// after load has succeeded.
bool write_saved_game(const char* path, cScenario* scenario, std::string* error) {
    if (scenario) return scenario->save_to(path, error);
    cScenario play;
    play.goal_flags = GOAL_FREE_PLAY;
    if (g_mall && g_mall->name && *g_mall->name) play.set_name(g_mall->name);
    return play.save_to(path, error);
}

bool check_saved_game(const char* path, std::string* error) {
    return cScenario::check_file(path, error);
}

bool read_saved_game(const char* path, std::string* error) {
    std::unique_ptr<cScenario> read(new (std::nothrow) cScenario);
    if (!read) {
        if (error) *error = "no memory for the scenario";
        return false;
    }
    if (!read->load(path, error)) return false;
    delete g_scenario;
    // release() hands ownership to g_scenario; for free play the unique_ptr deletes the scenario
    // on return.
    g_scenario = read->free_play() ? nullptr : read.release();
    return true;
}
