// The special information dialog.
#include "screens/special_info_dialog.h"

#include "screens/dialog_registry.h"
#include "screens/store_info_dialog.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "world/special.h"

#include "dialogs/mall/SpecialInfo.h"

#include <algorithm>

// Runs a modal dialog that edits one special in place. open_special_info sets the target, loads
// the textures and takes the copy, blocks in run_modal, then releases them all. The name is
// written straight into the special while the dialog is up, so cancelling works by putting the
// copy back. The target also serves as the mark that the dialog is open, and it must be set before
// the copy is taken.
cSpecial* g_special_info_target = nullptr;
SpecialInfoCopy g_special_info_copy;
cTexture* g_special_info_textures[4] = {};

namespace {

void draw_special_figures() {
    const cSpecial* s = g_special_info_target;
    InfoFigures f;
    f.opened_month = s->opened_month;
    f.opened_day = s->opened_day;
    f.opened_year = s->opened_year;
    f.total_visits = s->total_visits;
    f.month_visits = s->month_visits;
    f.total_sales = s->total_sales;
    f.share = s->share;
    f.rent = s->rent;
    // A negative price is shown as 0; the special's own field stays as it is.
    f.price = std::max<i32>(s->price, 0);
    draw_info_figures(f);
}

} // namespace

void load_special_info_textures() {
    load_info_backdrop(g_special_info_textures);
}

void free_special_info_textures() {
    free_info_backdrop(g_special_info_textures);
}

void copy_special_for_editing() {
    // The old copy goes first, so that without a target the copy ends up empty and not filled with
    // an earlier special's values.
    free_special_copy();
    const cSpecial* s = g_special_info_target;
    if (!s) return;
    g_special_info_copy.take(*s);
}

void free_special_copy() {
    g_special_info_copy = SpecialInfoCopy{};
}

void apply_special_name(cDialog* dialog, i32 control_id) {
    if (!g_special_info_target) return;
    g_special_info_target->set_name(info_name_text(dialog, control_id).c_str());
}

void restore_special_from_copy() {
    if (g_special_info_target) g_special_info_copy.put_back(*g_special_info_target);
}

bool SpecialInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2) {
    cSpecial* special = g_special_info_target;
    if (!special) return false;
    // Cancelling gets the first look at each message. When it takes one, the switch below isn't
    // reached.
    if (cancel_info_edit(dialog, msg, p1, p2, SPECIALINFO_CANCEL, restore_special_from_copy)) return true;
    switch (msg) {
        case GWM_INIT:
            dialog->set_text(SPECIALINFO_NAME, special->name ? special->name : "");
            show_rent_and_share(dialog, SPECIALINFO_RENT, SPECIALINFO_SHARE, special->rent, special->share);
            return true;
        case GWM_SELECT:
            switch (p1) {
                case SPECIALINFO_NAME:
                    apply_special_name(dialog, SPECIALINFO_NAME);
                    return true;
                case SPECIALINFO_OK:
                    // The name is read once more on OK, so text typed without a GWM_SELECT from
                    // the name field is kept too.
                    apply_special_name(dialog, SPECIALINFO_NAME);
                    dialog->end_dialog(1);
                    return true;
                default:
                    return false;
            }
        case GWM_CHANGED: {
            cSpecial* const records[] = {special};
            return apply_rent_or_share(dialog, p1, SPECIALINFO_RENT, SPECIALINFO_SHARE, records);
        }
        case GWM_PAINT:
            draw_info_backdrop(dialog, g_special_info_textures);
            return true;
        case GWM_PAINT_OVER:
            draw_special_figures();
            return true;
        default:
            return false;
    }
}

void open_special_info(cWindow* parent, cSpecial* special) {
    (void)parent; // the dialog stands at the screen's corner whatever opened it
    // A second dialog would overwrite the target and the copy that Cancel needs, so the call is
    // dropped while one is open.
    if (!special || g_special_info_target) return;
    g_special_info_target = special;
    load_special_info_textures();
    copy_special_for_editing();
    const DialogRow& row = dialog_row(DIALOG_SPECIAL_INFO);
    cDialog* dialog = new_dialog(row);
    // Kept in a local and put back after the modal run, so a game that was already paused stays
    // paused.
    const i8 speed = g_game_speed;
    g_game_speed = SPEED_PAUSED;
    dialog->run_modal(row.proc);
    g_game_speed = speed;
    free_special_copy();
    free_special_info_textures();
    // From here SpecialInfoProc turns down any message that might still arrive while the dialog is
    // deleted.
    g_special_info_target = nullptr;
    delete dialog;
}
