// The dialog's 3D backdrop. The scene graph (models, cameras, animation players and the camera
// mixer) is not part of this build yet: a backdrop can't be loaded, which leaves the dialog
// without one and opened at once, as a backdrop whose files are missing does.
#include "engine/platform/application.h"
#include "gui/dialog.h"

bool cDialog::load_backdrop(const char* model_file) {
    if (model_file && *model_file && g_app)
        cLog::printf(g_app->log, "Dialog backdrop not loaded (no 3D models in this build): %s\n", model_file);
    return false;
}

void cDialog::play_closing() {}

void cDialog::start_closing_animation() {}

void cDialog::render_backdrop() {}

bool cDialog::update_backdrop(u32 dt_ms) {
    (void)dt_ms;
    return false;
}

void cDialog::free_backdrop() {
    backdrop = nullptr;
    camera = nullptr;
    mixer = nullptr;
}
