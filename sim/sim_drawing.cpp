// Sim drawing: each sim's camera-facing sprite quad with the view chosen from its facing and the
// camera's heading (the far side mirrored), standing on the shared shadow.
#include "engine/platform/colour.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/vertex_buffer.h"
#include "sim/people_texture_set.h"
#include "sim/sim.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cmath>
#include <unordered_set>

namespace {

const Vector3 SIM_QUAD_CORNERS[4] = {{-0.318f, 2.0f, 0}, {0.318f, 2.0f, 0}, {-0.318f, 0, 0}, {0.318f, 0, 0}};
const f32 SIM_QUAD_UVS[4][2] = {{0, 0}, {0.055f, 0}, {0, 0.172f}, {0.055f, 0.172f}};
constexpr f32 FAR_DISTANCE = 125.0f;

} // namespace

bool cSim::create_draw_buffer() {
    if (!g_display) return false;
    quad = g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_NORMAL | VB_DIFFUSE | 1, 4,
                                           VB_CLAMP_UV | VB_UNLIT);
    if (!quad) return false;
    quad_material = g_display->create_material(1);
    if (quad_material) {
        quad_material->set_blend(0, BLEND_SRCALPHA, BLEND_INVSRCALPHA);
        quad_material->set_color(&g_white);
        quad_material->set_alpha(1.0f);
        quad->set_material(quad_material);
    }
    for (u32 i = 0; i < 4; ++i) {
        quad->set_position(i, SIM_QUAD_CORNERS[i].x, SIM_QUAD_CORNERS[i].y, SIM_QUAD_CORNERS[i].z);
        quad->set_normal(i, 0, 0, 1);
        quad->set_color(i, 1, 1, 1, 1);
        quad->set_uv(i, SIM_QUAD_UVS[i][0], SIM_QUAD_UVS[i][1], 0);
        quad->add_index(static_cast<u16>(i));
    }
    quad->end_indices();
    return true;
}

void cSim::draw(const Vector3* camera_ground) {
    if (!g_display || !g_map) return;
    const f32 distance = g_map->camera_distance;
    if (distance > FAR_DISTANCE || g_shadows) {
        Transform at;
        at.t = position;
        g_display->set_matrix(&at, 0);
        if (g_shadow_quad) g_display->draw_vertex_buffer(g_shadow_quad);
        if (distance > FAR_DISTANCE) return;
    }
    if (!quad) return;
    const Vector3 from(position.x, 0, position.z);
    mat3_look_at(world_transform.rotation(), &from, camera_ground);
    bool mirrored = false;
    const i32 view = sim_view(facing, g_map->camera_yaw, &mirrored);
    // The standing pose 8 has no picture of its own: frame 0 of the view stands in.
    const PoseEntry* e =
        sprite_set ? sprite_set->pose(view, frame >= 0 && frame < PEOPLE_FRAMES ? frame : 0) : nullptr;
    if (!e) return; // no look: the shadow only
    quad->set_position(0, e->quad_left, e->quad_top, 0);
    quad->set_position(1, e->quad_right, e->quad_top, 0);
    quad->set_position(2, e->quad_left, e->quad_bottom, 0);
    quad->set_position(3, e->quad_right, e->quad_bottom, 0);
    const f32 a = mirrored ? e->tex_right : e->tex_left;
    const f32 b = mirrored ? e->tex_left : e->tex_right;
    quad->set_uv(0, a, e->tex_top, 0);
    quad->set_uv(1, b, e->tex_top, 0);
    quad->set_uv(2, a, e->tex_bottom, 0);
    quad->set_uv(3, b, e->tex_bottom, 0);
    if (quad_material) quad_material->set_texture(0, e->texture);
    world_transform.t = position;
    g_display->set_matrix(&world_transform, 0);
    g_display->draw_vertex_buffer(quad);
}

void draw_all_sims(i32 max_floor) {
    if (!g_display || !g_map) return;
    g_display->push_matrix(0);
    Vector3 ground;
    if (g_map->camera) ground = Vector3(g_map->camera->local.t.x, 0, g_map->camera->local.t.z);
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (s->dead() || s->floor() > max_floor) continue;
        if (s->counter_timer != 0.0f && s->counter_timer != 10.0f) continue;
        if (s->state == SIM_LIFT_RIDING) continue;
        const cTile* t = s->tile();
        if (!t || !t->drawn) continue;
        s->draw(&ground);
    }
    g_display->pop_matrix(0);
}

namespace {

cListNode* first_live_sim() {
    return g_sims;
}

void sprite_corners(const cListNode* node, Vector3* pos, Vector3 c[4]) {
    const auto* s = static_cast<const cSim*>(node);
    *pos = s->position;
    // Where the sim stands now, turned as it was last drawn: the drawn transform is of an
    // earlier frame, or none at all, for a sim drawn as a shadow only (a far camera) or not yet.
    Transform at = s->world_transform;
    at.t = s->position;
    for (u32 i = 0; i < 4; ++i) {
        const Vector3& k = SIM_QUAD_CORNERS[i];
        transform_point(&c[i], &at, &k);
    }
}

void reroute() {
    reroute_all_sims();
}
void release(cListNode* lift) {
    release_lift_riders(static_cast<cLift*>(lift));
}
void riders(cListNode* lift) {
    update_lift_riders(static_cast<cLift*>(lift));
}

// The game's records go with the game, the sims first. Its tiles are already gone, so the sims
// forget the tiles they count themselves on.
void (*s_free_other_records)(cMall*) = nullptr;
void free_records(cMall* mall) {
    // The sims belong to the game in play: a mall that never was (a failed read) keeps them.
    if (mall == g_mall || !g_mall) {
        for (cListNode* n = g_sims; n; n = n->next) static_cast<cSim*>(n)->counted_tile = nullptr;
        delete_all_sims();
    }
    if (s_free_other_records) s_free_other_records(mall);
}

} // namespace

void install_people_world_services() {
    g_world_services.reroute_all_sims = reroute;
    g_world_services.release_lift_riders = release;
    g_world_services.update_lift_riders = riders;
    g_world_services.first_sim = first_live_sim;
    g_world_services.sim_sprite = sprite_corners;
    g_world_services.update_sims = update_all_sims;
    g_world_services.draw_sims = draw_all_sims;
    g_world_services.clear_selected_sim = [] { g_selected_sim = nullptr; };
    // A store that goes: the sims walking through it walk on; none reads it afterwards.
    g_world_services.store_removed = [](cListNode* store) {
        for (cListNode* n = g_sims; n; n = n->next) {
            auto* s = static_cast<cSim*>(n);
            if (s->dead() || s->target_store != store) continue;
            if (s->state == SIM_IN_STORE) s->resume_walking();
            s->target_store = nullptr;
        }
    };
    // An entrance that closes takes the first greeter standing in its cell; other staff stay.
    g_world_services.remove_greeter_at = [](i32 x, i32 z, i32 floor) {
        const auto cell = [](f32 v) { return static_cast<i32>(std::floor(static_cast<i32>(v) / 4.0)); };
        for (cListNode* n = g_sims; n; n = n->next) {
            auto* s = static_cast<cSim*>(n);
            if (s->dead() || s->kind != SIM_KIND_EMPLOYEE || !s->is_greeter()) continue;
            if (cell(s->position.x) == x && cell(s->position.y) == floor - 1 && cell(s->position.z) == z) {
                s->kill(); // freed by the frame's sweep, as a tool may act inside a walk of the list
                return;
            }
        }
    };
    // A special that goes sends its visitors walking. None keeps pointing at it: its undo may
    // delete it.
    g_world_services.special_removed = [](cListNode* special) {
        for (cListNode* n = g_sims; n; n = n->next) {
            auto* s = static_cast<cSim*>(n);
            if (s->dead() || static_cast<cListNode*>(s->target_special) != special) continue;
            s->state = SIM_WALKING;
            s->counter_timer = 0;
            s->target_special = nullptr;
        }
    };
    // The counts go with the tiles; a sim left on no tile finds itself off the floor.
    g_world_services.floor_tiles_going = [](i32 floor) {
        if (!g_map) return;
        std::unordered_set<const cTile*> going;
        for (i32 x = 0; x < g_map->rows; ++x)
            for (i32 z = 0; z < g_map->cols; ++z)
                if (const cTile* t = g_map->tile(x, z, floor)) going.insert(t);
        for (cListNode* n = g_sims; n; n = n->next) {
            auto* s = static_cast<cSim*>(n);
            if (s->counted_tile && going.count(s->counted_tile)) {
                s->counted_tile = nullptr;
                s->counted_as = -1;
            }
        }
    };
    if (g_world_services.free_sim_records != free_records) {
        s_free_other_records = g_world_services.free_sim_records;
        g_world_services.free_sim_records = free_records;
    }
}
