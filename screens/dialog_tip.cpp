// Tooltips of a dialog's controls from a string table.
#include "screens/dialog_tip.h"

#include "engine/platform/application.h"
#include "engine/platform/string_table.h"
#include "gui/dialog.h"
#include "gui/dispatch.h"
#include "gui/font.h"

#include <cstring>

// Finds the control under a point by climbing from the window hit to the dialog's direct child, so
// that a hit inside a control's own child window still yields the control, and shows string-table
// tips by control id.
cWindow* dialog_control_at(cDialog* dialog, i32 x, i32 y) {
    if (!dialog) return nullptr;
    for (cWindow* w = dialog->window_at(x, y); w && w != dialog; w = w->parent)
        if ((w->style & GWS_CONTROL) && w->parent == dialog) return w;
    return nullptr;
}

void show_dialog_tip(cDialog* dialog, const cStringTable* tips, i32 id) {
    if (!dialog || !tips || !g_app || g_focus_window != dialog) return;
    const char* text = tips->get(id);
    // A missing text can come as null or as the literal "(null)".
    if (text && std::strcmp(text, "(null)") != 0) g_app->show_tooltip(text, g_gui_font);
}
