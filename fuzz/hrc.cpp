// Fuzz target for the .hrc reader: any bytes give a hierarchy (or none) whose model builds,
// renders, clones and frees without harm.
#include "fuzz_file.h"

#include "engine/render/camera.h"
#include "engine/render/hierarchy.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "support/recording_display.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static cRecordingDisplay display;
    g_display = &display;
    const std::string path = fuzz_scratch_file(".hrc", data, size);
    {
        cHierarchy h(path.c_str());
        cModel* m = h.create_model(0);
        if (m) {
            cCamera cam;
            m->render(&cam, 0);
            cSceneNode* copy = m->root ? m->root->clone() : nullptr;
            delete copy;
            delete m;
        }
    }
    display.reset_log();
    display.draws.clear();
    std::remove(path.c_str());
    return 0;
}
