// What the toolkit asks of the libraries above it: the screens own the message box.
//
// Calls upward go through one record of function pointers per library, <folder>/<lib>_services.h
// (see docs/seams.md): every member is null until the higher library fills it at start-up, and
// callers go through the gui_ call of each member, which gives the default stated beside it. Tests install
// fakes and restore the record afterwards (tests/support/services_guard.h).
#pragma once

struct GuiServices {
    // Shows the notice of a disabled control's hotkey (engine text 31001) as a modal OK box.
    // Null: the notice is only logged.
    void (*dialog_notice)(const char* text);
};

extern GuiServices g_gui_services;

// A null member writes the text to the application's log.
void gui_dialog_notice(const char* text);
