// The state of the game in play: money, start date, ratings, counters of people and staff, the
// map, the lists of every placed object, the simulation's records and the two names. All money
// leaves through spend, which only the money door (world/ledger.h) calls. One instance per game,
// in g_mall.
#pragma once

#include "engine/platform/maths.h"
#include "engine/platform/types.h"
#include "world/object_ops.h"

#include <string>

class cBinFile;
class cListNode;
class cLoan;
class cMap;
class cMapObject;
class cMarketingCampaign;
class cMonthlyStatement;
class cPopulation;
class cSpecialEvent;
class cTexture;

constexpr i32 MARKER_POINT_COUNT = 10;
constexpr i32 NEW_MALL_CASH = 1000000;

class cMall {
  public:
    cMall();
    // Frees the names and the marker, deletes the map, every placed object and (through the
    // simulation's service) its records and the sims; drops a pending undo.
    virtual ~cMall();
    cMall(const cMall&) = delete;
    cMall& operator=(const cMall&) = delete;

    void reset();
    cMap* get_map() const { return map; }

    // Takes money out; never refuses. Warns once on the way below 500 and once on the way to
    // nothing or less. Callers go through charge (world/ledger.h), which books the money.
    void spend(i32 amount);
    i32 effective_appeal() const;
    i32 compute_value();
    i32 compute_rating() const;
    i32 total_cell_presence() const;
    // OR of the kinds of the cells of the rectangle on the current floor (0x100 more for dirt);
    // -1 when part of it lies at a negative row or column.
    i32 scan_area(i32 x, i32 y, i32 w, i32 h, bool with_floor_below) const;
    // Pays for and marks a new object's footprint with the kind; false (nothing done) when money
    // is lacking or the site is not all mall floor (an atrium may also stand on outside ground).
    bool claim_footprint(const Footprint& fp, u16 kind);
    // The site test of claim_footprint alone, on the current floor: no money, no change.
    bool footprint_free(const Footprint& fp, u16 kind) const;
    // Charges the demolition fee and gives the footprint back to mall floor.
    bool release_footprint(const Footprint& fp);
    // The security and crowding ratings (0..100) and the daily appraisal of the appeal
    // (mall_ratings.cpp); with age_objects the scenery ages and may wear out.
    void update_ratings();
    void update_security_rating();
    void update_crowding();
    void update_appeal(bool age_objects);

    void set_name(const char* text);
    void set_manager_name(const char* text);

    // The game-state section. load resets this mall and reads the section of that version into
    // it, keeping the game-wide values it reads aside (commit_game_state puts them into play);
    // it stops at the first item that cannot be read and answers the failed reads, the reason in
    // *error. save writes at GAME_STATE_VERSION and answers the failed writes.
    i32 load(cBinFile* file, i32 version, std::string* error = nullptr);
    i32 save(cBinFile* file);

    // The simulation's list operations on the records below are defined with those records.
    cMonthlyStatement* find_statement(i32 month, i32 year);
    void add_statement(cMonthlyStatement* s);
    cSpecialEvent* find_event_in_month(i32 month);
    cSpecialEvent* add_event(cSpecialEvent* e);
    void remove_event(cSpecialEvent* e);
    cMarketingCampaign* add_campaign(cMarketingCampaign* c);
    void remove_campaign(cMarketingCampaign* c);
    void replace_campaigns(cMarketingCampaign* list);
    void replace_events(cSpecialEvent* list);

    // The simulation's calendar and money work, defined with the simulation (sim/).
    i32 months_since_start() const;
    // One game day; the scenario's state (0 playing, 1 won, 2 lost).
    i32 new_day();
    void weekly_costs();
    void end_month();
    void new_year();
    void clear_year_events();
    i32 accrue_loan_interest();
    void add_loan(cLoan* loan);
    void remove_loan(cLoan* loan);
    void replace_loans(cLoan* list);
    bool campaign_running(u32 mask) const;
    f32 campaign_multiplier(i32 age, i32 sex) const;
    bool end_due_campaigns();
    bool event_running(u32 mask) const;
    bool end_due_events();
    bool start_due_events();

    i32 extra_a = 0;
    i32 sales_total = 0;
    i32 sales_total_2 = 0;
    i32 cash = 0;
    i32 extra_b = 0;
    i32 extra_c = 0;
    i32 start_year = 0;
    u8 start_month = 0;
    i32 value = 0;
    i32 appeal = 0;
    i32 security = 0;
    i32 crowding = 0;
    i32 rating_bonus = 0;
    i32 shoppers_inside = 0;
    i32 visitors = 0;
    i32 stores_built = 0;
    u32 campaign_mask = 0;
    u32 event_mask = 0;
    u32 events_this_year = 0;
    u8 event0_active = 0;
    i32 event_sims_1 = 0;
    i32 event_sims_2 = 0;
    i32 own_shoppers = 0;
    i32 event_sims_3 = 0;
    i32 event_sims_4 = 0;
    i32 guards = 0;
    i32 janitors = 0;
    i32 greeters = 0;
    cMap* map = nullptr; // owned
    // Lists of placed objects, each a head walked through next; every node is owned.
    cListNode* stores = nullptr;
    cListNode* lifts = nullptr;
    cListNode* atriums = nullptr;
    cListNode* entrances = nullptr;
    cListNode* event_objects = nullptr;
    cListNode* map_objects = nullptr;
    cListNode* specials = nullptr;
    cPopulation* population = nullptr;         // owned
    cMapObject* marker = nullptr;              // owned
    Vector3 marker_points[MARKER_POINT_COUNT]; // x = -1: a free slot
    cTexture* floor_texture = nullptr;         // chosen in the build bar; the texture cache's
    cTexture* wall_texture = nullptr;
    cMonthlyStatement* statements = nullptr; // newest first
    cMarketingCampaign* campaigns = nullptr;
    cSpecialEvent* events = nullptr;
    cLoan* loans = nullptr;
    char* name = nullptr;         // owned
    char* manager_name = nullptr; // owned
};

// Replaces the game in play: drops the pending undo (whose objects belong to the old game),
// deletes the old mall and makes `mall` current, with its map as g_map. The ledger opens at the
// new game's cash (open_ledger).
void replace_mall(cMall* mall);

// The ranges a game-state file's values are held to. A mall's money (cash, debt, takings) stays
// within a thousand times a new mall's cash, far above any game played and far enough below the
// i32 limits that a year of play cannot carry it past them. Dates and start years run from year
// 0 to MAX_GAME_YEAR.
constexpr i32 MAX_MONEY = 1000 * NEW_MALL_CASH;
constexpr i32 MAX_GAME_YEAR = 100000;

constexpr i32 GAME_STATE_VERSION = 1540;
constexpr i32 OLDEST_GAME_STATE_VERSION = 1000;
// Reads a game state of that version into a new mall. On success the new mall replaces the
// game in play (with the date, speed, settings and research it holds) and is answered; else the
// game in play is untouched, null is answered and *error says why.
cMall* read_game_state(cBinFile* file, i32 version, std::string* error);
// Reads a game state as read_game_state does and drops it: whether it reads whole. The game in
// play, the date and the counters stay as they were.
bool check_game_state(cBinFile* file, i32 version, std::string* error);
// Writes a file under a temporary name and renames it over path only when every write
// succeeded, so that a failed save keeps the previous file. False with the reason in *error.
// The file goes to disk (fsync) before the rename; temporary files of earlier saves killed
// part-way in the same folder go first.
bool write_file_safely(const char* path, bool (*write)(cBinFile* file, void* context), void* context,
                       std::string* error);
// What a save's file is written as until it is complete: its name and this suffix.
constexpr const char* SAVE_TEMP_SUFFIX = ".tmp";
// Removes the temporary files of saves killed part-way in dir: the regular files whose names end
// in extension (".scn": those of saved games) and SAVE_TEMP_SUFFIX; none without an extension.
void remove_stale_save_files(const char* dir, const char* extension);
