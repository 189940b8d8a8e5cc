// A scenario: its texts, the goals switched on with their values, and the scenario file, which
// holds them followed by the whole game state. Saved games use the same file form.
#pragma once

#include "engine/platform/types.h"

#include <string>

constexpr u32 GOAL_RATING = 0x1;
constexpr u32 GOAL_CASH = 0x2;
constexpr u32 GOAL_VALUE = 0x4;
constexpr u32 GOAL_APPEAL = 0x8;
constexpr u32 GOAL_ITEMS_SOLD = 0x10;
constexpr u32 GOAL_SALES = 0x20;
constexpr u32 GOAL_LOSE_YEAR = 0x40;
constexpr u32 GOAL_MAX_DEBT = 0x80;
constexpr u32 GOAL_MAX_TYPE7 = 0x100;
constexpr u32 GOAL_VISITORS = 0x200;
constexpr u32 GOAL_SHOPPERS = 0x400;
// Not a goal: the mark of a saved free game, which keeps no goals and is never won.
constexpr u32 GOAL_FREE_PLAY = 0x80000000u;
constexpr i32 GOAL_VALUE_COUNT = 12;
constexpr u32 SCENARIO_VERSION = 1540;

class cScenario {
  public:
    cScenario();
    ~cScenario();
    cScenario(const cScenario&) = delete;
    cScenario& operator=(const cScenario&) = delete;

    void set_name(const char* text);
    void set_description(const char* text);
    void set_win_text(const char* text);
    void set_lose_text(const char* text);

    // The picker's read: the name and description of the file; the game in play is untouched.
    bool read_header(const char* path);
    // Reads the whole file into a new game, which replaces the game in play only when every
    // part was read; then this scenario takes the file's texts and goals. On failure nothing
    // changes and *error says why.
    bool load(const char* path, std::string* error = nullptr);
    // Whether load would read the whole file; the game in play and this scenario stay as they
    // are. False with the reason.
    static bool check_file(const char* path, std::string* error = nullptr);
    // Writes this scenario and the game in play to "name.scn" in the current directory (the
    // name reduced to letters, digits, spaces, '-' and '_'); the previous file stays until the
    // new one is complete.
    bool save(std::string* error = nullptr);
    bool save_to(const char* path, std::string* error = nullptr);
    // The file name save uses; empty when the name leaves nothing to make one of.
    std::string file_name() const;
    // 0 playing, 1 won, 2 lost; the win or lose voice sounds once. Free play is always 0.
    i32 check_goals();
    bool free_play() const { return (goal_flags & GOAL_FREE_PLAY) != 0; }

    u32 goal_flags = 0;
    i32 goal_values[GOAL_VALUE_COUNT] = {}; // goal values 1 to 12 at indices 0 to 11
    char* name = nullptr;                   // owned
    char* description = nullptr;            // owned
    char* win_text = nullptr;               // owned
    char* lose_text = nullptr;              // owned
    i32 result = 0;
    u8 voice_pending = 1;
};

extern cScenario* g_scenario; // the scenario of the game in play; null in free play

// The day's goal check, run last by the day tick: while the scenario in play is undecided, the
// answer of check_goals becomes its result. A decided scenario keeps its result, so that a win
// is not taken back before it is shown and a lost scenario is not won after its deadline.
// Answers the result; 0 without a scenario.
i32 daily_goal_check();
// The end of a decided scenario: its win text (a no/yes box) or lose text (an OK box), then the
// game ends and the scenario is deleted. Nothing happens without a scenario or while it is
// undecided. Always true.
bool check_scenario_end();
