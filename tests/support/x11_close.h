// Closing a window the way a window manager does, for tests that run without one.
#pragma once

// Sends WM_DELETE_WINDOW to the window; false when the display cannot be opened.
bool x11_send_close(unsigned long window);
