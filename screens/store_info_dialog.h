// The store information: one store's figures (opening date, visits, sales, the mall's part, the
// rent and share), renaming, the rent and share sliders, removing goods and the way to the store
// appearance. A department store is shown whole: the dialog works on its base store and every
// change goes to the upper parts too. OK keeps the changes; Cancel (or Esc) puts the name, rent
// and share back and puts removed goods back on the base store (the removal fees stay paid).
// Also the backdrop and read-outs it shares with the special information, and the install of
// the map's double-click services.
#pragma once

#include "gui/dialog.h"

#include <algorithm>
#include <string>
#include <vector>

class cCommod;
class cStore;
class cTexture;

// Sliders of 100 positions: position p means rent p + 1 (at most 100) and share (p + 1) %.
constexpr u32 STORE_INFO_MAX_RENT = 100;
u32 rent_from_position(i32 position);
f32 share_from_position(i32 position);
i32 rent_position(u32 rent);
// The nearest whole percent less one, so that a share set by a position shows that position.
i32 share_position(f32 share);
i32 share_percent(f32 share);

// What Cancel (or Esc) puts back in either information dialog: the record's name, rent and
// share as they were at opening. Record is a store or a special.
struct InfoEditCopy {
    std::string name;
    bool has_name = false;
    u32 rent = 0;
    f32 share = 0;

    template <class Record> void take(const Record& record) {
        has_name = record.name != nullptr;
        name = record.name ? record.name : "";
        rent = record.rent;
        share = record.share;
    }
    template <class Record> void put_back(Record& record) const {
        record.set_name(has_name ? name.c_str() : nullptr);
        record.rent = std::min<u32>(rent, STORE_INFO_MAX_RENT);
        record.share = share;
    }
};

// The copy Cancel restores, taken when the dialog opens.
struct StoreInfoCopy : InfoEditCopy {
    cCommod* goods[4] = {}; // owned copies of the goods on display slots 0 to 3
};

extern cStore* g_store_info_store;         // not reset: the base store shown, null again when it closes
extern StoreInfoCopy g_store_info_copy;    // not reset: taken whenever the dialog opens
extern cTexture* g_store_info_textures[4]; // not reset: loaded only while the dialog runs

// The base of the store's department stack (the store itself for any other store).
cStore* base_store(cStore* store);
// The base store, then its upper parts as far as they are found.
std::vector<cStore*> store_stack(cStore* base);
// The goods list's rows: the base store's goods, then each upper part's, in list order.
std::vector<cCommod*> store_info_goods();

void fill_store_info(cDialog* dialog);
void copy_store_for_editing();
void free_store_copy();
void apply_store_name(cDialog* dialog, i32 control_id);
// Removes the goods of the chosen row from whichever part of the stack holds them; false when
// no row is chosen, the store is fixed or no part could remove them (not enough cash).
bool remove_store_info_goods(cDialog* dialog);
// Cancel: name, rent and share of the stack back, removed goods back on the base store.
void restore_store_from_copy();
void load_store_info_textures();
void free_store_info_textures();

void run_store_info_dialog(cStore* store);
bool StoreInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);

// Shared with the special information: the four-tile backdrop, loaded into the slots that are
// empty, freed, and drawn at the dialog's corner.
void load_info_backdrop(cTexture* textures[4]);
void free_info_backdrop(cTexture* textures[4]);
void draw_info_backdrop(const cDialog* dialog, cTexture* const textures[4]);
// The figures both dialogs show at their fixed screen points.
struct InfoFigures {
    i32 opened_month = 1, opened_day = 1, opened_year = 2000;
    i32 total_visits = 0, month_visits = 0;
    i64 total_sales = 0;
    f32 share = 0;
    i64 rent = 0;   // the monthly rent shown
    i32 price = -1; // -1: no price shown
};
void draw_info_figures(const InfoFigures& figures);
// The opening date as the read-out shows it: the Messages date text with month, day and the
// years since 1900.
std::string info_date_text(i32 month, i32 day, i32 year);
void play_info_slider_sound();

// The sliders of either dialog, and its Cancel: the rent and share sliders set from a record's
// figures; the name box's text as a record keeps it (at most 255 characters).
void show_rent_and_share(cDialog* dialog, i32 rent_id, i32 share_id, u32 rent, f32 share);
std::string info_name_text(cDialog* dialog, i32 control_id);
// A moved rent or share slider: its click, and the new figure on every record (pointers); false
// for any other control.
template <class Records>
bool apply_rent_or_share(cDialog* dialog, intptr_t control, i32 rent_id, i32 share_id,
                         const Records& records) {
    if (control != rent_id && control != share_id) return false;
    play_info_slider_sound();
    if (control == rent_id) {
        const u32 rent = rent_from_position(dialog->value(rent_id));
        for (auto* r : records) r->rent = rent;
    } else {
        const f32 share = share_from_position(dialog->value(share_id));
        for (auto* r : records) r->share = share;
    }
    return true;
}
// Cancel and Esc call restore; Cancel then ends the dialog here, Esc goes on to end it as any
// Esc does. True only for the Cancel button's message, which needs nothing more.
bool cancel_info_edit(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2, i32 cancel_id, void (*restore)());

// Fills g_world_services.open_store_info and .open_special_info with these dialogs.
void install_store_info_services();
