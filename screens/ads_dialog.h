// The marketing screen: campaign types bought and running campaigns stopped, the length of a
// running campaign, special events picked up and booked on a twelve-month calendar, OK keeping
// every change and Cancel (or Esc) putting the campaigns and events back as they were.
#pragma once

#include "gui/dialog.h"
#include "screens/screen_backdrop.h"

#include <string>
#include <vector>

class cMarketingCampaign;
class cSpecialEvent;

// The last month label and slot: January is ADS_JANUARY and ADS_JANUARY_SLOT, then in order.
constexpr i32 ADS_MONTHS = 12;

// The event picked up from the list, to be put on a month of the calendar.
struct AdsHand {
    bool held = false;
    std::string name; // the text of the list row it came from; kept until another is picked
};

// The backdrop tiles tex/econ/ads1-12.
extern ScreenBackdrop g_ads_textures; // not reset: freed after each run
// Clones for Cancel, pushed at the head.
extern cMarketingCampaign* g_ads_saved_campaigns; // not reset: freed after each run
extern cSpecialEvent* g_ads_saved_events;         // not reset: freed after each run
// Set by Cancel: the list rows are no longer drawn.
extern u8 g_ads_cancelled; // not reset: cleared as each run opens
extern AdsHand g_ads_hand; // not reset: emptied as the dialog opens and closes
// The last mouse point (logical screen; -1 before the first move) and the control last under
// it (-1 none).
extern i32 g_ads_last_mouse_x, g_ads_last_mouse_y; // not reset: set as the dialog opens
extern i32 g_ads_last_hover_id;                    // not reset: set as the dialog opens

// Opens "ads" of econ.res modally with the game paused, and cleans up after it.
void run_ads_dialog();
bool adsProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2);

void load_ads_textures();
void free_ads_textures();
// Clones of the mall's running campaigns and booked events, for Cancel.
void copy_ads_state();
void free_ads_state();
bool draw_ads_backdrop(cDialog* dialog);

// The campaign types on offer and the running campaigns (in the mall's order) into their lists.
void fill_marketing_lists(cDialog* dialog);
// The event types that can be booked into their list.
void fill_event_list(cDialog* dialog);
// Each month label coloured: green with an event booked, cyan where the event in hand may be
// held, red otherwise.
void colour_event_months(cDialog* dialog, const char* name, bool in_hand);
std::vector<cMarketingCampaign*> running_campaign_rows();

// The duration control's value for a campaign: its months minus 1.
i32 campaign_duration_value(const cMarketingCampaign& campaign);
// Ends the campaign value + 1 months after its begin month, on its end day (moved on into the
// next month when that month is shorter).
void set_campaign_duration(cMarketingCampaign& campaign, i32 value);
