// The store information dialog, and the backdrop and read-outs it shares with the special
// information.
#include "screens/store_info_dialog.h"
#include "screens/tutorial.h"

#include "gui/button.h"

#include "engine/platform/colour.h"
#include "engine/platform/list.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "screens/format_thousands.h"
#include "screens/special_info_dialog.h"
#include "screens/store_display_dialog.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "strings/messages_ids.h"
#include "world/commod.h"
#include "world/special.h"
#include "world/store.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/mall/StoreInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Runs the modal window that edits one store stack's name, rent, share and goods, applying each
// edit to the live stores at once. run_store_info_dialog points g_store_info_store at the base
// store, fills the goods list and takes a copy before the message loop starts. StoreInfoProc then
// spreads changes over the stack, while Cancel and Esc write the copy back. The same pointer tells
// the helpers which store to work on and blocks a second opening. The backdrop and figure
// functions take their data as arguments, so they do not depend on it.
cStore* g_store_info_store = nullptr;
StoreInfoCopy g_store_info_copy;
cTexture* g_store_info_textures[4] = {};

namespace {

constexpr const char* SOUND_CASH = "s\\zq_cash.wav";
constexpr i32 FIGURE_COLOUR_ID = 206;
// A stack is a base and at most two upper parts; the walk to a base stops after this many
// steps, so that parent links read from a file can never loop.
constexpr i32 MAX_STACK_WALK = 8;
// The backdrop's tiles along the top of the screen.
constexpr i32 BACKDROP_X[4] = {0, 256, 512, 768}, BACKDROP_W[4] = {256, 256, 256, 32};
constexpr i32 BACKDROP_H = 246;
// The loops that fill and read the copy index StoreInfoCopy::goods with this count, so it must not
// exceed that array's four entries.
constexpr i32 SLOTS_COPIED = 4;

// In a tutorial only the boutique's information opens; opening it and its OK each finish their
// own step of the script.
bool store_info_may_open(const cStore* store) {
    if (!g_tutorial_mode) return true;
    // The type is checked before the script is told, so clicking another store does not finish the
    // tutorial's step.
    if (!store || store->type != STORE_BOUTIQUE) return false;
    tutorial_store_info_opened();
    return true;
}
void store_info_confirmed(const cStore* store) {
    if (g_tutorial_mode && store && store->type == STORE_BOUTIQUE) tutorial_store_info_confirmed();
}

void draw_figure(i32 x, i32 y, i32 w, const char* text, const Vector3& colour, bool right) {
    if (!g_gui_font || !text) return;
    g_gui_font->draw_text(x, y, text, w, &colour, &g_no_colour, &g_white,
                          right ? TEXT_BOX | TEXT_RIGHT : TEXT_BOX);
}

// format_thousands gets an i32, so the amount is clamped before the cast instead of wrapping:
// 3000000000 is formatted as 2147483647.
std::string money(i64 value) {
    const i32 v = static_cast<i32>(std::clamp<i64>(value, INT32_MIN, INT32_MAX));
    return "$" + format_thousands(v);
}

bool is_fixed(const cStore* s) {
    return (s->flags & STORE_FLAG_FIXED) != 0;
}

void draw_goods_row(cDialog* dialog, const OwnerDrawInfo& info) {
    if (!g_gui_font) return;
    // The list control holds only texts, so the goods are collected again here; info.item fits
    // because fill_store_info made the rows in this same order.
    const std::vector<cCommod*> goods = store_info_goods();
    if (info.item < 0 || info.item >= static_cast<i32>(goods.size())) return;
    const cCommod* c = goods[static_cast<size_t>(info.item)];
    // The row's rectangle is relative to the dialog: a and b are added to its left and top for one
    // corner, c and d for the opposite one.
    const i32 x = dialog->screen_rect.left + info.a, y = dialog->screen_rect.top + info.b;
    const bool selected = info.state == 1;
    if (selected && g_display) {
        Rect band{x, y, dialog->screen_rect.left + info.c, dialog->screen_rect.top + info.d};
        g_display->fill_rect(&band, &g_cyan);
    }
    // A selected row is black on the cyan band just filled; the others are cyan on whatever lies
    // beneath.
    const Vector3& colour = selected ? g_black : g_cyan;
    g_gui_font->draw_text(x, y, c->name ? c->name : "", -1, &colour, &g_no_colour, &colour, 0);
}

// Sales are added up over the whole stack, but visits, opening date and share come from the base
// store alone.
void draw_store_figures(cDialog* dialog) {
    cStore* base = g_store_info_store;
    const std::vector<cStore*> stack = store_stack(base);
    InfoFigures f;
    f.opened_month = base->opened_month;
    f.opened_day = base->opened_day;
    f.opened_year = base->opened_year;
    f.total_visits = base->total_visits;
    f.month_visits = base->month_visits;
    for (const cStore* s : stack) f.total_sales += s->total_sales;
    f.share = base->share;
    // Each part pays the base's rent: three parts at 40 show 120. The product is made in i64, so
    // it cannot overflow.
    f.rent = static_cast<i64>(stack.size()) * base->rent;
    const std::vector<cCommod*> goods = store_info_goods();
    const i32 row = dialog->value(STOREINFO_GOODS);
    // With no valid row chosen the price stays -1, and draw_info_figures then leaves it out.
    if (row >= 0 && row < static_cast<i32>(goods.size())) f.price = goods[static_cast<size_t>(row)]->price;
    draw_info_figures(f);
}

} // namespace

// Position 0 gives 1 and 99 gives 100; a negative position also gives 1. Adding in i64 keeps the
// largest i32 from overflowing before the clamp.
u32 rent_from_position(i32 position) {
    const i64 rent = static_cast<i64>(position) + 1;
    return static_cast<u32>(std::clamp<i64>(rent, 1, STORE_INFO_MAX_RENT));
}

f32 share_from_position(i32 position) {
    return static_cast<f32>(position + 1) * 0.01f;
}

// The limit is applied while the value is still unsigned, so a huge rent cannot turn negative in
// the cast. 250 gives position 99, but rent 0 gives -1, one below the first position.
i32 rent_position(u32 rent) {
    return static_cast<i32>(std::min<u32>(rent, STORE_INFO_MAX_RENT)) - 1;
}

i32 share_position(f32 share) {
    return share_percent(share) - 1;
}

i32 share_percent(f32 share) {
    // A share made as (p + 1) x 0.01 in floats may fall just below its percent (29 x 0.01 is
    // 0.28999...): truncating would show 28% and move the slider down at each opening.
    return static_cast<i32>(std::lround(static_cast<double>(share) * 100.0));
}

// Climbs by parent id, where 0 means no parent. An id that is not found, or a store that is its
// own parent, ends the climb at the last store reached, so null comes back only for null.
cStore* base_store(cStore* store) {
    for (i32 i = 0; store && i < MAX_STACK_WALK; ++i) {
        cStore* below = store->parent ? find_store(store->parent) : nullptr;
        if (!below || below == store) break;
        store = below;
    }
    return store;
}

std::vector<cStore*> store_stack(cStore* base) {
    std::vector<cStore*> stack;
    if (!base) return stack;
    stack.push_back(base);
    for (i32 id : base->upper) {
        cStore* up = id ? find_store(id) : nullptr;
        // The first empty or unknown id ends the stack: with ids 0 and 7 only the base is
        // returned. An id that leads back to the base stops here too, otherwise its sales and
        // goods would count twice.
        if (!up || up == base) break;
        stack.push_back(up);
    }
    return stack;
}

// The pointers still belong to the stores. A row number is good only until goods are added or
// removed, so callers collect the list anew instead of keeping it.
std::vector<cCommod*> store_info_goods() {
    std::vector<cCommod*> goods;
    for (cStore* s : store_stack(g_store_info_store))
        for (cListNode* n = s->goods; n; n = n->next) goods.push_back(static_cast<cCommod*>(n));
    return goods;
}

void fill_store_info(cDialog* dialog) {
    auto* items = new cList();
    for (const cCommod* c : store_info_goods()) {
        // Goods without a name still get an empty row; skipping them would shift later rows away
        // from their index in store_info_goods.
        const char* text = c->name ? c->name : "";
        // The length includes the terminating zero.
        items->append_copy(text, std::strlen(text) + 1);
    }
    dialog->set_list(STOREINFO_GOODS, items);
}

void copy_store_for_editing() {
    // An earlier copy is freed first, so its goods do not leak; with no store set, the copy is
    // simply left empty.
    free_store_copy();
    const cStore* s = g_store_info_store;
    if (!s) return;
    g_store_info_copy.take(*s);
    // These must be separate objects, because remove_store_info_goods deletes the store's own. An
    // empty slot stays null, which the restore skips.
    for (i32 i = 0; i < SLOTS_COPIED; ++i)
        if (const cCommod* c = s->commod_at_slot(i)) g_store_info_copy.goods[i] = new cCommod(c);
}

void free_store_copy() {
    // The cast assigns only the name, rent and share part. The goods pointers are untouched, so
    // the loop below can still delete them.
    static_cast<InfoEditCopy&>(g_store_info_copy) = InfoEditCopy{};
    for (cCommod*& c : g_store_info_copy.goods) {
        delete c;
        // Cleared because the copy is freed both before a new one is taken and after the dialog
        // ends; a stale pointer would be deleted twice.
        c = nullptr;
    }
}

void apply_store_name(cDialog* dialog, i32 control_id) {
    const std::string text = info_name_text(dialog, control_id);
    for (cStore* s : store_stack(g_store_info_store)) s->set_name(text.c_str());
}

bool remove_store_info_goods(cDialog* dialog) {
    cStore* base = g_store_info_store;
    if (!base || is_fixed(base)) return false;
    const std::vector<cCommod*> goods = store_info_goods();
    const i32 row = dialog->value(STOREINFO_GOODS);
    if (row < 0 || row >= static_cast<i32>(goods.size())) return false;
    cCommod* c = goods[static_cast<size_t>(row)];
    for (cStore* s : store_stack(base)) {
        // The row does not say which part holds the goods, so each is asked in turn, and a refusal
        // moves on to the next.
        if (!s->remove_commod(c)) continue;
        // The goods are deleted here once a part has let go of them. The list must then be filled
        // again, since the rows after the removed one move up.
        delete c;
        fill_store_info(dialog);
        return true;
    }
    return false;
}

// Works on the live stores, so it must run while g_store_info_store and the copy are still set.
// Calling it twice changes nothing more once the goods are back in their slots.
void restore_store_from_copy() {
    cStore* base = g_store_info_store;
    if (!base) return;
    const StoreInfoCopy& copy = g_store_info_copy;
    for (cStore* s : store_stack(base)) copy.put_back(*s);
    for (i32 i = 0; i < SLOTS_COPIED; ++i) {
        const cCommod* kept = copy.goods[i];
        if (!kept) continue;
        const cCommod* now = base->commod_at_slot(i);
        // A slot whose goods still have the same id was not emptied, and adding them again would
        // double them. The kept object stays with the copy, and free_store_copy deletes it later.
        if (!now || now->id != kept->id) base->add_commod(kept, true, false);
    }
}

void load_store_info_textures() {
    load_info_backdrop(g_store_info_textures);
}

void free_store_info_textures() {
    free_info_backdrop(g_store_info_textures);
}

bool StoreInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    cStore* store = g_store_info_store;
    // The pointer is cleared before the dialog is deleted, so any message sent during deletion
    // stops here.
    if (!store) return false;
    // Tried ahead of the switch. Cancel is finished here, whereas Esc restores the store but
    // returns false, so the key goes on and ends up unhandled below.
    if (cancel_info_edit(dialog, msg, p1, p2, STOREINFO_CANCEL, restore_store_from_copy)) return true;
    switch (msg) {
        case GWM_INIT:
            dialog->set_text(STOREINFO_NAME, store->name ? store->name : "");
            show_rent_and_share(dialog, STOREINFO_RENT, STOREINFO_SHARE, store->rent, store->share);
            // A fixed store cannot be renamed, emptied or restyled. The removal and appearance
            // paths test the flag again themselves and do not rely on the disabled buttons.
            if (is_fixed(store)) {
                dialog->enable(STOREINFO_NAME, false);
                for (i32 id : {STOREINFO_REMOVE, STOREINFO_LOOK}) {
                    dialog->send_to_child(id, GWM_SHOW, 0, 0);
                    dialog->enable(id, false);
                }
            }
            return true;
        case GWM_SELECT:
            switch (p1) {
                case STOREINFO_NAME:
                    apply_store_name(dialog, STOREINFO_NAME);
                    return true;
                case STOREINFO_OK:
                    // Takes whatever the name box holds now, even if the box has not sent its own
                    // GWM_SELECT since the last edit.
                    apply_store_name(dialog, STOREINFO_NAME);
                    store_info_confirmed(store);
                    dialog->end_dialog(1);
                    return true;
                case STOREINFO_LOOK:
                    if (!is_fixed(store)) run_store_display_dialog(store);
                    return true;
                case STOREINFO_REMOVE:
                    remove_store_info_goods(dialog);
                    return true;
                default:
                    return false;
            }
        case GWM_CHANGED:
            // The whole stack is passed, so all its parts keep the same rent and share; a change
            // in another control returns false.
            return apply_rent_or_share(dialog, p1, STOREINFO_RENT, STOREINFO_SHARE, store_stack(store));
        case GWM_PAINT:
            draw_info_backdrop(dialog, g_store_info_textures);
            return true;
        case GWM_PAINT_OVER:
            // The tutorial holds the OK button blinking.
            if (g_tutorial_mode)
                if (auto* ok = dynamic_cast<cButton*>(dialog->get_child(STOREINFO_OK)))
                    ok->set_visual_state(BUTTON_BLINKING);
            draw_store_figures(dialog);
            return true;
        case GWM_OWNERDRAW:
            // For this message p2 carries a pointer to the row's drawing data, so zero must be
            // ruled out before the cast.
            if (p1 == STOREINFO_GOODS && p2)
                draw_goods_row(dialog, *reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        default:
            return false;
    }
}

void run_store_info_dialog(cStore* store) {
    // The dialog's state is global, so a second opening while one is running is ignored.
    if (!store || g_store_info_store) return;
    cStore* base = base_store(store);
    if (!store_info_may_open(base)) return;
    // Must be set before the list is filled and the copy taken, since both read the store from
    // here.
    g_store_info_store = base;
    load_store_info_textures();
    const DialogRow& row = dialog_row(DIALOG_STORE_INFO);
    cDialog* dialog = new_dialog(row);
    fill_store_info(dialog);
    copy_store_for_editing();
    // The speed is remembered, not assumed: a game that was already paused stays paused after the
    // dialog.
    const i8 speed = g_game_speed;
    g_game_speed = SPEED_PAUSED;
    dialog->run_modal(row.proc);
    g_game_speed = speed;
    free_store_copy();
    free_store_info_textures();
    // Cleared only after the modal loop has returned, because the message procedure and the
    // restore need it until then.
    g_store_info_store = nullptr;
    delete dialog;
}

void load_info_backdrop(cTexture* textures[4]) {
    if (!g_display) return;
    for (i32 i = 0; i < 4; ++i) {
        // A filled slot is kept, so a repeated call loads only what is missing and loses no
        // texture.
        if (textures[i]) continue;
        char file[64];
        std::snprintf(file, sizeof file, "tex/info/store/storeinfo%d.tex", i + 1);
        textures[i] = g_display->load_texture(file, 0, 1);
    }
}

void free_info_backdrop(cTexture* textures[4]) {
    for (i32 i = 0; i < 4; ++i) {
        delete textures[i];
        // Emptying the slot lets the next load fill it again.
        textures[i] = nullptr;
    }
}

// The tiles lie edge to edge and cover 256 + 256 + 256 + 32 = 800 across. A tile that did not load
// is left out.
void draw_info_backdrop(const cDialog* dialog, cTexture* const textures[4]) {
    if (!g_display) return;
    for (i32 i = 0; i < 4; ++i)
        if (textures[i])
            g_display->draw_sprite(textures[i], dialog->screen_rect.left + BACKDROP_X[i],
                                   dialog->screen_rect.top, BACKDROP_W[i], BACKDROP_H, 0, 0, 0);
}

// The coordinates are absolute, not taken from the dialog's corner, so the figures match the
// backdrop only while the dialog stays at its expected place.
void draw_info_figures(const InfoFigures& f) {
    Vector3 figure_colour;
    colour_by_id(&figure_colour, FIGURE_COLOUR_ID);
    char text[96];
    draw_figure(212, 30, 192, info_date_text(f.opened_month, f.opened_day, f.opened_year).c_str(),
                figure_colour, false);
    draw_figure(370, 30, 50, format_thousands(f.total_visits).c_str(), figure_colour, true);
    draw_figure(212, 50, 192, money(f.total_sales).c_str(), g_cyan, false);
    // The mall's part of the sales: 12000 at a share of 0.25 shows 3000.
    const double part = static_cast<double>(f.total_sales) * static_cast<double>(f.share);
    // The clamp keeps the double inside the range of i64, where the cast is defined; money then
    // narrows it further to i32.
    draw_figure(212, 70, 192, money(static_cast<i64>(std::clamp(part, -9e18, 9e18))).c_str(), g_cyan, false);
    draw_figure(370, 70, 50, format_thousands(f.month_visits).c_str(), figure_colour, true);
    draw_figure(152, 106, 192, money(f.rent).c_str(), g_cyan, false);
    std::snprintf(text, sizeof text, "%d%%", share_percent(f.share));
    draw_figure(152, 166, 192, text, g_cyan, false);
    // A price of 0 is still shown; only a negative one is left out.
    if (f.price >= 0) draw_figure(512, 190, 192, money(f.price).c_str(), g_cyan, false);
}

std::string info_date_text(i32 month, i32 day, i32 year) {
    const char* date_format = g_messages ? g_messages->get(MSG_DATE) : nullptr;
    if (!date_format) date_format = "%d/%d/%02d";
    char text[96];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The table's text is used as the format, so it must take three integers in the order month,
    // day, year. The year counts from 1900: with the fallback, 7 March 2004 reads 3/7/104.
    std::snprintf(text, sizeof text, date_format, month, day, year - 1900);
#pragma GCC diagnostic pop
    return text;
}

void play_info_slider_sound() {
    // A g_volume_wav of 10000 passes 0, and lower settings pass negative values.
    if (g_sound) g_sound->play(SOUND_CASH, 0, g_volume_wav - 10000, 0);
}

void show_rent_and_share(cDialog* dialog, i32 rent_id, i32 share_id, u32 rent, f32 share) {
    dialog->set_value(rent_id, rent_position(rent));
    dialog->set_value(share_id, share_position(share));
}

std::string info_name_text(cDialog* dialog, i32 control_id) {
    std::string text = dialog->text(control_id);
    // The limit counts bytes, not letters.
    if (text.size() > 255) text.resize(255);
    return text;
}

bool cancel_info_edit(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2, i32 cancel_id, void (*restore)()) {
    if (msg == GWM_KEYDOWN && p2 == 27) {
        restore();
        return false;
    }
    if (msg != GWM_SELECT || p1 != cancel_id) return false;
    restore();
    // Cancel ends with 1 just as OK does, so the result does not tell them apart;
    // run_store_info_dialog ignores it.
    dialog->end_dialog(1);
    return true;
}

// The services receive plain list nodes and the casts are unchecked, so the first must be given a
// cStore and the second a cSpecial.
void install_store_info_services() {
    g_world_services.open_store_info = [](cListNode* store) {
        run_store_info_dialog(static_cast<cStore*>(store));
    };
    g_world_services.open_special_info = [](cListNode* special) {
        open_special_info(nullptr, static_cast<cSpecial*>(special));
    };
}
