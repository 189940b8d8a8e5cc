// The simulation's parts of the game-state section: the date and speed, the statements,
// campaigns and booked events, the loans and the research table. Records go straight into the
// mall being read; the game-wide values wait until the whole section has been read.
#include "engine/platform/scoped_global.h"
#include "engine/platform/bin_file.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/atrium_decoration.h"
#include "sim/employee.h"
#include "world/ledger.h"
#include "sim/event_sim.h"
#include "sim/monthly_statement.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "sim/sim_services.h"
#include "sim/sim_setup.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "sim/loans.h"
#include "world/atrium.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <new>
#include <unordered_set>
#include <utility>

namespace {
// Fewer bytes than the smallest record of these lists.
constexpr u32 MIN_RECORD_BYTES = 8;
// More technologies than any table of the game holds.
constexpr i32 MAX_TECHS = 1000;
// What a game holds, so that a count the bytes left allow still cannot ask for more time or
// memory than any game needs. A mall gets one statement a month from its start; no calendar
// holds more months than those of years 0 to MAX_GAME_YEAR.
constexpr i32 MAX_STATEMENTS = 12 * (MAX_GAME_YEAR + 1);
// The player buys campaigns and books events one at a time; one of each medium (or event) a day
// for a whole year is more than any game runs at once.
constexpr i32 MAX_CAMPAIGNS = 6 * 366;
// The bank lends LOAN_AMOUNT at a time while the debt stays within the mall's value, which
// stays within MAX_MONEY.
constexpr i32 MAX_LOANS = MAX_MONEY / LOAN_AMOUNT;
// A sim stands on a cell of the map: more sims than the cells of a full map (every floor) is a
// crowd no game makes. The bound is on all the sims of a file together.
constexpr i32 MAX_SIMS = MAP_SIZE * MAP_SIZE * MAX_FLOORS;

struct PendingSimState {
    bool has_date = false;
    GameDate date;
    bool has_speed = false;
    i8 speed = 0;
    bool has_techs = false;
    std::vector<cTech> techs;
    u8 tech_enabled = 1;
    // From the date item on, g_date is the file's date, so that what the rest of the file makes
    // (stores and specials of versions that keep no opening date, sims) sees the file's day;
    // the date in play comes back when the read is not put into play.
    bool date_swapped = false;
    GameDate date_in_play;
    // The sims read, kept out of g_sims until the read is put into play, their count as the
    // file's counts give it and their ids.
    cListNode* sims = nullptr;
    i32 sims_counted = 0;
    std::unordered_set<i32> sim_ids;
};
PendingSimState s_pending;

bool read_count(cBinFile* f, i32* n, const char* what, i32 most, std::string* error) {
    if (f->read_dword(n) != 4) {
        *error = std::string("the file ends in the ") + what;
        return false;
    }
    if (*n < 0) *n = 0;
    if (static_cast<u32>(*n) > f->bytes_left() / MIN_RECORD_BYTES) {
        *error = std::string("the ") + what + " count " + std::to_string(*n) + " is more than the file holds";
        return false;
    }
    if (*n > most) {
        *error = std::string("the ") + what + " count " + std::to_string(*n) +
                 " is more than a mall holds (" + std::to_string(most) + ")";
        return false;
    }
    return true;
}

i32 fail(cBinFile* f, std::string* error, const std::string& why) {
    if (f) f->set_error();
    if (error->empty()) *error = why;
    return 1;
}

void stage_date(const GameDate& d) {
    s_pending.has_date = true;
    s_pending.date = d;
    if (g_date) {
        if (!s_pending.date_swapped) s_pending.date_in_play = *g_date;
        s_pending.date_swapped = true;
        *g_date = d;
        g_date->day_clock = 0;
    }
}

// A file without a date item (before 1010) is on the mall's start date: the first of its start
// month, in its start year (both checked by the mall's reader).
void stage_start_date(const cMall* mall) {
    GameDate d;
    d.month = mall && mall->start_month >= 1 && mall->start_month <= 12 ? mall->start_month : 1;
    d.day = 1;
    d.year = mall && mall->start_year >= 0 && mall->start_year <= MAX_GAME_YEAR ? mall->start_year : 1950;
    stage_date(d);
}

i32 read_clock(const cMall* mall, cBinFile* f, i32 version, std::string* error) {
    if (!f) {
        if (!s_pending.has_date) stage_start_date(mall);
        return 0;
    }
    if (version >= 1010) {
        GameDate d;
        if (f->read_dword(&d.month) != 4 || f->read_dword(&d.day) != 4 || f->read_dword(&d.year) != 4)
            return fail(f, error, "the file ends in the date");
        if (d.month < 1 || d.month > 12 || !is_valid_date(d) || d.year < 0 || d.year > MAX_GAME_YEAR)
            return fail(f, error,
                        "the date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                            std::to_string(d.day) + " is no calendar day");
        stage_date(d);
    }
    u8 speed = 0;
    if (f->read_byte(&speed) != 1) return fail(f, error, "the file ends in the game speed");
    if (speed > SPEED_FAST)
        return fail(f, error, "the game speed " + std::to_string(speed) + " is not 0 to 3");
    s_pending.has_speed = true;
    s_pending.speed = static_cast<i8>(speed);
    return 0;
}

i32 read_records(cMall* mall, cBinFile* f, i32 version, std::string* error) {
    i32 n = 0;
    if (!read_count(f, &n, "statements", MAX_STATEMENTS, error)) return fail(f, error, *error);
    for (i32 i = 0; i < n; ++i) {
        auto* s = new cMonthlyStatement(f, version);
        mall->add_statement(s);
        if (s->failed() || f->error()) return fail(f, error, "a monthly statement is broken");
    }
    if (version >= 1040) {
        if (!read_count(f, &n, "campaigns", MAX_CAMPAIGNS, error)) return fail(f, error, *error);
        for (i32 i = 0; i < n; ++i) {
            auto* c = new cMarketingCampaign(f, version, false);
            const bool listed = c->medium != MEDIUM_NONE;
            mall->add_campaign(c);
            if (!listed) delete c;
            if (f->error()) return fail(f, error, "a marketing campaign is broken");
        }
    }
    if (version >= 1050) {
        if (!read_count(f, &n, "booked events", MAX_CAMPAIGNS, error)) return fail(f, error, *error);
        for (i32 i = 0; i < n; ++i) {
            auto* e = new cSpecialEvent(f, version);
            const bool listed = e->bit() != -1;
            mall->add_event(e);
            if (!listed) delete e;
            if (f->error()) return fail(f, error, "a booked special event is broken");
        }
    }
    return 0;
}

i32 read_loans(cMall* mall, cBinFile* f, i32 version, std::string* error) {
    i32 n = 0;
    if (!read_count(f, &n, "loans", MAX_LOANS, error)) return fail(f, error, *error);
    i64 debt = 0;
    for (i32 i = 0; i < n; ++i) {
        auto* l = new cLoan(f, version);
        mall->add_loan(l);
        if (f->error()) return fail(f, error, "a loan is broken");
        // Amounts, interest and rates the bank never gives would carry the debt and the yearly
        // interest past the i32 limits.
        if (l->amount < 0 || l->amount > MAX_MONEY || l->interest_owed < 0 || l->interest_owed > MAX_MONEY ||
            !(l->rate >= 0.0f && l->rate <= 1.0f))
            return fail(f, error, "a loan's amount, interest or rate is out of range");
        debt += l->debt();
        if (debt > MAX_MONEY)
            return fail(f, error, "the loans' debt is more than " + std::to_string(MAX_MONEY));
    }
    return 0;
}

// A sim's id names it to the others (targets, the selection): two with one id are no mall the
// game made.
bool claim_sim_id(const cSim* s) {
    return s_pending.sim_ids.insert(s->id).second;
}

// Fewer bytes than the smallest sim record of any version.
constexpr u32 MIN_SIM_BYTES = 17;

// While sims are read they join the list of the sims read, not the game in play, and they see
// the date of the file being read.
class cSimsBeingRead {
  public:
    cSimsBeingRead() = default;
    ~cSimsBeingRead() { s_pending.sims = g_sims; }
    cSimsBeingRead(const cSimsBeingRead&) = delete;
    cSimsBeingRead& operator=(const cSimsBeingRead&) = delete;

  private:
    cScopedGlobal<cListNode*> m_sims{g_sims, s_pending.sims};
    // A sim read that finds no way posts no news and plays no voice into the game in play.
    cScopedGlobal<decltype(g_sim_services.post_news)> m_news{g_sim_services.post_news, nullptr};
    cScopedGlobal<decltype(g_sim_services.play_sound)> m_sound{g_sim_services.play_sound, nullptr};
};

i32 read_population(cMall* mall, cBinFile* f, i32 version, std::string* error) {
    cSimsBeingRead reading;
    std::string why;
    // The mall owns it at once, so that it goes with the mall whatever happens next.
    mall->population = new cPopulation(f, version, &why);
    if (f->error()) return fail(f, error, why.empty() ? "the population is broken" : why);
    // The population's shoppers are the first sims of the file.
    for (cListNode* n = g_sims; n; n = n->next) {
        ++s_pending.sims_counted;
        if (!claim_sim_id(static_cast<cSim*>(n)))
            return fail(f, error, "two shoppers of the population have the id " + std::to_string(n->id));
    }
    return 0;
}

// n records of sims made by make(); check(sim) answers why a read sim cannot stand in its place,
// or null. Shoppers the record rejects are dropped.
template <class Make, class Check>
bool read_sims(cBinFile* f, i32 version, i32 n, const char* what, Make make, Check check,
               std::string* error) {
    for (i32 i = 0; i < n; ++i) {
        cSim* s = make();
        const i32 r = s->load(f, version);
        const char* bad = f->error() ? nullptr : check(s);
        if (!bad && !f->error() && r != SIM_LOAD_REJECTED && !claim_sim_id(s))
            bad = "its id is that of another sim";
        if (f->error() || bad) {
            const char* reason = bad ? bad : g_sim_load_error;
            fail(f, error,
                 std::string("the record of ") + what + " " + std::to_string(i + 1) + " of " +
                     std::to_string(n) + (reason ? std::string(" is broken: ") + reason : " is cut short"));
            delete s;
            return false;
        }
        if (r == SIM_LOAD_REJECTED) delete s;
    }
    return true;
}

bool read_sim_count(cBinFile* f, i32* n, const char* what, std::string* error) {
    if (f->read_dword(n) != 4) {
        fail(f, error, std::string("the file ends in the count of ") + what);
        return false;
    }
    if (*n < 0) *n = 0;
    if (static_cast<u32>(*n) > f->bytes_left() / MIN_SIM_BYTES) {
        fail(f, error,
             std::string("the count of ") + what + " (" + std::to_string(*n) +
                 ") is more than the file holds");
        return false;
    }
    if (*n > MAX_SIMS - s_pending.sims_counted) {
        fail(f, error,
             std::string("the count of ") + what + " (" + std::to_string(*n) +
                 ") is more than a mall holds (" + std::to_string(MAX_SIMS) + " sims in all)");
        return false;
    }
    s_pending.sims_counted += *n;
    return true;
}

i32 read_people(cMall* mall, cBinFile* f, i32 version, std::string* error) {
    cSimsBeingRead reading;
    auto event_sims = [&](i32 n, i32 subtype, const char* what) {
        return read_sims(
            f, version, n, what, [subtype] { return new cEventSim(subtype); },
            [subtype](cSim* s) {
                return static_cast<cEventSim*>(s)->subtype == subtype
                           ? nullptr
                           : "its subtype is not that of its place";
            },
            error);
    };
    auto staff = [&](i32 n, i16 type, u32 mask, const char* what) {
        return read_sims(
            f, version, n, what, [type] { return new cEmployee(type); },
            [mask](cSim* s) {
                return static_cast<cEmployee*>(s)->type & mask ? nullptr
                                                               : "its trade is not that of its place";
            },
            error);
    };
    // The mall's counters are the file's; a sim that is dropped lowers its own.
    if (!read_sim_count(f, &mall->event_sims_1, "troublemakers", error)) return 1;
    if (!read_sim_count(f, &mall->event_sims_2, "vandals", error)) return 1;
    if (version >= 1410 && !read_sim_count(f, &mall->event_sims_4, "thieves", error)) return 1;
    if (mall->event0_active) {
        i32 n = 0;
        if (!read_sim_count(f, &n, "outbreak sims", error) || !event_sims(n, 0, "outbreak sim")) return 1;
    }
    if (!event_sims(mall->event_sims_1, 1, "troublemaker") || !event_sims(mall->event_sims_2, 2, "vandal"))
        return 1;
    if (version >= 1410 && !event_sims(mall->event_sims_4, 4, "thief")) return 1;
    if (!read_sim_count(f, &mall->guards, "guards", error) ||
        !read_sim_count(f, &mall->janitors, "janitors", error) ||
        !read_sim_count(f, &mall->greeters, "greeters", error))
        return 1;
    if (!staff(mall->guards, EMPLOYEE_GUARD, SECURITY_MASK, "guard") ||
        !staff(mall->janitors, EMPLOYEE_JANITOR, JANITOR_MASK, "janitor") ||
        !staff(mall->greeters, EMPLOYEE_GREETER, GREETER_BIT, "greeter"))
        return 1;
    if (version >= 1150) {
        if (!read_sim_count(f, &mall->own_shoppers, "shoppers of their own", error) ||
            !read_sim_count(f, &mall->event_sims_3, "performers", error))
            return 1;
        if (!read_sims(
                f, version, mall->own_shoppers, "shopper of its own", [] { return new cShopper(); },
                [](cSim*) -> const char* { return nullptr; }, error) ||
            !event_sims(mall->event_sims_3, 3, "performer"))
            return 1;
    }
    return 0;
}

// The live sims of the file's places, in the order of g_sims.
template <class Pick> std::vector<cSim*> sims_where(Pick pick) {
    std::vector<cSim*> out;
    for (cListNode* n = g_sims; n; n = n->next) {
        auto* s = static_cast<cSim*>(n);
        if (!s->dead() && pick(s)) out.push_back(s);
    }
    return out;
}

i32 write_people(const cMall* mall, cBinFile* f) {
    u32 failed = 0;
    auto w32 = [&](i32 v) { failed += f->write_dword(v) == 4 ? 0 : 1; };
    auto event_of = [](i32 subtype) {
        return sims_where([subtype](cSim* s) {
            return s->kind == SIM_KIND_EVENT && static_cast<cEventSim*>(s)->subtype == subtype;
        });
    };
    auto staff_of = [](bool (cEmployee::*is)() const) {
        return sims_where(
            [is](cSim* s) { return s->kind == SIM_KIND_EMPLOYEE && (static_cast<cEmployee*>(s)->*is)(); });
    };
    // The counts written are those of the records that follow, so that the file reads back
    // whatever the mall's counters say.
    const std::vector<cSim*> sub0 = event_of(0), sub1 = event_of(1), sub2 = event_of(2), sub3 = event_of(3),
                             sub4 = event_of(4);
    const std::vector<cSim*> guards = staff_of(&cEmployee::is_security);
    const std::vector<cSim*> janitors = staff_of(&cEmployee::is_janitor);
    const std::vector<cSim*> greeters = staff_of(&cEmployee::is_greeter);
    const std::vector<cSim*> own = sims_where([](cSim* s) {
        return s->kind == SIM_KIND_SHOPPER &&
               static_cast<cShopper*>(s)->population_index == SHOPPER_OWN_PROFILE;
    });
    auto records = [&](const std::vector<cSim*>& v) {
        for (cSim* s : v) s->save(f);
    };
    w32(static_cast<i32>(sub1.size()));
    w32(static_cast<i32>(sub2.size()));
    w32(static_cast<i32>(sub4.size()));
    if (mall->event0_active) {
        w32(static_cast<i32>(sub0.size()));
        records(sub0);
    }
    records(sub1);
    records(sub2);
    records(sub4);
    w32(static_cast<i32>(guards.size()));
    w32(static_cast<i32>(janitors.size()));
    w32(static_cast<i32>(greeters.size()));
    records(guards);
    records(janitors);
    records(greeters);
    w32(static_cast<i32>(own.size()));
    w32(static_cast<i32>(sub3.size()));
    records(own);
    records(sub3);
    return static_cast<i32>(failed);
}

// The table as the data file gives it, for files that carry none; the table in play is kept.
void stage_rebuilt_techs() {
    std::vector<cTech> kept = std::move(g_techs);
    const u8 kept_enabled = g_tech_enabled;
    g_techs.clear();
    if (!load_tech_table()) {
        // No data table here: the current table, with no research done.
        g_techs = kept;
        reset_all_techs();
    }
    s_pending.techs = std::move(g_techs);
    s_pending.tech_enabled = g_tech_enabled;
    s_pending.has_techs = true;
    g_techs = std::move(kept);
    g_tech_enabled = kept_enabled;
}

i32 read_research(cBinFile* f, i32 version, std::string* error) {
    if (!f) {
        stage_rebuilt_techs();
        return 0;
    }
    i32 n = 0;
    if (f->read_dword(&n) != 4) return fail(f, error, "the file ends in the research table");
    if (n <= 0) {
        stage_rebuilt_techs();
        return 0;
    }
    if (n > MAX_TECHS || static_cast<u32>(n) > f->bytes_left() / MIN_RECORD_BYTES)
        return fail(f, error, "the research table's count " + std::to_string(n) + " is out of range");
    std::vector<cTech> table(static_cast<size_t>(n));
    for (cTech& t : table) {
        t.clear();
        if (t.load(f, version) || f->error())
            return fail(f, error, "a technology of the research table is broken");
    }
    repair_tech_table(table);
    s_pending.techs = std::move(table);
    s_pending.tech_enabled = 1;
    s_pending.has_techs = true;
    return 0;
}

i32 read_sim_state(cMall* mall, cBinFile* f, i32 version, i32 part, std::string* error) {
    std::string why;
    i32 failed = 0;
    switch (part) {
        case SIM_STATE_CLOCK:
            failed = read_clock(mall, f, version, &why);
            break;
        case SIM_STATE_RECORDS:
            failed = read_records(mall, f, version, &why);
            break;
        case SIM_STATE_LOANS:
            failed = read_loans(mall, f, version, &why);
            break;
        case SIM_STATE_RESEARCH:
            failed = read_research(f, version, &why);
            break;
        case SIM_STATE_POPULATION:
            failed = read_population(mall, f, version, &why);
            break;
        case SIM_STATE_PEOPLE:
            failed = read_people(mall, f, version, &why);
            break;
        default:
            failed = fail(f, &why, "unknown part of the game state");
            break;
    }
    if (error) *error = why;
    return failed;
}

i32 write_sim_state(const cMall* mall, cBinFile* f, i32 part) {
    u32 failed = 0;
    auto w32 = [&](i32 v) { failed += f->write_dword(v) == 4 ? 0 : 1; };
    switch (part) {
        case SIM_STATE_CLOCK:
            w32(g_date ? g_date->month : 1);
            w32(g_date ? g_date->day : 1);
            w32(g_date ? g_date->year : 2000);
            failed += f->write_byte(static_cast<u8>(g_game_speed)) == 1 ? 0 : 1;
            break;
        case SIM_STATE_RECORDS: {
            i32 n = 0;
            for (const cMonthlyStatement* s = mall->statements; s; s = s->next) ++n;
            w32(n);
            for (const cMonthlyStatement* s = mall->statements; s; s = s->next) failed += s->save(f);
            n = 0;
            for (const cMarketingCampaign* c = mall->campaigns; c; c = c->next) ++n;
            w32(n);
            for (const cMarketingCampaign* c = mall->campaigns; c; c = c->next) failed += c->save(f);
            n = 0;
            for (const cMarketingCampaign* e = mall->events; e; e = e->next) ++n;
            w32(n);
            for (const cMarketingCampaign* e = mall->events; e; e = e->next) failed += e->save(f);
            break;
        }
        case SIM_STATE_LOANS: {
            i32 n = 0;
            for (const cLoan* l = mall->loans; l; l = l->next) ++n;
            w32(n);
            for (const cLoan* l = mall->loans; l; l = l->next) failed += l->save(f);
            break;
        }
        case SIM_STATE_RESEARCH:
            w32(static_cast<i32>(g_techs.size()));
            for (const cTech& t : g_techs) t.save(f);
            break;
        case SIM_STATE_POPULATION:
            if (mall->population) failed += static_cast<u32>(mall->population->save(f));
            break;
        case SIM_STATE_PEOPLE:
            failed += static_cast<u32>(write_people(mall, f));
            break;
        default:
            break;
    }
    return static_cast<i32>(failed);
}

// Which booked event runs is not kept in the file. The event booked for this month runs when
// the atriums show its decoration, or, in a mall without atriums, when its cost was paid this
// month.
void restore_running_event(cMall& mall) {
    mall.event_mask = 0;
    const cSpecialEvent* e = g_date ? mall.find_event_in_month(g_date->month) : nullptr;
    if (!e || e->bit() == -1) return;
    bool runs = false, all = true;
    if (mall.atriums) {
        for (const cListNode* n = mall.atriums; n; n = n->next) {
            const auto* a = static_cast<const cAtrium*>(n);
            const bool shows = a->decoration && a->decoration->id == e->decoration;
            runs = runs || shows;
            all = all && shows;
        }
    } else {
        runs = g_month_events >= e->cost;
    }
    if (!runs) return;
    mall.event_mask |= static_cast<u32>(e->bit());
    mall.events_this_year |= static_cast<u32>(e->bit());
    // An atrium placed later in the month joined it: all of them show it.
    if (!all) decorate_atriums(mall, e->decoration);
}

void commit_sim_state(bool apply) {
    if (!apply) {
        // The sims read go with the mall they were read into (the caller has made it g_mall).
        {
            cScopedGlobal read(g_sims, s_pending.sims);
            delete_all_sims();
        }
        s_pending.sims = nullptr;
        if (s_pending.date_swapped && g_date) *g_date = s_pending.date_in_play;
    }
    if (apply) {
        // The sims of the game that went went with its mall; any left belonged to no mall.
        if (g_sims) {
            cScopedGlobal no_mall(g_mall, nullptr);
            delete_all_sims();
        }
        g_sims = s_pending.sims;
        s_pending.sims = nullptr;
        if (s_pending.has_date && g_date) {
            *g_date = s_pending.date;
            g_date->day_clock = 0;
        }
        if (s_pending.has_speed) g_game_speed = s_pending.speed;
        if (s_pending.has_techs) {
            g_techs = std::move(s_pending.techs);
            g_tech_enabled = s_pending.tech_enabled;
        }
        if (g_mall) restore_running_event(*g_mall);
    }
    s_pending = PendingSimState{};
}
} // namespace

void install_sim_game_state_services() {
    g_world_services.read_sim_state = read_sim_state;
    g_world_services.write_sim_state = write_sim_state;
    g_world_services.commit_sim_state = commit_sim_state;
    g_world_services.total_debt = [](const cMall* mall) {
        i32 sum = 0;
        for (const cLoan* l = mall ? mall->loans : nullptr; l; l = l->next) sum += l->debt();
        return sum;
    };
}
