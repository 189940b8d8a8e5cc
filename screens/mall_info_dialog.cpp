// The mall information dialog.
#include "screens/mall_info_dialog.h"

#include "engine/platform/application.h"
#include "engine/platform/list.h"
#include "engine/platform/string_table.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "gui/font.h"
#include "gui/owner_draw.h"
#include "screens/dialog_registry.h"
#include "screens/finance_screens.h"
#include "screens/format_thousands.h"
#include "screens/rating_dialog.h"
#include "screens/special_info_dialog.h"
#include "screens/store_info_dialog.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/loans.h"
#include "strings/mallinfo_ids.h"
#include "strings/messages_ids.h"
#include "world/ledger.h"
#include "world/map.h"
#include "world/mall.h"
#include "world/special.h"
#include "world/store.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include "dialogs/mall/MallInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

// Shows the mall's figures, stores, specials and loans, and applies renaming, borrowing and
// repaying to the live mall at once instead of waiting for OK. To make Cancel possible,
// MallInfoProc has the name and loans copied on GWM_INIT, borrowing and repaying add up the cash
// they move, and mall_info_cancel puts it all back. List rows are rebuilt from the mall's linked
// lists whenever they are filled, drawn or picked, so a row index has meaning only against the
// current order. run_mall_info_dialog holds the backdrop tiles and the paused clock around the
// modal loop; icons, tip strings and copies live from GWM_INIT to GWM_CLOSING.
std::string g_mall_info_saved_name;
cLoan* g_mall_info_saved_loans = nullptr;
u8 g_mall_info_cancelled = 0;
MallInfoMoney g_mall_info_money;
cTexture* g_mall_info_textures[12] = {};
cTexture* g_mall_info_icons[4] = {};
cStringTable* g_mall_info_strings = nullptr;

namespace {

constexpr const char* ICON_FILES[4] = {"tex/kiosk.tex", "tex/botique.tex", "tex/store.tex", "tex/anchor.tex"};
constexpr i32 ICON_X[4] = {8, 104, 200, 296};
constexpr i32 ICON_Y = 248, ICON_SIZE = 64;
// Each count box starts at the right edge of its 64 pixel icon, as in 8 + 64 = 72; the fifth, 392
// + 64 = 456, belongs to the specials.
constexpr i32 COUNT_X[5] = {72, 168, 264, 360, 456};
// The icon areas' tips, the fifth (specials) drawn into the backdrop.
constexpr i32 TIP_X[5] = {8, 104, 200, 296, 392};
// Same order as TIP_X, since show_tip uses one index for both.
constexpr i32 TIP_IDS[5] = {INFO_TIP_KIOSKS, INFO_TIP_BOUTIQUES, INFO_TIP_STORES, INFO_TIP_ANCHORS,
                            INFO_TIP_SPECIALS};

// The 12-tile grid of the 800 x 600 backdrop.
constexpr i32 GRID_X[4] = {0, 256, 512, 768}, GRID_W[4] = {256, 256, 256, 32};
// The last column and row are narrower so that the tiles end exactly at the edge: 3 * 256 + 32 =
// 800 and 2 * 256 + 88 = 600.
constexpr i32 GRID_Y[3] = {0, 256, 512}, GRID_H[3] = {256, 256, 88};

// A store whose parent id finds another store is a part of that one and gets no row of its own.
// The rows and the unit count both go through this test, which keeps them in step.
bool is_listed_store(const cStore* s) {
    return find_store(s->parent) == nullptr;
}

// The width matters only for centred text: a text 20 wide in a box of 64 starts 22 to the right of
// x. Text wider than the box is not clipped and sticks out on both sides.
void draw_text_in_box(i32 x, i32 y, i32 w, const char* text, const Vector3& colour, bool centred) {
    if (!g_gui_font || !text) return;
    if (centred) x += (w - g_gui_font->scaled_text_width(text, -1)) / 2;
    g_gui_font->draw_text(x, y, text, -1, &colour, &g_no_colour, &g_white, 0);
}

void draw_number(i32 x, i32 y, i32 w, i32 value, const Vector3& colour) {
    char text[THOUSANDS_BUFFER];
    draw_text_in_box(x, y, w, format_thousands(value, text, 0), colour, false);
}

void draw_money(i32 x, i32 y, i32 w, i32 value) {
    // The text needs room for the dollar sign on top of the formatted digits.
    char digits[THOUSANDS_BUFFER], text[THOUSANDS_BUFFER + 2];
    std::snprintf(text, sizeof text, "$%s", format_thousands(value, digits, 0));
    draw_text_in_box(x, y, w, text, g_cyan, false);
}

// Needs g_mall; the GWM_PAINT_OVER case checks it. The positions are not offset by the dialog's
// screen_rect as the backdrop's are, so the two line up with the dialog at the top left of the
// screen.
void draw_read_outs() {
    cMall& mall = *g_mall;
    const MallInfoCounts counts = mall_info_counts();
    char text[64];
    for (i32 i = 0; i < 4; ++i)
        if (g_mall_info_icons[i] && g_display)
            g_display->draw_sprite(g_mall_info_icons[i], ICON_X[i], ICON_Y, ICON_SIZE, ICON_SIZE, 0, 0, 1);
    std::snprintf(text, sizeof text, "%d", counts.units);
    draw_text_in_box(170, 208, 130, text, g_cyan, false);
    for (i32 i = 0; i < 5; ++i) {
        // The fifth number is the specials' count, which has no slot in by_type.
        std::snprintf(text, sizeof text, "%d", i < 4 ? counts.by_type[i] : counts.specials);
        draw_text_in_box(COUNT_X[i], 254, 64, text, g_black, true);
    }
    draw_number(203, 368, 72, mall.effective_appeal(), g_cyan);
    draw_number(453, 368, 120, mall.crowding, g_cyan);
    draw_number(703, 368, 120, mall.security, g_cyan);
    draw_number(453, 408, 120, mall.shoppers_inside, g_cyan);
    draw_number(703, 408, 120, mall.visitors, g_cyan);
    draw_number(203, 448, 72, mall.janitors, g_cyan);
    draw_number(453, 448, 72, mall.guards, g_cyan);
    draw_number(703, 448, 72, mall.greeters, g_cyan);
    draw_money(203, 488, 72, mall_value_now(mall));
    draw_money(453, 488, 72, counts.sales);
    draw_money(703, 482, 72, mall.sales_total);
    draw_money(703, 502, 72, counts.rent);
    draw_money(203, 528, 300, mall.cash);
    std::snprintf(text, sizeof text, "%d", mall.get_map() ? mall.get_map()->floor_count : 0);
    draw_text_in_box(703, 8, 64, text, g_cyan, false);
    const i32 r = mall.compute_rating();
    // A negative rating is shown the bookkeeping way, in brackets and red: -12 becomes (12).
    if (r >= 0)
        std::snprintf(text, sizeof text, "%d", r);
    else
        std::snprintf(text, sizeof text, "(%d)", -r);
    draw_text_in_box(703, 284, 64, text, r >= 0 ? g_cyan : g_red, false);
    // The message text serves as the format itself, so it must take three integers in the order
    // month, day, years since 1900. The built-in one turns 7 March 1999 into 3/7/99.
    const char* date_format = g_messages ? g_messages->get(MSG_DATE) : "%d/%d/%02d";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, date_format, g_date->month, g_date->day, g_date->year - 1900);
#pragma GCC diagnostic pop
    draw_text_in_box(490, 522, 148, text, g_cyan, true);
}

// Draws a row from the mall's present state, not from the text stored in the list, so the row
// order here must match that of the fill functions. Nothing is drawn once Cancel has run.
void draw_row(cDialog* dialog, i32 list_id, const OwnerDrawInfo& info) {
    if (g_mall_info_cancelled || !g_gui_font || !g_mall) return;
    std::string text;
    if (list_id == MALLINFO_STORES) {
        const std::vector<MallInfoRow> rows = mall_store_rows();
        // The mall may hold fewer rows than the list was filled with, so an index past the end is
        // skipped.
        if (info.item < 0 || info.item >= static_cast<i32>(rows.size())) return;
        const MallInfoRow& row = rows[static_cast<size_t>(info.item)];
        const char* name = nullptr;
        if (row.is_store) {
            if (const cStore* s = find_store(row.id)) name = s->name;
        } else if (const cSpecial* s = find_special(g_mall->specials, row.id)) {
            name = s->name;
        }
        text = name ? name : "";
    } else {
        const std::vector<cLoan*> rows = mall_loan_rows();
        if (info.item < 0 || info.item >= static_cast<i32>(rows.size())) return;
        char digits[THOUSANDS_BUFFER];
        text = std::string("Amount Due: $") +
               format_thousands(rows[static_cast<size_t>(info.item)]->debt(), digits, 0);
    }
    // The item's rectangle, a to d as left, top, right and bottom, is relative to the dialog.
    const i32 x = dialog->screen_rect.left + info.a, y = dialog->screen_rect.top + info.b;
    const bool selected = info.state == 1;
    if (selected && g_display) {
        Rect band{x, y, dialog->screen_rect.left + info.c, dialog->screen_rect.top + info.d};
        g_display->fill_rect(&band, &g_cyan);
    }
    // The selected row is inverted: black text on the cyan band.
    const Vector3& colour = selected ? g_black : g_cyan;
    g_gui_font->draw_text(x, y, text.c_str(), -1, &colour, &g_no_colour, &colour, 0);
}

// The icon squares are tested first, then the controls. The point (110, 260) lies in the second
// square, 104 to 168 across and 248 to 312 down, and gives the boutiques' tip.
void show_tip(cDialog* dialog, i32 x, i32 y) {
    if (!g_mall_info_strings || !g_app) return;
    i32 id = -1;
    if (y >= ICON_Y && y <= ICON_Y + ICON_SIZE) {
        for (i32 i = 0; i < 5; ++i)
            if (x >= TIP_X[i] && x <= TIP_X[i] + ICON_SIZE) id = TIP_IDS[i];
    }
    if (id < 0) id = control_id_at(dialog, x, y);
    const char* text = g_mall_info_strings->get(id);
    // A missing string can also come back as the text "(null)", which must not be shown as a tip.
    if (!text || strcasecmp(text, "(null)") == 0) return;
    g_app->show_tooltip(text, g_gui_font);
}

// The row index is resolved against freshly built rows, and the row's id is then looked up to find
// the store or special to show.
void open_row(cDialog* dialog, i32 row_index) {
    const std::vector<MallInfoRow> rows = mall_store_rows();
    if (row_index < 0 || row_index >= static_cast<i32>(rows.size())) return;
    const MallInfoRow row = rows[static_cast<size_t>(row_index)];
    // With these buttons off, the mall dialog cannot be ended or cancelled from them while the
    // call below runs.
    for (i32 id : {MALLINFO_OK, MALLINFO_CANCEL, MALLINFO_RATING}) dialog->enable(id, false);
    if (row.is_store) {
        run_store_info_dialog(find_store(row.id));
    } else if (cSpecial* s = find_special(g_mall->specials, row.id)) {
        open_special_info(dialog, s);
    }
    for (i32 id : {MALLINFO_OK, MALLINFO_CANCEL, MALLINFO_RATING}) dialog->enable(id, true);
    // Filled again so that names and rows match what the mall holds after the call.
    fill_mall_store_list(dialog);
}

} // namespace

// Stores come first, then specials, each in the order of the mall's own list. Rows carry ids
// instead of pointers, so each user looks the object up again and has to cope with one that is
// gone.
std::vector<MallInfoRow> mall_store_rows() {
    std::vector<MallInfoRow> rows;
    if (!g_mall) return rows;
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        const auto* s = static_cast<const cStore*>(n);
        if (is_listed_store(s)) rows.push_back({true, s->id});
    }
    for (cListNode* n = g_mall->specials; n; n = n->next) rows.push_back({false, n->id});
    return rows;
}

// These point at the mall's own loans, not at copies. Use them before the loan list changes, as
// repaying or Cancel changes it.
std::vector<cLoan*> mall_loan_rows() {
    std::vector<cLoan*> rows;
    if (g_mall)
        for (cLoan* l = g_mall->loans; l; l = l->next) rows.push_back(l);
    return rows;
}

// Sales take in the upper parts of a department store, but rent, units and types do not. Two parts
// selling 300 and 200, with a rent of 50 each, give sales 500, rent 50 and one unit.
MallInfoCounts mall_info_counts() {
    MallInfoCounts c;
    if (!g_mall) return c;
    // Summed in 64 bits and clamped at the end, so that large totals stop at the 32-bit limits
    // instead of wrapping.
    i64 sales = 0, rent = 0;
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        const auto* s = static_cast<const cStore*>(n);
        sales += s->month_sales;
        if (!is_listed_store(s)) continue;
        rent += s->rent;
        // by_type has four slots. A store of a higher type still counts as a unit, so the four
        // numbers may add up to less than the stores listed.
        if (s->type < 4) ++c.by_type[s->type];
        ++c.units;
    }
    for (cListNode* n = g_mall->specials; n; n = n->next) {
        const auto* s = static_cast<const cSpecial*>(n);
        sales += s->month_sales;
        rent += s->rent;
        ++c.specials;
        ++c.units;
    }
    c.sales = static_cast<i32>(std::clamp<i64>(sales, INT32_MIN, INT32_MAX));
    c.rent = static_cast<i32>(std::clamp<i64>(rent, INT32_MIN, INT32_MAX));
    return c;
}

void fill_mall_store_list(cDialog* dialog) {
    auto* items = new cList();
    for (const MallInfoRow& row : mall_store_rows()) {
        const char* name = nullptr;
        if (row.is_store) {
            if (const cStore* s = find_store(row.id)) name = s->name;
        } else if (const cSpecial* s = find_special(g_mall->specials, row.id)) {
            name = s->name;
        }
        // A row without a name is still added, as an empty text; leaving it out would shift the
        // index of every row after it.
        const char* text = name ? name : "";
        // The extra byte copies the terminating zero along with the text.
        items->append_copy(text, std::strlen(text) + 1);
    }
    dialog->set_list(MALLINFO_STORES, items);
}

// One item per loan in the order of mall_loan_rows, which is what lets mall_info_repay turn the
// chosen index back into a loan.
void fill_loan_list(cDialog* dialog) {
    auto* items = new cList();
    for (cLoan* l : mall_loan_rows()) {
        char digits[THOUSANDS_BUFFER];
        const std::string text = std::string("Amount Due: $") + format_thousands(l->debt(), digits, 0);
        items->append_copy(text.c_str(), text.size() + 1);
    }
    dialog->set_list(MALLINFO_LOANS, items);
}

// Drops earlier copies first, so calling it again leaks nothing.
void copy_mall_info_state() {
    free_mall_info_state();
    if (!g_mall) return;
    g_mall_info_saved_name = g_mall->name ? g_mall->name : "";
    for (cLoan* l = g_mall->loans; l; l = l->next) {
        // The constructor takes just the amount and rate; the other fields are set by hand. A
        // field added to cLoan must be copied here too, or Cancel loses it.
        auto* copy = new cLoan(l->amount, l->rate);
        copy->interest_owed = l->interest_owed;
        copy->begin_date = l->begin_date;
        copy->next = g_mall_info_saved_loans;
        g_mall_info_saved_loans = copy;
    }
    // The totals cover this opening of the dialog alone, so they start at zero along with the new
    // copies.
    g_mall_info_money = MallInfoMoney{};
}

// Can be called with nothing saved. After Cancel the loan pointer is already null, so the loans
// handed to the mall are left alone.
void free_mall_info_state() {
    while (g_mall_info_saved_loans) {
        cLoan* next = g_mall_info_saved_loans->next;
        delete g_mall_info_saved_loans;
        g_mall_info_saved_loans = next;
    }
    g_mall_info_saved_name.clear();
}

// Changes the mall's name at once, cut to 255 bytes; Cancel relies on the saved name to undo it.
void rename_mall_from_edit(cDialog* dialog, i32 edit_id) {
    if (!g_mall) return;
    std::string text = dialog->text(edit_id);
    if (text.size() > 255) text.resize(255);
    g_mall->set_name(text.c_str());
}

void load_mall_info_textures() {
    if (!g_display) return;
    for (i32 i = 0; i < 12; ++i) {
        if (g_mall_info_textures[i]) continue;
        char file[64];
        // The files count from 1, so tile 0 is mallinfo1.tex.
        std::snprintf(file, sizeof file, "tex/info/mall/mallinfo%d.tex", i + 1);
        g_mall_info_textures[i] = g_display->load_texture(file, 0, 1);
    }
}

void free_mall_info_textures() {
    for (cTexture*& t : g_mall_info_textures) {
        delete t;
        // Back to null, because load_mall_info_textures skips slots that are still filled.
        t = nullptr;
    }
}

// The dialog may be null, in which case the loan is taken without refilling a list.
void mall_info_borrow(cDialog* dialog) {
    if (!g_mall) return;
    // Brings the mall's value up to date before take_loan decides, since the borrowing limit
    // depends on it.
    g_mall->compute_value();
    if (!take_loan(*g_mall)) {
        world_post_news(MSG_LOAN_REFUSED, true);
        return;
    }
    // Added after take_loan has succeeded, so that a refused loan leaves nothing for Cancel to
    // take back.
    g_mall_info_money.borrowed += LOAN_AMOUNT;
    if (dialog) fill_loan_list(dialog);
}

void mall_info_repay(cDialog* dialog) {
    if (!g_mall || !dialog) return;
    const std::vector<cLoan*> rows = mall_loan_rows();
    const i32 chosen = dialog->value(MALLINFO_LOANS);
    if (chosen < 0 || chosen >= static_cast<i32>(rows.size())) return;
    cLoan* loan = rows[static_cast<size_t>(chosen)];
    // Principal and interest are noted before repay_loan, after which the loan must no longer be
    // read.
    g_mall_info_money.principal_repaid += loan->amount;
    g_mall_info_money.interest_repaid += loan->interest_owed;
    repay_loan(*g_mall, loan);
    fill_loan_list(dialog);
}

void mall_info_cancel() {
    g_mall_info_cancelled = 1;
    if (!g_mall) return;
    g_mall->set_name(g_mall_info_saved_name.c_str());
    g_mall->replace_loans(g_mall_info_saved_loans);
    // The copies now belong to the mall; without this the closing code would delete them under it.
    g_mall_info_saved_loans = nullptr;
    // The cash the loans moved goes back by the same kinds, so that the month's sums agree.
    const MallInfoMoney m = g_mall_info_money;
    g_mall_info_money = MallInfoMoney{};
    // Each movement is reversed separately. After borrowing 1000 and repaying a loan of 1000 with
    // 30 interest, cash is 30 down; charging 1000, then crediting 1000 and 30, brings it back.
    if (m.borrowed) charge(*g_mall, static_cast<i32>(m.borrowed), MONEY_BORROWED);
    if (m.principal_repaid) credit(*g_mall, static_cast<i32>(m.principal_repaid), MONEY_PRINCIPAL_REPAID);
    if (m.interest_repaid) credit(*g_mall, static_cast<i32>(m.interest_repaid), MONEY_LOAN_INTEREST);
}

bool MallInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    switch (msg) {
        case GWM_INIT:
            g_mall_info_cancelled = 0;
            // Comes before anything in the dialog can change the mall, since these copies are what
            // Cancel restores.
            copy_mall_info_state();
            dialog->set_text(MALLINFO_NAME, g_mall && g_mall->name ? g_mall->name : "");
            fill_mall_store_list(dialog);
            fill_loan_list(dialog);
            for (i32 i = 0; i < 4; ++i)
                if (!g_mall_info_icons[i] && g_display)
                    g_mall_info_icons[i] = g_display->load_texture(ICON_FILES[i], 0, 1);
            if (!g_mall_info_strings) g_mall_info_strings = new cStringTable("strings.res", "mallInfo");
            return true;
        case GWM_CLOSING:
            play_close_sound();
            for (cTexture*& t : g_mall_info_icons) {
                delete t;
                t = nullptr;
            }
            delete g_mall_info_strings;
            g_mall_info_strings = nullptr;
            free_mall_info_state();
            return true;
        case GWM_SELECT:
            switch (p1) {
                case MALLINFO_OK:
                    rename_mall_from_edit(dialog, MALLINFO_NAME);
                    // OK and Cancel both end with 1, so the result does not tell them apart;
                    // g_mall_info_cancelled does.
                    dialog->end_dialog(1);
                    return true;
                case MALLINFO_NAME:
                    rename_mall_from_edit(dialog, MALLINFO_NAME);
                    return true;
                case MALLINFO_STORES:
                    open_row(dialog, static_cast<i32>(p2));
                    return true;
                case MALLINFO_REPAY:
                    mall_info_repay(dialog);
                    return true;
                case MALLINFO_BORROW:
                    mall_info_borrow(dialog);
                    return true;
                case MALLINFO_RATING:
                    run_rating_dialog();
                    return true;
                case MALLINFO_CANCEL:
                    // Must run before the dialog closes, because GWM_CLOSING frees the copies it
                    // restores from.
                    mall_info_cancel();
                    dialog->end_dialog(1);
                    return true;
                default:
                    return false;
            }
        case GWM_KEYDOWN:
            // Esc cancels; the dialog then ends as on any Esc.
            if (p2 == 27) mall_info_cancel();
            return false;
        case GWM_PAINT:
            // Tile n sits in column n % 4 and row n / 4: tile 6 goes to column 2, row 1, at (512,
            // 256).
            if (g_display)
                for (i32 n = 0; n < 12; ++n)
                    if (g_mall_info_textures[n])
                        g_display->draw_sprite(
                            g_mall_info_textures[n], dialog->screen_rect.left + GRID_X[n % 4],
                            dialog->screen_rect.top + GRID_Y[n / 4], GRID_W[n % 4], GRID_H[n / 4], 0, 0, 0);
            return true;
        case GWM_PAINT_OVER:
            if (g_mall) draw_read_outs();
            return true;
        case GWM_OWNERDRAW:
            // p2 carries the address of the item's drawing data, and zero means there is none.
            if ((p1 == MALLINFO_STORES || p1 == MALLINFO_LOANS) && p2)
                draw_row(dialog, static_cast<i32>(p1), *reinterpret_cast<const OwnerDrawInfo*>(p2));
            return true;
        case GWM_TOOLTIP:
            show_tip(dialog, static_cast<i32>(p1), static_cast<i32>(p2));
            return true;
        default:
            return false;
    }
}

// Blocks until the dialog ends, then frees the tiles and the dialog. The tiles are loaded first so
// that they are ready for the first paint.
void run_mall_info_dialog() {
    const DialogRow& row = dialog_row(DIALOG_MALL_INFO);
    cDialog* dialog = new_dialog(row);
    load_mall_info_textures();
    // The old speed is put back afterwards, so a game that was already paused stays paused.
    const i8 speed = g_game_speed;
    g_game_speed = SPEED_PAUSED;
    dialog->run_modal(row.proc);
    g_game_speed = speed;
    free_mall_info_textures();
    delete dialog;
}
