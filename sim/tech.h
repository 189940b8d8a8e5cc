// The research tree of Excel\tech.csv: technologies in four categories with prerequisites, a
// cost researched at 75 dollars a week, a year from which they may be researched, and the unlock
// bits through which research changes the rest of the game (is_tech_researched).
#pragma once

#include "engine/platform/types.h"

#include <string>
#include <vector>

class cBinFile;

inline constexpr i32 TECH_MERCHANDISE = 0;
inline constexpr i32 TECH_ADDON = 1;
inline constexpr i32 TECH_EMPLOYEE = 2;
inline constexpr i32 TECH_MARKETING = 3;

inline constexpr u32 TECH_RESEARCHED = 1u << 30;
inline constexpr u32 TECH_UNDER_WAY = 1u << 31;
// Flag bits that make a technology research faster (its ratio less 0.5).
inline constexpr u32 TECH_QUICK_BITS = 0x800 | 0x1000 | 0x2000;
// The weekly research charge.
inline constexpr i32 RESEARCH_WEEKLY_COST = 75;

struct cTech {
    // Clears everything but id and category.
    void clear();
    // Cost left back to the total, spare 1 to 0, researched and under way cleared.
    void reset();
    // Prerequisite i (0 to 2); 900 or more stands for technology 0; negative: none.
    i32 prerequisite(i32 i) const;
    // Every prerequisite researched, and the current year at least year - 5.
    bool is_available() const;
    // The share of the cost spent, 0 to 1 (more once the weeks overrun the cost).
    f64 progress() const;
    // Marks it researched and applies its effects (store appeal, staff training, security).
    void complete();
    bool researched() const { return (flags & TECH_RESEARCHED) != 0; }
    bool under_way() const { return (flags & TECH_UNDER_WAY) != 0; }

    // Game-state record; 0, or 1 without a file. A bad prerequisite or cost is repaired.
    u32 load(cBinFile* file, i32 version);
    u32 save(cBinFile* file) const;

    i32 id = 0;
    i32 category = -1;
    std::string name;
    std::string text;
    i32 prerequisites[3] = {-1, -1, -1};
    i32 cost_left = 0;
    i32 total_cost = 0;
    u32 flags = 0;
    u32 second_mask = 0;
    i32 spare1 = 0;
    i32 year = 0;
    i32 spare2 = 0;
};

extern std::vector<cTech> g_techs; // reset by free_sim_tables
// 0 when the table could not be read: nothing is researched and nothing is under way.
extern u8 g_tech_enabled;

i32 tech_category_from_keyword(const char* word);
// Reads the table; with no file, research is switched off and the answer is 1, else 0.
// Costs of 0 or less become 1 (the technology completes on its first week), and prerequisites
// that name no row become none, so that no technology waits for ever.
u32 parse_tech_csv(cBinFile* file);
// Opens and reads the table; false when it cannot be opened (the caller ends the program).
// Costs of 0 or less become 1 and prerequisites outside the table none (a read game state).
void repair_tech_table(std::vector<cTech>& table);
bool load_tech_table(const char* path = "Excel\\tech.csv");
void reset_all_techs();

cTech* current_research();
// Starts an available technology that is neither researched nor under way, dropping the one
// under way first; false (nothing changed) when it cannot start.
bool start_research(cTech* tech);
// Drops the research under way; its cost left stays, so a later start continues it.
void drop_research();
bool is_tech_researched(u32 category, u32 bits);
cTech* find_tech_by_id(i32 id);
cTech* find_tech_by_name(const char* name);
// Researched (category, bit) pairs over MERCHANDISE bits 0-29, ADDON 0-8, EMPLOYEE 0-13,
// MARKETING 0-16.
i32 count_researched_techs();

// The weekly ratio of a technology: cost left / total, scaled by the difficulty, less 0.5 for
// the quick bits.
f32 research_ratio(const cTech& tech, i32 difficulty);
// The chance that a week with that ratio completes the research: none from 0.5 up, 0.99 at
// exactly 0, certain below 0, else |log10 ratio| / 2.
f32 research_chance(f32 ratio);
// The weekly research step (the cash test and charge through the mall). draw gives the random
// number in [0, 1]. True when a technology was completed.
bool research_tick(f32 (*draw)());
bool research_tick();
