// The game state on disk: a full mall saved and read back, files of older versions at the
// gates, broken files refused with the game in play kept, the safe write, the scenario file.
#include "savefile_fixture.h"

#include "engine/platform/bin_file.h"
#include "sim/game_clock.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/tech.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

namespace {
class GameStateTest : public cSaveFileTest {
  protected:
    // Saves the game in play with a scenario to the file; fails the test when it cannot.
    void save(const std::string& path) {
        cScenario s;
        std::string why;
        ASSERT_TRUE(s.save_to(path.c_str(), &why)) << why;
    }
    bool load(const std::string& path, std::string* why) {
        cScenario s;
        return s.load(path.c_str(), why);
    }
};

i32 count(const cListNode* n) {
    return static_cast<i32>(cListNode::count_list(n));
}

TEST_F(GameStateTest, AFullMallReadsBackAndTwoRoundsGiveTheSameFile) {
    build_full_mall();
    const std::string a = scratch("a.scn"), b = scratch("b.scn"), c = scratch("c.scn");
    save(a);
    std::string why;
    ASSERT_TRUE(load(a, &why)) << why;
    cMall* m = g_mall;
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, mall);
    EXPECT_EQ(g_map, m->map);
    EXPECT_EQ(m->cash, 250000);
    EXPECT_STREQ(m->name, "Saved Mall");
    EXPECT_EQ(m->visitors, 77);
    EXPECT_EQ(g_month_construction, 1234);
    EXPECT_EQ(g_date->year, 1952);
    EXPECT_EQ(g_date->month, 3);
    EXPECT_EQ(count(m->stores), 2);
    EXPECT_GE(count(m->lifts), 1);
    EXPECT_EQ(count(m->atriums), 1);
    EXPECT_EQ(count(m->entrances), 1);
    EXPECT_EQ(count(m->specials), 1);
    EXPECT_EQ(count(m->event_objects), 1);
    EXPECT_EQ(count(m->map_objects), 2);
    EXPECT_EQ(m->map->floor_count, 2);
    // Lists come back reversed.
    ASSERT_NE(m->statements, nullptr);
    EXPECT_EQ(m->statements->month, 1);
    i32 loans = 0;
    for (const cLoan* l = m->loans; l; l = l->next) ++loans;
    EXPECT_EQ(loans, 2);
    EXPECT_EQ(m->loans->amount, 1000);
    ASSERT_NE(m->campaigns, nullptr);
    EXPECT_EQ(m->campaigns->name, "Radio spot");
    ASSERT_NE(m->events, nullptr);
    EXPECT_NE(current_research(), nullptr);

    save(b);
    ASSERT_TRUE(load(b, &why)) << why;
    save(c);
    const std::string first = read_bytes(a), third = read_bytes(c);
    EXPECT_EQ(read_bytes(b).size(), first.size());
    size_t at = 0;
    while (at < first.size() && at < third.size() && first[at] == third[at]) ++at;
    EXPECT_TRUE(third == first) << "the third file differs from the first at byte " << at << " of "
                                << first.size();
}

TEST_F(GameStateTest, EveryPrefixIsRefusedAndTheGameInPlayStays) {
    build_full_mall();
    const std::string a = scratch("a.scn"), cut = scratch("cut.scn");
    save(a);
    const std::string bytes = read_bytes(a);
    cMall* const in_play = g_mall;
    const i32 cash = in_play->cash;
    const GameDate date = *g_date;
    const size_t techs = g_techs.size();
    // Every prefix through the header, the mall's items and the first map rows, then prefixes
    // spread over the rest (each of those reads a whole map first).
    std::vector<size_t> lengths;
    for (size_t n = 0; n < 300; ++n) lengths.push_back(n);
    for (size_t k = 0; k < 40; ++k) lengths.push_back(300 + (bytes.size() - 301) * k / 39);
    for (size_t n : lengths) {
        write_bytes(cut, bytes.substr(0, n));
        std::string why;
        ASSERT_FALSE(load(cut, &why)) << "a prefix of " << n << " bytes was read";
        ASSERT_FALSE(why.empty()) << n;
        ASSERT_EQ(g_mall, in_play);
        ASSERT_EQ(g_map, in_play->map);
    }
    EXPECT_EQ(in_play->cash, cash);
    EXPECT_TRUE(same_date(*g_date, date));
    EXPECT_EQ(g_techs.size(), techs);
    // One byte more than the game state is refused as well.
    write_bytes(cut, bytes + "x");
    std::string why;
    EXPECT_FALSE(load(cut, &why));
    EXPECT_NE(why.find("after the game state"), std::string::npos) << why;
}

TEST_F(GameStateTest, FlippedCountsAndIndicesAreRefusedOrReadWithoutHarm) {
    build_full_mall();
    const std::string a = scratch("a.scn"), bad = scratch("bad.scn");
    save(a);
    const std::string bytes = read_bytes(a);
    cMall* const in_play = g_mall;
    // Dwords overwritten with a large, a negative and a small value: at every place of the
    // header and the mall's items, and spread over the map and the lists after it (counts,
    // records, positions, dates). A file that still reads becomes the game in play.
    const u32 values[3] = {0x7fffffffu, 0xffffffffu, 0x00000033u};
    std::vector<size_t> places;
    for (size_t at = 0; at < 40; ++at) places.push_back(at);
    for (size_t k = 0; k < 24; ++k) places.push_back(40 + (bytes.size() - 45) * k / 23);
    i32 refused = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        std::string b = bytes;
        const u32 v = values[i % 3];
        for (int k = 0; k < 4; ++k) b[places[i] + k] = static_cast<char>(v >> (8 * k));
        write_bytes(bad, b);
        cMall* const before = g_mall;
        std::string why;
        if (!load(bad, &why)) {
            ++refused;
            ASSERT_FALSE(why.empty());
            ASSERT_EQ(g_mall, before);
        }
    }
    EXPECT_GT(refused, 0);
    (void)in_play;
}

// Section bytes as an older writer wrote them.
struct OldFile : RecordBytes {
    // The map section: 50 x 50, one floor and no tiles at all.
    OldFile& empty_map(i32 version) {
        i32v(0).u16v(50).u16v(50).u8v(1).u8v(1).u8v(1);
        for (int i = 0; i < 6; ++i) f32v(0);
        f32v(0).f32v(0).f32v(100);
        i32v(0);
        if (version < 1380) i32v(1).str("tiles/floor_03.tex");
        for (int r = 0; r < 50; ++r) u16v(50).u16v(0);
        s.append(50 * 50 * 6, '\xff');
        if (version >= 1130) i32v(0);
        if (version >= 1170)
            for (int i = 0; i < 8; ++i) {
                for (int k = 0; k < 3; ++k) f32v(1);
                for (int k = 0; k < 9; ++k) f32v(k % 4 == 0 ? 1.0f : 0.0f);
                if (version >= 1300)
                    for (int k = 0; k < 3; ++k) f32v(2);
            }
        return *this;
    }
    // A scenario file of that version with an empty mall of cash 4321 on 5 June 1961.
    OldFile& scenario(i32 version, i32 sims = 0) {
        i32v(version).str("Old").str("Desc").str("Won").str("Lost").i32v(0);
        for (int i = 0; i < 11; ++i) i32v(i + 1);
        if (version >= 1370) i32v(0);
        if (version >= 1320) u8v(2);
        if (version >= 1010) i32v(6).i32v(5).i32v(1961);
        u8v(1).str("Old Mall").str("Old Manager");
        i32v(1).i32v(2).i32v(3).i32v(4321).i32v(5).i32v(1960);
        u8v(4);
        i32v(10).i32v(20).i32v(30).i32v(40).i32v(50);
        if (version >= 1040) i32v(1).i32v(2).i32v(3).i32v(4).i32v(5);
        if (version >= 1360) i32v(9);
        empty_map(version);
        for (int i = 0; i < 5; ++i) i32v(0); // stores, lifts, atriums, entrances, event objects
        if (version >= 1440) i32v(0);        // specials
        u8v(0);                              // no population
        i32v(0);                             // statements
        if (version >= 1040) i32v(0);
        if (version >= 1050) i32v(0);
        if (version >= 1120) u8v(0);
        if (version >= 1130) {
            i32v(sims).i32v(0);
            if (version >= 1410) i32v(0);
            i32v(0).i32v(0).i32v(0);
            if (version >= 1150) i32v(0).i32v(0);
        }
        if (version >= 1240) i32v(0);
        if (version >= 1200) i32v(77);
        if (version >= 1220 && version < 1440) i32v(0);
        if (version >= 1470) i32v(0);
        if (version >= 1490) u8v(0);
        if (version >= 1510) u8v(0);
        return *this;
    }
};

TEST_F(GameStateTest, OldFilesReadWithTheDefaultsOfTheirVersion) {
    struct Case {
        i32 version;
        u8 difficulty;
        i32 month_marketing, rating_bonus, extra_a;
        u8 started;
        i32 legacy_names;
    } cases[] = {
        {1010, 1, 0, 0, 0, 1, 1},  {1030, 1, 0, 0, 0, 1, 1},  {1130, 1, 1, 0, 0, 1, 1},
        {1300, 1, 1, 0, 77, 1, 1}, {1380, 2, 1, 9, 77, 1, 0}, {1440, 2, 1, 9, 77, 1, 0},
        {1500, 2, 1, 9, 77, 0, 0}, {1540, 2, 1, 9, 77, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        g_difficulty = 1;
        g_game_started = 1;
        const std::string path = scratch("old.scn");
        OldFile().scenario(c.version).write(path);
        cScenario s;
        std::string why;
        ASSERT_TRUE(s.load(path.c_str(), &why)) << why;
        EXPECT_STREQ(s.name, "Old");
        EXPECT_EQ(s.goal_values[4], 10); // the tenth in the file is goal 5
        EXPECT_EQ(s.goal_values[5], 5);
        EXPECT_EQ(g_mall->cash, 4321);
        EXPECT_EQ(g_mall->shoppers_inside, 0);
        EXPECT_EQ(g_date->year, 1961);
        EXPECT_EQ(g_difficulty, c.difficulty);
        EXPECT_EQ(g_month_marketing, c.month_marketing);
        EXPECT_EQ(g_mall->rating_bonus, c.rating_bonus);
        EXPECT_EQ(g_mall->extra_a, c.extra_a);
        EXPECT_EQ(g_game_started, c.started);
        EXPECT_EQ(static_cast<i32>(g_mall->map->legacy_texture_names.size()), c.legacy_names);
        EXPECT_FALSE(g_techs.empty()); // rebuilt from the table when the file has none
    }
}

TEST_F(GameStateTest, FilesWithPeopleOrBadValuesAreRefusedWithTheirReason) {
    const std::string path = scratch("bad.scn");
    struct Case {
        std::string bytes;
        const char* reason;
    };
    std::string wrong_size = OldFile().scenario(1540).s;
    // The map's rows: after the header (4 + 4 strings + 48), the items before the map.
    const size_t map_at = 4 + (2 + 3) + (2 + 4) + (2 + 3) + (2 + 4) + 52 + 1 + 12 + 1 + (2 + 8) + (2 + 11) +
                          24 + 1 + 20 + 20 + 4;
    wrong_size[map_at + 4] = 40;
    std::string bad_floor = OldFile().scenario(1540).s;
    bad_floor[map_at + 8] = 4;
    std::string bad_version = OldFile().scenario(1540).s;
    bad_version[0] = static_cast<char>(0xff);
    const Case cases[] = {
        {OldFile().scenario(1540, 3).s, "cannot read yet"},
        {wrong_size, "not 50 x 50"},
        {bad_floor, "floor"},
        {bad_version, "version"},
    };
    cMall* const in_play = g_mall;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        write_bytes(path, c.bytes);
        cScenario s;
        std::string why;
        EXPECT_FALSE(s.load(path.c_str(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_STREQ(s.name, "untitled");
        EXPECT_EQ(g_mall, in_play);
    }
}

TEST_F(GameStateTest, TheHeaderIsReadWithoutTouchingTheGame) {
    build_full_mall();
    save(scratch("h.scn"));
    cMall* const in_play = g_mall;
    cScenario s;
    ASSERT_TRUE(s.read_header(scratch("h.scn").c_str()));
    EXPECT_STREQ(s.name, "untitled");
    EXPECT_EQ(g_mall, in_play);
    EXPECT_EQ(count(in_play->stores), 2);
}

bool failing_writer(cBinFile* f, void*) {
    f->write_dword(7);
    return false;
}
bool small_writer(cBinFile* f, void*) {
    return f->write_dword(9) == 4;
}

TEST_F(GameStateTest, AFailedSaveKeepsThePreviousFile) {
    const std::string path = scratch("keep.sav");
    std::string why;
    ASSERT_TRUE(write_file_safely(path.c_str(), small_writer, nullptr, &why)) << why;
    EXPECT_FALSE(write_file_safely(path.c_str(), failing_writer, nullptr, &why));
    EXPECT_EQ(read_bytes(path), std::string("\x09\0\0\0", 4));
    EXPECT_TRUE(read_bytes(path + ".tmp").empty());
}

TEST_F(GameStateTest, ScenarioNamesBecomeSafeFileNames) {
    cScenario s;
    s.set_name("test");
    EXPECT_EQ(s.file_name(), "test.scn");
    s.set_name("../../etc/passwd");
    EXPECT_EQ(s.file_name(), "______etc_passwd.scn");
    s.set_name("//");
    EXPECT_EQ(s.file_name(), "");
    std::string why;
    EXPECT_FALSE(s.save(&why));
    s.set_name(std::string(5000, 'a').c_str());
    EXPECT_EQ(s.file_name().size(), 204u);
}

TEST_F(GameStateTest, AScenarioReadsBackItsTextsAndGoals) {
    cScenario s;
    s.set_name("test");
    s.set_win_text("Yes");
    s.goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) s.goal_values[i] = 100 + i;
    std::string why;
    ASSERT_TRUE(s.save(&why)) << why;
    EXPECT_EQ(read_bytes("test.scn").substr(0, 4), std::string("\x04\x06\0\0", 4)); // 1540
    cScenario r;
    ASSERT_TRUE(r.load("test.scn", &why)) << why;
    EXPECT_STREQ(r.name, "test");
    EXPECT_STREQ(r.win_text, "Yes");
    EXPECT_EQ(r.goal_flags, GOAL_CASH | GOAL_LOSE_YEAR);
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) EXPECT_EQ(r.goal_values[i], 100 + i) << i;
}

TEST_F(GameStateTest, GoalsWinAndLoseAtTheirEdges) {
    cScenario s;
    EXPECT_EQ(s.check_goals(), 1); // no goal switched on
    cScenario lose;
    lose.goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    lose.goal_values[1] = 1 << 30;
    lose.goal_values[7] = 1951;
    set_game_date(12, 31, 1950);
    EXPECT_EQ(lose.check_goals(), 0);
    set_game_date(1, 1, 1951);
    EXPECT_EQ(lose.check_goals(), 2);
    EXPECT_EQ(lose.voice_pending, 0);
    EXPECT_EQ(lose.check_goals(), 2);
    cScenario debt;
    debt.goal_flags = GOAL_MAX_DEBT;
    debt.goal_values[8] = 0;
    EXPECT_EQ(debt.check_goals(), 1);
    debt.voice_pending = 1;
    mall->add_loan(new cLoan(1000, 0.1f));
    EXPECT_EQ(debt.check_goals(), 0);
    cScenario cash;
    cash.goal_flags = GOAL_CASH;
    cash.goal_values[1] = mall->cash;
    EXPECT_EQ(cash.check_goals(), 1);
    cash.goal_values[1] = mall->cash + 1;
    EXPECT_EQ(cash.check_goals(), 0);
}
} // namespace
