// Display modes. The GL display renders every mode into a back buffer of the mode's size and
// shows it scaled on the desktop-sized window, so the one device offers the same fixed list of
// sizes at both pixel formats, whatever the monitor supports; the filter and the logical screen
// narrow it as for any device.
#include "engine/render/display_mode.h"

#include "engine/platform/application.h"
#include "engine/platform/files.h"
#include "engine/platform/host/window.h"
#include "engine/platform/host/profile.h"
#include "engine/platform/platform_services.h"
#include "engine/render/d3d_display.h"
#include "engine/render/display.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

DisplayModeInfo g_display_modes[MAX_DISPLAY_MODES];
i32 g_display_mode_count = 0;
const DisplayModeSize* g_display_mode_filter = nullptr;

namespace {

const char GL_DEVICE_DESCRIPTION[] = "OpenGL 3.3 display";

// The sizes the device offers, in the order it lists them.
const DisplayModeSize DEVICE_SIZES[] = {{800, 600}, {1024, 768}, {1280, 1024}};

u32 format_code(u32 bits) {
    switch (bits) {
        case 16:
            return PIXEL_FORMAT_16;
        case 24:
            return PIXEL_FORMAT_24;
        case 32:
            return PIXEL_FORMAT_32;
        default:
            return PIXEL_FORMAT_OTHER;
    }
}

void offer_mode(u32 width, u32 height, u32 bits, DisplayModeCallback callback) {
    if (bits < 16) return;
    if (i64(width) < g_screen_width || i64(height) < g_screen_height) return;
    if (g_display_mode_filter) {
        bool allowed = false;
        for (const DisplayModeSize* p = g_display_mode_filter; p->width && p->height; ++p)
            if (p->width == width && p->height == height) allowed = true;
        if (!allowed) return;
    }
    DisplayModeInfo m;
    m.factory = create_d3d_display;
    m.description = GL_DEVICE_DESCRIPTION;
    m.width = width;
    m.height = height;
    m.pixel_format = format_code(bits);
    m.fullscreen = 1;
    m.device_id = nullptr;
    callback(&m);
}

void delete_display() {
    delete g_display;
    g_display = nullptr;
    host_set_mode_size(0, 0);
}

bool resume_display() {
    cD3DDisplay* d = static_cast<cD3DDisplay*>(g_display);
    return d ? d->resume_scene() : true;
}

} // namespace

void enumerate_displays(DisplayModeCallback callback) {
    for (u32 bits : {16u, 32u})
        for (const DisplayModeSize& s : DEVICE_SIZES) offer_mode(s.width, s.height, bits, callback);
}

void add_display_mode(const DisplayModeInfo* mode) {
    if (g_display_mode_count >= MAX_DISPLAY_MODES) return;
    g_display_modes[g_display_mode_count++] = *mode;
}

i32 find_display_mode(const DisplayModeInfo* modes, i32 count, const char* name, i32 width, i32 height,
                      i32 depth) {
    for (i32 i = 0; i < count; ++i) {
        const DisplayModeInfo& m = modes[i];
        if (m.description && strcasecmp(m.description, name) == 0 && i64(m.width) == width &&
            i64(m.height) == height && i64(m.pixel_format) == depth)
            return i;
    }
    return -1;
}

i32 choose_display_mode(const char* ini_path) {
    g_display_mode_count = 0;
    enumerate_displays(add_display_mode);
    if (g_display_mode_count == 0) return -1;
    char name[257];
    profile_get_string("VidOptions", "Name", "No Name", name, sizeof name, ini_path);
    i32 width = profile_get_int("VidOptions", "Width", 0, ini_path);
    i32 height = profile_get_int("VidOptions", "Height", 0, ini_path);
    i32 depth = profile_get_int("VidOptions", "Depth", 0, ini_path);
    i32 chosen = find_display_mode(g_display_modes, g_display_mode_count, name, width, height, depth);
    if (chosen >= 0) return chosen;
    const DisplayModeInfo& m = g_display_modes[0];
    char number[16];
    profile_write_string("VidOptions", "Name", m.description, ini_path);
    std::snprintf(number, sizeof number, "%u", m.width);
    profile_write_string("VidOptions", "Width", number, ini_path);
    std::snprintf(number, sizeof number, "%u", m.height);
    profile_write_string("VidOptions", "Height", number, ini_path);
    std::snprintf(number, sizeof number, "%u", m.pixel_format);
    profile_write_string("VidOptions", "Depth", number, ini_path);
    return 0;
}

void create_display(const DisplayModeInfo* mode) {
    // Without a display that can draw the game cannot run: end with a message instead of going
    // on with no display.
    cDisplay* d = mode->factory ? mode->factory(mode) : nullptr;
    if (!d) g_app->fatal_exit("The display could not be created");
    cD3DDisplay* gl = static_cast<cD3DDisplay*>(d);
    if (!gl->ok()) g_app->fatal_exit("The display could not be created: %s", gl->why());
    g_display = d;
    host_set_mode_size(i32(mode->width), i32(mode->height));
    g_platform_services.delete_display = delete_display;
    g_platform_services.resume_display = resume_display;
}

void select_display() {
    // The first file access fixes the base directory; options.ini lies there.
    if (!g_base_dir) init_base_dirs(nullptr);
    std::string ini = options_ini_path();
    i32 chosen = choose_display_mode(ini.c_str());
    if (chosen < 0) g_app->fatal_exit("No usable display mode");
    create_display(&g_display_modes[chosen]);
}

cDisplay* create_d3d_display(const DisplayModeInfo* mode) {
    return new (std::nothrow) cD3DDisplay(mode);
}
