// The toolkit's record of calls upward, empty until the screens fill it.
#include "gui/gui_services.h"

GuiServices g_gui_services = {};
