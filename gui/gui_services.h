// What the toolkit asks of the libraries above it: the screens own the message box.
//
// Calls upward go through one record of function pointers per library, <folder>/<lib>_services.h
// (see docs/seams.md): every member is null until the higher library fills it at start-up, and
// a caller treats null as the default stated beside the member. Tests install fakes and restore
// the record afterwards (tests/support/services_guard.h).
#pragma once

struct GuiServices {
    // Shows the notice of a disabled control's hotkey (engine text 31001) as a modal OK box.
    // Null: the notice is only logged.
    void (*dialog_notice)(const char* text);
};

extern GuiServices g_gui_services;
