// The table of the game's dialogs (see dialog_registry.h).
#include "screens/dialog_registry.h"

#include "screens/ads_dialog.h"
#include "screens/build_bar.h"
#include "screens/credits.h"
#include "screens/demo_info_dialog.h"
#include "screens/event_record.h"
#include "screens/finance_screens.h"
#include "screens/hire_dialog.h"
#include "screens/main_menu.h"
#include "screens/mall_info_dialog.h"
#include "screens/master_panel.h"
#include "screens/message_bar.h"
#include "screens/msg_history.h"
#include "screens/new_game_dialog.h"
#include "screens/new_scenario_dialog.h"
#include "screens/options_dialogs.h"
#include "screens/pick_tech_dialog.h"
#include "screens/place_object_bar.h"
#include "screens/rating_dialog.h"
#include "screens/scenario_picker.h"
#include "screens/set_demographic_dialog.h"
#include "screens/shopper_info_panel.h"
#include "screens/store_bar.h"
#include "screens/special_info_dialog.h"
#include "screens/store_display_dialog.h"
#include "screens/store_info_dialog.h"
#include "screens/tutorial.h"
#include "screens/widget_stand_in.h"

#include "dialogs/econ/FinBalance.h"
#include "dialogs/econ/FinCash.h"
#include "dialogs/econ/FinIncome.h"
#include "dialogs/econ/FinValue.h"
#include "dialogs/econ/demoinfo.h"
#include "dialogs/econ/ads.h"
#include "dialogs/mall/MallInfo.h"
#include "dialogs/options/DiskOptions.h"
#include "dialogs/options/FullOptions.h"
#include "dialogs/options/SoundOptions.h"
#include "dialogs/options/VideoOptions.h"
#include "dialogs/mall/SpecialInfo.h"
#include "dialogs/mall/StoreDisplay.h"
#include "dialogs/mall/StoreInfo.h"
#include "dialogs/quorvane/Credits.h"
#include "dialogs/quorvane/Hire.h"
#include "dialogs/quorvane/MasterEdit.h"
#include "dialogs/quorvane/Tutorial.h"
#include "dialogs/quorvane/MessageBar.h"
#include "dialogs/quorvane/MsgHistory.h"
#include "dialogs/quorvane/NewGame.h"
#include "dialogs/quorvane/NewScenario.h"
#include "dialogs/quorvane/PickTech.h"
#include "dialogs/quorvane/SetDemographic.h"
#include "dialogs/quorvane/MiniShopperInfo.h"
#include "dialogs/quorvane/rating.h"
#include "dialogs/quorvane/ScenarioLoad.h"
#include "dialogs/store/Apparel.h"
#include "dialogs/store/Electronics.h"
#include "dialogs/store/Entertainment.h"
#include "dialogs/store/Food.h"
#include "dialogs/store/Health.h"
#include "dialogs/store/Home.h"
#include "dialogs/store/Services.h"
#include "dialogs/store/Specials.h"
#include "dialogs/quorvane/splash.h"
#include "dialogs/test/Backdrop.h"
#include "dialogs/test/Widgets.h"

#include <strings.h>

namespace {

// Keeps a constant table that ties each DialogId to its archive entry, procedure, modality and
// control table, together with the lookups over it. The two row macros build the entries, and a
// compile-time check proves that a row's index equals its id. dialog_row relies on that to index
// directly, while find_dialog searches by names. A screen takes a row, has new_dialog build the
// window from it, and then runs that window with the row's procedure itself.
#define DIALOG_ROW(id, archive, entry, prefix, proc, modal)                                                  \
    DialogRow {                                                                                              \
        id, archive, #entry, proc, modal, prefix##_CONTROL_TABLE, prefix##_CONTROL_COUNT                     \
    }

// A row whose procedure ends the dialog on Esc with an answer of its own.
#define DIALOG_ROW_ESC(id, archive, entry, prefix, proc, modal, escape)                                      \
    DialogRow {                                                                                              \
        id, archive, #entry, proc, modal, prefix##_CONTROL_TABLE, prefix##_CONTROL_COUNT, escape             \
    }

// The macros turn the entry into a string and paste the prefix onto the generated names: the
// rating row gets "rating", RATING_CONTROL_TABLE and RATING_CONTROL_COUNT. A wrong but existing
// prefix would still compile and tie another dialog's controls to the entry. Rows made with
// DIALOG_ROW keep escape_answer at its default of 0. A procedure does not identify a row: the full
// and disk options share DiskOptionsProc, the eight goods panels StoreCategoryProc and the two
// test dialogs WidgetsProc.
constexpr DialogRow ROWS[] = {
    DIALOG_ROW(DIALOG_WIDGETS, "test.res", Widgets, WIDGETS, WidgetsProc, true),
    DIALOG_ROW(DIALOG_BACKDROP, "test.res", Backdrop, BACKDROP, WidgetsProc, true),
    DIALOG_ROW(DIALOG_CREDITS, "quorvane.res", Credits, CREDITS, CreditsProc, true),
    DIALOG_ROW_ESC(DIALOG_NEW_GAME, "quorvane.res", NewGame, NEWGAME, NewGameProc, true, NEW_GAME_END_CANCEL),
    DIALOG_ROW_ESC(DIALOG_SET_DEMO, "quorvane.res", SetDemographic, SETDEMOGRAPHIC, SetDemographicProc, true,
                   DEMOGRAPHIC_END),
    DIALOG_ROW(DIALOG_MESSAGE_BAR, "quorvane.res", MessageBar, MESSAGEBAR, MessageBarProc, false),
    DIALOG_ROW(DIALOG_MSG_HISTORY, "quorvane.res", MsgHistory, MSGHISTORY, MsgHistoryProc, true),
    DIALOG_ROW(DIALOG_MASTER_EDIT, "quorvane.res", MasterEdit, MASTEREDIT, MasterProc, false),
    DIALOG_ROW(DIALOG_FIN_BALANCE, "econ.res", FinBalance, FINBALANCE, FinBalanceProc, true),
    DIALOG_ROW(DIALOG_FIN_CASH, "econ.res", FinCash, FINCASH, FinCashProc, true),
    DIALOG_ROW(DIALOG_FIN_VALUE, "econ.res", FinValue, FINVALUE, FinValueProc, true),
    DIALOG_ROW(DIALOG_FIN_INCOME, "econ.res", FinIncome, FININCOME, FinIncomeProc, true),
    DIALOG_ROW(DIALOG_RATING, "quorvane.res", rating, RATING, ratingProc, true),
    DIALOG_ROW(DIALOG_MALL_INFO, "mall.res", MallInfo, MALLINFO, MallInfoProc, true),
    DIALOG_ROW(DIALOG_MAIN_MENU, "quorvane.res", splash, SPLASH, splashProc, true),
    DIALOG_ROW(DIALOG_HIRE, "quorvane.res", Hire, HIRE, hireProc, true),
    DIALOG_ROW(DIALOG_PICK_TECH, "quorvane.res", PickTech, PICKTECH, PickTechProc, true),
    DIALOG_ROW(DIALOG_DEMO_INFO, "econ.res", demoinfo, DEMOINFO, demoinfoProc, true),
    DIALOG_ROW(DIALOG_FULL_OPTIONS, "options.res", FullOptions, FULLOPTIONS, DiskOptionsProc, true),
    DIALOG_ROW(DIALOG_DISK_OPTIONS, "options.res", DiskOptions, DISKOPTIONS, DiskOptionsProc, true),
    DIALOG_ROW_ESC(DIALOG_SOUND_OPTIONS, "options.res", SoundOptions, SOUNDOPTIONS, SoundOptionsProc, true,
                   1),
    DIALOG_ROW_ESC(DIALOG_VIDEO_OPTIONS, "options.res", VideoOptions, VIDEOOPTIONS, VideoOptionsProc, true,
                   1),
    DIALOG_ROW_ESC(DIALOG_ADS, "econ.res", ads, ADS, adsProc, true, 1),
    DIALOG_ROW(DIALOG_SHOPPER_INFO, "quorvane.res", MiniShopperInfo, MINISHOPPERINFO, MiniShopperInfoProc,
               false),
    DIALOG_ROW(DIALOG_BUILD_BAR, "build.res", BuildBar, BUILDBAR, BuildBarProc, false),
    DIALOG_ROW(DIALOG_STORE_BAR, "store.res", StoreBar, STOREBAR, StoreBarProc, false),
    DIALOG_ROW(DIALOG_GOODS_APPAREL, "store.res", Apparel, APPAREL, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_ELECTRONICS, "store.res", Electronics, ELECTRONICS, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_ENTERTAINMENT, "store.res", Entertainment, ENTERTAINMENT, StoreCategoryProc,
               false),
    DIALOG_ROW(DIALOG_GOODS_HOME, "store.res", Home, HOME, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_HEALTH, "store.res", Health, HEALTH, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_FOOD, "store.res", Food, FOOD, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_SERVICES, "store.res", Services, SERVICES, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_GOODS_SPECIALS, "store.res", Specials, SPECIALS, StoreCategoryProc, false),
    DIALOG_ROW(DIALOG_STORE_INFO, "mall.res", StoreInfo, STOREINFO, StoreInfoProc, true),
    DIALOG_ROW(DIALOG_STORE_DISPLAY, "mall.res", StoreDisplay, STOREDISPLAY, StoreDisplayProc, true),
    DIALOG_ROW(DIALOG_SPECIAL_INFO, "mall.res", SpecialInfo, SPECIALINFO, SpecialInfoProc, true),
    DIALOG_ROW(DIALOG_PLACE_OBJECT, "build.res", PlaceObject, PLACEOBJECT, PlaceObjectProc, false),
    DIALOG_ROW(DIALOG_SCENARIO_LOAD, "quorvane.res", ScenarioLoad, SCENARIOLOAD, ScenarioLoadProc, true),
    DIALOG_ROW(DIALOG_NEW_SCENARIO, "quorvane.res", NewScenario, NEWSCENARIO, NewScenarioProc, true),
    DIALOG_ROW(DIALOG_TUTORIAL, "quorvane.res", Tutorial, TUTORIAL, TutorialProc, false),
};

#undef DIALOG_ROW
#undef DIALOG_ROW_ESC

// Runs in the compiler only, through the static_assert below, so the check costs nothing when the
// game starts.
constexpr bool rows_in_order() {
    // Catches swapped, repeated and misplaced rows: with the credits row moved to the front,
    // ROWS[0].id would be 2 where 0 is needed.
    for (size_t i = 0; i < std::size(ROWS); ++i)
        if (static_cast<size_t>(ROWS[i].id) != i) return false;
    // The loop alone would pass a table that lacks its last rows, since those present still match
    // their indexes. Comparing the size with DIALOG_COUNT catches an id added at the end of the
    // enum without a row.
    return std::size(ROWS) == DIALOG_COUNT;
}
// dialog_row indexes by id with no search, so a table out of order would open the wrong dialog;
// here it stops the build instead.
static_assert(rows_in_order(), "one row per DialogId, in its order");

} // namespace

// The span points at the constant table itself, so it and references to its rows stay valid for
// the whole run.
std::span<const DialogRow> dialog_registry() {
    return ROWS;
}

// Returns a reference and so has no way to report a bad id; find_dialog is the lookup that can
// answer null.
const DialogRow& dialog_row(DialogId id) {
    // An id of DIALOG_COUNT or above gets row 0, the widgets test dialog, rather than a read past
    // the table. DialogId is unsigned, so there is no lower bound to test.
    return ROWS[id < DIALOG_COUNT ? id : 0];
}

// A linear search that needs both names to match, so equal entry names in two archives stay apart.
// The result points into the table and is not the caller's to free.
const DialogRow* find_dialog(const char* archive, const char* entry) {
    // strcasecmp must not be given a null pointer, so a missing name counts as not found.
    if (!archive || !entry) return nullptr;
    for (const DialogRow& r : ROWS)
        if (strcasecmp(r.archive, archive) == 0 && strcasecmp(r.entry, entry) == 0) return &r;
    return nullptr;
}

// Uses only the row's two names. The procedure, the modal flag and the Esc answer are left for the
// caller to read from the same row when it runs the dialog.
cDialog* new_dialog(const DialogRow& row) {
    // What the end-to-end tests wait for before they look.
    record_note("dialog %s", row.entry);
    // The note above is recorded before the window is built, so it tells that an opening began,
    // not that it succeeded.
    return new cDialog(nullptr, row.archive, row.entry);
}
