// The toolkit's record of calls upward, empty until the screens fill it, and its calls.
#include "gui/gui_services.h"

#include "engine/platform/application.h"
#include "engine/platform/log.h"

GuiServices g_gui_services = {};

void gui_dialog_notice(const char* text) {
    if (g_gui_services.dialog_notice)
        g_gui_services.dialog_notice(text);
    else
        cLog::printf(g_app ? g_app->log : nullptr, "%s\n", text);
}
