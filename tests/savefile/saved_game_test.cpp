// Saved games: free play and scenario games read back as they were (free play keeps no goals
// and is never won), a file read through without touching the game in play, broken files
// refused with the game kept, saves that fail (no folder, a blocked temporary name, a write
// error part-way) or are killed at any point leaving the old file or the new one whole, and
// the files the soak run writes and reads.
#include "savefile_fixture.h"

#include "sim/employee.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/sim.h"
#include "sim/tech.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/saved_game.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

i32 count(const cListNode* n) {
    return static_cast<i32>(cListNode::count_list(n));
}

// What a player would check of a game read back.
struct GameFacts {
    i32 year = 0, month = 0, day = 0, cash = 0, stores = 0, loans = 0, debt = 0, researched = 0;
    i32 research = -1; // the technology under way, -1 none
    bool janitor = false, guard = false, greeter = false;
    bool operator==(const GameFacts&) const = default;
};

GameFacts facts() {
    GameFacts f;
    f.year = g_date->year;
    f.month = g_date->month;
    f.day = g_date->day;
    f.cash = g_mall->cash;
    f.stores = count(g_mall->stores);
    for (const cLoan* l = g_mall->loans; l; l = l->next) {
        ++f.loans;
        f.debt += l->debt();
    }
    f.researched = count_researched_techs();
    f.research = current_research() ? current_research()->id : -1;
    f.janitor = find_first_janitor() != nullptr;
    f.guard = find_first_security() != nullptr;
    f.greeter = find_first_greeter() != nullptr;
    return f;
}

class SavedGameTest : public cSaveFileTest {
  protected:
    void SetUp() override {
        build_full_mall();
        add_people();
        // One technology done besides the one under way.
        for (cTech& t : g_techs)
            if (!t.under_way()) {
                t.complete();
                break;
            }
    }
    void write(const std::string& path, cScenario* scenario = nullptr) {
        std::string why;
        ASSERT_TRUE(write_saved_game(path.c_str(), scenario, &why)) << why;
    }
    // The game in play as a file would hold it: equal bytes mean an equal game.
    std::string game_bytes() {
        const std::string probe = scratch("probe.sav");
        std::string why;
        EXPECT_TRUE(write_saved_game(probe.c_str(), nullptr, &why)) << why;
        return read_bytes(probe);
    }
};

TEST_F(SavedGameTest, FreePlayReadsBackWithoutAScenarioAndIsNeverWon) {
    const GameFacts saved = facts();
    ASSERT_EQ(saved.stores, 2);
    ASSERT_EQ(saved.loans, 2);
    ASSERT_GE(saved.researched, 1);
    ASSERT_NE(saved.research, -1);
    ASSERT_TRUE(saved.janitor && saved.guard && saved.greeter);
    const std::string path = scratch("free.sav");
    write(path);
    cMall* const before = g_mall;
    g_mall->cash = 1;
    set_game_date(1, 1, 1990);
    g_scenario = new cScenario; // a scenario in play goes with the game it belonged to
    std::string why;
    ASSERT_TRUE(read_saved_game(path.c_str(), &why)) << why;
    EXPECT_NE(g_mall, before);
    EXPECT_EQ(facts(), saved);
    EXPECT_EQ(g_scenario, nullptr) << "free play has no scenario";
    // Read as a scenario file (as the soak run reads it), the mark keeps it from being won, for
    // a scenario without goals would be won on its first day.
    cScenario as_file;
    ASSERT_TRUE(as_file.load(path.c_str(), &why)) << why;
    EXPECT_TRUE(as_file.free_play());
    EXPECT_EQ(as_file.check_goals(), 0);
    as_file.goal_flags = 0;
    EXPECT_EQ(as_file.check_goals(), 1);
}

TEST_F(SavedGameTest, AScenarioGameKeepsItsTextsAndGoals) {
    const GameFacts saved = facts();
    auto* s = new cScenario;
    s->set_name("Harbour");
    s->set_description("Reach the cash goal.");
    s->goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) s->goal_values[i] = 1000 * (i + 1);
    s->goal_values[7] = 1960;
    g_scenario = s;
    const std::string path = scratch("harbour.sav");
    write(path, g_scenario);
    delete g_scenario;
    std::string why;
    ASSERT_TRUE(read_saved_game(path.c_str(), &why)) << why;
    ASSERT_NE(g_scenario, nullptr);
    EXPECT_STREQ(g_scenario->name, "Harbour");
    EXPECT_STREQ(g_scenario->description, "Reach the cash goal.");
    EXPECT_EQ(g_scenario->goal_flags, GOAL_CASH | GOAL_LOSE_YEAR);
    EXPECT_FALSE(g_scenario->free_play());
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i)
        EXPECT_EQ(g_scenario->goal_values[i], i == 7 ? 1960 : 1000 * (i + 1)) << i;
    EXPECT_EQ(facts(), saved);
    // The goal check runs on the game read: cash 250000 meets the cash goal of 2000.
    EXPECT_EQ(g_scenario->check_goals(), 1);
}

TEST_F(SavedGameTest, ACheckReadsTheWholeFileAndLeavesTheGameInPlay) {
    const std::string path = scratch("check.sav");
    write(path);
    const std::string in_play = game_bytes();
    cMall* const mall_in_play = g_mall;
    const cListNode* const sims = g_sims;
    const i32 next_store = g_next_store_id;
    auto* s = new cScenario;
    s->set_name("Kept");
    g_scenario = s;
    std::string why;
    EXPECT_TRUE(check_saved_game(path.c_str(), &why)) << why;
    EXPECT_EQ(g_mall, mall_in_play);
    EXPECT_EQ(g_map, mall_in_play->map);
    EXPECT_EQ(g_sims, sims);
    EXPECT_EQ(g_next_store_id, next_store);
    EXPECT_EQ(g_scenario, s);
    EXPECT_EQ(game_bytes(), in_play);
    // Cut files, a byte too many and no file are refused with a reason, the game kept.
    const std::string bytes = read_bytes(path);
    const std::string cut = scratch("cut.sav");
    for (size_t n : {size_t{0}, size_t{3}, size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
        write_bytes(cut, bytes.substr(0, n));
        why.clear();
        EXPECT_FALSE(check_saved_game(cut.c_str(), &why)) << n;
        EXPECT_FALSE(why.empty()) << n;
        EXPECT_FALSE(read_saved_game(cut.c_str(), &why)) << n;
    }
    write_bytes(cut, bytes + "x");
    EXPECT_FALSE(check_saved_game(cut.c_str(), &why));
    EXPECT_FALSE(check_saved_game(scratch("none.sav").c_str(), &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
    EXPECT_EQ(g_mall, mall_in_play);
    EXPECT_EQ(g_scenario, s);
    EXPECT_EQ(game_bytes(), in_play);
}

// Random bytes, and a good file with random bytes changed: the reader answers, never crashes,
// and the game in play stays unless a whole file was read.
TEST_F(SavedGameTest, RandomBytesAreRefusedOrReadWhole) {
    const std::string path = scratch("good.sav");
    write(path);
    const std::string good = read_bytes(path);
    const std::string in_play = game_bytes();
    std::mt19937 rng(35);
    const std::string file = scratch("random.sav");
    bool any_read = false;
    for (i32 round = 0; round < 60; ++round) {
        std::string bytes;
        if (round < 20) {
            bytes.resize(rng() % 2000);
            for (char& c : bytes) c = static_cast<char>(rng());
            // Some of them with a version the reader takes, so that it reads on.
            if (round % 2 && bytes.size() >= 4) bytes.replace(0, 4, good.substr(0, 4));
        } else {
            bytes = good;
            for (i32 k = 0; k < 1 + round % 4; ++k) bytes[rng() % bytes.size()] = static_cast<char>(rng());
        }
        write_bytes(file, bytes);
        std::string why;
        cMall* const before = g_mall;
        const bool checked = check_saved_game(file.c_str(), &why);
        ASSERT_EQ(g_mall, before) << round;
        if (!read_saved_game(file.c_str(), &why)) {
            ASSERT_FALSE(checked) << round << ": checked, then refused: " << why;
            ASSERT_EQ(g_mall, before) << round;
            ASSERT_FALSE(why.empty()) << round;
        } else {
            ASSERT_TRUE(checked) << round;
            any_read = true;
            // Back to the game of the good file for the next round.
            ASSERT_TRUE(read_saved_game(path.c_str(), &why)) << why;
        }
    }
    // A read turns the lists round, so only a game never replaced still saves as it did.
    if (!any_read) {
        EXPECT_EQ(game_bytes(), in_play);
    }
}

TEST_F(SavedGameTest, AFailedSaveKeepsThePreviousFileWhole) {
    const std::string path = scratch("keep.sav");
    write(path);
    const std::string old_bytes = read_bytes(path);
    g_mall->cash = 42; // a game that differs from the one in the file
    std::string why;
    // No folder to write in: a path through a regular file.
    write_bytes(scratch("plain"), "x");
    EXPECT_FALSE(write_saved_game(scratch("plain/game.sav").c_str(), nullptr, &why));
    EXPECT_FALSE(why.empty());
    // The temporary name taken by a folder, which no sweep removes.
    fs::create_directory(path + SAVE_TEMP_SUFFIX);
    why.clear();
    EXPECT_FALSE(write_saved_game(path.c_str(), nullptr, &why));
    EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
    EXPECT_EQ(read_bytes(path), old_bytes);
    fs::remove(path + SAVE_TEMP_SUFFIX);
    // A write error part-way: files may grow to 4096 bytes only, far less than a game.
    ASSERT_GT(old_bytes.size(), 4096u);
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    rlimit limit{}, saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    limit = saved;
    limit.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    why.clear();
    const bool written = write_saved_game(path.c_str(), nullptr, &why);
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_FALSE(written);
    EXPECT_NE(why.find("failed"), std::string::npos) << why;
    EXPECT_EQ(read_bytes(path), old_bytes);
    EXPECT_FALSE(fs::exists(path + SAVE_TEMP_SUFFIX)) << "the part written goes";
    // The old file still reads.
    EXPECT_TRUE(read_saved_game(path.c_str(), &why)) << why;
    EXPECT_NE(g_mall->cash, 42);
}

// A save killed at any moment (a crash, a power cut of the program) leaves at the name either
// the file that was there or the new one, whole, never a part.
TEST_F(SavedGameTest, ASaveKilledAtAnyPointLeavesTheOldFileOrTheNewOneWhole) {
    const std::string path = scratch("killed.sav");
    write(path);
    const std::string old_bytes = read_bytes(path);
    cScenario next;
    next.set_name("The next save");
    next.goal_flags = GOAL_CASH;
    const std::string other = scratch("next.sav");
    write(other, &next);
    const std::string new_bytes = read_bytes(other);
    ASSERT_NE(old_bytes, new_bytes);
    // A save in a child from its fork to its end, as the kills below meet it.
    auto save_in_child = [&] {
        const pid_t child = fork();
        if (child == 0) {
            std::string why;
            _exit(write_saved_game(path.c_str(), &next, &why) ? 0 : 1);
        }
        return child;
    };
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = save_in_child();
    ASSERT_GT(timed, 0);
    int status = 0;
    ASSERT_EQ(waitpid(timed, &status, 0), timed);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(read_bytes(path), new_bytes);
    // The kills spread over a little more than one save takes.
    std::mt19937 rng(3535);
    std::uniform_int_distribution<long> delay(0, std::max<long>(200, took.count() * 5 / 4));
    i32 olds = 0, news = 0;
    for (i32 round = 0; round < 120; ++round) {
        write_bytes(path, old_bytes); // from the old file each time
        const std::string before = old_bytes;
        const pid_t child = save_in_child();
        ASSERT_GT(child, 0);
        usleep(static_cast<useconds_t>(delay(rng)));
        kill(child, SIGKILL);
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const std::string now = read_bytes(path);
        ASSERT_TRUE(now == before || now == new_bytes) << "round " << round << ": " << now.size() << " bytes";
        ++(now == new_bytes ? news : olds);
    }
    std::printf("kills: %d left the old file, %d the new one\n", olds, news);
    // The next save sweeps what killed saves left, and the file reads.
    write(path, &next);
    for (const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
        EXPECT_FALSE(e.path().string().ends_with(SAVE_TEMP_SUFFIX)) << e.path();
    std::string why;
    EXPECT_TRUE(read_saved_game(path.c_str(), &why)) << why;
}

// The soak run reads the game's saved games and writes ones the game reads.
TEST_F(SavedGameTest, TheSoakRunReadsTheGamesFilesAndTheGameReadsItsFiles) {
    const char* bin = std::getenv("QV_BIN_DIR");
    ASSERT_NE(bin, nullptr);
    const std::string soak = std::string(bin) + "/quorvane_soak";
    ASSERT_TRUE(fs::exists(soak)) << soak;
    const GameFacts saved = facts();
    cScenario s;
    s.set_name("Crossing");
    s.goal_flags = GOAL_VALUE;
    s.goal_values[2] = 777;
    const std::string game = scratch("game.sav"), again = scratch("again.sav"), demo = scratch("demo.sav");
    write(game, &s);
    auto run = [&](const std::string& args) {
        const std::string command = soak + " " + args + " >/dev/null 2>" + scratch("soak.err");
        return std::system(command.c_str());
    };
    ASSERT_EQ(run("--load " + game + " --years 0 --save " + again), 0) << read_bytes(scratch("soak.err"));
    std::string why;
    ASSERT_TRUE(read_saved_game(again.c_str(), &why)) << why;
    ASSERT_NE(g_scenario, nullptr);
    EXPECT_STREQ(g_scenario->name, "Crossing");
    EXPECT_EQ(g_scenario->goal_flags, GOAL_VALUE);
    EXPECT_EQ(g_scenario->goal_values[2], 777);
    EXPECT_EQ(facts(), saved);
    // The soak's own game, the demo mall, is free play.
    ASSERT_EQ(run("--seed 1 --years 0 --save " + demo), 0) << read_bytes(scratch("soak.err"));
    ASSERT_TRUE(read_saved_game(demo.c_str(), &why)) << why;
    EXPECT_EQ(g_scenario, nullptr);
    EXPECT_GT(count(g_mall->stores), 0);
    EXPECT_EQ(g_date->year, 1950);
}

} // namespace
