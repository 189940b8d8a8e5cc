// Fuzz target of the scenario and saved-game reader: the input is a whole file, checked and then
// read with the game's object classes and the simulation's records into a new game that
// replaces the one in play when it reads. No data folder: every model and table fails to load.
#include "fuzz/fuzz_file.h"
#include "sim/game_date.h"
#include "sim/sim_setup.h"
#include "sim/tech.h"
#include "support/recording_display.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/saved_game.h"
#include "world/scenario.h"
#include "world/texture_cache.h"
#include "world/world_globals.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cRecordingDisplay* display = [] {
        auto* d = new cRecordingDisplay;
        g_display = d;
        install_object_ops();
        install_sim_world_services();
        return d;
    }();
    const std::string path = fuzz_scratch_file(".scn", data, size);
    {
        // The check a chosen saved game gets first, then the read (which puts the file's
        // scenario, or none for free play, in play).
        std::string why;
        check_saved_game(path.c_str(), &why);
        read_saved_game(path.c_str(), &why);
        delete g_scenario;
        replace_mall(nullptr);
    }
    g_techs.clear();
    set_game_date(1, 1, 2000);
    free_texture_cache();
    display->reset_log();
    display->textures_made.clear();
    g_dirt_count = 0;
    return 0;
}
