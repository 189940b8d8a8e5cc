// The simulation's parts of the game-state section: the date and speed, the statements,
// campaigns and booked events, the loans and the research table. Records go straight into the
// mall being read; the game-wide values wait until the whole section has been read.
#include "engine/platform/bin_file.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/sim_setup.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/mall.h"
#include "world/world_services.h"

#include <new>
#include <utility>

namespace {
// Fewer bytes than the smallest record of these lists.
constexpr u32 MIN_RECORD_BYTES = 8;
// More technologies than any table of the game holds.
constexpr i32 MAX_TECHS = 1000;

struct PendingSimState {
    bool has_date = false;
    GameDate date;
    bool has_speed = false;
    i8 speed = 0;
    bool has_techs = false;
    std::vector<cTech> techs;
    u8 tech_enabled = 1;
};
PendingSimState s_pending;

bool read_count(cBinFile* f, i32* n, const char* what, std::string* error) {
    if (f->read_dword(n) != 4) {
        *error = std::string("the file ends in the ") + what;
        return false;
    }
    if (*n < 0) *n = 0;
    if (static_cast<u32>(*n) > f->bytes_left() / MIN_RECORD_BYTES) {
        *error = std::string("the ") + what + " count " + std::to_string(*n) + " is more than the file holds";
        return false;
    }
    return true;
}

i32 fail(cBinFile* f, std::string* error, const std::string& why) {
    if (f) f->set_error();
    if (error->empty()) *error = why;
    return 1;
}

i32 read_clock(cBinFile* f, i32 version, std::string* error) {
    if (version >= 1010) {
        GameDate d;
        if (f->read_dword(&d.month) != 4 || f->read_dword(&d.day) != 4 || f->read_dword(&d.year) != 4)
            return fail(f, error, "the file ends in the date");
        if (d.month < 1 || d.month > 12 || !is_valid_date(d) || d.year < 0 || d.year > 100000)
            return fail(f, error,
                        "the date " + std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                            std::to_string(d.day) + " is no calendar day");
        s_pending.has_date = true;
        s_pending.date = d;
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
    if (!read_count(f, &n, "statements", error)) return fail(f, error, *error);
    for (i32 i = 0; i < n; ++i) {
        auto* s = new cMonthlyStatement(f, version);
        mall->add_statement(s);
        if (s->failed() || f->error()) return fail(f, error, "a monthly statement is broken");
    }
    if (version >= 1040) {
        if (!read_count(f, &n, "campaigns", error)) return fail(f, error, *error);
        for (i32 i = 0; i < n; ++i) {
            auto* c = new cMarketingCampaign(f, version, false);
            const bool listed = c->medium != MEDIUM_NONE;
            mall->add_campaign(c);
            if (!listed) delete c;
            if (f->error()) return fail(f, error, "a marketing campaign is broken");
        }
    }
    if (version >= 1050) {
        if (!read_count(f, &n, "booked events", error)) return fail(f, error, *error);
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
    if (!read_count(f, &n, "loans", error)) return fail(f, error, *error);
    for (i32 i = 0; i < n; ++i) {
        auto* l = new cLoan(f, version);
        mall->add_loan(l);
        if (f->error()) return fail(f, error, "a loan is broken");
    }
    return 0;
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
            failed = read_clock(f, version, &why);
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
        default:
            break;
    }
    return static_cast<i32>(failed);
}

void commit_sim_state(bool apply) {
    if (apply) {
        if (s_pending.has_date && g_date) {
            *g_date = s_pending.date;
            g_date->day_clock = 0;
        }
        if (s_pending.has_speed) g_game_speed = s_pending.speed;
        if (s_pending.has_techs) {
            g_techs = std::move(s_pending.techs);
            g_tech_enabled = s_pending.tech_enabled;
        }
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
