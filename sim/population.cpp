// The shopper population: the members, the arrivals, the store choice and the record.
#include "sim/population.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "sim/game_date.h"
#include "sim/people_events.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/special.h"
#include "world/store.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"

// Keeps a fixed crowd of members and turns passing time into shoppers in the mall. distribute
// deals out sex, age and income; add_arrivals converts time into attempts, and spawn_shoppers
// walks the members by cursor, asking pick_store_for whether and where each one goes. The in-mall
// mark on a member keeps it from being spawned twice and tells the record that a shopper follows.
// read and save must therefore keep the same order of fields and members.
void Demographic::reset() {
    sex = 0;
    age = 1;
    // Outside the classes 0 to 2, so pick_store_for answers 0 for this member until distribute or
    // load sets a real one.
    income = 100;
    crowd_tolerance = 0;
    security_wish = 100;
    flags = 0;
}

i32 Demographic::load(cBinFile* f, i32 version) {
    (void)version;
    i32 failed = 0;
    failed += f->read_byte(&sex) != 1;
    failed += f->read_byte(&age) != 1;
    failed += f->read_byte(&crowd_tolerance) != 1;
    failed += f->read_byte(&security_wish) != 1;
    failed += f->read_byte(&income) != 1;
    failed += f->read_byte(&flags) != 1;
    return failed;
}

i32 Demographic::save(cBinFile* f) const {
    i32 failed = 0;
    // The order must match load; income comes fifth here although it is the third field of the
    // struct.
    for (u8 b : {sex, age, crowd_tolerance, security_wish, income, flags}) failed += f->write_byte(b) != 1;
    return failed;
}

cPopulation::cPopulation(i32 males_, i32 young_, i32 adults_, i32 low, i32 middle)
    : males(males_), young(young_), adults(adults_), low_income(low), middle_income(middle) {
    arrivals = 0;
    distribute();
}

cPopulation::cPopulation(cBinFile* file, i32 version, std::string* why) {
    // A constructor cannot answer a count, so it is stored; when it is not 0 the members may be
    // only partly read.
    read_failures = read(file, version, why);
}

namespace {
// Deals classes 0, 1 and 2 (c0, c1 and c2 of the whole population) out over the members of one
// group by error diffusion, so that each group holds them in the population's shares.
template <class InGroup>
void deal_classes(Demographic (&members)[POPULATION_SIZE], u8 Demographic::*field, i32 c0, i32 c1, i32 c2,
                  InGroup&& in_group) {
    // Both accumulators start half full to centre the rounding. With 338, 338 and 348 they start
    // at 169 and 174: the first member gets class 0, which lifts them to 507 and 522, the next
    // gets 1, the third 2, and the round begins again.
    i32 acc1 = c1 / 2, acc2 = c2 / 2;
    for (Demographic& m : members) {
        if (!in_group(m)) continue;
        if (c1 != 0 && acc1 >= c0) {
            m.*field = 1;
            acc1 -= c0;
        } else if (c2 != 0 && acc2 >= c0) {
            m.*field = 2;
            acc2 -= c0;
        } else {
            // Only class 0 feeds the accumulators; classes 1 and 2 each pay c0 back, which keeps
            // the three in proportion.
            m.*field = 0;
            acc1 += c1;
            acc2 += c2;
        }
    }
}
} // namespace

i32 cPopulation::distribute() {
    const i32 n = POPULATION_SIZE;
    // The same diffusion with two classes. For 502 males it starts at 261, so the first member
    // gets 0 and the second 1; each such pair leaves 20 more, until an extra 1 falls due.
    i32 acc = (n - males) / 2;
    for (Demographic& m : members) {
        if (males < n && acc >= males) {
            m.sex = 1;
            acc -= males;
        } else {
            m.sex = 0;
            acc += n - males;
        }
    }
    seniors = n - young - adults;
    // Age is dealt separately within each sex and income within each sex and age, so sex must be
    // set first and age before income.
    for (u8 sex = 0; sex < 2; ++sex)
        deal_classes(members, &Demographic::age, young, adults, seniors,
                     [sex](const Demographic& m) { return m.sex == sex; });
    high_income = n - low_income - middle_income;
    for (u8 sex = 0; sex < 2; ++sex)
        for (u8 age = 0; age < 3; ++age)
            deal_classes(members, &Demographic::income, low_income, middle_income, high_income,
                         [sex, age](const Demographic& m) { return m.sex == sex && m.age == age; });
    for (Demographic& m : members) {
        const i32 a = random_range(25, 75);
        const i32 b = random_range(25, 75);
        // With a from 25 to 75 this gives 45 to 95 for age 0, 25 to 75 for age 1 and 5 to 55 for
        // age 2. The wish below runs from 5 to 95, so both fit a byte.
        m.crowd_tolerance = static_cast<u8>(a + 20 - 20 * m.age);
        m.security_wish = static_cast<u8>(b + 10 * (m.age + m.income) - 20);
    }
    cursor = random_range(0, POPULATION_SIZE - 1);
    return cursor;
}

void cPopulation::add_arrivals(i32 scaled_ms) {
    if (scaled_ms <= 0) return;
    arrivals += scaled_ms;
    const i32 k = arrivals / 100;
    if (k != 0) {
        // The remainder is carried over: 250 gives two attempts and leaves 50 for the next call.
        arrivals -= 100 * k;
        spawn_shoppers(k);
    }
}

void cPopulation::spawn_shoppers(i32 n) {
    // add_arrivals has already taken the time off, so attempts refused here are lost, not
    // postponed.
    if (!g_mall || !g_map || !g_mall->entrances || g_mall->event0_active || n <= 0) return;
    for (i32 i = 0; i < n; ++i) {
        const i32 index = cursor;
        // Moves on even when the member is inside already or declines, so n counts attempts rather
        // than shoppers; 1023 wraps to 0.
        cursor = (cursor + 1) % POPULATION_SIZE;
        Demographic* m = &members[index];
        if (m->flags & DEMOGRAPHIC_IN_MALL) continue;
        // Asked while the mark is still clear and without recent ids, which selects the arrival
        // odds in pick_store_for.
        const i32 id = pick_store_for(m, 0, nullptr);
        if (id == 0) continue;
        auto* s = new cShopper(m, static_cast<u16>(index));
        ++g_mall->visitors;
        if (g_mall->visitors == 1000) {
            sim_play_sound("s\\voice_2.wav");
            sim_post_news("Messages", MSG_THOUSANDTH_VISITOR, nullptr, false);
        }
        if (g_mall->visitors % 100 == 0) spawn_dirt(100);
        m->flags |= DEMOGRAPHIC_IN_MALL;
        const f32 far_x = 4.0f * (g_map->rows - 1), far_z = 4.0f * (g_map->cols - 1);
        const Vector3 corners[4] = {Vector3(0, 0, 0), Vector3(far_x, 0, 0), Vector3(far_x, 0, far_z),
                                    Vector3(0, 0, far_z)};
        const Vector3 start = corners[random_int() & 3];
        s->set_position(start);
        s->set_waypoint(start);
        // A shopper that gets no target is deleted and the rest of the batch is given up.
        if (!s->set_target(static_cast<u32>(id))) {
            delete s;
            return;
        }
    }
}

i32 cPopulation::count_in_mall() const {
    i32 n = 0;
    for (const Demographic& m : members) n += (m.flags & DEMOGRAPHIC_IN_MALL) != 0;
    return n;
}

i32 cPopulation::read(cBinFile* f, i32 version, std::string* why) {
    i32 failed = 0;
    // Keeps the first reason only, marks the file as bad and answers at least 1, even when no read
    // failed.
    auto refuse = [&](const std::string& reason) {
        if (why && why->empty()) *why = reason;
        f->set_error();
        return failed + 1;
    };
    i32* header[7] = {&males, &young, &adults, &low_income, &middle_income, &arrivals, &cursor};
    for (i32* v : header) failed += f->read_dword(v) != 4;
    if (failed) return refuse("the file ends in the population");
    // Counts out of 0..1024 or a cursor off the members cannot come from a population.
    auto bad = [](i32 v) { return v < 0 || v > POPULATION_SIZE; };
    // Each count is checked before the sums, so these cannot overflow, and the seniors and high
    // incomes derived below cannot turn negative.
    if (bad(males) || bad(young) || bad(adults) || bad(low_income) || bad(middle_income) ||
        young + adults > POPULATION_SIZE || low_income + middle_income > POPULATION_SIZE)
        return refuse("the population's counts are not shares of " + std::to_string(POPULATION_SIZE));
    if (cursor < 0 || cursor >= POPULATION_SIZE || arrivals < 0)
        return refuse("the population's cursor or arrivals are out of range");
    seniors = POPULATION_SIZE - young - adults;
    high_income = POPULATION_SIZE - low_income - middle_income;
    for (i32 i = 0; i < POPULATION_SIZE; ++i) {
        Demographic& m = members[i];
        // Stops before a member is read in part; six bytes is the size of one stored member.
        if (f->bytes_left() < 6) return refuse("the file ends in the population's members");
        failed += m.load(f, version);
        // Sex, age and income index the looks and the appeal tables.
        if (m.sex > 1 || m.age > 2 || m.income > 2)
            return refuse("member " + std::to_string(i) +
                          " of the population has a sex, age or income out of range");
        if (!(m.flags & DEMOGRAPHIC_IN_MALL)) continue;
        auto* s = new cShopper(&m, static_cast<u16>(i));
        const i32 r = s->load(f, version);
        if (f->error()) {
            delete s;
            return refuse(
                "the shopper of member " + std::to_string(i) +
                (g_sim_load_error ? std::string(" is broken: ") + g_sim_load_error : " is cut short"));
        }
        // A rejected shopper is dropped without refusing the file, and reading goes on with the
        // next member.
        if (r == SIM_LOAD_REJECTED) delete s;
    }
    return failed;
}

i32 cPopulation::save(cBinFile* f) const {
    i32 failed = 0;
    for (i32 v : {males, young, adults, low_income, middle_income, arrivals, cursor})
        failed += f->write_dword(v) != 4;
    for (i32 i = 0; i < POPULATION_SIZE; ++i) {
        // The mark is written as "a shopper follows", so the file always holds the record it names.
        cShopper* s =
            (members[i].flags & DEMOGRAPHIC_IN_MALL) ? find_shopper_by_index(static_cast<u16>(i)) : nullptr;
        // Works on a copy, because the stored mark may differ from the one in memory.
        Demographic m = members[i];
        m.flags = static_cast<u8>((m.flags & ~DEMOGRAPHIC_IN_MALL) | (s ? DEMOGRAPHIC_IN_MALL : 0));
        failed += m.save(f);
        if (s) s->save(f);
    }
    return failed;
}

namespace {

bool is_recent(i32 id, u32 n_recent, const u32* recent) {
    // At most five ids are looked at; with a count of 0 the list is not touched and may be null.
    for (u32 i = 0; i < n_recent && i < 5; ++i)
        if (recent[i] == static_cast<u32>(id)) return true;
    return false;
}

f32 special_weight(const cSpecial* sp, const Demographic* m) {
    // The appeal table is flat and ignores income: sex 1 with age 2 reads slot 5.
    return static_cast<f32>((sp->count_live_goods() + sp->appeal[m->sex * 3 + m->age]) / 3);
}

} // namespace

// A weighted draw in two steps: whether to go at all, then where. Say weights 3 and 5 make plain 8
// and an event lifts total to 10. A draw of 5 is accepted and scaled to 4; the first store takes 3
// off, the second brings it below 0 and is chosen.
i32 pick_store_for(const Demographic* m, u32 n_recent, const u32* recent) {
    if (!g_mall || !m || m->sex > 1 || m->age > 2 || m->income > 2) return 0;
    f32 plain = 0;
    for (cListNode* n = g_mall->stores; n; n = n->next)
        if (!is_recent(n->id, n_recent, recent))
            plain += static_cast<cStore*>(n)->appeal[m->sex][m->age][m->income];
    for (cListNode* n = g_mall->specials; n; n = n->next)
        if (!is_recent(n->id, n_recent, recent)) plain += special_weight(static_cast<cSpecial*>(n), m);
    // Only an event that really runs this month raises the draw.
    f32 ev = 0;
    if (const cSpecialEvent* e = g_mall->find_event_in_month(g_date->month))
        if (g_mall->event_mask & static_cast<u32>(e->bit()))
            ev = 0.01f * static_cast<f32>(e->effects[m->age + 3 * m->sex]);
    f32 total = plain * (g_mall->campaign_multiplier(m->age, m->sex) + ev);
    // Comes after the multiplier and is no part of plain, so it raises the chance of coming
    // without favouring a store.
    if (!(m->flags & DEMOGRAPHIC_IN_MALL) && m->age == 2 && is_tech_researched(TECH_ADDON, 0x10)) total += 5;
    // A total of 10 is accepted about one time in four on arrival, and always for a shopper with
    // recent ids.
    f32 r = random_float() * (n_recent == 0 ? 40.0f : 4.0f);
    if (r > total || total <= 0 || plain <= 0) return 0;
    // The accepted draw is spread over the plain weights, so that it always lands on one.
    r = r * plain / total;
    // Must pass over the same ids as the sums above, or the weights would no longer add up to
    // plain.
    for (cListNode* n = g_mall->stores; n; n = n->next) {
        if (is_recent(n->id, n_recent, recent)) continue;
        r -= static_cast<cStore*>(n)->appeal[m->sex][m->age][m->income];
        if (r <= 0) return n->id;
    }
    for (cListNode* n = g_mall->specials; n; n = n->next) {
        if (is_recent(n->id, n_recent, recent)) continue;
        r -= special_weight(static_cast<cSpecial*>(n), m);
        if (r <= 0) return n->id;
    }
    // Float rounding can leave a sliver of r after the last weight; the answer is then the same as
    // for a refusal.
    return 0;
}
