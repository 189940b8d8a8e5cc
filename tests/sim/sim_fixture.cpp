// The simulation tests' headless game and recording fakes.
#include "sim_fixture.h"

#include "sim/game_date.h"
#include "sim/sim_setup.h"
#include "world/catalogues.h"
#include "world/mall.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"
#include "strings/tech_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// Gives each simulation test a fresh mall and one shared recorder. SetUp clears the recorder,
// points the simulation's services at the fakes and builds the mall; the simulation then calls the
// fakes while it runs, and the test reads what they noted. The money fakes and the save fake also
// work the other way, answering with values a test puts in the recorder beforehand.
SimRecorder g_recorder;

namespace {
const bool registered = (add_headless_reset([] { reset_sim_globals(RESET_ALL); }), true);

// Every news id the simulation posts has its text: the ids of "tech" or of "Messages".
void fake_news(const char* table, i32 id, const char* arg, bool) {
    const bool tech = std::strcmp(table, "tech") == 0;
    const int* first = tech ? std::begin(TECH_TEXT_IDS) : std::begin(MESSAGES_TEXT_IDS);
    const int* last = tech ? std::end(TECH_TEXT_IDS) : std::end(MESSAGES_TEXT_IDS);
    // A table other than the two fails here, but the test goes on: the id is still looked up among
    // the Messages ids and the post is still recorded.
    EXPECT_TRUE(tech || std::strcmp(table, "Messages") == 0) << "news of the table " << table;
    EXPECT_NE(std::find(first, last, id), last) << "news " << table << " " << id << " has no text";
    // A null argument is stored as "", since a std::string cannot be built from a null pointer.
    g_recorder.news.push_back({table, id, arg ? arg : ""});
}
void fake_sound(const char* path) {
    g_recorder.sounds.push_back(path);
}
void fake_weekly() {
    ++g_recorder.weekly_events;
}
void fake_dirt(i32) {
    ++g_recorder.dirt_calls;
}
void fake_rebuild() {
    ++g_recorder.appeal_rebuilds;
}
i32 fake_sales() {
    return g_recorder.sales;
}
i32 fake_rent() {
    return g_recorder.rent;
}
i32 fake_wages() {
    return g_recorder.wages;
}
bool fake_save(const char* path) {
    g_recorder.saved_paths.push_back(path);
    // The path is recorded first, so a refused save still shows in saved_paths.
    if (!g_recorder.save_ok) return false;
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fputs("new game", f);
    // Buffered text may reach the disk only on closing, so a failed fclose counts as a failed
    // save.
    return std::fclose(f) == 0;
}
} // namespace

std::vector<i32> SimRecorder::ids(const char* table) const {
    std::vector<i32> out;
    for (const News& n : news)
        if (n.table == table) out.push_back(n.id);
    return out;
}

void cSimTest::SetUp() {
    (void)registered;
    g_recorder = SimRecorder{};
    install_sim_world_services();
    g_sim_services.post_news = fake_news;
    g_sim_services.play_sound = fake_sound;
    g_sim_services.weekly_random_events = fake_weekly;
    g_sim_services.spawn_dirt = fake_dirt;
    g_sim_services.rebuild_store_appeal = fake_rebuild;
    g_sim_services.collect_store_sales = fake_sales;
    g_sim_services.collect_store_rent = fake_rent;
    g_sim_services.monthly_wages = fake_wages;
    g_sim_services.save_game = fake_save;
    g_month_construction = g_month_marketing = g_month_events = g_month_research = g_month_other = 0;
    g_difficulty = 1;
    mall = new cMall;
    g_mall = mall;
    mall->start_year = 1950;
    mall->start_month = 1;
    set_game_date(1, 1, 1950);
}

void cSimTest::TearDown() {
    // The fixture owns the mall and g_mall is a second pointer to it, so both must be dealt with
    // together.
    delete mall;
    g_mall = nullptr;
    free_catalogues();
}

void cSimTest::days(i32 n) {
    for (i32 i = 0; i < n; ++i) mall->new_day();
}
