// Reading and writing the eight settings of options.ini.
#include "screens/options_ini.h"

#include "engine/platform/files.h"
#include "engine/platform/host/profile.h"
#include "sim/game_clock.h"
#include "sim/people_texture_set.h"
#include "world/map.h"
#include "world/world_globals.h"

#include <string>

// Moves the player's settings between their globals and options.ini. set_options_before_reading
// gives values that hold when there is no base directory; read_options_ini then replaces them from
// the file, with fallbacks of its own for missing entries. So the first must run before the
// second, or it would wipe out what was read.
i32 g_volume_music = 7500;

namespace {
// The path is rebuilt for every read and write: the base directory may be set after start-up.
// Empty without a base directory.
std::string ini_path() {
    if (!g_base_dir || !*g_base_dir) return {};
    return options_ini_path();
}

u8 low_byte(i32 value) {
    // Keeps the lowest eight bits: 257 becomes 1 and 256 becomes 0.
    return static_cast<u8>(value & 0xff);
}
} // namespace

void set_options_before_reading() {
    g_volume_wav = 8500;
    g_volume_ambient = 10000;
    g_volume_music = 7500;
    g_multi_floor_render = 1;
    g_grid_lines = 1;
    g_shadows = 1;
    g_random_events = 1;
    g_autosave = 0;
}

void read_options_ini() {
    const std::string path = ini_path();
    if (path.empty()) return;
    const char* p = path.c_str();
    // The fallbacks differ from the starting values: with a base directory but no Autosave entry
    // this gives 1, not 0.
    g_autosave = low_byte(profile_get_int("Options", "Autosave", 1, p));
    g_multi_floor_render = low_byte(profile_get_int("Options", "MultiFloorRender", 1, p));
    g_grid_lines = low_byte(profile_get_int("Options", "Grid On/Off", 1, p));
    // Brought to exactly 0 or 1, unlike the other switches, which keep their low byte.
    g_shadows = low_byte(profile_get_int("Options", "Shadows On/Off", 1, p)) != 0 ? 1 : 0;
    g_random_events = low_byte(profile_get_int("Options", "Random Events On/Off", 1, p));
    g_volume_ambient = profile_get_int("Sound", "Ambient", 9500, p);
    g_volume_wav = profile_get_int("Sound", "Wav", 9000, p);
    g_volume_music = profile_get_int("Sound", "Music", 8500, p);
}

bool write_options_ini() {
    // While a game runs its map holds the grid-lines switch.
    if (g_mall && g_map) g_grid_lines = g_map->grid_lines_on;
    const std::string path = ini_path();
    if (path.empty()) return false;
    const char* p = path.c_str();
    bool ok = write_profile_int("Options", "Autosave", g_autosave, p);
    // &= still makes the call after an earlier failure, so one failed entry does not stop the
    // rest; the result is true only if all eight were written.
    ok &= write_profile_int("Options", "MultiFloorRender", g_multi_floor_render, p);
    ok &= write_profile_int("Options", "Grid On/Off", g_grid_lines, p);
    ok &= write_profile_int("Options", "Shadows On/Off", g_shadows, p);
    ok &= write_profile_int("Options", "Random Events On/Off", g_random_events, p);
    ok &= write_profile_int("Sound", "Ambient", g_volume_ambient, p);
    ok &= write_profile_int("Sound", "Wav", g_volume_wav, p);
    ok &= write_profile_int("Sound", "Music", g_volume_music, p);
    return ok;
}
