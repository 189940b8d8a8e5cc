// The table of the game's dialogs (see dialog_registry.h).
#include "screens/dialog_registry.h"

#include "screens/credits.h"
#include "screens/demo_info_dialog.h"
#include "screens/hire_dialog.h"
#include "screens/pick_tech_dialog.h"
#include "screens/widget_stand_in.h"

#include "dialogs/econ/demoinfo.h"
#include "dialogs/quorvane/Credits.h"
#include "dialogs/quorvane/Hire.h"
#include "dialogs/quorvane/PickTech.h"
#include "dialogs/test/Backdrop.h"
#include "dialogs/test/Widgets.h"

#include <strings.h>

namespace {

#define DIALOG_ROW(id, archive, entry, prefix, proc, modal)                                                  \
    DialogRow {                                                                                              \
        id, archive, #entry, proc, modal, prefix##_CONTROL_TABLE, prefix##_CONTROL_COUNT                     \
    }

constexpr DialogRow ROWS[] = {
    DIALOG_ROW(DIALOG_WIDGETS, "test.res", Widgets, WIDGETS, WidgetsProc, true),
    DIALOG_ROW(DIALOG_BACKDROP, "test.res", Backdrop, BACKDROP, WidgetsProc, true),
    DIALOG_ROW(DIALOG_CREDITS, "quorvane.res", Credits, CREDITS, CreditsProc, true),
    DIALOG_ROW(DIALOG_HIRE, "quorvane.res", Hire, HIRE, hireProc, true),
    DIALOG_ROW(DIALOG_PICK_TECH, "quorvane.res", PickTech, PICKTECH, PickTechProc, true),
    DIALOG_ROW(DIALOG_DEMO_INFO, "econ.res", demoinfo, DEMOINFO, demoinfoProc, true),
};

#undef DIALOG_ROW

constexpr bool rows_in_order() {
    for (size_t i = 0; i < std::size(ROWS); ++i)
        if (static_cast<size_t>(ROWS[i].id) != i) return false;
    return std::size(ROWS) == DIALOG_COUNT;
}
static_assert(rows_in_order(), "one row per DialogId, in its order");

} // namespace

std::span<const DialogRow> dialog_registry() {
    return ROWS;
}

const DialogRow& dialog_row(DialogId id) {
    return ROWS[id < DIALOG_COUNT ? id : 0];
}

const DialogRow* find_dialog(const char* archive, const char* entry) {
    if (!archive || !entry) return nullptr;
    for (const DialogRow& r : ROWS)
        if (strcasecmp(r.archive, archive) == 0 && strcasecmp(r.entry, entry) == 0) return &r;
    return nullptr;
}

cDialog* new_dialog(const DialogRow& row) {
    return new cDialog(nullptr, row.archive, row.entry);
}
