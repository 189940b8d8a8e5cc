// Fuzz target for the .ANM and .BSC readers. The first byte chooses: even, the rest is an
// animation bound to a small node tree and played through every sequence id it names; odd, a
// base pose read into a pose block of three bones.
#include "fuzz_file.h"

#include "engine/render/anim_file.h"
#include "engine/render/anim_mixer.h"
#include "engine/render/anim_player.h"
#include "engine/render/bone_pose.h"
#include "engine/render/camera.h"
#include "engine/render/group_node.h"
#include "engine/render/model.h"
#include "support/recording_display.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static cRecordingDisplay display;
    g_display = &display;
    if (size == 0) return 0;
    const bool bsc = data[0] & 1;
    const std::string path = fuzz_scratch_file(bsc ? ".bsc" : ".anm", data + 1, size - 1);
    if (bsc) {
        BonePose pose;
        pose.bone_count = 3;
        pose.nodes = new cSceneNode*[3]();
        pose.binds = new Transform[3];
        read_base_pose(path.c_str(), &pose);
    } else {
        cGroupNode* root = new cGroupNode;
        root->add_child(new cGroupNode);
        root->add_child(new cGroupNode);
        root->first_child->add_child(new cGroupNode);
        {
            cAnimPlayer player(path.c_str(), root);
            cCamera cam;
            cAnimMixer mixer(&cam);
            const u32 flag_sets[] = {0, ANIM_PLAY_ONCE, ANIM_PLAY_CROSSFADE, ANIM_PLAY_CUT,
                                     ANIM_PLAY_ONCE | ANIM_PLAY_CROSSFADE};
            for (u32 seq = 0; seq < 8; ++seq) {
                const u32 flags = flag_sets[seq % 5];
                player.play(seq, flags, seq & 1 ? anim_play_next_at_end : anim_stop_at_end);
                mixer.add(&player, seq, flags, anim_play_next_at_end);
                for (f32 dt : {0.05f, 0.7f, 3.0f, 1000.0f}) {
                    player.update(dt);
                    mixer.update(dt);
                }
                player.is_playing();
                player.is_sequence(seq);
            }
            player.add_lights();
            player.remove_lights();
        }
        delete root;
        while (g_anim_cache) delete g_anim_cache;
    }
    display.reset_log();
    std::remove(path.c_str());
    return 0;
}
