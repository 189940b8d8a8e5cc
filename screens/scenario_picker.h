// The scenario picker "ScenarioLoad" of quorvane.res: the scenario files of the current folder by
// name, the highlighted one's description read from its header and its picture "<name>.tex"
// beside it; the player's choice comes back as the file name to play.
#pragma once

#include "gui/dialog.h"

#include <string>
#include <vector>

class cScenario;

// One row of the list: the name shown (the file name cut at its last '.') and the file itself.
struct ScenarioEntry {
    std::string shown;
    std::string file;
};

// The "*.scn" files of the folder (the extension matched without regard to case), names kept
// exactly as on disk, sorted by the name shown; false when the folder cannot be read.
bool scenario_entries(const std::string& folder, std::vector<ScenarioEntry>* out);
// The picture beside a scenario file: its extension replaced by ".tex".
std::string scenario_picture_name(const std::string& file);
// The description's lines, wrapped to the list's width with the game font (at most 50).
std::vector<std::string> scenario_description_lines(const char* description);

// Runs the picker modally; the chosen scenario's file, or empty when the player goes back or the
// list cannot be made (a notice says so).
std::string run_scenario_picker();

// The picker's rows and its highlighted scenario while it runs (tests read them).
const std::vector<ScenarioEntry>& scenario_picker_entries();
const cScenario* scenario_picker_header();
void free_scenario_picker_textures();
bool ScenarioLoadProc(cDialog* dialog, u32 message, intptr_t param1, intptr_t param2);
