// Shoppers: their profile and counters, the impulse visit, the decisions at the end of a route,
// buying at stores and specials, leaving, the look and the record.
#include "sim/shopper.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "engine/render/vertex_buffer.h"
#include "sim/people_texture_set.h"
#include "sim/population.h"
#include "sim/sim_services.h"
#include "sim/tech.h"
#include "world/commod.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/store.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"

#include <algorithm>

// apply_tint puts the upper colour on quad corners 0 and 1 and the lower on 2 and 3. init draws
// its index with random_int() % 26, so the table's size and that modulus must change together.
const ShopperTint g_shopper_tints[26] = {
    {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}},    {{1.0f, 0.8f, 0.8f}, {1.0f, 0.0f, 0.0f}},
    {{0.9f, 0.9f, 1.0f}, {0.43f, 0.5f, 0.7f}},   {{1.0f, 0.8f, 0.8f}, {1.0f, 0.5f, 0.5f}},
    {{0.8f, 0.7f, 0.6f}, {0.6f, 0.3f, 0.0f}},    {{1.0f, 1.0f, 1.0f}, {0.3f, 0.5f, 0.3f}},
    {{1.0f, 1.0f, 1.0f}, {0.7f, 0.85f, 0.6f}},   {{1.0f, 1.0f, 1.0f}, {0.8f, 0.6f, 0.3f}},
    {{0.8f, 0.6f, 0.3f}, {0.6f, 0.3f, 0.0f}},    {{0.8f, 0.6f, 0.3f}, {0.7f, 0.85f, 0.6f}},
    {{0.8f, 0.6f, 0.3f}, {0.43f, 0.5f, 0.7f}},   {{1.0f, 1.0f, 1.0f}, {0.9f, 0.9f, 0.0f}},
    {{0.8f, 0.6f, 0.3f}, {1.0f, 0.0f, 0.0f}},    {{0.43f, 0.5f, 0.7f}, {0.3f, 0.5f, 0.3f}},
    {{0.43f, 0.5f, 0.7f}, {0.8f, 0.6f, 0.3f}},   {{0.43f, 0.3f, 0.7f}, {1.0f, 0.5f, 0.5f}},
    {{1.0f, 1.0f, 1.0f}, {0.55f, 0.43f, 0.67f}}, {{1.0f, 1.0f, 1.0f}, {0.28f, 0.73f, 0.72f}},
    {{1.0f, 1.0f, 1.0f}, {0.96f, 0.87f, 0.56f}}, {{0.43f, 0.5f, 0.7f}, {0.96f, 0.87f, 0.56f}},
    {{0.43f, 0.5f, 0.7f}, {1.0f, 1.0f, 1.0f}},   {{0.8f, 0.6f, 0.3f}, {1.0f, 1.0f, 1.0f}},
    {{0.8f, 0.6f, 0.3f}, {0.96f, 0.87f, 0.56f}}, {{1.0f, 0.5f, 0.5f}, {0.55f, 0.43f, 0.67f}},
    {{1.0f, 0.5f, 0.5f}, {0.96f, 0.87f, 0.56f}}, {{1.0f, 0.5f, 0.5f}, {0.3f, 0.5f, 0.3f}},
};

namespace {

// Indexed by income 0 to 2, as the upper bound of the percentage test in price_draw.
constexpr i32 PURCHASE_LIMIT[3] = {100, 125, 175};

// The price a sale books: the list price and the research markups, as the store's sale adds them.
i32 sale_price(i32 base) {
    // Both markups are taken from the base, so they do not compound: 50 becomes 55, then 60. The
    // division drops fractions, so a base below 10 gains nothing.
    i32 price = base;
    if (is_tech_researched(TECH_EMPLOYEE, 64)) price += base / 10;
    if (is_tech_researched(TECH_EMPLOYEE, 128)) price += base / 10;
    return price;
}

// Dearer places lose more visitors, poorer ones first. With share 0.5, rent 100 and income 1, the
// level is 50 and 125 - 50 = 75, so draws 0 to 74 pass. At income 2 a level of up to 75 passes
// every draw.
bool price_draw(f32 share, u32 rent, u8 income) {
    const f32 level = share * static_cast<f32>(rent);
    const i32 limit = PURCHASE_LIMIT[income < 3 ? income : 2];
    const i32 r = random_int() % 100;
    return static_cast<i32>(static_cast<f32>(limit) - level) > r;
}

} // namespace

// The base constructor has already built the quad and joined g_sims, so init() can tint at once.
// The count raised here is lowered by the destructor.
cShopper::cShopper(Demographic* p, u16 index)
    : cSim(SIM_KIND_SHOPPER, p ? p->sex : u8(0), p ? p->age : u8(1)), profile(p), population_index(index) {
    if (g_mall) ++g_mall->shoppers_inside;
    init();
}

// init() is not run, so speed_offset stays 0 and no random numbers are drawn. The 300 is what
// init() would give income 2.
cShopper::cShopper() : cSim(SIM_KIND_SHOPPER, u8(0), u8(1)), population_index(SHOPPER_OWN_PROFILE) {
    profile = new Demographic();
    profile->sex = 0;
    profile->age = 1;
    profile->income = 2;
    profile->crowd_tolerance = 50;
    profile->security_wish = 50;
    money = 300;
    apply_tint(13);
}

// The mall's counters drop when the shopper is freed, not when kill() marks it, so a dead shopper
// still counts until the sweep.
cShopper::~cShopper() {
    if (population_index == SHOPPER_OWN_PROFILE) {
        if (g_mall) --g_mall->own_shoppers;
        delete profile;
    } else {
        if (g_mall) --g_mall->shoppers_inside;
        if (profile) profile->flags &= static_cast<u8>(~DEMOGRAPHIC_IN_MALL);
    }
}

void cShopper::init() {
    hunger = 0;
    purchases = 0;
    money = static_cast<u16>(100 * (profile->income + 1));
    // Age 1 spreads evenly around 0, age 0 is pushed up by as much as 0.75 and other ages are
    // pushed down by as much. The clamp then keeps the offset within -1 to 1.
    f32 a = 0.75f * random_float();
    if (profile->age == 1) a = 0;
    if (profile->age == 0) a = -a;
    speed_offset = std::clamp(1.0f - 2.0f * random_float() - a, -1.0f, 1.0f);
    if (quad) apply_tint(random_int() % 26);
}

// k must be 0 to 25, as it is not checked here.
void cShopper::apply_tint(i32 k) {
    if (!quad) return;
    const ShopperTint& t = g_shopper_tints[k];
    quad->set_color(0, t.upper[0], t.upper[1], t.upper[2], 1.0f);
    quad->set_color(1, t.upper[0], t.upper[1], t.upper[2], 1.0f);
    quad->set_color(2, t.lower[0], t.lower[1], t.lower[2], 1.0f);
    quad->set_color(3, t.lower[0], t.lower[1], t.lower[2], 1.0f);
}

// The impulse visit: a door passed on the way may tempt the shopper in. Every path returns false,
// so the step itself is never cancelled; the outcome lies in state and target_store.
bool cShopper::on_tile_entered(cTile* t, Vector3 new_position) {
    (void)new_position;
    if (!t || t->kind != TILE_KIND_DOOR) return false;
    cStore* store = t->owner_store;
    target_store = store;
    target_special = t->owner_special;
    if (!store && !target_special) return false;
    const i32 id = store ? store->id : target_special->id;
    if (recently_visited(static_cast<u32>(id))) {
        if (id != target_id) target_store = nullptr;
        return false;
    }
    // The shopper's own goal is no impulse. decide_next_goal handles it when the route ends,
    // without the appeal draw below.
    if (id == target_id) return false;
    if (money <= 20) {
        target_store = nullptr;
        return false;
    }
    const f32 appeal = store ? store->appeal[profile->sex][profile->age][profile->income]
                             : static_cast<f32>((target_special->count_live_goods() +
                                                 target_special->appeal[profile->sex * 3 + profile->age]) /
                                                3);
    // An appeal of 10 passes when the random number is below 0.25. Zero or a negative appeal never
    // passes.
    if (!(40.0f * random_float() < appeal)) {
        target_store = nullptr;
        return false;
    }
    if (store) {
        // The purchase comes first: without one there is no walk through the store. Clearing
        // target_store leaves the shopper on its route.
        if (!buy_at_store() || !start_store_walk(store, t, new_position.x, new_position.z))
            target_store = nullptr;
    } else if (buy_at_special()) {
        state = SIM_AT_COUNTER;
        // The waypoint is put back after turning to the counter, so the route's next point
        // survives the stop.
        const Vector3 keep = waypoint;
        head_towards(stop_point.x, stop_point.z);
        waypoint = keep;
    }
    return false;
}

// Returns true once the shopper has a new route or has been killed. A visit begun here does not
// end the method: the next target is chosen while that stop is still ahead.
bool cShopper::decide_next_goal() {
    // leave() sets the target to -1, so a route that ends with it has reached the way out.
    if (target_id == -1) {
        kill();
        return true;
    }
    if (g_mall && g_mall->event0_active) return leave();
    cStore* store = find_mall_store(target_id);
    target_store = store;
    if (store) {
        target_special = nullptr;
        const cTile* t = tile();
        // The order matters: buy_at_store counts a visit and takes money, so it runs only when the
        // tile underfoot belongs to the store.
        const bool walks = t && t->owner_store == store && buy_at_store() &&
                           start_store_walk(store, nullptr, position.x, position.z);
        if (!walks) target_store = nullptr;
    } else {
        target_special = g_mall ? find_special(g_mall->specials, target_id) : nullptr;
        if (target_special && buy_at_special()) {
            state = SIM_AT_COUNTER;
            const Vector3 keep = waypoint;
            head_towards(stop_point.x, stop_point.z);
            waypoint = keep;
        }
    }
    // Distance from the wished security or crowding counts against staying in either direction.
    // Appeal 80, security 40 against 50 and crowding 70 against 50 give 80 - 10 - 20 = 50, so
    // draws 51 to 99 send the shopper out.
    const i32 stay = (g_mall ? g_mall->effective_appeal() : 0) -
                     std::abs((g_mall ? g_mall->security : 0) - profile->security_wish) -
                     std::abs((g_mall ? g_mall->crowding : 0) - profile->crowd_tolerance);
    if (random_int() % 100 > stay) return leave();
    if (money < 20) return leave();
    // hunger rises by 2 with each visit that buys, so going home grows likelier: at 10, draws 0 to
    // 10 end the trip, and from 99 on every draw does.
    if (random_int() % 100 > hunger) {
        const i32 id = pick_store_for(profile, recent_count, recent_stores);
        if (id == 0) return leave();
        if (set_target(static_cast<u32>(id))) return true;
        // The chosen place cannot be reached. The news is posted only if a way out is found; with
        // neither route the false tells the caller there is no goal.
        if (leave()) {
            sim_post_news("Messages", MSG_SHOPPER_NO_ROUTE, nullptr, false);
            return true;
        }
        return false;
    }
    // A shopper that has had enough goes home.
    return leave();
}

i32 cShopper::standing_pose() const {
    if (!profile) return -1;
    if (profile->age == 2) return 1;
    if (profile->sex == 1) return profile->age <= 1 ? 7 : -1;
    if (profile->sex == 0) return profile->age == 0 ? 6 : profile->age == 1 ? 3 : -1;
    return -1;
}

void cShopper::choose_sprite_set() {
    // The first purchase moves the shopper to a second block of six sets: age 2, sex 1 with a
    // purchase gives 2 + 3 + 6 = 11. If that set is absent, the present one stays.
    const u32 slot = profile->age + 3u * profile->sex + (purchases > 0 ? 6u : 0u);
    if (slot < PEOPLE_SETS && g_people_sets[slot]) sprite_set = g_people_sets[slot];
}

bool cShopper::buy(cStore* store, i32 commod_id, i32 list_price) {
    // The money is held against what the sale will book, so that it never wraps.
    const i32 price = sale_price(list_price);
    // With 110 in hand and a list price of 100, one markup (110) can be paid but both (120)
    // cannot.
    if (money < list_price || money < price) return false;
    const i32 paid = store->record_sale(commod_id);
    money = static_cast<u16>(std::max(0, money - paid));
    ++purchases;
    return true;
}

// A visit counts even if the price draw turns the shopper away, but only one that passes the draw
// and finds a good is remembered as recent.
bool cShopper::buy_at_store() {
    cStore* store = static_cast<cStore*>(target_store);
    if (!store) return false;
    ++store->month_visits;
    ++store->total_visits;
    if (!price_draw(store->share, store->rent, profile->income)) return false;
    const cCommod* c = store->random_commod();
    if (!c) return false;
    // The random good skips the appeal test and needs only the money. The loop then offers each
    // other good once.
    bool bought = buy(store, c->id, c->price);
    for (cListNode* n = store->goods; n; n = n->next) {
        const auto* d = static_cast<const cCommod*>(n);
        if (d == c) continue;
        // The appeal is read as a signed byte and may be negative. A bonus of 3 and an appeal of 6
        // give 3, so 150 passes draws 0 to 150 of 0 to 199. From 4 on every draw passes; below 0
        // none does.
        const i32 chance =
            (d->tech_bonus() + static_cast<i8>(d->appeal[profile->sex * 3 + profile->age])) / 3;
        if (50 * chance >= random_int() % 200 && buy(store, d->id, d->price)) bought = true;
    }
    remember(static_cast<u32>(store->id));
    // Capped at 255 so that the byte cannot wrap to a small value and make the shopper keen again.
    if (bought) hunger = static_cast<u8>(std::min(255, hunger + 2));
    return bought;
}

// Works as buy_at_store does, but with one price and no list of goods. A purchase also sets the
// counter time and stop point; the callers then set SIM_AT_COUNTER.
bool cShopper::buy_at_special() {
    cSpecial* sp = target_special;
    if (!sp) return false;
    ++sp->month_visits;
    ++sp->total_visits;
    if (!price_draw(sp->share, sp->rent, profile->income)) return false;
    bool bought = false;
    if (money >= sp->price && sp->price >= 0) {
        const i32 paid = sp->record_sale();
        money = static_cast<u16>(std::max(0, money - paid));
        ++purchases;
        bought = true;
    }
    remember(static_cast<u32>(sp->id));
    if (bought) {
        counter_timer = 10.0f;
        hunger = static_cast<u8>(std::min(255, hunger + 2));
        const i32 ox = sp->counter_x, oz = sp->counter_z;
        i32 dx = ox, dz = oz;
        // Turns the counter's cell within the 4 by 4 tile. Cell (1, 0) becomes (0, 2), (2, 3) and
        // (3, 1) for rotations 1, 2 and 3.
        switch (sp->rotation & 3) {
            case 1:
                dx = oz;
                dz = 3 - ox;
                break;
            case 2:
                dx = 3 - ox;
                dz = 3 - oz;
                break;
            case 3:
                dx = 3 - oz;
                dz = ox;
                break;
            default:
                break;
        }
        // Dividing and multiplying by 4 finds the corner of the tile the shopper stands on: x 14.5
        // gives 12, and an offset of 2 gives 14.
        stop_point = Vector3(static_cast<f32>(4 * (static_cast<i32>(position.x) / 4) + dx), position.y,
                             static_cast<f32>(4 * (static_cast<i32>(position.z) / 4) + dz));
    }
    return bought;
}

// target_id is set before the route is sought, so it stays set when false is returned. Stores are
// tried before specials.
bool cShopper::set_target(u32 id) {
    target_id = static_cast<i32>(id);
    if (cStore* s = find_mall_store(static_cast<i32>(id))) return find_route(s->door_x, s->floor, s->door_z);
    if (cSpecial* sp = g_mall ? find_special(g_mall->specials, static_cast<i32>(id)) : nullptr)
        return find_route(sp->anchor_x, sp->special_floor, sp->anchor_z);
    return false;
}

// Heads for a random corner of floor 1. Without a mall, map or entrances there is nowhere to go,
// so the shopper is killed and true tells callers the matter is settled.
bool cShopper::leave() {
    if (!g_mall || !g_map || !g_mall->entrances) {
        kill();
        return true;
    }
    waypoint = position;
    target_id = -1;
    const i32 far_x = g_map->rows - 1, far_z = g_map->cols - 1;
    const i32 cx[4] = {0, far_x, far_x, 0}, cz[4] = {0, 0, far_z, far_z};
    const i32 k = random_int() & 3;
    return find_route(cx[k], 1, cz[k]);
}

i32 cShopper::load(cBinFile* f, i32 version) {
    i32 failed = cSim::load(f, version);
    failed += f->read_byte(&hunger) != 1;
    u32 word = 0;
    // The low byte comes first, as save writes it: bytes 44 and 1 make 300.
    auto r16 = [&](u16* v) {
        u8 lo = 0, hi = 0;
        failed += f->read_byte(&lo) != 1;
        failed += f->read_byte(&hi) != 1;
        *v = static_cast<u16>(lo | hi << 8);
    };
    r16(&money);
    if (version >= 1270) r16(&purchases);
    // From 1080 on, cSim::load has already read these fields, so exactly one of the two places
    // reads them.
    if (version < 1080) {
        failed += f->read_dword(&word) != 4;
        target_id = static_cast<i32>(word);
        failed += f->read_dword(&recent_count) != 4;
        for (u32& r : recent_stores) failed += f->read_dword(&r) != 4;
        // recent_stores has five entries, so a larger count would reach past its end.
        if (!f->error() && recent_count > 5) {
            g_sim_load_error = "its count of recent stores is more than 5";
            f->set_error();
            return failed + 1;
        }
    }
    if (f->error()) return failed;
    // Tested only after the whole record is read, so the file stands at the next record when the
    // caller drops this shopper.
    if (off_map()) return SIM_LOAD_REJECTED;
    if (version < 1530 && state == SIM_AT_COUNTER) return SIM_LOAD_REJECTED;
    // The target may be a store or a special; a shopper with neither, or with no way out of a
    // mall without entrances, is dropped by the caller rather than deleting itself here.
    const Vector3 read_position = position;
    cStore* store = find_mall_store(target_id);
    // The route is sought from the centre of the door tile (door_x 10 gives 42), not from inside
    // the store. The position read is put back below, once the route is made.
    if (state == SIM_IN_STORE && store) {
        const Vector3 door(4.0f * store->door_x + 2, position.y, 4.0f * store->door_z + 2);
        position = waypoint = door;
    }
    // A target that still stands is kept even when no route reaches it from here: the movement's
    // lost-route handling takes over, as for any sim whose way was cut.
    const bool target_stands =
        target_id != -1 && (store || (g_mall && find_special(g_mall->specials, target_id)));
    if (target_stands) {
        set_target(static_cast<u32>(target_id));
    } else if (!g_mall || !g_mall->entrances) {
        return SIM_LOAD_REJECTED;
    } else {
        leave();
    }
    if (state == SIM_IN_STORE) position = read_position;
    // Must follow the reading of purchases, which takes part in choosing the set.
    choose_sprite_set();
    return failed;
}

// The order and widths must match what load reads at the newest version. The profile is not
// written.
u32 cShopper::save(cBinFile* f) {
    u32 failed = cSim::save(f);
    failed += f->write_byte(hunger) != 1;
    for (u16 v : {money, purchases}) {
        failed += f->write_byte(static_cast<u8>(v & 0xff)) != 1;
        failed += f->write_byte(static_cast<u8>(v >> 8)) != 1;
    }
    return failed;
}

// Dead shoppers still in the list are passed over. Shoppers with their own profile share
// SHOPPER_OWN_PROFILE, so that index finds just the first of them.
cShopper* find_shopper_by_index(u16 index) {
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = dynamic_cast<cShopper*>(static_cast<cSim*>(n));
        if (s && !s->dead() && s->population_index == index) return s;
    }
    return nullptr;
}

// Callers take null to mean that the id is not a store's, and then try the specials.
cStore* find_mall_store(i32 id) {
    return find_store(id);
}
