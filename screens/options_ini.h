// The player's eight settings in options.ini: [Options] Autosave, MultiFloorRender, "Grid On/Off",
// "Shadows On/Off", "Random Events On/Off" and [Sound] Ambient, Wav, Music, read once at start-up
// and written back at shutdown and after every change.
#pragma once

#include "engine/platform/types.h"

// The Music setting (0..10000, played at the setting - 10000): no game sound uses it, only the
// sound options' test button. The other seven settings live with their readers.
extern i32 g_volume_music; // not reset: a setting of the whole run, like the others

// The settings as they stand before the file is read: Wav 8500, Ambient 10000, Music 7500, the
// four switches on, Autosave off.
void set_options_before_reading();
// Reads the eight keys in the order above; a missing key or file gives its default (Autosave and
// the switches 1, Ambient 9500, Wav 9000, Music 8500). The switches keep the low byte of the value
// read; "Shadows On/Off" is 1 when that byte is nonzero, else 0. Nothing is read when there is no
// base directory.
void read_options_ini();
// Takes the map's grid-lines flag when a game runs, then writes the eight keys as decimal
// integers; false when a key could not be written (or there is no base directory).
bool write_options_ini();
