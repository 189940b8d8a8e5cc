// What the marketing screen asks of the simulation: the campaign types and events it may
// offer, the colour of a month for an event, buying a campaign and booking an event, and
// what placing an atrium does to an event of the month.
#pragma once

#include "engine/platform/types.h"

#include <vector>

class cMall;
class cMarketingCampaign;
class cSpecialEvent;

// Templates with a media mask, whose medium runs no campaign now, and for internet campaigns
// once the research allows them; in template order.
std::vector<cMarketingCampaign*> offered_campaign_types(const cMall& mall);
// Event templates not booked already whose requirement is none or researched.
std::vector<cSpecialEvent*> offered_event_types(const cMall& mall);

enum MonthColour { MONTH_BOOKED, MONTH_ALLOWED, MONTH_CLOSED }; // green, cyan, red
MonthColour event_month_colour(cMall& mall, i32 month, const char* event_name, bool selected);

// A clone of the type dated from today to the same day next month, running in the mall; null
// for a type without a medium. No money moves: the weeks are charged.
cMarketingCampaign* buy_campaign(cMall& mall, const cMarketingCampaign* type);
// A clone of the named event type booked for that month; no money moves. Null when no type has
// the name.
cSpecialEvent* book_event(cMall& mall, const char* name, i32 month);

// An atrium was placed: an event of this month that runs already decorates it at no charge; one
// that does not run starts now when the cash covers its cost.
void on_atrium_placed(cMall& mall);
