// The headless game: its set-up and the reset of the platform's and the display's globals.
#include "support/headless.h"

#include "engine/platform/files.h"
#include "engine/platform/host/host_paths.h"
#include "engine/platform/muk_archive.h"
#include "engine/platform/platform_services.h"
#include "engine/platform/random.h"
#include "engine/platform/sound_manager.h"
#include "engine/platform/timer.h"
#include "engine/platform/win32_application.h"
#include "engine/render/anim_file.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/texture.h"
#include "engine/render/texture_cache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// A function-local static is built on first use, so resets registered from static initialisers in
// other source files find a live list whatever the initialisation order.
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}

void reset_render_globals() {
    // Whatever a test left in the caches holds the display's objects: gone before the display.
    // Meshes first: their sub-meshes give back the textures they hold.
    while (MeshCacheEntry* e = g_mesh_cache) {
        // The head moves on before the entry is freed, so the global never points at a deleted
        // entry.
        g_mesh_cache = e->next;
        delete e->mesh;
        delete[] e->key;
        delete e;
    }
    g_mesh_cache_count = 0;
    while (TextureCacheEntry* e = g_texture_cache) {
        g_texture_cache = e->next;
        delete e->texture;
        delete[] e->key;
        delete e;
    }
    g_texture_cache_count = 0;
    while (g_anim_cache) delete g_anim_cache; // unlinks itself
}

void reset_platform_globals() {
    while (g_timers) remove_timers(g_timers->id);
    g_last_fired_timer = nullptr;
    close_all_archives();
    host_forget_listings();
    g_platform_services = {};
    // A fixed seed gives every test the same random sequence.
    g_random_state = 42;
    g_screen_width = 640;
    g_screen_height = 480;
    g_pending_alt = 0;
    g_saved_alt_message = {};
    g_app_active = true;
    g_app_size_ok = true;
    g_app_suspended = false;
}

} // namespace

void add_headless_reset(void (*fn)()) {
    auto& list = resets();
    if (fn && std::find(list.begin(), list.end(), fn) == list.end()) list.push_back(fn);
}

// Resets first as well as on teardown, so globals changed by a test without this class do not leak
// in.
cHeadlessGame::cHeadlessGame(i32 mode_width, i32 mode_height) : clock(10000, true) {
    m_old_dir = std::filesystem::current_path().string();
    reset_platform_globals();
    std::filesystem::current_path(dir.path);
    write("options.ini", "[Options]\nSound=0\n");
    // Comes after the change of working directory, so that the base directory is the temporary
    // folder.
    init_base_dirs(nullptr);
    // Replaces the 640x480 of the reset, and must precede the display, whose constructor copies
    // the screen size into its logical clip.
    g_screen_width = 800;
    g_screen_height = 600;
    app = std::make_unique<cFakeApplication>(file("log.txt").c_str());
    g_app = app.get();
    app->last_event_time = FakeClock::now;
    app->last_tooltip_time = FakeClock::now;
    display = std::make_unique<cRecordingDisplay>(mode_width, mode_height);
    g_display = display.get();
    create_sound_manager(22050, 2, 0);
}

// Tears down from the top: the libraries' resets run while the application, sound and display
// still exist, then whatever holds textures goes before the display.
cHeadlessGame::~cHeadlessGame() {
    auto& list = resets();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
    app->release_gui_objects(); // they hold the display's textures
    delete g_sound;             // clears g_sound
    reset_render_globals();
    // The global is cleared before its owner lets go, so nothing reaches the display through it
    // during destruction.
    g_display = nullptr;
    display.reset();
    g_app = nullptr;
    app.reset();
    reset_platform_globals();
    // With an error code the call does not throw, which a destructor must not do. The members,
    // `dir` among them, are destroyed after this body, when the process has already left the
    // folder.
    std::error_code ec;
    std::filesystem::current_path(m_old_dir, ec);
    init_base_dirs(nullptr);
}

void cHeadlessGame::write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = dir.path / rel;
    // For a plain file name the parent is the temporary folder itself, and nothing is created.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}
