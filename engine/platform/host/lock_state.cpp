// The lock keys' state: the one place that asks the X server itself.
#include "engine/platform/host/lock_state.h"

#include "engine/platform/host/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>

void host_lock_state(bool* caps, bool* num) {
    SDL_Keymod m = SDL_GetModState();
    bool c = (m & KMOD_CAPS) != 0, n = (m & KMOD_NUM) != 0;
    // SDL's own lock bits follow only the lock key presses it saw itself, so on X the server's
    // locked modifiers are asked directly.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_Window* win = host_main_window();
        win && SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) {
        Display* d = info.info.x11.display;
        XkbStateRec state;
        if (XkbGetState(d, XkbUseCoreKbd, &state) == Success) {
            unsigned num_mask = XkbKeysymToModifiers(d, XK_Num_Lock);
            c = (state.locked_mods & LockMask) != 0;
            n = (state.locked_mods & (num_mask ? num_mask : Mod2Mask)) != 0;
        }
    }
    if (caps) *caps = c;
    if (num) *num = n;
}
