// The marketing screen's procedure, its run, its lists and calendar, and Cancel's copies.
#include "screens/ads_dialog.h"

#include "engine/platform/application.h"
#include "engine/platform/colour.h"
#include "engine/platform/list.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "gui/dispatch.h"
#include "gui/font.h"
#include "gui/list_box.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "screens/dialog_tip.h"
#include "screens/format_thousands.h"
#include "screens/start_up.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/marketing.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "world/mall.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/econ/ads.h"
#include "strings/marketing_ids.h"
#include "strings/messages_ids.h"

#include <cstdio>
#include <cstring>

// Runs the marketing dialog as a live editor of the mall: buying, stopping, changing a duration
// and booking an event act on g_mall at once, and OK merely closes. For that reason run_ads_dialog
// copies the campaigns and events before the modal loop, and Cancel gives those copies to the mall
// in place of the edited chains. adsProc routes messages to small helpers that share the g_ads_
// globals, chiefly the event held in hand between picking it up and clicking a month. The list
// boxes are rebuilt from the mall after a change, since their rows stand for its current state.
ScreenBackdrop g_ads_textures;
// These two chains belong to the screen until cancel passes them to the mall; both are null again
// once the run is over.
cMarketingCampaign* g_ads_saved_campaigns = nullptr;
cSpecialEvent* g_ads_saved_events = nullptr;
// Set by cancel and cleared at the start of a run; while it is set, draw_row paints nothing.
u8 g_ads_cancelled = 0;
AdsHand g_ads_hand;
// Starting at -1 makes the first move inside the window count as a new position.
i32 g_ads_last_mouse_x = -1, g_ads_last_mouse_y = -1;
i32 g_ads_last_hover_id = -1;

namespace {

constexpr i32 PICTURE_SIZE = 64;
constexpr i32 COST_X = 378, COST_Y = 139; // logical screen
constexpr i32 GOLD_COLOUR_ID = 256;

// Creates the shared table on first use, so callers need no set-up of their own.
const char* marketing_text(i32 id) {
    if (!g_marketing_strings) g_marketing_strings = new cStringTable("strings.res", "marketing");
    return g_marketing_strings->get(id);
}

// The text of a table entry filled in; a text without its placeholders prints as it stands.
template <typename... Args> std::string format_entry(const char* format, Args... args) {
    // Longer results are cut to 255 characters. The arguments must fit the placeholders of the
    // table's text, which is why strings are passed as c_str().
    char out[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(out, sizeof out, format, args...);
#pragma GCC diagnostic pop
    return out;
}

void delete_chain(cMarketingCampaign* c) {
    while (c) {
        cMarketingCampaign* next = c->next;
        delete c;
        c = next;
    }
}

// The running campaign of the selected row of the running list, or null.
cMarketingCampaign* chosen_running(cDialog* dialog) {
    // The row number is a position in the mall's chain as it is now, so the running list has to be
    // refilled whenever that chain changes.
    const std::vector<cMarketingCampaign*> rows = running_campaign_rows();
    const i32 row = dialog->value(ADS_RUNNING);
    return row >= 0 && row < static_cast<i32>(rows.size()) ? rows[static_cast<size_t>(row)] : nullptr;
}

// An empty string stands for a missing list, no selection or a row without text, so callers need
// to test only for that.
std::string selected_text(cDialog* dialog, i32 list_id) {
    cListBox* list = dialog->list(list_id);
    if (!list || list->selected < 0) return {};
    const char* t = list->item_text(list->selected);
    return t ? t : "";
}

void buy(cDialog* dialog) {
    if (!g_mall) return;
    const std::string name = selected_text(dialog, ADS_CAMPAIGN_TYPES);
    if (name.empty()) return;
    const cMarketingCampaign* type = find_campaign_by_name(name.c_str(), true, nullptr);
    if (!type) return;
    // Only the weekly costs move money and count it in the month's marketing: a campaign
    // cancelled before its first week costs nothing and shows nothing.
    if (!buy_campaign(*g_mall, type)) return;
    // Both lists are rebuilt: the new campaign must show as running, and the types on offer are
    // asked for afresh.
    fill_marketing_lists(dialog);
    world_post_news(MSG_CAMPAIGN_STARTED, true);
}

void stop(cDialog* dialog) {
    if (!g_mall) return;
    cMarketingCampaign* c = chosen_running(dialog);
    if (!c) return;
    // The campaign leaves the mall's chain before the refill, so the new rows do not contain it,
    // and it is deleted only after that.
    g_mall->remove_campaign(c);
    fill_marketing_lists(dialog);
    delete c;
    world_post_news(MSG_CAMPAIGN_ENDED, true);
}

void pick_up_event(cDialog* dialog) {
    // Without an atrium the player gets a message and the hand stays as it was.
    if (!g_mall || !g_mall->atriums) {
        world_message_box(MSGBOX_OK, -1, marketing_text(MKT_NEED_ATRIUM));
        return;
    }
    g_ads_hand.held = true;
    g_ads_hand.name = selected_text(dialog, ADS_EVENT_TYPES);
    // Shows at once which months would take the event in hand.
    colour_event_months(dialog, g_ads_hand.name.c_str(), true);
}

void cancel() {
    // Set even without a mall. In that case the copies stay here and free_ads_state deletes them
    // after the modal loop.
    g_ads_cancelled = 1;
    if (g_mall) {
        g_mall->replace_campaigns(g_ads_saved_campaigns);
        g_mall->replace_events(g_ads_saved_events);
        // The mall has these chains now; were the pointers kept, free_ads_state would delete
        // campaigns and events still in use.
        g_ads_saved_campaigns = nullptr;
        g_ads_saved_events = nullptr;
    }
}

void empty_hand() {
    // Only the flag is cleared. The name stays but has no effect on booking while held is false.
    g_ads_hand.held = false;
}

// A click on the calendar slot of month m: books the event in hand there, or with nothing in
// hand takes the booked one off; an event that runs now stays.
void click_month(cDialog* dialog, i32 month) {
    // The caller has checked g_mall. Months count from 1.
    cSpecialEvent* booked = g_mall->find_event_in_month(month);
    // A bit of -1 has to be ruled out first: as an unsigned number it has all bits set and would
    // match whatever is in the mask.
    const bool running =
        booked && booked->bit() != -1 && (g_mall->event_mask & static_cast<u32>(booked->bit()));
    if (!running) {
        // False with an empty hand, so the tests below must look at held as well to tell "nothing
        // in hand" from "wrong month".
        const bool allowed =
            g_ads_hand.held && event_allowed_in_month(event_bit_from_name(g_ads_hand.name.c_str()), month);
        bool removed = false;
        // An empty hand clears the slot, and an allowed event replaces the booked one. An event
        // that may not go in this month leaves the booking alone and stays in hand.
        if (booked && (!g_ads_hand.held || allowed)) {
            g_mall->remove_event(booked);
            delete booked;
            removed = true;
        }
        if (g_ads_hand.held && allowed) {
            if (!book_event(*g_mall, g_ads_hand.name.c_str(), month)) return;
            fill_event_list(dialog);
            empty_hand();
        } else if (removed) {
            fill_event_list(dialog);
            empty_hand();
        }
    }
    // Repaints the labels for the final state; with an unsuitable month or a running event this is
    // all that a click does.
    colour_event_months(dialog, g_ads_hand.name.c_str(), g_ads_hand.held);
}

bool hover(cDialog* dialog, i32 x, i32 y) {
    // A repeated message for the same spot needs no new work and is answered as handled.
    if (x == g_ads_last_mouse_x && y == g_ads_last_mouse_y) return true;
    bool lit = false;
    if (g_ads_hand.held) {
        const cWindow* under = dialog_control_at(dialog, x, y);
        const i32 id = under ? under->get_id() : -1;
        // The labels change only when the pointer reaches another control. All months get their
        // normal colour first, which wipes the gold off the label left behind, and then the new
        // label, if it is a month, turns gold.
        if (id != g_ads_last_hover_id) {
            colour_event_months(dialog, g_ads_hand.name.c_str(), true);
            if (id >= ADS_JANUARY && id < ADS_JANUARY + ADS_MONTHS) {
                Vector3 gold;
                colour_by_id(&gold, GOLD_COLOUR_ID);
                if (cWindow* label = dialog->get_child(id)) label->text_colour = gold;
                lit = true;
            }
            g_ads_last_hover_id = id;
        }
    }
    g_ads_last_mouse_x = x;
    g_ads_last_mouse_y = y;
    return lit;
}

void draw_calendar(cDialog* dialog) {
    if (!g_mall) return;
    for (i32 m = 1; m <= ADS_MONTHS; ++m) {
        const cSpecialEvent* e = g_mall->find_event_in_month(m);
        // The label ids run in month order, so month 1 is ADS_JANUARY itself.
        const cWindow* label = dialog->get_child(ADS_JANUARY + m - 1);
        if (!e || !label) continue;
        const Rect& r = label->screen_rect;
        // The icon is preferred; the name is written under the label only when the icon or the
        // display is missing.
        if (e->icon && g_display) {
            g_display->draw_sprite(e->icon, r.left + 7, r.top + 30, PICTURE_SIZE, PICTURE_SIZE, 0, 0, 0);
        } else if (!e->name.empty() && g_gui_font) {
            const i32 w = g_gui_font->scaled_text_width(e->name.c_str(), -1);
            // Centred on the label: edges at 100 and 140 with a text 30 wide give a start at 105.
            g_gui_font->draw_text((r.left + r.right) / 2 - w / 2, r.bottom + 8, e->name.c_str(), -1, &g_white,
                                  &g_black, &g_white, 0);
        }
    }
    const std::string name = selected_text(dialog, ADS_EVENT_TYPES);
    // The price shown is that of the selected type, not of the event in hand. With no selection
    // there is no price.
    const cSpecialEvent* t = name.empty() ? nullptr : find_event_by_name(name.c_str(), true, nullptr);
    if (!t || !g_gui_font) return;
    const char* format = g_messages ? g_messages->get(MSG_CASH) : "$%s";
    const std::string text = format_entry(format, format_thousands(t->cost).c_str());
    // Painted after the calendar, at a fixed place on the logical screen rather than relative to
    // the dialog.
    g_gui_font->draw_text(COST_X, COST_Y, text.c_str(), -1, &g_cyan, &g_no_colour, &g_white, 0);
}

void draw_row(cDialog* dialog, i32 list_id, const OwnerDrawInfo& info) {
    if (g_ads_cancelled || !g_gui_font) return;
    // The row's rectangle arrives relative to the dialog, so its corner is added here.
    const i32 x = dialog->screen_rect.left + info.a, y = dialog->screen_rect.top + info.b;
    if (list_id == ADS_EVENT_TYPES) {
        // Event and campaign type rows are looked up by their text, so the text in the list must
        // be the exact type name.
        const cSpecialEvent* t = info.text ? find_event_by_name(info.text, true, nullptr) : nullptr;
        if (!t) return;
        // The selected row gets a cyan band and black text, the others cyan text on no band.
        if (info.state == 1 && g_display) {
            Rect band{x, y, dialog->screen_rect.left + info.c, dialog->screen_rect.top + info.d};
            g_display->fill_rect(&band, &g_cyan);
        }
        if (t->icon && g_display)
            g_display->draw_sprite(t->icon, x + 2, y + 7, PICTURE_SIZE, PICTURE_SIZE, 0, 0, 0);
        // The name beside the picture, so that a row reads without its tooltip.
        const Vector3& colour = info.state == 1 ? g_black : g_cyan;
        g_gui_font->draw_text(x + PICTURE_SIZE + 10, y + 8, t->name.c_str(), -1, &colour, &g_no_colour,
                              &colour, 0);
        return;
    }
    std::string text;
    if (list_id == ADS_CAMPAIGN_TYPES) {
        const cMarketingCampaign* t = info.text ? find_campaign_by_name(info.text, true, nullptr) : nullptr;
        if (!t) return;
        text = format_entry(marketing_text(MKT_CAMPAIGN_ROW), t->name.c_str(),
                            format_thousands(t->cost).c_str());
    } else {
        const std::vector<cMarketingCampaign*> rows = running_campaign_rows();
        // Running campaigns are found by position instead, since two of them may share a name. The
        // check covers a row painted after the chain has become shorter.
        if (info.item < 0 || info.item >= static_cast<i32>(rows.size())) return;
        const cMarketingCampaign* c = rows[static_cast<size_t>(info.item)];
        // Its own name: the types of one medium differ.
        const char* name =
            c->name.empty() ? campaign_name_from_bit(static_cast<u32>(c->medium)) : c->name.c_str();
        if (!name) return;
        text = format_entry(marketing_text(MKT_RUNNING_ROW), name, c->end_date.month, c->end_date.day,
                            c->end_date.year);
    }
    const bool selected = info.state == 1;
    const Vector3& colour = selected ? g_black : g_cyan;
    const Vector3& back = selected ? g_cyan : g_no_colour;
    g_gui_font->draw_text(x, y, text.c_str(), -1, &colour, &back, &colour, 0);
}

void show_tip(cDialog* dialog, i32 x, i32 y) {
    // Only while the dialog itself has the focus, so no tip appears over a window opened on top of
    // it.
    if (!g_app || g_focus_window != dialog) return;
    const cWindow* under = dialog_control_at(dialog, x, y);
    if (!under || under->get_id() != ADS_EVENT_TYPES) return;
    const std::string name = selected_text(dialog, ADS_EVENT_TYPES);
    const cSpecialEvent* t = name.empty() ? nullptr : find_event_by_name(name.c_str(), true, nullptr);
    if (t && !t->name.empty() && t->name != "(null)") g_app->show_tooltip(t->name.c_str(), g_gui_font);
}

void play_close_sound() {
    if (g_sound) g_sound->play_file("s\\zq_close.wav", 0, g_volume_wav - 10000, 0);
}

void duration_changed(cDialog* dialog, i32 source, i32 value) {
    // Selecting another campaign moves the duration control to that campaign's value; a change of
    // the duration control goes the other way and writes to the selected campaign. With no
    // campaign selected the control shows 0 and a change is dropped.
    if (source == ADS_RUNNING) {
        const cMarketingCampaign* c = chosen_running(dialog);
        dialog->set_value(ADS_DURATION, c ? campaign_duration_value(*c) : 0);
        return;
    }
    if (cMarketingCampaign* c = chosen_running(dialog)) set_campaign_duration(*c, value);
}

} // namespace

// Chain order is row order. The pointers are borrowed from the mall and are good only until its
// chain changes, so the result is fetched anew for each use.
std::vector<cMarketingCampaign*> running_campaign_rows() {
    std::vector<cMarketingCampaign*> rows;
    if (g_mall)
        for (cMarketingCampaign* c = g_mall->campaigns; c; c = c->next) rows.push_back(c);
    return rows;
}

// The inverse of set_campaign_duration for values 0 to 11, where 0 means the month after the
// start. March to June gives 3 - 1 = 2; November to February gives -9 + 11 = 2. The same month in
// both dates reads as a full year, 0 + 11 = 11. Years are not looked at.
i32 campaign_duration_value(const cMarketingCampaign& c) {
    const i32 span = c.end_date.month - c.begin_date.month;
    return c.end_date.month > c.begin_date.month ? span - 1 : span + 11;
}

void set_campaign_duration(cMarketingCampaign& c, i32 value) {
    i32 month = c.begin_date.month + value + 1, year = c.begin_date.year;
    // A start in November with value 2 gives month 14, which becomes February of the next year.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    c.end_date.month = month;
    c.end_date.year = year;
    // Called last so that it works on the new month and year together.
    c.normalize_end_date();
}

void fill_marketing_lists(cDialog* dialog) {
    if (!dialog || !g_mall) return;
    auto* types = new cList();
    for (const cMarketingCampaign* t : offered_campaign_types(*g_mall))
        types->append_copy(t->name.c_str(), t->name.size() + 1);
    dialog->set_list(ADS_CAMPAIGN_TYPES, types);
    auto* running = new cList();
    for (const cMarketingCampaign* c : running_campaign_rows()) {
        const char* name =
            c->name.empty() ? campaign_name_from_bit(static_cast<u32>(c->medium)) : c->name.c_str();
        // A campaign without a known name still gets a row, though an empty one; skipping it would
        // shift later rows against running_campaign_rows.
        const std::string text = name ? name : "";
        running->append_copy(text.c_str(), text.size() + 1);
    }
    dialog->set_list(ADS_RUNNING, running);
}

void fill_event_list(cDialog* dialog) {
    if (!dialog || !g_mall) return;
    auto* events = new cList();
    // The size includes the terminating zero, so the copied item can be read as a C string.
    for (const cSpecialEvent* t : offered_event_types(*g_mall))
        events->append_copy(t->name.c_str(), t->name.size() + 1);
    dialog->set_list(ADS_EVENT_TYPES, events);
}

// Sets every month label anew: green for booked, cyan for allowed, red for the rest. This also
// removes a gold highlight set by hover.
void colour_event_months(cDialog* dialog, const char* name, bool in_hand) {
    if (!dialog || !g_mall) return;
    for (i32 m = 1; m <= ADS_MONTHS; ++m) {
        cWindow* label = dialog->get_child(ADS_JANUARY + m - 1);
        if (!label) continue;
        switch (event_month_colour(*g_mall, m, name, in_hand)) {
            case MONTH_BOOKED:
                label->text_colour = g_green;
                break;
            case MONTH_ALLOWED:
                label->text_colour = g_cyan;
                break;
            default:
                label->text_colour = g_red;
                break;
        }
    }
}

void load_ads_textures() {
    g_ads_textures.load("tex/econ/ads%d.tex");
}

void free_ads_textures() {
    g_ads_textures.free();
}

void copy_ads_state() {
    // Drops copies left from an earlier call, so calling this twice leaks nothing.
    free_ads_state();
    if (!g_mall) return;
    for (const cMarketingCampaign* c = g_mall->campaigns; c; c = c->next) {
        // Clones rather than pointers, because stop and click_month delete the mall's own objects
        // while the dialog is open.
        cMarketingCampaign* copy = c->clone();
        copy->next = g_ads_saved_campaigns;
        g_ads_saved_campaigns = copy;
    }
    for (const cMarketingCampaign* e = g_mall->events; e; e = e->next) {
        // The chain is walked through the base type, and the cast holds because the clone of an
        // event is an event.
        auto* copy = static_cast<cSpecialEvent*>(e->clone());
        copy->next = g_ads_saved_events;
        g_ads_saved_events = copy;
    }
}

// May be called at any time, as null chains are skipped and the pointers end up null. After a
// cancel with a mall there is nothing left to delete.
void free_ads_state() {
    delete_chain(g_ads_saved_campaigns);
    delete_chain(g_ads_saved_events);
    g_ads_saved_campaigns = nullptr;
    g_ads_saved_events = nullptr;
}

bool draw_ads_backdrop(cDialog* dialog) {
    g_ads_textures.draw(dialog->screen_rect.left, dialog->screen_rect.top);
    return true;
}

bool adsProc(cDialog* dialog, u32 message, intptr_t p1, intptr_t p2) {
    switch (message) {
        case GWM_INIT:
            marketing_text(MKT_CAMPAIGN_ROW); // opens the table when the start-up has not
            if (cListBox* list = dialog->list(ADS_EVENT_TYPES)) list->handle_message(GWM_SETROWS, 0, 80);
            dialog->set_value(ADS_EVENT_TYPES, 0);
            fill_marketing_lists(dialog);
            // Emptied before the months are coloured, so that nothing held over from an earlier
            // run counts as in hand.
            g_ads_hand = AdsHand{};
            fill_event_list(dialog);
            dialog->set_value(ADS_EVENT_TYPES, 0);
            colour_event_months(dialog, nullptr, false);
            g_ads_last_mouse_x = g_ads_last_mouse_y = g_ads_last_hover_id = -1;
            return true;
        case GWM_SELECT:
            switch (p1) {
                case ADS_BUY:
                // A select message from a list does the same as the button that belongs to it;
                // this holds for the two cases below as well.
                case ADS_CAMPAIGN_TYPES:
                    buy(dialog);
                    return true;
                case ADS_STOP:
                case ADS_RUNNING:
                    stop(dialog);
                    return true;
                case ADS_PICK_EVENT:
                case ADS_EVENT_TYPES:
                    pick_up_event(dialog);
                    return true;
                case ADS_REFRESH_EVENTS:
                    fill_event_list(dialog);
                    return true;
                case ADS_OK:
                    dialog->end_dialog(1);
                    return true;
                case ADS_CANCEL:
                    cancel();
                    dialog->end_dialog(1);
                    return true;
                default:
                    return false;
            }
        case GWM_KEYDOWN:
            if (p2 != 27) return false;
            // Goes through the Cancel case, so this key also restores the saved state before
            // closing.
            return adsProc(dialog, GWM_SELECT, ADS_CANCEL, 0);
        case GWM_CHANGED:
            if (p1 != ADS_RUNNING && p1 != ADS_DURATION) return false;
            duration_changed(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        case GWM_LBUTTONDOWN: {
            if (!g_mall) return false;
            const cWindow* under = dialog->window_at(static_cast<i32>(p1), static_cast<i32>(p2));
            const i32 id = under ? under->get_id() : -1;
            // The clickable slots have their own id range, apart from the month labels that hover
            // and the colouring use. The first slot gives month 1.
            if (id < ADS_JANUARY_SLOT || id >= ADS_JANUARY_SLOT + ADS_MONTHS) return false;
            click_month(dialog, id - ADS_JANUARY_SLOT + 1);
            return true;
        }
        case GWM_MOUSEMOVE:
            return hover(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
        case GWM_PAINT:
            return draw_ads_backdrop(dialog);
        case GWM_PAINT_OVER:
            draw_calendar(dialog);
            return true;
        case GWM_OWNERDRAW:
            // p2 carries a pointer to the row's drawing data, so zero is refused before the cast.
            if (!p2 || (p1 != ADS_CAMPAIGN_TYPES && p1 != ADS_RUNNING && p1 != ADS_EVENT_TYPES)) return false;
            draw_row(dialog, static_cast<i32>(p1), *reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        case GWM_CLOSING:
            empty_hand();
            play_close_sound();
            return true;
        default:
            return false;
    }
}

void run_ads_dialog() {
    const DialogRow& row = dialog_row(DIALOG_ADS);
    cDialog* dialog = new_dialog(row);
    load_ads_textures();
    // The copy must be taken before the dialog runs, as the first click can already change the
    // mall.
    copy_ads_state();
    g_ads_cancelled = 0;
    // Opened from the map too (an atrium), so the pause is kept here rather than by the panel.
    const i8 speed = g_game_speed;
    g_game_speed = SPEED_PAUSED;
    dialog->run_modal(row.proc);
    // Restored only after the modal loop has ended, so the game stands still for as long as the
    // dialog is open.
    g_game_speed = speed;
    // After OK this deletes the unused copies; after Cancel the mall has them and the pointers are
    // null.
    free_ads_state();
    free_ads_textures();
    delete dialog;
}
