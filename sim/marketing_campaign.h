// Marketing campaigns: the types read from Excel\marketing.csv, and the campaigns the mall runs
// (clones of a type, dated for a month, charged weekly, raising the shoppers' interest by sex
// and age group).
#pragma once

#include "sim/game_date.h"

#include <string>
#include <vector>

class cBinFile;

// A campaign's or event's effect on a group, in percent, read from the tables within +-MAX_EFFECT.
inline constexpr i32 MAX_EFFECT = 100;
inline constexpr i32 MEDIUM_NONE = -1;
inline constexpr i32 MEDIUM_TELEVISION = 1;
inline constexpr i32 MEDIUM_RADIO = 2;
inline constexpr i32 MEDIUM_NEWSPAPER = 4;
inline constexpr i32 MEDIUM_MAIL = 8;
inline constexpr i32 MEDIUM_BILLBOARDS = 16;
inline constexpr i32 MEDIUM_INTERNET = 32;
// The research (MARKETING) that opens the internet campaigns.
inline constexpr u32 TECH_MARKETING_INTERNET = 0x200000;

class cMarketingCampaign {
  public:
    cMarketingCampaign() = default;
    // A campaign from a game-state file. Before version 1520 the name and media mask come from
    // the first template (of the event types when is_event) whose medium is 1 << (stored medium
    // mod 32); "Error!" and 0 when there is none. Effects from version 1480.
    cMarketingCampaign(cBinFile* file, i32 version, bool is_event);
    virtual ~cMarketingCampaign() = default;
    cMarketingCampaign(const cMarketingCampaign&) = delete;
    cMarketingCampaign& operator=(const cMarketingCampaign&) = delete;

    // A copy of the name, dates, medium, cost, media mask and effects, unlinked.
    virtual cMarketingCampaign* clone() const;
    // The failed writes.
    virtual u32 save(cBinFile* file) const;
    // Reads the table, appending a template per line after this head. Answers the templates read.
    virtual i32 csv_load(cBinFile* file);

    void set_name(const char* text) { name = text ? text : ""; }
    void set_begin_date(const GameDate* date) {
        if (date) begin_date = date_only(*date);
    }
    void set_end_date(const GameDate* date) {
        if (date) end_date = date_only(*date);
    }
    // Runs from start to the same day of the next month, brought back into the calendar.
    void set_period(const GameDate* start);
    // An end day past its month's end moves into the next month (31 June: 1 July; 30 February:
    // 1 or 2 March); month 13 becomes January of the next year.
    void normalize_end_date();

    // Appends at the tail of the list that starts at this node.
    void append(cMarketingCampaign* tail);

    std::string name;
    GameDate begin_date;
    GameDate end_date;
    i32 medium = MEDIUM_NONE;
    i32 cost = 0;
    i32 media_mask = 0; // the media a running campaign of this type occupies; 0: never offered
    i32 effects[6] = {0, 0, 0, 0, 0, 0}; // percent, indexed age + 3 x sex
    cMarketingCampaign* next = nullptr;
    cMarketingCampaign* prev = nullptr;

  protected:
    // The campaign fields of a record, shared with the events.
    void read_campaign(cBinFile* file, i32 version, bool is_event);
    void copy_campaign_to(cMarketingCampaign* copy) const;
    // The table columns 2 to 9 (name, effects, cost); the rest is the caller's.
    void read_common_columns(const std::vector<std::string>& f);
};

// The template list: an empty head, then the types of the table. Lives for the whole run.
extern cMarketingCampaign* g_campaign_types; // reset by free_sim_tables

// TELEVISION, RADIO, NEWSPAPER, MAIL, BILLBOARDS, INTERNET (exact case), else MEDIUM_NONE.
i32 media_from_keyword(const char* word);
// Reads Excel\marketing.csv into a new template list (the old one freed); false when the file
// cannot be opened.
bool load_campaign_types(const char* path = "Excel\\marketing.csv");
void free_campaign_types();

// The medium of the first offered template (media mask not 0) with that name, compared without
// regard to case; -1 when none.
i32 campaign_bit_from_name(const char* name);
// The name of the first template with that medium, or null.
const char* campaign_name_from_bit(u32 bit);
// The first campaign with that medium among the templates (in_catalogue) or in the running list.
cMarketingCampaign* find_campaign(u32 bit, bool in_catalogue, cMarketingCampaign* running);
// The offered template of that name (in_catalogue), else the running campaign of its medium.
cMarketingCampaign* find_campaign_by_name(const char* name, bool in_catalogue, cMarketingCampaign* running);
