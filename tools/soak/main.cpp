// quorvane_soak --seed S --years N [--load FILE] [--save FILE]: builds the demo mall (or reads a
// saved game with --load, exiting 1 with the reason when it cannot), runs the game's frame order without a
// window at a fixed 40 ms step at the fast speed, checks the invariants every game day and
// prints one line per game year (date, cash, checksum of the game state). Exits 1 at the first
// broken invariant, naming it; 2 for bad arguments or missing tables. --save writes the game at
// the end of the run (exit 1 when it cannot). Run from the data folder.
#include "engine/platform/bin_file.h"
#include "engine/platform/files.h"
#include "engine/platform/random.h"
#include "engine/platform/string_table.h"
#include "sim/game_checks.h"
#include "sim/game_clock.h"
#include "sim/game_loop.h"
#include "sim/game_date.h"
#include "world/ledger.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim/sim_setup.h"
#include "sim/sim_services.h"
#include "sim/people_events.h"
#include "sim/sim.h"
#include "sim/tech.h"
#include "world/tile.h"
#include "world/world_services.h"
#include "soak.h"
#include "world/catalogues.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/scenario.h"
#include "world/map.h"
#include "world/world_globals.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr u32 FRAME_MS = 40;

// The news and sounds of the simulation and the world's news and message boxes go to sinks that
// check their texts and files exist.
cStringTable* s_tables[2] = {nullptr, nullptr}; // Messages, tech
std::string s_missing;

void check_text(const char* what, const char* table, i32 id) {
    const cStringTable* t = std::strcmp(table, "tech") == 0 ? s_tables[1] : s_tables[0];
    if (s_missing.empty() && (!t || std::strcmp(t->get(id), "(null)") == 0))
        s_missing = std::string(what) + " " + table + " " + std::to_string(id) + " exists";
}

void check_news(const char* table, i32 id, const char*, bool) {
    check_text("news text", table, id);
}

// The world's texts are of the Messages table; a box answers as a game without screens does.
void install_world_text_sinks() {
    g_world_services.post_news = [](i32 id, bool) { check_text("news text", "Messages", id); };
    g_world_services.message_box = [](i32 kind, i32 id, const char* text) {
        if (!text) check_text("message box text", "Messages", id);
        return message_box_default_answer(kind);
    };
}

void check_sound(const char* path) {
    cBinFile f(path, 0);
    if (s_missing.empty() && !f.is_open()) s_missing = std::string("sound ") + path + " exists";
}
constexpr i32 RANDOM_MASK = 123459876; // the generator keeps its state XOR this

struct Files {
    const char* load = nullptr;
    const char* save = nullptr;
};

bool parse_args(int argc, char** argv, i64* seed, i32* years, Files* files) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (i + 1 >= argc) return false;
        if (std::strcmp(a, "--load") == 0 || std::strcmp(a, "--save") == 0) {
            (a[2] == 'l' ? files->load : files->save) = argv[++i];
            continue;
        }
        char* end = nullptr;
        long long v = std::strtoll(argv[++i], &end, 10);
        if (*end) return false;
        if (std::strcmp(a, "--seed") == 0)
            *seed = v;
        else if (std::strcmp(a, "--years") == 0 && v >= 0 && v <= 1000)
            *years = static_cast<i32>(v);
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    i64 seed = 1;
    i32 years = 1;
    Files files;
    if (!parse_args(argc, argv, &seed, &years, &files)) {
        std::fprintf(stderr, "usage: quorvane_soak [--seed S] [--years N] [--load FILE] [--save FILE]\n");
        return 2;
    }
    init_base_dirs(nullptr);
    // The seed chooses the generator's state, 1 to 2^31 - 2.
    const i64 m = 2147483646;
    g_random_state = static_cast<i32>(((seed % m) + m) % m + 1) ^ RANDOM_MASK;
    install_game_services();
    cStringTable messages("strings.res", "Messages");
    cStringTable tech_texts("strings.res", "tech");
    s_tables[0] = &messages;
    s_tables[1] = &tech_texts;
    g_sim_services.post_news = check_news;
    install_world_text_sinks();
    g_sim_services.play_sound = check_sound;
    const char* missing = load_catalogues();
    if (!missing) missing = load_sim_tables();
    if (missing) {
        std::fprintf(stderr, "Failed to open %s\n", missing);
        return 2;
    }
    // The screens' members are the soak's sinks above or stay empty: no window, no player's boxes.
    for (const std::string& m : missing_game_services(false)) {
        std::fprintf(stderr, "quorvane_soak: the game's service %s is not filled\n", m.c_str());
        return 2;
    }

    cMall* mall = nullptr;
    // The demo mall is free play; a file read keeps its own scenario or mark.
    cScenario scenario;
    scenario.goal_flags = GOAL_FREE_PLAY;
    i32 statements = 0;
    if (files.load) {
        std::string why;
        if (!scenario.load(files.load, &why) || !start_loaded_game()) {
            std::fprintf(stderr, "quorvane_soak: cannot load %s: %s\n", files.load, why.c_str());
            finish_game();
            free_sim_tables();
            free_catalogues();
            return 1;
        }
        mall = g_mall;
    } else {
        mall = build_demo_mall();
        if (!mall) {
            std::fprintf(stderr, "quorvane_soak: no new game could start\n");
            return 1;
        }
    }
    g_game_speed = SPEED_FAST;
    g_autosave = 0;
    g_check_game = 1;
    const i32 end_year = g_date->year + years;
    int status = 0;
    while (g_date->year < end_year) {
        const i32 year = g_date->year;
        const GameAdvance day = advance_game(FRAME_MS);
        if (!day.day_passed) continue;
        statements += day.month_ended ? 1 : 0;
        std::string broken = day.broken;
        if (broken.empty()) broken = s_missing;
        // The demo mall is laid out so that every store is visited; a game read from a file may not be.
        if (broken.empty() && !files.load && g_date->day == 1) broken = check_store_doors(*mall);
        if (!broken.empty()) {
            std::printf("%04d-%02d-%02d broken invariant: %s\n", g_date->year, g_date->month, g_date->day,
                        broken.c_str());
            status = 1;
            break;
        }
        // The player acts between the frames, as in the game.
        play_one_day(*mall);
        if (g_date->year != year)
            std::printf("%04d-%02d-%02d cash %d checksum %016" PRIx64 "\n", g_date->year, g_date->month,
                        g_date->day, mall->cash, state_checksum(*mall));
    }
    std::fflush(stdout);
    if (status == 0 && files.save) {
        std::string why;
        if (!scenario.save_to(files.save, &why)) {
            std::fprintf(stderr, "quorvane_soak: cannot save %s: %s\n", files.save, why.c_str());
            status = 1;
        }
    }
    // What the run went through, for the person reading it (the lines above are what runs compare).
    i32 researched = 0, booked = 0, loans = 0, atriums = 0;
    for (const cListNode* a = mall->atriums; a; a = a->next) ++atriums;
    for (const cTech& t : g_techs) researched += t.researched() ? 1 : 0;
    for (const cMarketingCampaign* e = mall->events; e; e = e->next) ++booked;
    for (const cLoan* l = mall->loans; l; l = l->next) ++loans;
    std::fprintf(stderr,
                 "%d of %zu technologies researched, %d events booked, %d loans, %d atriums, %d months\n",
                 researched, g_techs.size(), booked, loans, atriums, statements);
    i32 sims = 0;
    for (const cListNode* s = g_sims; s; s = s->next) ++sims;
    std::fprintf(stderr, "%d visitors, %d shoppers inside, %d sims, %d dirt, closed %d\n", mall->visitors,
                 mall->shoppers_inside, sims, g_dirt_count, mall->event0_active);
    finish_game();
    free_sim_tables();
    free_catalogues();
    return status;
}
