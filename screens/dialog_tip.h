// Tooltips of a dialog's controls from a string table keyed by control id: the control under
// the pointer, and its text shown in the GUI font while the dialog holds the keyboard focus.
#pragma once

#include "engine/platform/types.h"

class cDialog;
class cStringTable;
class cWindow;

// The dialog's own control under the point of the logical screen, or null.
cWindow* dialog_control_at(cDialog* dialog, i32 x, i32 y);
// Shows the text of the id unless the table lacks it ("(null)") or the dialog has not the focus.
void show_dialog_tip(cDialog* dialog, const cStringTable* tips, i32 id);
