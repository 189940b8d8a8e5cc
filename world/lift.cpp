// Lifts: class, catalogue reader, access cells, paths, record and the elevator car machine.
#include "world/lift.h"

#include "engine/platform/bin_file.h"
#include "engine/render/anim_channel.h"
#include "engine/render/anim_player.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/map.h"
#include "world/table_reader.h"
#include "world/world_services.h"

#include <cstring>
#include <new>

// Builds lifts from catalogue lines and saved records, and runs the elevator cars. Catalogue
// entries are templates that clone copies; the walking paths follow from the kind, the access
// cells from position, rotation and size, so those must be set first. The car machine has no tick
// of its own: a sequence played with the callback ends, elevator_step picks the next state and
// plays its sequence, and the below and above links hand the car to the neighbouring piece.
cListNode* g_lift_catalogue = nullptr;
// Both statics serve load: it calls the function, when one is set, with the map in s_loading_map.
void (*cLift::s_mark_footprint)(cLift*, const cMap*) = nullptr;
const cMap* cLift::s_loading_map = nullptr;

namespace {
// Sequences that drive the car machine play once and report to elevator_step. Plain ones carry no
// callback, so a piece playing one stays in its state until a neighbour changes it.
constexpr u32 PLAY_WITH_CALLBACK = ANIM_PLAY_ONCE | ANIM_PLAY_CUT; // 3
constexpr u32 PLAY_PLAIN = ANIM_PLAY_CUT;                          // 2

// Two neighbouring points of a path, which fill_path puts in slots 2i and 2i + 1.
struct PathPair {
    Vector3 a, b;
};
// The second coordinate climbs from 0 to 4 here and falls from 0 to -4 in the table for the way
// down. Six pairs fill 12 of the 14 slots, and the last two keep the end mark.
const PathPair STAIRS_UP[] = {{{-1, 0, 2}, {1, 0, 2}},  {{-1, 2, 6}, {1, 2, 6}},  {{-2, 2, 7}, {-2, 2, 9}},
                              {{-3, 2, 6}, {-5, 2, 6}}, {{-3, 4, 2}, {-5, 4, 2}}, {{-3, 4, 0}, {-5, 4, 0}}};
const PathPair STAIRS_DOWN[] = {{{-1, 0, 2}, {1, 0, 2}},  {{-1, -2, 6}, {1, -2, 6}},
                                {{2, -2, 9}, {2, -2, 7}}, {{5, -2, 6}, {3, -2, 6}},
                                {{5, -4, 2}, {3, -4, 2}}, {{5, -4, 0}, {3, -4, 0}}};
const PathPair ESCALATOR_UP[] = {{{-1.5f, 0, 2}, {-0.5f, 0, 2}},
                                 {{-1.5f, 0, 4.1328f}, {-0.5f, 0, 4.1328f}},
                                 {{-1.5f, 4, 8.402f}, {-0.5f, 4, 8.402f}},
                                 {{-1.5f, 4, 10}, {-0.5f, 4, 10}},
                                 {{-1.5f, 4, 12}, {-0.5f, 4, 12}}};
const PathPair ESCALATOR_DOWN[] = {{{0.5f, 0, 2}, {1.5f, 0, 2}},
                                   {{0.5f, 0, 3.5824f}, {1.5f, 0, 3.5824f}},
                                   {{0.5f, -4, 7.8512f}, {1.5f, -4, 7.8512f}},
                                   {{0.5f, -4, 10}, {1.5f, -4, 10}},
                                   {{1.5f, -4, 12}, {0.5f, -4, 12}}};

// Every slot gets the end mark first, so a short table leaves a terminated path. The bound admits
// seven pairs: the seventh fills slots 12 and 13, and an eighth would need slot 15 and is dropped.
// Seven pairs would leave no end mark.
void fill_path(Vector3* path, const PathPair* pairs, size_t n) {
    for (i32 i = 0; i < LIFT_PATH_POINTS; ++i) path[i] = Vector3(LIFT_PATH_END, LIFT_PATH_END, LIFT_PATH_END);
    for (size_t i = 0; i < n && 2 * i + 1 < LIFT_PATH_POINTS; ++i) {
        path[2 * i] = pairs[i].a;
        path[2 * i + 1] = pairs[i].b;
    }
}

void set3(i32* v, i32 x, i32 y, i32 f) {
    v[0] = x;
    v[1] = y;
    v[2] = f;
}
} // namespace

cLift::cLift() {
    reset();
}

// Neighbours are not told: whoever deletes a linked piece must first clear their pointers to it.
cLift::~cLift() {
    delete[] name;
}

// Clears the name, kind, stored block, links and paths only. Size, cost, rotation, access cells
// and car state keep their values. The constructor may call it because name starts as null, which
// delete[] accepts.
void cLift::reset() {
    delete[] name;
    name = nullptr;
    lift_kind = LIFT_NONE;
    stored_block = LiftStoredBlock();
    below = above = nullptr;
    for (Vector3& p : up_path) p = Vector3(LIFT_PATH_END, LIFT_PATH_END, LIFT_PATH_END);
    for (Vector3& p : down_path) p = Vector3(LIFT_PATH_END, LIFT_PATH_END, LIFT_PATH_END);
}

void cLift::set_name(const char* text) {
    replace_text(&name, text);
}

// The match is exact, case included. A null or unknown keyword gives LIFT_NONE.
i32 cLift::kind_from_keyword(const char* keyword) {
    if (!keyword) return LIFT_NONE;
    if (std::strcmp(keyword, "TYPE_STAIRS") == 0) return LIFT_STAIRS;
    if (std::strcmp(keyword, "TYPE_ESCALATOR") == 0) return LIFT_ESCALATOR;
    if (std::strcmp(keyword, "TYPE_ELEVATOR") == 0) return LIFT_ELEVATOR;
    return LIFT_NONE;
}

// Copies what describes the type of lift, and rotation. Links, access cells, car state and
// added_floor stay at their defaults, so the caller must set the position, compute the access
// cells and start the car. Returns null when memory runs out.
cLift* cLift::clone() const {
    cLift* c = new (std::nothrow) cLift();
    if (!c) return nullptr;
    c->id = id;
    c->set_name(name);
    c->lift_kind = lift_kind;
    c->size_x = size_x;
    c->size_y = size_y;
    c->rotation = rotation;
    c->cost = cost;
    // Needs lift_kind, which chooses the tables, to be set already.
    c->build_paths();
    c->copy_model_of(this);
    return c;
}

void cLift::add_to_catalogue(cLift* entry) {
    append_to_catalogue(&g_lift_catalogue, entry);
}

cLift* find_lift_template(i32 id) {
    return static_cast<cLift*>(find_in_catalogue(g_lift_catalogue, id));
}

// The cursor hands out fields in column order, so the reads below must keep the order of the
// table: id, name, kind, model, animation, two sizes, cost. A line with an unknown kind still
// makes an entry, of LIFT_NONE. The result counts lines less comments, not entries made.
i32 cLift::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    while (reader.next(&fields)) {
        cLift* l = new (std::nothrow) cLift();
        if (!l) break;
        cFieldCursor c(fields);
        c.number(&l->id);
        l->set_name(c.text());
        l->lift_kind = static_cast<u8>(kind_from_keyword(c.text()));
        l->set_model_name(c.text());
        l->set_anim_name(c.text());
        c.number(&l->size_x, 1, MAP_SIZE);
        c.number(&l->size_y, 1, MAP_SIZE);
        c.number(&l->cost, 0, MAX_CATALOGUE_COST);
        log_clamped_line(c, "lifts.csv", l->id);
        l->model = l->model_file ? load_model_from("lifts", l->model_file) : nullptr;
        l->build_paths();
        add_to_catalogue(l);
    }
    return reader.lines() - reader.comments();
}

void cLift::set_position(i32 x, i32 y, i32 f) {
    cMallObject::set_position(x, y, f);
    fit_to_footprint(false);
}

// The floors are set for all kinds, but the grid cells only for those the kind uses; the others
// keep their old values. With a rotation outside 0 to 3 no grid cell changes. access_d lies one
// floor up because stairs are left there.
void cLift::compute_access_cells(i32 f) {
    const i32 x = grid_x, y = grid_y, r = rotation;
    access_a[2] = access_b[2] = access_c[2] = f;
    access_d[2] = f + 1;
    if (r < 0 || r > 3) return;
    if (lift_kind == LIFT_ELEVATOR) {
        // The door is the cell next to the shaft on the side of the rotation: a shaft at (5, 5)
        // with rotation 1 has its door at (6, 5).
        static const i32 D[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
        set3(access_c, x + D[r][0], y + D[r][1], f);
    } else if (lift_kind == LIFT_ESCALATOR) {
        // Each row holds the offset of access_a, then that of access_b, one at either end. At (10,
        // 10) with rotation 0 they are (10, 9) and (10, 12).
        static const i32 A[4][4] = {{0, -1, 0, 2}, {-1, 0, 2, 0}, {0, 2, 0, -1}, {2, 0, -1, 0}};
        set3(access_a, x + A[r][0], y + A[r][1], f);
        set3(access_b, x + A[r][2], y + A[r][3], f);
        set3(access_c, access_a[0], access_a[1], f);
    } else if (lift_kind == LIFT_STAIRS) {
        // Rotations 2 and 3 are the half turns of 0 and 1 about the footprint: their cells lie
        // just past its far side, so they move with its turned width w and depth d (for 2 x 2
        // stairs: (x, y+2), (x+1, y+2) and (x+2, y+1), (x+2, y)). Fixed offsets would put them
        // inside deeper stairs, where placing them always fails.
        const i32 w = (r & 1) ? size_y : size_x, d = (r & 1) ? size_x : size_y;
        // Each row holds the offset of access_c, then that of access_d. Stairs of 2 by 3 at (10,
        // 10) with rotation 2 have w = 2 and d = 3, which gives (10, 13) and (11, 13).
        const i32 S[4][4] = {{1, -1, 0, -1}, {-1, 0, -1, 1}, {w - 2, d, w - 1, d}, {w, d - 1, w, d - 2}};
        set3(access_c, x + S[r][0], y + S[r][1], f);
        set3(access_d, x + S[r][2], y + S[r][3], f + 1);
    }
}

// For elevators and LIFT_NONE the paths are left as they are, which after reset means end marks
// throughout.
void cLift::build_paths() {
    if (lift_kind == LIFT_STAIRS) {
        fill_path(up_path, STAIRS_UP, std::size(STAIRS_UP));
        fill_path(down_path, STAIRS_DOWN, std::size(STAIRS_DOWN));
    } else if (lift_kind == LIFT_ESCALATOR) {
        fill_path(up_path, ESCALATOR_UP, std::size(ESCALATOR_UP));
        fill_path(down_path, ESCALATOR_DOWN, std::size(ESCALATOR_DOWN));
    }
}

// Without a model or player nothing is played, so no end event comes and the car machine rests in
// the state its caller set.
void cLift::play(u32 sequence, bool with_callback) {
    if (!model || !model->player) return;
    model->player->play(sequence, with_callback ? PLAY_WITH_CALLBACK : PLAY_PLAIN,
                        with_callback ? &cLift::elevator_step : nullptr);
}

// The owner must be set before playing, as elevator_step finds the lift through it. Any state but
// CAR_AWAY plays sequence 2 with the callback.
void cLift::start_car(i32 state) {
    if (model && model->player) model->player->set_owner(this);
    car_state = state;
    if (state == CAR_AWAY)
        play(4, false);
    else
        play(2, true);
}

void cLift::update_riders() {
    world_update_lift_riders(this);
}

// Both pieces play at once: the car leaves this one while it arrives in the one above, whose state
// is set directly from here.
void cLift::go_up() {
    car_state = CAR_LEAVING_UP;
    play(3, true);
    update_riders();
    if (above) {
        above->car_state = CAR_ARRIVING_FROM_BELOW;
        above->play(5, true);
    }
}

void cLift::go_down() {
    car_state = CAR_LEAVING_DOWN;
    play(7, true);
    update_riders();
    if (below) {
        below->car_state = CAR_ARRIVING_FROM_ABOVE;
        below->play(8, true);
    }
}

// The digits in the state names give the order of a stop: arriving, 1, 2, 3, then leaving. In a
// shaft of three floors the car starts at the bottom, rises through the middle piece to the top,
// turns there and comes down again. Returns true when the event moved the machine on.
bool cLift::elevator_step(cAnimChannel* channel, u32 event, i32 value) {
    (void)value;
    if (event != ANIM_EVENT_END || !channel) return false;
    cLift* lift = static_cast<cLift*>(channel->owner);
    if (!lift || !lift->model || !lift->model->root || !lift->model->root->first_child) return false;
    // Only the channel of the root's first child counts, so the end of another channel with the
    // same owner cannot advance the state a second time.
    if (channel != lift->model->root->first_child->channel) return false;
    switch (lift->car_state) {
        case CAR_HERE_FROM_ABOVE_2:
            lift->car_state = CAR_HERE_FROM_ABOVE_3;
            lift->play(12, true);
            return true;
        case CAR_LEAVING_UP:
            lift->car_state = CAR_AWAY_ABOVE;
            lift->play(4, false);
            return true;
        case CAR_ARRIVING_FROM_BELOW:
            lift->car_state = CAR_HERE_FROM_BELOW_1;
            lift->play(10, true);
            lift->update_riders();
            return true;
        case CAR_LEAVING_DOWN:
            lift->car_state = CAR_AWAY;
            lift->play(4, false);
            return true;
        case CAR_ARRIVING_FROM_ABOVE:
            lift->car_state = CAR_HERE_FROM_ABOVE_1;
            lift->play(11, true);
            lift->update_riders();
            return true;
        case CAR_HERE_FROM_BELOW_2:
            lift->car_state = CAR_HERE_FROM_BELOW_3;
            lift->play(6, true);
            return true;
        // A car that came from below keeps rising while there is a piece above, and turns back at
        // the top.
        case CAR_HERE_FROM_BELOW_3:
            if (lift->above)
                lift->go_up();
            else
                lift->go_down();
            return true;
        case CAR_HERE_FROM_BELOW_1:
            lift->car_state = CAR_HERE_FROM_BELOW_2;
            lift->play(9, true);
            lift->update_riders();
            return true;
        case CAR_HERE_FROM_ABOVE_1:
            lift->car_state = CAR_HERE_FROM_ABOVE_2;
            lift->play(2, true);
            lift->update_riders();
            return true;
        // The mirror case: the car keeps sinking while there is a piece below, and turns back at
        // the bottom.
        case CAR_HERE_FROM_ABOVE_3:
            if (lift->below)
                lift->go_down();
            else
                lift->go_up();
            return true;
        default:
            return false;
    }
}

// Compares every elevator with every other, so the order of the list does not matter. The cars
// start in a second pass because the choice of state needs all below links: with pieces on floors
// 1, 2 and 3, only floor 1 gets the car.
void link_elevator_stacks(cListNode* lifts) {
    for (cListNode* n = lifts; n; n = n->next) {
        cLift* e = static_cast<cLift*>(n);
        if (e->lift_kind != LIFT_ELEVATOR) continue;
        for (cListNode* m = lifts; m; m = m->next) {
            cLift* f = static_cast<cLift*>(m);
            if (f == e || f->lift_kind != LIFT_ELEVATOR || f->grid_x != e->grid_x || f->grid_y != e->grid_y)
                continue;
            if (f->floor == e->floor - 1) {
                f->above = e;
                e->below = f;
            } else if (f->floor == e->floor + 1) {
                e->above = f;
                f->below = e;
            }
        }
    }
    for (cListNode* n = lifts; n; n = n->next) {
        cLift* e = static_cast<cLift*>(n);
        if (e->lift_kind != LIFT_ELEVATOR) continue;
        // Must come before start_car, which plays nothing while the model has no player.
        e->load_animation();
        e->start_car(e->below ? CAR_AWAY : CAR_HERE_FROM_ABOVE_2);
    }
}

// Reads in the order save writes; the two must change together. Records before 1130 hold no kind,
// so lift_kind stays as load_with_model left it, and those before 1020 hold no access cells.
// Failures are summed, so 0 means that every read succeeded.
i32 cLift::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "lifts", true);
    if (version >= 1130) failed += rec_read(f, &lift_kind);
    failed += rec_read_string(f, &name);
    failed += rec_read(f, &stored_block.a);
    failed += rec_read(f, &stored_block.b);
    failed += rec_read(f, &stored_block.c);
    failed += rec_read(f, &stored_block.d);
    failed += rec_read(f, &stored_block.e);
    failed += rec_read(f, &stored_block.f);
    if (version >= 1020) {
        for (i32* cell : {access_a, access_b, access_c, access_d})
            for (int i = 0; i < 3; ++i) failed += rec_read(f, &cell[i]);
    }
    // An unknown kind must become LIFT_NONE before build_paths and the footprint marking use it.
    if (lift_kind > LIFT_ELEVATOR) lift_kind = LIFT_NONE;
    build_paths();
    if (s_mark_footprint) s_mark_footprint(this, s_loading_map);
    return static_cast<i32>(failed);
}

// Writes the newest layout, with no version tests. The links and the car state are not added to
// the record; link_elevator_stacks makes them anew after reading.
i32 cLift::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write(f, lift_kind);
    failed += rec_write_string(f, name);
    failed += rec_write(f, stored_block.a);
    failed += rec_write(f, stored_block.b);
    failed += rec_write(f, stored_block.c);
    failed += rec_write(f, stored_block.d);
    failed += rec_write(f, stored_block.e);
    failed += rec_write(f, stored_block.f);
    for (const i32* cell : {access_a, access_b, access_c, access_d})
        for (int i = 0; i < 3; ++i) failed += rec_write(f, cell[i]);
    return static_cast<i32>(failed);
}
