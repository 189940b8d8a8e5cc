// Special events: the types of Excel\sedemos.csv and the events the mall books for a month of
// every year, which decorate the atriums while they run.
#pragma once

#include "sim/marketing_campaign.h"

class cTexture;

// The requirement masks from this value up need no research.
inline constexpr i32 EVENT_NO_REQUIREMENT = 0x10000;

class cSpecialEvent : public cMarketingCampaign {
  public:
    cSpecialEvent() = default;
    // An event from a game-state file: the campaign record, then (from version 1480) the
    // decoration id; the icon comes from the template of the same name.
    cSpecialEvent(cBinFile* file, i32 version);

    cMarketingCampaign* clone() const override;
    u32 save(cBinFile* file) const override;
    i32 csv_load(cBinFile* file) override;

    // Booked for that month of the current year: from its 1st to the 1st of the next month.
    void set_month(i32 month);
    // The icon of the last template with this name; unchanged when none has it.
    cTexture* refresh_icon();
    // The event's own bit (kept in the medium field); the mask field holds the requirement.
    i32 bit() const { return medium; }
    i32 requirement() const { return media_mask; }

    cTexture* icon = nullptr; // owned by the template, shared by its clones
    i32 decoration = -1;      // atrium catalogue id shown while it runs
};

// The template list: an empty head (bit -1, decoration -1), then the table's types.
extern cSpecialEvent* g_event_types; // reset by free_sim_tables

// The 21 event keywords and their bits (KITES 1 ... CHRISTMAS1 0x100000), else -1.
i32 event_from_keyword(const char* word);
// Whether an event of that bit may be held in the month (1 to 12).
bool event_allowed_in_month(i32 bit, i32 month);
// The bit of the first template with a non-zero mask and that name; -1 when none.
i32 event_bit_from_name(const char* name);
// The name of the first template with that bit, or null.
const char* event_name_from_bit(u32 bit);
// The first event with that bit among the templates (in_catalogue) or in the booked list.
cSpecialEvent* find_event(u32 bit, bool in_catalogue, cSpecialEvent* booked);
cSpecialEvent* find_event_by_name(const char* name, bool in_catalogue, cSpecialEvent* booked);

// Reads Excel\sedemos.csv into a new template list; false when the file cannot be opened.
// Icons load through the display when there is one; freeing the list frees them.
bool load_event_types(const char* path = "Excel\\sedemos.csv");
void free_event_types();
