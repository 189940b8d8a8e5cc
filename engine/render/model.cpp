// Models: ownership, drawing through a camera and loading the animation with its base pose.
#include "engine/render/model.h"

#include "engine/platform/bin_file.h"
#include "engine/render/anim_player.h"
#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/scene_math.h"
#include "engine/render/scene_node.h"

#include <cstring>
#include <new>
#include <string>

cModel::~cModel() {
    delete player;
    delete pose;
    delete root;
}

void cModel::clear() {
    root = nullptr;
    pose = nullptr;
    player = nullptr;
}

void bsc_name_of(const char* anm_file, char* out, u32 out_size) {
    if (!out || out_size == 0) return;
    std::string s = anm_file ? anm_file : "";
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    size_t at = s.find(".ANM");
    if (at != std::string::npos) s.replace(at, 4, ".BSC");
    std::snprintf(out, out_size, "%s", s.c_str());
}

bool read_base_pose(const char* bsc_file, BonePose* pose) {
    if (!pose) return false;
    cBinFile f(bsc_file, 0);
    if (!f.is_open()) return false;
    char magic[4] = {};
    u32 version = 0;
    f.read_block(magic, 4);
    f.read_dword(&version);
    if (f.error() || std::memcmp(magic, "_HRC", 4) != 0 || version > 4) return false;
    Transform last = xf_identity();
    for (u32 i = 0; i < pose->bone_count; ++i) {
        f32 v[12];
        // A transform that cannot be read repeats the last one read.
        if (f.read_floats(v, 12) == 48) last = xf_from(v);
        pose->binds[i] = last;
    }
    return true;
}

void cModel::load_animation(const char* anm_file) {
    // An earlier player goes first: its destructor frees the channels of the tree, which the new
    // player is about to attach.
    delete player;
    player = nullptr;
    cAnimPlayer* p = new (std::nothrow) cAnimPlayer(anm_file, root);
    if (!p) return;
    if (!p->file) {
        delete p;
        return;
    }
    player = p;
    player->set_owner(this);
    if (!pose) return;
    std::string name = anm_file ? anm_file : "";
    std::string bsc(name.size() + 8, '\0');
    bsc_name_of(name.c_str(), bsc.data(), static_cast<u32>(bsc.size()));
    read_base_pose(bsc.c_str(), pose);
}

void cModel::render(cCamera* camera, u32 flags) {
    if (camera) camera->render(root, flags);
}

void cModel::render_with_transform(cCamera* camera, const Transform* parent, u32 flags) {
    if (camera) camera->render_with_transform(root, parent, flags);
}
