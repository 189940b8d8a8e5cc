// The special information: one special's figures (opening date, visits, sales, the mall's part,
// price, rent and share), renaming and the rent and share sliders. OK keeps the changes; Cancel
// (or Esc) puts the name, rent and share back as they were at opening.
#pragma once

#include "gui/dialog.h"
#include "screens/store_info_dialog.h"

class cSpecial;
class cTexture;
class cWindow;

// What Cancel restores, taken when the dialog opens.
struct SpecialInfoCopy : InfoEditCopy {};

extern cSpecial* g_special_info_target;      // not reset: the special shown, null again when it closes
extern SpecialInfoCopy g_special_info_copy;  // not reset: taken whenever the dialog opens
extern cTexture* g_special_info_textures[4]; // not reset: loaded only while the dialog runs

void load_special_info_textures();
void free_special_info_textures();
void copy_special_for_editing();
void free_special_copy();
void apply_special_name(cDialog* dialog, i32 control_id);
// Cancel: name, rent and share back as at opening.
void restore_special_from_copy();

// Nothing for a null special or while the dialog is open. The game is paused meanwhile.
void open_special_info(cWindow* parent, cSpecial* special);
bool SpecialInfoProc(cDialog* dialog, u32 msg, intptr_t p1, intptr_t p2);
