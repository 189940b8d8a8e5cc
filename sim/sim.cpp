// The sim base: constructors and their looks, the list of every sim with deferred deletion, and
// the sim record at its version gates.
#include "sim/sim.h"

#include "engine/platform/bin_file.h"
#include "engine/render/vertex_buffer.h"
#include "sim/event_sim.h"
#include "sim/people_texture_set.h"
#include "world/mall.h"
#include "world/mall_object.h"
#include "world/map.h"
#include "world/special.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cmath>

cListNode* g_sims = nullptr;
u32 g_next_sim_id = FIRST_SIM_ID;
cSim* g_selected_sim = nullptr;

namespace {

cPeopleTextureSet* employee_look(u16 type) {
    switch (type) {
        case 1:
        case 2048:
            return g_janitor_set;
        case 1024:
            return g_extra_people_sets[5];
        case 16384:
            return g_extra_people_sets[7];
        case 256:
            return g_greeter_set;
        case 2:
        case 4096:
        case 4:
            return g_security_set;
        case 8:
            return g_extra_people_sets[6];
        case 32768:
            return g_extra_people_sets[8];
        default:
            return nullptr;
    }
}

cPeopleTextureSet* event_look(i32 subtype) {
    switch (subtype) {
        case 0:
            return g_extra_people_sets[1];
        case 2:
            return g_extra_people_sets[3];
        case 3:
            return g_extra_people_sets[4];
        case 4:
            return g_extra_people_sets[0];
        default:
            return g_extra_people_sets[2];
    }
}

// g_sims' head and last sim as the last append left them, so that a new sim joins in constant
// time. The readers swap g_sims for a list of their own; a head that differs, or a tail that is
// no longer last, sends the append on a walk instead. A sim that goes clears them.
cListNode* s_sims_head = nullptr;
cListNode* s_sims_tail = nullptr;

void append_sim(cListNode* s) {
    s->next = nullptr;
    if (!g_sims) {
        g_sims = s;
        s->prev = nullptr;
    } else {
        cListNode* tail = g_sims == s_sims_head && s_sims_tail && !s_sims_tail->next ? s_sims_tail : g_sims;
        while (tail->next) tail = tail->next;
        tail->next = s;
        s->prev = tail;
    }
    s_sims_head = g_sims;
    s_sims_tail = s;
}

cListNode* find_in(cListNode* list, u32 id) {
    for (cListNode* n = list; n; n = n->next)
        if (static_cast<u32>(n->id) == id) return n;
    return nullptr;
}

} // namespace

cSim::cSim(u8 kind_, u16 type) {
    sprite_set = employee_look(type);
    init(kind_);
}

cSim::cSim(u8 kind_, u8 sex, u8 age) {
    const u32 slot = age + 3u * sex;
    sprite_set = slot < PEOPLE_SETS && g_people_sets[slot] ? g_people_sets[slot] : g_people_sets[1];
    init(kind_);
}

cSim::cSim(u8 kind_, i32 subtype) {
    sprite_set = event_look(subtype);
    init(kind_);
}

void cSim::init(u8 kind_) {
    position = direction = waypoint = target_point = Vector3();
    // At the top of the ids' range the counter stays put rather than wrap.
    id = static_cast<i32>(g_next_sim_id);
    if (g_next_sim_id < u32(INT32_MAX)) ++g_next_sim_id;
    kind = kind_;
    frame = 0;
    frame_timer = 0;
    facing = 0;
    path_index = 0;
    target_store = nullptr;
    target_special = nullptr;
    store_path_step = 0;
    counter_timer = 0;
    speed_offset = 0;
    state = SIM_WALKING;
    target_id = -1;
    recent_count = 0;
    for (u32& r : recent_stores) r = 0;
    stop_point = Vector3(-1.0f, -1.0f, -1.0f);
    for (Vector3& v : vertical_path) v = Vector3();
    world_transform = Transform();
    create_draw_buffer();
    append_sim(this);
}

cSim::~cSim() {
    if (!m_dead) kill();
    if (this == s_sims_head || this == s_sims_tail) s_sims_head = s_sims_tail = nullptr;
    unlink_from(&g_sims);
    delete quad;
}

void cSim::kill() {
    if (m_dead) return;
    m_dead = true;
    if (g_selected_sim == this) g_selected_sim = nullptr;
    // The per-tile counter leaves with the sim.
    if (counted_tile) {
        u16& c = counted_as == 0 ? counted_tile->subtype0_sims : counted_tile->subtype3_sims;
        if (c > 0) --c;
        counted_tile = nullptr;
        counted_as = -1;
    }
}

cTile* cSim::tile() const {
    if (!g_map || position.x < 0 || position.z < 0 || position.y < 0) return nullptr;
    return g_map->tile(tile_x(), tile_z(), floor());
}

void cSim::recount_tile() {
    const i32 s = counted_subtype();
    const bool counts = s == 0 || s == 3;
    cTile* t = m_dead || !counts ? nullptr : tile();
    if (t == counted_tile && (!t || s == counted_as)) return;
    if (counted_tile) {
        u16& c = counted_as == 0 ? counted_tile->subtype0_sims : counted_tile->subtype3_sims;
        if (c > 0) --c;
    }
    if (t) {
        u16& c = s == 0 ? t->subtype0_sims : t->subtype3_sims;
        if (c < 0xffff) ++c;
    }
    counted_tile = t;
    counted_as = t ? s : -1;
}

void cSim::set_position(const Vector3& p) {
    position = p;
    recount_tile();
}

void delete_all_sims() {
    while (g_sims) delete static_cast<cSim*>(g_sims);
}

void sweep_dead_sims() {
    for (cListNode* n = g_sims; n;) {
        cListNode* next = n->next;
        if (static_cast<cSim*>(n)->dead()) delete static_cast<cSim*>(n);
        n = next;
    }
}

cSim* last_sim() {
    cListNode* n = g_sims;
    while (n && n->next) n = n->next;
    return static_cast<cSim*>(n);
}

void update_all_sims(f32 dt) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (!s->dead()) s->update(dt);
    }
    sweep_dead_sims();
}

u32 cSim::save(cBinFile* f) {
    u32 failed = 0;
    auto w32 = [&](u32 v) { failed += f->write_dword(v) != 4; };
    auto wf = [&](f32 v) { failed += f->write_dword(v) != 4; };
    auto wv = [&](const Vector3& v) { failed += f->write_vector3(&v) != 12; };
    w32(static_cast<u32>(id));
    failed += f->write_byte(kind) != 1;
    wv(position);
    w32(state);
    if (state == SIM_IN_STORE) {
        w32(static_cast<u32>(store_path_step));
        wv(stop_point);
        // A store that went away is written as none.
        w32(target_store ? static_cast<u32>(target_store->id) : 0);
    }
    w32(static_cast<u32>(target_id));
    w32(recent_count);
    for (u32 r : recent_stores) w32(r);
    if (state == SIM_LIFT_WAITING || state == SIM_ON_STAIRS || state == SIM_ON_ESCALATOR) {
        for (const Vector3& v : vertical_path) wv(v);
        w32(static_cast<u32>(path_index));
        wv(target_point);
    }
    if (state >= SIM_LIFT_BOARDING && state <= SIM_LIFT_LEAVING) wv(vertical_path[1]);
    if (state == SIM_AT_COUNTER) {
        wf(counter_timer);
        w32(target_special ? static_cast<u32>(target_special->id) : 0);
        wv(stop_point);
        wv(direction);
    }
    return failed;
}

const char* g_sim_load_error = nullptr;

namespace {
bool finite3(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

bool sim_point_in_map(const Vector3& p) {
    if (!finite3(p) || !g_map) return false;
    // Any floor the map can have: a ride may lead to a floor that is gone, whose cells are none.
    return p.x >= 0 && p.z >= 0 && p.y >= 0 && p.x < 4.0f * g_map->rows && p.z < 4.0f * g_map->cols &&
           p.y < 4.0f * MAX_FLOORS;
}

i32 cSim::load(cBinFile* f, i32 version) {
    g_sim_load_error = nullptr;
    i32 failed = 0;
    // A value no sim can hold refuses the record: the reason is kept for the reader's message.
    auto refuse = [&](const char* why) {
        if (!g_sim_load_error) g_sim_load_error = why;
        f->set_error();
        return failed + 1;
    };
    auto r32 = [&](u32* v) { failed += f->read_dword(v) != 4; };
    auto rv = [&](Vector3* v) {
        failed += f->read_vector3(v) != 12;
        if (!f->error() && !finite3(*v)) refuse("it holds a point that is not a number");
    };
    u32 v32 = 0;
    r32(&v32);
    id = static_cast<i32>(v32);
    // The counter starts at FIRST_SIM_ID and goes on from the largest id read: ids outside that
    // range are none the game made.
    const bool id_in_range = v32 >= FIRST_SIM_ID && v32 <= u32(MAX_SAVED_ID);
    if (!f->error() && !id_in_range) refuse("its id is out of range");
    if (id_in_range && v32 >= g_next_sim_id) g_next_sim_id = v32 + 1;
    const u8 made_as = kind;
    failed += f->read_byte(&kind) != 1;
    // The kind chose the class the reader made; another one would be read as the wrong class.
    if (!f->error() && kind != made_as) {
        kind = made_as;
        return refuse("its kind is not the kind of its place in the file");
    }
    rv(&position);
    m_off_map = false;
    // Off the map: a shopper is dropped by its reader once its record is read, any other sim
    // refuses the file.
    auto check_in_map = [&]() {
        if (f->error() || sim_point_in_map(position)) return true;
        if (kind == SIM_KIND_SHOPPER) {
            m_off_map = true;
            position = Vector3();
            return true;
        }
        refuse("it stands outside the map");
        return false;
    };
    if (!check_in_map()) return failed + 1;
    state = SIM_WALKING;
    if (version >= 1060) {
        u32 s = 0;
        r32(&s);
        // An unknown state would choose a record layout that does not exist: stop here.
        if (!f->error() && s >= SIM_STATE_COUNT) return refuse("its state is not one of 0 to 12");
        state = s;
        if (state == SIM_IN_STORE) {
            u32 step = 0, store_id = 0;
            r32(&step);
            // Steps index the store's walk table, two entries a step.
            if (!f->error() && step > 0xffff) return refuse("its step in the store is out of range");
            store_path_step = static_cast<i32>(step);
            rv(&stop_point);
            r32(&store_id);
            target_store = g_mall ? find_in(g_mall->stores, store_id) : nullptr;
        }
    }
    if (version >= 1080) {
        u32 t = 0;
        r32(&t);
        target_id = static_cast<i32>(t);
        r32(&recent_count);
        for (u32& r : recent_stores) r32(&r);
        if (!f->error() && recent_count > 5) return refuse("its count of recent stores is more than 5");
    }
    if (f->error()) return failed;
    waypoint = position;
    const bool on_ride = state == SIM_ON_STAIRS || state == SIM_ON_ESCALATOR;
    if ((on_ride && version >= 1130) || (state == SIM_LIFT_WAITING && version >= 1390)) {
        for (Vector3& v : vertical_path) rv(&v);
        u32 pi = 0;
        r32(&pi);
        rv(&target_point);
        if (f->error()) return failed;
        if (pi >= SIM_VERTICAL_PATH_SIZE) return refuse("its place on the ride is out of range");
        path_index = static_cast<i32>(pi);
        // The points of the ride up to its end lie in the map.
        for (const Vector3& v : vertical_path) {
            if (v.x == SIM_RIDE_END) break;
            if (!sim_point_in_map(v)) return refuse("its ride passes outside the map");
        }
        if (!sim_point_in_map(target_point)) return refuse("its ride ends outside the map");
        if (on_ride && !m_off_map) {
            const Vector3& p = vertical_path[path_index];
            if (p.x == SIM_RIDE_END) return refuse("its place on the ride is past the ride's end");
            head_towards_3d(p.x, p.y, p.z);
            if (path_index + 1 < SIM_VERTICAL_PATH_SIZE && vertical_path[path_index + 1].x == SIM_RIDE_END)
                position.y = target_point.y;
        }
    }
    if (state >= SIM_LIFT_BOARDING && state <= SIM_LIFT_LEAVING) {
        // In or at the car: the sim comes back on the exit point, walking. Files before the
        // exit point was kept leave it where it stood.
        if (version >= 1390) {
            Vector3 exit;
            rv(&exit);
            if (f->error()) return failed;
            position = exit;
            if (!check_in_map()) return failed + 1;
            set_position(position);
            set_waypoint(position);
        }
        state = SIM_WALKING;
    }
    if (state == SIM_AT_COUNTER && version >= 1240) {
        u32 special_id = 0;
        failed += f->read_dword(&counter_timer) != 4;
        r32(&special_id);
        if (!f->error() && !std::isfinite(counter_timer))
            return refuse("its time at the counter is not a number");
        target_special = g_mall ? static_cast<cSpecial*>(find_in(g_mall->specials, special_id)) : nullptr;
        if (version >= 1530) {
            rv(&stop_point);
            rv(&direction);
        } else {
            stop_point = position;
            counter_timer = 0;
        }
    }
    if (f->error() || m_off_map) return failed;
    if (state == SIM_IN_STORE) head_to_stop(position.x, position.z);
    if (state != SIM_WALKING && !on_ride) target_point = waypoint;
    // A store or special that no longer exists: the sim walks on at once.
    if ((state == SIM_IN_STORE && !target_store) || (state == SIM_AT_COUNTER && !target_special)) {
        counter_timer = 0;
        resume_walking();
    }
    recount_tile();
    // The marker flies to every sim that stood watching.
    if (state == SIM_WATCHING) queue_marker_at_sim(this);
    return failed;
}
