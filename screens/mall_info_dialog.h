// The mall information: the whole-screen overview of the mall (counts of stores by kind, the
// ratings, people, staff and money, the floors, the rating and the date), the list of stores and
// specials, the loans with repaying and borrowing, and the mall's name. OK keeps the changes;
// Cancel (or Esc) puts the name, the loans and the cash the loans moved back as they were.
#pragma once

#include "gui/dialog.h"

#include <string>
#include <vector>

class cLoan;
class cStringTable;
class cTexture;

// Copies taken when the dialog opens, for Cancel: the name and the loans (pushed at the head,
// so in reverse order); g_mall_info_cancelled is set by Cancel.
extern std::string g_mall_info_saved_name; // not reset: taken whenever the dialog opens
extern cLoan* g_mall_info_saved_loans;     // not reset: freed when the dialog closes
extern u8 g_mall_info_cancelled;           // not reset: cleared whenever the dialog opens
// The money the dialog's loans moved, by kind, so that Cancel gives back exactly that.
struct MallInfoMoney {
    i64 borrowed = 0;
    i64 principal_repaid = 0;
    i64 interest_repaid = 0;
};
extern MallInfoMoney g_mall_info_money;    // not reset: cleared whenever the dialog opens
extern cTexture* g_mall_info_textures[12]; // not reset: loaded only while the dialog runs
extern cTexture* g_mall_info_icons[4];     // not reset: loaded only while the dialog is open
extern cStringTable* g_mall_info_strings;  // not reset: open only while the dialog is

// A row of the store list: a store (not the upper part of a department store) or a special.
struct MallInfoRow {
    bool is_store = true;
    i32 id = 0;
};
// The rows of the lists, in the order shown.
std::vector<MallInfoRow> mall_store_rows();
std::vector<cLoan*> mall_loan_rows();

// The figures the dialog shows that the mall does not keep.
struct MallInfoCounts {
    i32 by_type[4] = {}; // stores of each type, upper parts not counted
    i32 specials = 0;
    i32 units = 0; // every row of the store list
    i32 sales = 0; // this month's sales of every store and special
    i32 rent = 0;  // the rent of every store and special
};
MallInfoCounts mall_info_counts();

void fill_mall_store_list(cDialog* dialog);
void fill_loan_list(cDialog* dialog);
void copy_mall_info_state();
void free_mall_info_state();
void rename_mall_from_edit(cDialog* dialog, i32 edit_id);
void load_mall_info_textures();
void free_mall_info_textures();
// Borrow: a loan of 1000 unless the debt already exceeds the mall's value (then news).
void mall_info_borrow(cDialog* dialog);
// Repays the loan chosen in the loan list; nothing when none is chosen.
void mall_info_repay(cDialog* dialog);
// Cancel: name, loans and the loans' cash back as at opening.
void mall_info_cancel();

void run_mall_info_dialog();
bool MallInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
