// The game state on disk: a full mall saved and read back, files of older versions at the
// gates, broken files refused with the game in play kept, the safe write, the scenario file.
#include "savefile_fixture.h"
#include <cstdio>

#include "engine/platform/bin_file.h"
#include "sim/game_clock.h"
#include "sim/atrium_decoration.h"
#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/marketing.h"
#include "sim/monthly_statement.h"
#include "sim/population.h"
#include "sim/shopper.h"
#include "sim/sim.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "world/atrium.h"
#include "world/lift.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/special.h"
#include "world/store.h"
#include "world/commod.h"
#include "world/world_globals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
// The game being saved lives in globals such as g_mall, g_map, g_date and g_sims, while a
// cScenario holds the texts and goals. That is why both helpers can use a fresh scenario for every
// call.
class GameStateTest : public cSaveFileTest {
  protected:
    // Saves the game in play with a scenario to the file; fails the test when it cannot.
    void save(const std::string& path) {
        cScenario s;
        std::string why;
        // A failing ASSERT returns from this helper alone. The calling test runs on and is marked
        // as failed.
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
    add_people();
    i32 sims_before = 0;
    for (const cListNode* n = g_sims; n; n = n->next) ++sims_before;
    const std::string a = scratch("a.scn"), b = scratch("b.scn"), c = scratch("c.scn");
    save(a);
    std::string why;
    ASSERT_TRUE(load(a, &why)) << why;
    cMall* m = g_mall;
    ASSERT_NE(m, nullptr);
    // A read builds a new mall and replaces the old one. The fixture's pointer serves here as an
    // address to compare with and must not be followed any more; the same goes for pointers into
    // the old mall's lists.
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
    // The people come back walking, with the counts of their places.
    i32 sims = 0, walking = 0;
    u32 highest = 0;
    for (const cListNode* n = g_sims; n; n = n->next) {
        const auto* sim = static_cast<const cSim*>(n);
        ++sims;
        walking += sim->state == SIM_WALKING;
        highest = std::max(highest, static_cast<u32>(sim->id));
    }
    EXPECT_EQ(sims, sims_before);
    EXPECT_GT(walking, 4);
    // New sims take their ids from g_next_sim_id. Were it not above the highest id read, a later
    // sim could share an id with one from the file, and targets and lookups by id would become
    // ambiguous.
    EXPECT_GT(g_next_sim_id, highest);
    ASSERT_NE(m->population, nullptr);
    EXPECT_EQ(m->population->count_in_mall(), 4);
    EXPECT_EQ(m->shoppers_inside, 4);
    EXPECT_EQ(m->guards, 1);
    EXPECT_EQ(m->janitors, 1);
    EXPECT_EQ(m->greeters, 1);
    EXPECT_EQ(m->own_shoppers, 1);
    for (i32 subtype = 1; subtype <= 4; ++subtype) EXPECT_EQ(*event_sim_count(subtype), 1) << subtype;
    EXPECT_EQ(m->event0_active, 1);
    const cShopper* s100 = find_shopper_by_index(100);
    ASSERT_NE(s100, nullptr);
    EXPECT_EQ(s100->hunger, 3);
    EXPECT_EQ(s100->recent_count, 1u);
    // The target is kept as a store id. The list of two stores came back reversed, so the store
    // that stood at its head when the file was written is now the second one.
    EXPECT_EQ(s100->target_id, m->stores->next ? m->stores->next->id : m->stores->id);
    // The sim that stood watching has the marker on its way again.
    EXPECT_NE(m->marker_points[0].x, -1.0f);

    // One read reverses the lists, so the second file holds the same records in another order and
    // can be compared with the first by size alone. The second read turns them back, which is why
    // the third file has to equal the first byte for byte.
    save(b);
    ASSERT_TRUE(load(b, &why)) << why;
    save(c);
    const std::string first = read_bytes(a), third = read_bytes(c);
    EXPECT_EQ(read_bytes(b).size(), first.size());
    // The first differing byte is looked up for the message, as printing two whole save files
    // would help nobody. If one file is a prefix of the other, this is the length of the shorter.
    size_t at = 0;
    while (at < first.size() && at < third.size() && first[at] == third[at]) ++at;
    EXPECT_TRUE(third == first) << "the third file differs from the first at byte " << at << " of "
                                << first.size();
}

TEST_F(GameStateTest, BookmarksReadBackStoredOrEmpty) {
    build_full_mall();
    // Storing takes the camera's focus, whereas recalling sets its target, so the test reads
    // camera_target afterwards.
    g_map->camera_focus = Vector3(60, 0, 70);
    g_map->store_bookmark(2);
    const std::string a = scratch("a.scn");
    save(a);
    std::string why;
    ASSERT_TRUE(load(a, &why)) << why;
    cMap* map = g_mall->map;
    // The focus is moved away from the stored place first, so that 60 and 70 can come only from
    // the bookmark in the file.
    map->camera_focus = Vector3(100, 0, 100);
    map->recall_bookmark(5);
    EXPECT_EQ(map->camera_target.x, -1); // never stored: the camera stays
    map->recall_bookmark(2);
    EXPECT_EQ(map->camera_target.x, 60);
    EXPECT_EQ(map->camera_target.z, 70);
}

TEST_F(GameStateTest, EveryPrefixIsRefusedAndTheGameInPlayStays) {
    build_full_mall();
    add_people();
    // The pointer itself is kept and compared later. A refused read must leave the very same sims
    // in play, not put back an equal copy.
    const cListNode* const sims = g_sims;
    const i32 inside = g_mall->shoppers_inside;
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
    // Forty lengths spaced evenly from 300 up to size - 1: with k = 39 the product is size - 301,
    // so the last prefix lacks exactly one byte of the file.
    for (size_t k = 0; k < 40; ++k) lengths.push_back(300 + (bytes.size() - 301) * k / 39);
    // The people stand after the map and the object lists: prefixes spread over them, at every
    // place of a record in turn.
    for (size_t n = bytes.size() - 9000; n < bytes.size(); n += 157) lengths.push_back(n);
    for (size_t n : lengths) {
        write_bytes(cut, bytes.substr(0, n));
        std::string why;
        // ASSERT ends the test at the first prefix that reads. By then the game in play has been
        // replaced, and the checks against in_play and sims would have no meaning for the lengths
        // that follow.
        ASSERT_FALSE(load(cut, &why)) << "a prefix of " << n << " bytes was read";
        ASSERT_FALSE(why.empty()) << n;
        ASSERT_EQ(g_mall, in_play);
        ASSERT_EQ(g_map, in_play->map);
        // The readers' maps are taken out of play on every way out of a read.
        ASSERT_EQ(cAtrium::s_loading_map, nullptr) << n;
        ASSERT_EQ(cLift::s_loading_map, nullptr) << n;
        ASSERT_EQ(cSpecial::s_loading_map, nullptr) << n;
    }
    EXPECT_EQ(in_play->cash, cash);
    EXPECT_EQ(g_sims, sims);
    EXPECT_EQ(in_play->shoppers_inside, inside);
    EXPECT_EQ(in_play->population->count_in_mall(), 4);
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
    add_people();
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
    // The last of these places is size - 5, which leaves room for the four bytes written there.
    // Any place added to the list must keep at + 4 within the file, since the loop below writes
    // without a check.
    for (size_t k = 0; k < 24; ++k) places.push_back(40 + (bytes.size() - 45) * k / 23);
    // Places spread over the people's records at the end of the file, each at another field.
    for (size_t at = bytes.size() - 1600; at + 4 < bytes.size(); at += 23) places.push_back(at);
    i32 refused = 0;
    for (size_t i = 0; i < places.size(); ++i) {
        std::string b = bytes;
        // The three values take turns over the places, so a place gets one of them and not all
        // three. Changing the number of places in an earlier group shifts which value the later
        // ones get.
        const u32 v = values[i % 3];
        // The value goes in low byte first, the byte order of the dwords in the file.
        for (int k = 0; k < 4; ++k) b[places[i] + k] = static_cast<char>(v >> (8 * k));
        write_bytes(bad, b);
        // Taken anew in every round: a damaged file that still reads replaces the mall, and the
        // next refusal has to keep that newer mall, not the one the test started with.
        cMall* const before = g_mall;
        std::string why;
        if (!load(bad, &why)) {
            ++refused;
            ASSERT_FALSE(why.empty());
            ASSERT_EQ(g_mall, before);
        }
    }
    // Some damaged files may read, as a changed amount can still be a legal one. This makes sure
    // that the damage reaches the checks at all.
    EXPECT_GT(refused, 0);
    (void)in_play;
}

// Section bytes as an older writer wrote them.
struct OldFile : RecordBytes {
    // What the file holds where the defaults below are not enough.
    struct Knobs {
        i32 cash = 4321;
        i32 month_marketing = 1;
        i32 start_year = 1960;
        u32 texture_names = 1; // the floor's name, then empty ones
        bool store = false;    // a 3 x 3 store at (5, 5) with one goods record
        i32 store_count = -1;  // else the store count written, with that many bytes of padding
        i32 janitors = 1;      // more than one: only the count, with padding
        u32 janitor_id = 305;
        std::vector<std::pair<i32, i32>> loans; // amount, interest owed
        bool special = false;                   // a photo booth, at the older place before 1440
        bool atrium = false;                    // a garden atrium at (20, 20) with no decoration
    } k;
    // The map section: 50 x 50, one floor and no tiles at all.
    OldFile& empty_map(i32 version) {
        i32v(0).u16v(50).u16v(50).u8v(1).u8v(1).u8v(1);
        for (int i = 0; i < 6; ++i) f32v(0);
        f32v(0).f32v(0).f32v(100);
        i32v(0);
        // Files before 1380 list texture names. The first name is written whatever the count says,
        // so texture_names has to be at least 1; with 0 the count and the bytes after it would
        // disagree.
        if (version < 1380) {
            i32v(static_cast<i32>(k.texture_names)).str("tiles/floor_03.tex");
            for (u32 i = 1; i < k.texture_names; ++i) str("");
        }
        // Fifty rows, each opening with the width of 50 and a zero word. The tiles follow as one
        // block of six bytes for each of the 50 * 50 places, with all bits set for no tile.
        for (int r = 0; r < 50; ++r) u16v(50).u16v(0);
        s.append(50 * 50 * 6, '\xff');
        if (version >= 1130) i32v(0);
        if (version >= 1170)
            for (int i = 0; i < 8; ++i) {
                // Three ones, then nine floats that are 1 at places 0, 4 and 8, an identity
                // matrix. The loop variable k hides the member k here, so the knobs cannot be read
                // inside these loops.
                for (int k = 0; k < 3; ++k) f32v(1);
                for (int k = 0; k < 9; ++k) f32v(k % 4 == 0 ? 1.0f : 0.0f);
                if (version >= 1300)
                    for (int k = 0; k < 3; ++k) f32v(2);
            }
        return *this;
    }
    // The sim record of that version, walking at the centre of tile (x, z) of the ground floor.
    OldFile& sim(i32 version, u32 id, u8 kind, i32 x, i32 z) {
        // Tiles are 4 units wide, so tile 10 has its centre at 4 * 10 + 2 = 42. The height between
        // the two coordinates is 0, the ground floor.
        i32v(static_cast<i32>(id)).u8v(kind).f32v(4.0f * x + 2).f32v(0).f32v(4.0f * z + 2);
        if (version >= 1060) i32v(0);
        if (version >= 1080) {
            // From 1080 the sim record ends with a dword of -1, the number of recent stores and
            // five places for them. All five places are written whatever the number says: here it
            // is 1, followed by store 9 and four zeros. The record is 49 bytes long from then on.
            i32v(-1).i32v(1).i32v(9);
            for (int i = 0; i < 4; ++i) i32v(0);
        }
        return *this;
    }
    OldFile& employee(i32 version, u32 id, u32 type, i32 x, i32 z) {
        sim(version, id, 1, x, z);
        // The type grew from a word to a dword at 1090. A reader that took the wrong width would
        // be two bytes off for everything that follows, which is why the people test reads both
        // 1089 and 1090.
        if (version >= 1090)
            i32v(static_cast<i32>(type));
        else
            u16v(static_cast<u16>(type));
        i32v(90);
        return *this;
    }
    OldFile& event_sim(i32 version, u32 id, u32 subtype, i32 x, i32 z) {
        sim(version, id, 3, x, z);
        i32v(static_cast<i32>(subtype));
        // The month and the day on which the sim leaves, read back as leave_month 8 and leave_day
        // 2.
        if (version >= 1130) i32v(8).i32v(2);
        return *this;
    }
    OldFile& shopper(i32 version, u32 id, i32 x, i32 z) {
        sim(version, id, 0, x, z);
        u8v(7).u16v(150);
        if (version >= 1270) u16v(2);
        // These are the seven dwords that moved into the sim record at 1080: -1, the number of
        // recent stores and its five places. A file has them in one record or the other, not in
        // both.
        if (version < 1080) {
            i32v(-1).i32v(0);
            for (int i = 0; i < 5; ++i) i32v(0);
        }
        return *this;
    }
    // A 3 x 3 store at (5, 5) with a goods record of Books (an id only from 1150).
    OldFile& store(i32 version) {
        // The record has no tags or field lengths, so its meaning rests on order alone. A field of
        // a newer version has to be written at the very place where the reader of that version
        // expects it, and moving one of the version tests shifts all fields behind it.
        str("Old").i32v(150).i32v(5).i32v(5).u8v(1).u8v(0).u8v(0).u8v(3).u8v(3).u8v(1);
        i32v(1).i32v(2).i32v(3).i32v(4);
        if (version >= 1430) i32v(5).i32v(6);
        u16v(100).i32v(55).i32v(6).i32v(8);
        if (version >= 1040) f32v(0.3f);
        i32v(1);
        base("books.mod", version);
        if (version >= 1150) i32v(301);
        if (version >= 1070) str("Books").u8v(3);
        i32v(1).i32v(0).u8v(1);
        if (version >= 1070) u16v(15);
        for (int i = 0; i < 6; ++i) u8v(static_cast<u8>(i + 1));
        // The version test is part of the loop condition, so before 1150 nothing is written. From
        // 1150 there are three entries of one dword, and from 1420 of two.
        for (int i = 0; i < 3 && version >= 1150; ++i) {
            i32v(-1);
            if (version >= 1420) i32v(-1);
        }
        if (version >= 1460) i32v(-1);
        if (version >= 1030) f32v(2.5f);
        // The opening date as month, day and year: 4 July 2001. The year differs from the file's
        // own date, 1961, so a test can tell which of the two a store got.
        if (version >= 1110) i32v(7).i32v(4).i32v(2001);
        if (version >= 1180) i32v(0).i32v(0).i32v(0);
        if (version >= 1190) i32v(0);
        if (version >= 1280) str("");
        if (version >= 1400) i32v(-1);
        if (version >= 1500) {
            for (int i = 0; i < 36; ++i) u8v(0);
            for (int i = 0; i < 36; ++i) str("");
            str("").str("").u8v(0);
        }
        return *this;
    }
    // A photo booth on the ground floor; its opening date (from 1240) is 5 June 2001.
    OldFile& special(i32 version) {
        base("photobooth.mod", version).str("Photo Booth").i32v(100123).u8v(0).u16v(25);
        for (int i = 0; i < 3; ++i) i32v(-1).u8v(2).u8v(2);
        u8v(1);
        if (version >= 1230) {
            // This byte stands in versions 1230 to 1250, both included, and in no others.
            if (version <= 1250) u8v(0);
            i32v(30).i32v(30);
        }
        if (version >= 1240) {
            i32v(70).i32v(700).i32v(3).i32v(30);
            if (version >= 1430) i32v(3).i32v(33);
            u16v(500).i32v(35).f32v(0.1f).i32v(0).i32v(6).i32v(5).i32v(2001);
        }
        return *this;
    }
    // A population of only men, member 3 in the mall as a shopper, the cursor at 10.
    OldFile& population(i32 version) {
        i32v(1024).i32v(338).i32v(338).i32v(338).i32v(338).i32v(40).i32v(10);
        for (int i = 0; i < 1024; ++i) {
            u8v(0).u8v(1).u8v(50).u8v(60).u8v(1).u8v(i == 3 ? 1 : 0);
            // The last of a member's six bytes says that the member is in the mall, and the
            // shopper's record then follows at once, before the next member. The members therefore
            // do not lie at a fixed distance from each other.
            if (i == 3) shopper(version, 300, 10, 10);
        }
        return *this;
    }
    // A scenario file of that version with an empty mall of cash 4321 on 5 June 1961; with
    // people, a population and (from 1130) a troublemaker, a vandal, a thief (from 1410), a
    // trained guard, a janitor, a greeter and (from 1150) a performer and an own-profile shopper.
    OldFile& scenario(i32 version, i32 sims = 0, bool people = false) {
        // The text is appended to s, which nothing here empties, so an OldFile object is good for
        // one file. A second call on it would put another scenario behind the first.
        i32v(version).str("Old").str("Desc").str("Won").str("Lost").i32v(0);
        // The eleven goal values are 1 to 11 in file order, so a value read back tells its place
        // in the file.
        for (int i = 0; i < 11; ++i) i32v(i + 1);
        if (version >= 1370) i32v(0);
        if (version >= 1320) u8v(2);
        if (version >= 1010) i32v(6).i32v(5).i32v(1961);
        u8v(1).str("Old Mall").str("Old Manager");
        i32v(1).i32v(2).i32v(3).i32v(k.cash).i32v(5).i32v(k.start_year);
        u8v(4);
        i32v(10).i32v(20).i32v(30).i32v(40).i32v(50);
        if (version >= 1040) i32v(k.month_marketing).i32v(2).i32v(3).i32v(4).i32v(5);
        if (version >= 1360) i32v(9);
        empty_map(version);
        if (k.store_count >= 0) {
            i32v(k.store_count);
            // Padding of 8 bytes a store and 64 more lets the count pass the check against the
            // bytes left, so that the limit on stores has to refuse it. The file ends here, as
            // nothing behind the count is meant to be read.
            s.append(8 * static_cast<size_t>(k.store_count) + 64, '\0');
            return *this;
        }
        if (k.store) {
            i32v(1);
            store(version);
        } else {
            i32v(0);
        }
        i32v(0); // lifts
        if (k.atrium) {
            i32v(1).base("gardenatrium.mod", version, 20, 20, 1).str("Garden Atrium");
            if (version >= 1540) i32v(0);
            if (version >= 1350) u8v(0);
        } else {
            i32v(0);
        }
        i32v(0).i32v(0);       // entrances, event objects
        // The specials changed their place: from 1440 they follow the event objects, in 1220 to
        // 1439 they come after the loans and extra_a. Exactly one of the two blocks writes them,
        // and before 1220 neither does.
        if (version >= 1440) { // specials
            i32v(k.special ? 1 : 0);
            if (k.special) special(version);
        }
        if (people) {
            u8v(1);
            population(version);
        } else {
            u8v(0); // no population
        }
        i32v(0); // statements
        if (version >= 1040) i32v(0);
        if (version >= 1050) i32v(0);
        if (version >= 1120) u8v(0);
        if (version >= 1130 && people) {
            // The counts of a group come first and its records after them in the same order. The
            // thief's count and record both depend on 1410, and the two tests have to change
            // together or the reader takes one record for another.
            i32v(1).i32v(1);
            if (version >= 1410) i32v(1);
            event_sim(version, 301, 1, 5, 5).event_sim(version, 302, 2, 6, 5);
            if (version >= 1410) event_sim(version, 303, 4, 7, 5);
            i32v(1).i32v(k.janitors).i32v(1);
            if (k.janitors != 1) {
                // Seventeen bytes for each janitor claimed, so that 7501 janitors pass the check
                // against the bytes left and meet the limit on their number instead.
                s.append(17 * static_cast<size_t>(k.janitors) + 64, '\0');
                return *this;
            }
            employee(version, 304, 4, 8, 5)
                .employee(version, k.janitor_id, 0x400, 9, 5)
                .employee(version, 306, 0x100, 10, 5);
            if (version >= 1150) {
                i32v(1).i32v(1);
                shopper(version, 307, 11, 5).event_sim(version, 308, 3, 12, 5);
            }
        } else if (version >= 1130) {
            // Without people the first count can still claim some. With sims = 3 the file promises
            // three troublemakers and holds no record for them.
            i32v(sims).i32v(0);
            if (version >= 1410) i32v(0);
            i32v(0).i32v(0).i32v(0);
            if (version >= 1150) i32v(0).i32v(0);
        }
        if (version >= 1240) {
            i32v(static_cast<i32>(k.loans.size()));
            for (auto [amount, interest] : k.loans) {
                i32v(amount).f32v(0.1f).i32v(interest).i32v(3).i32v(4).i32v(1960);
            }
        }
        if (version >= 1200) i32v(77);
        if (version >= 1220 && version < 1440) {
            i32v(k.special ? 1 : 0);
            if (k.special) special(version);
        }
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
        // Both globals are set to 1 before each read, so a version that does not store them is
        // seen to leave them alone, while newer files bring 2 and 0 instead.
        g_difficulty = 1;
        g_game_started = 1;
        const std::string path = scratch("old.scn");
        OldFile().scenario(c.version).write(path);
        cScenario s;
        std::string why;
        ASSERT_TRUE(s.load(path.c_str(), &why)) << why;
        EXPECT_STREQ(s.name, "Old");
        EXPECT_EQ(s.goal_values[4], 10); // the tenth in the file is goal 5
        // Slots 4 and 5 show that the file's order is not the array's: the fifth value written
        // lands in slot 5 and the tenth in slot 4. Copying the values straight across would give 5
        // and 6.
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

TEST_F(GameStateTest, OldFilesWithPeopleReadTheRecordsOfTheirVersion) {
    // The old mall has no entrance: its shoppers have no way out and are dropped, the others
    // stay with the types and subtypes of their records.
    for (i32 version : {1050, 1080, 1089, 1090, 1130, 1150, 1270, 1390, 1410, 1530, 1540}) {
        SCOPED_TRACE(version);
        const std::string path = scratch("people.scn");
        OldFile().scenario(version, 0, true).write(path);
        cScenario s;
        std::string why;
        ASSERT_TRUE(s.load(path.c_str(), &why)) << why;
        cMall* m = g_mall;
        ASSERT_NE(m->population, nullptr);
        EXPECT_EQ(m->population->males, 1024);
        EXPECT_EQ(m->population->cursor, 10);
        EXPECT_EQ(m->population->arrivals, 40);
        // Member 3 was written as being in the mall. With the shopper dropped, the member has to
        // be counted as outside again, or the population and the mall would disagree about who is
        // inside.
        EXPECT_EQ(m->population->count_in_mall(), 0);
        EXPECT_EQ(m->shoppers_inside, 0);
        EXPECT_EQ(m->own_shoppers, 0);
        std::vector<u32> types;
        std::vector<i32> subtypes;
        for (const cListNode* n = g_sims; n; n = n->next) {
            const auto* sim = static_cast<const cSim*>(n);
            EXPECT_NE(sim->kind, SIM_KIND_SHOPPER);
            if (sim->kind == SIM_KIND_EMPLOYEE) types.push_back(static_cast<const cEmployee*>(sim)->type);
            if (sim->kind == SIM_KIND_EVENT) subtypes.push_back(static_cast<const cEventSim*>(sim)->subtype);
            if (sim->kind == SIM_KIND_EVENT && version >= 1130) {
                EXPECT_EQ(static_cast<const cEventSim*>(sim)->leave_month, 8u);
                EXPECT_EQ(static_cast<const cEventSim*>(sim)->leave_day, 2u);
            }
            EXPECT_EQ(sim->recent_count, version >= 1080 ? 1u : 0u);
        }
        // Before 1130 a file holds no lists of employees or event sims. The one sim in it is the
        // population's shopper, and that one was dropped.
        if (version < 1130) {
            EXPECT_TRUE(types.empty());
            EXPECT_TRUE(subtypes.empty());
            continue;
        }
        // The sims stand in g_sims in file order, so the order of the types is checked along with
        // their values: guard, janitor, greeter.
        EXPECT_EQ(types, (std::vector<u32>{4, 0x400, 0x100}));
        std::vector<i32> want = {1, 2};
        if (version >= 1410) want.push_back(4);
        // Subtype 3 comes after 4 because the performer's record is the last in the file, behind
        // the employees.
        if (version >= 1150) want.push_back(3);
        EXPECT_EQ(subtypes, want);
        EXPECT_EQ(m->guards, 1);
        EXPECT_EQ(m->janitors, 1);
        EXPECT_EQ(m->greeters, 1);
        EXPECT_EQ(m->event_sims_4, version >= 1410 ? 1 : 0);
        EXPECT_EQ(m->event_sims_3, version >= 1150 ? 1 : 0);
        // The highest id is 308 with the performer and 306, the greeter's, without.
        EXPECT_GT(g_next_sim_id, version >= 1150 ? 308u : 306u);
    }
}

TEST_F(GameStateTest, PeopleRecordsThatCannotStandInTheirPlaceAreRefused) {
    // Offsets from the end of a 1540 file with people: the research table count (4), the two
    // switches (2) and extra_a (4) and the loans' count (4) follow the performer's record.
    const std::string good = OldFile().scenario(1540, 0, true).s;
    const size_t tail = 4 + 1 + 1 + 4 + 4;
    const size_t sim_bytes = 4 + 1 + 12 + 4 + 4 + 4 + 20;
    // The performer's record is the 49 bytes of a sim and three dwords: the subtype, the leaving
    // month and the leaving day. Counted back from the end that is 14 + 61 = 75 bytes. A field
    // added to the end of the file or to the sim record has to be added to these sums too.
    const size_t performer = good.size() - tail - (sim_bytes + 12);
    // The bytes are taken by value, so each case differs from the good file in one dword and the
    // reason given can only come from that one. Within the record, 0 is the id, 5 the x position,
    // 17 the state, 25 the number of recent stores and 49 the subtype. The position 0x4b000000 is
    // the float 8388608, while the map ends at 50 * 4 = 200.
    auto dword_at = [](std::string b, size_t at, u32 v) {
        for (int k = 0; k < 4; ++k) b[at + k] = static_cast<char>(v >> (8 * k));
        return b;
    };
    std::string nan_position = good;
    // A float with all bits set is not a number. Such a value fails every comparison, so a range
    // check written as "less than the low or greater than the high bound" would let it through; it
    // has a case of its own for that reason.
    for (int k = 0; k < 4; ++k) nan_position[performer + 5 + k] = static_cast<char>(0xff);
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {dword_at(good, performer + sim_bytes, 2), "subtype is not that of its place"},
        {dword_at(good, performer + sim_bytes, 7), "subtype is not one of 0 to 4"},
        {dword_at(good, performer + 17, 13), "state is not one of 0 to 12"},
        {dword_at(good, performer + 25, 6), "recent stores is more than 5"},
        {dword_at(good, performer + 5, 0x4b000000), "outside the map"},
        {nan_position, "not a number"},
        {dword_at(good, performer, 0xffffffffu), "id is out of range"},
        {dword_at(good, performer, 0x7fffffffu), "id is out of range"},
    };
    cMall* const in_play = g_mall;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        write_bytes(scratch("bad.scn"), c.bytes);
        cScenario s;
        std::string why;
        EXPECT_FALSE(s.load(scratch("bad.scn").c_str(), &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(g_mall, in_play);
        // The test adds no people, so g_sims has to stay empty: the sims read before the broken
        // record must not be left behind in the list.
        EXPECT_EQ(g_sims, nullptr);
    }
}

TEST_F(GameStateTest, AnEventThatRunsWhenSavedRunsAndDecoratesWhenRead) {
    build_full_mall();
    const cSpecialEvent* type = nullptr;
    for (const cMarketingCampaign* t = g_event_types; t; t = t->next)
        if (static_cast<const cSpecialEvent*>(t)->bit() != -1) {
            type = static_cast<const cSpecialEvent*>(t);
            break;
        }
    ASSERT_NE(type, nullptr);
    cSpecialEvent* e = book_event(*mall, type->name.c_str(), g_date->month);
    ASSERT_NE(e, nullptr);
    decorate_atriums(*mall, e->decoration);
    // The event is set running by hand here: its decoration in the atriums, its bit in the mask
    // and its cost in the month's total. bit() gives the mask value itself and not a bit number,
    // so it is not shifted.
    mall->event_mask |= static_cast<u32>(e->bit());
    g_month_events = e->cost;
    // The event goes with the mall that the read replaces.
    const u32 bit = static_cast<u32>(e->bit());
    const i32 decoration = e->decoration;
    save(scratch("event.scn"));
    std::string why;
    ASSERT_TRUE(load(scratch("event.scn"), &why)) << why;
    EXPECT_NE(g_mall->event_mask & bit, 0u);
    for (const cListNode* n = g_mall->atriums; n; n = n->next) {
        const auto* a = static_cast<const cAtrium*>(n);
        ASSERT_NE(a->decoration, nullptr);
        EXPECT_EQ(a->decoration->id, decoration);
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
    // map_at comes to 184. The map section opens with a dword and two words for the sides, so
    // offset 4 is the low byte of the first side, which turns 50 into 40, and offset 8 is the
    // first byte behind both sides.
    wrong_size[map_at + 4] = 40;
    std::string bad_floor = OldFile().scenario(1540).s;
    bad_floor[map_at + 8] = 4;
    std::string bad_version = OldFile().scenario(1540).s;
    // 1540 is 0x0604 and is stored low byte first, so this makes it 0x06ff, version 1791, newer
    // than any file the tests write.
    bad_version[0] = static_cast<char>(0xff);
    const Case cases[] = {
        {OldFile().scenario(1540, 3).s, "troublemakers (3) is more than the file holds"},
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
        // The texts stand at the start of the file and have been passed by the time the map is
        // refused. The scenario must still keep its default name, so nothing read may be handed
        // over before the whole file is accepted.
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

// Writes four bytes before it reports failure, so the save is given up with a file already begun,
// which is the harder case than failing at once.
bool failing_writer(cBinFile* f, void*) {
    f->write_dword(7);
    return false;
}
// write_dword answers the number of bytes written, so 4 stands for success.
bool small_writer(cBinFile* f, void*) {
    return f->write_dword(9) == 4;
}

TEST_F(GameStateTest, AFailedSaveKeepsThePreviousFile) {
    const std::string path = scratch("keep.sav");
    std::string why;
    ASSERT_TRUE(write_file_safely(path.c_str(), small_writer, nullptr, &why)) << why;
    EXPECT_FALSE(write_file_safely(path.c_str(), failing_writer, nullptr, &why));
    // The length is given because the text holds zero bytes; without it the string would end after
    // the first byte.
    EXPECT_EQ(read_bytes(path), std::string("\x09\0\0\0", 4));
    EXPECT_TRUE(read_bytes(path + ".tmp").empty());
}

TEST_F(GameStateTest, ScenarioNamesBecomeSafeFileNames) {
    cScenario s;
    s.set_name("test");
    EXPECT_EQ(s.file_name(), "test.scn");
    s.set_name("../../etc/passwd");
    // The six dots and slashes in front become six underscores, so the name cannot lead out of the
    // folder.
    EXPECT_EQ(s.file_name(), "______etc_passwd.scn");
    s.set_name("//");
    // A name with nothing usable in it gives an empty file name and not "__.scn", and save refuses
    // to write under it.
    EXPECT_EQ(s.file_name(), "");
    std::string why;
    EXPECT_FALSE(s.save(&why));
    s.set_name(std::string(5000, 'a').c_str());
    // The name is cut to 200 characters, to which ".scn" adds four.
    EXPECT_EQ(s.file_name().size(), 204u);
}

TEST_F(GameStateTest, AScenarioReadsBackItsTextsAndGoals) {
    cScenario s;
    s.set_name("test");
    s.set_win_text("Yes");
    s.goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) s.goal_values[i] = 100 + i;
    // A scenario is saved beside the shipped ones, in the data folder: it must not stay there as
    // a scenario for the player to pick.
    struct Remove {
        // Being a destructor, this also runs when one of the ASSERTs below leaves the test early.
        ~Remove() { std::remove("test.scn"); }
    } remove;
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
    // check_goals answers 1 for won, 2 for lost and 0 while the matter is open.
    EXPECT_EQ(s.check_goals(), 1); // no goal switched on
    cScenario lose;
    lose.goal_flags = GOAL_CASH | GOAL_LOSE_YEAR;
    // 1 << 30 is 1073741824, above the 1000000000 that a mall's cash may reach, so the cash goal
    // cannot be met and the year alone decides. Slot 7 holds the losing year: the last day of 1950
    // is still open and the first day of 1951 is lost.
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
    // A debt equal to the limit is good enough, so with a limit of 0 a mall without loans has met
    // the goal, and a single loan of 1000 takes it away again.
    debt.goal_values[8] = 0;
    EXPECT_EQ(debt.check_goals(), 1);
    debt.voice_pending = 1;
    mall->add_loan(new cLoan(1000, 0.1f));
    EXPECT_EQ(debt.check_goals(), 0);
    cScenario cash;
    cash.goal_flags = GOAL_CASH;
    // Cash equal to the goal wins; a goal one higher does not.
    cash.goal_values[1] = mall->cash;
    EXPECT_EQ(cash.check_goals(), 1);
    cash.goal_values[1] = mall->cash + 1;
    EXPECT_EQ(cash.check_goals(), 0);
}
} // namespace

namespace {
// Reads the file's bytes as a scenario; answers the reason when it is refused, "" when it reads.
std::string refusal(const std::string& path, const std::string& bytes) {
    // The stream is a temporary that is closed at the end of this statement, so all the bytes are
    // on disk before load opens the file.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    cScenario s;
    std::string why;
    return s.load(path.c_str(), &why) ? std::string() : why;
}
} // namespace

TEST_F(GameStateTest, CountsAboveWhatAMallHoldsAreRefusedBeforeTheyAreRead) {
    // Each count passes the bytes-left check (the padding), but no game holds that many.
    OldFile names;
    names.k.texture_names = 7501; // two bytes a name
    OldFile janitors;
    janitors.k.janitors = 7501;
    OldFile stores;
    stores.k.store_count = 834;
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {names.scenario(1370).s, "texture-name count 7501 is more than a map's tiles can name (7500)"},
        {janitors.scenario(1540, 0, true).s, "count of janitors (7501) is more than a mall holds"},
        {stores.scenario(1540).s, "stores count 834 is more than a mall holds (833)"},
    };
    // Taken before the loop, as no case here may replace the mall.
    cMall* const in_play = g_mall;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string why = refusal(scratch("big.scn"), c.bytes);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(g_mall, in_play);
        EXPECT_EQ(g_sims, nullptr);
    }
    // At the bounds the files read.
    OldFile most_names;
    // 7500 is itself allowed, so the limit is inclusive. Together with the refusal of 7501 above,
    // this pins it from both sides.
    most_names.k.texture_names = 7500;
    EXPECT_EQ(refusal(scratch("big.scn"), most_names.scenario(1370).s), "");
}

TEST_F(GameStateTest, ValuesThatPlayCannotCarryAreRefusedWithTheirReason) {
    // A day in 1990 is set because the files carry 5 June 1961: if a refused read left its own
    // date behind, the year would show it.
    set_game_date(2, 3, 1990);
    // The knobs are set before scenario runs, since it reads them while it writes. Each case
    // starts from a new OldFile and so departs from a good file in its own knob alone.
    auto file = [](auto&& set, bool people = false) {
        OldFile f;
        set(f.k);
        return f.scenario(1540, 0, people).s;
    };
    const struct {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {file([](auto& k) { k.cash = INT32_MIN; }), "cash -2147483648 is not"},
        {file([](auto& k) { k.cash = MAX_MONEY + 1; }), "cash 1000000001 is not"},
        {file([](auto& k) { k.month_marketing = -1; }), "month's total -1 is not"},
        {file([](auto& k) { k.start_year = -1; }), "start year -1 is not"},
        {file([](auto& k) {
             k.loans = {{INT32_MAX, 0}};
         }),
         "loan's amount, interest or rate is out of range"},
        {file([](auto& k) {
             k.loans = {{1000, -5}};
         }),
         "loan's amount, interest or rate is out of range"},
        {file([](auto& k) {
             // Each loan alone is below the limit of 1000000000, but together they come to
             // 1200000000, so the sum has to be checked as well as the single amounts.
             k.loans = {{600000000, 0}, {600000000, 0}};
         }),
         "loans' debt is more than"},
        {file([](auto& k) { k.janitor_id = 304; }, true),
         "janitor 1 of 1 is broken: its id is that of another sim"},
        {file([](auto& k) { k.janitor_id = 99; }, true), "its id is out of range"},
    };
    cMall* const in_play = g_mall;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const std::string why = refusal(scratch("bad.scn"), c.bytes);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(g_mall, in_play);
        EXPECT_EQ(g_sims, nullptr);
        // The file's date was in force while the file was read; the game's came back.
        EXPECT_EQ(g_date->year, 1990);
        EXPECT_EQ(g_date->day, 3);
    }
}

TEST_F(GameStateTest, OldStoresKeepTheirGoodsAndOpenOnTheFilesDate) {
    struct Case {
        i32 version;
        i32 goods_id;
        i32 opened_month, opened_day, opened_year;
    } cases[] = {
        {1100, 100, 6, 5, 1961}, // no id, no opening date: goods 100, opened on the file's date
        {1110, 100, 7, 4, 2001}, // the record's own date
        {1540, 301, 7, 4, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Three different years are in use: 1990 in play, 1961 in the file's date and 2001 in the
        // store's record. The opening year therefore tells where the reader took it from, and a
        // store dated by the game being replaced would show 1990.
        set_game_date(2, 3, 1990);
        OldFile f;
        f.k.store = true;
        // A new OldFile is made in each round and refusal answers "" for a file that reads, so
        // after this line g_mall is the mall of that file.
        ASSERT_EQ(refusal(scratch("store.scn"), f.scenario(c.version).s), "");
        ASSERT_EQ(count(g_mall->stores), 1);
        const auto* s = static_cast<const cStore*>(g_mall->stores);
        ASSERT_EQ(s->commod_count(), 1);
        EXPECT_EQ(static_cast<const cCommod*>(s->goods)->id, c.goods_id);
        EXPECT_EQ(s->opened_month, c.opened_month);
        EXPECT_EQ(s->opened_day, c.opened_day);
        EXPECT_EQ(s->opened_year, c.opened_year);
        EXPECT_EQ(g_date->year, 1961);
    }
}

TEST_F(GameStateTest, AFileWithoutADateIsOnItsStartDateAndSavesAndReadsBack) {
    set_game_date(2, 3, 1990);
    OldFile f;
    // Version 1000 is below 1010, where the date joined the header, so the date has to be made
    // from the start year and month stored with the mall, on the first of the month.
    ASSERT_EQ(refusal(scratch("v1000.scn"), f.scenario(1000).s), "");
    EXPECT_EQ(g_date->month, 4); // the start month of the file
    EXPECT_EQ(g_date->day, 1);
    EXPECT_EQ(g_date->year, 1960);
    // What the reader filled in for a file this old has to pass the checks of the newest format as
    // well, or a player could load the game and then not get it back from a save.
    save(scratch("again.scn"));
    std::string why;
    EXPECT_TRUE(load(scratch("again.scn"), &why)) << why;
}

TEST_F(GameStateTest, ASaveRemovesTheTemporaryFilesOfSavesKilledPartWay) {
    const std::string left = scratch("killed.scn.tmp"), other = scratch("notes.txt.tmp");
    write_bytes(left, "half a save");
    write_bytes(other, "not a save");
    std::string why;
    // Saving next.scn also sweeps its folder. The ending in front of .tmp decides: killed.scn.tmp
    // matches the .scn being saved, notes.txt.tmp does not and is left alone.
    ASSERT_TRUE(write_file_safely(scratch("next.scn").c_str(), small_writer, nullptr, &why)) << why;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(read_bytes(scratch("next.scn")), std::string("\x09\0\0\0", 4));
    write_bytes(left, "half a save");
    // The same sweep called directly, with the folder and the ending, and without a save.
    remove_stale_save_files(std::filesystem::path(left).parent_path().string().c_str(), ".scn");
    EXPECT_FALSE(std::filesystem::exists(left));
}

TEST_F(GameStateTest, AtriumsOfFilesWithoutDecorationsShowACentrepiece) {
    for (i32 version : {1300, 1540}) {
        SCOPED_TRACE(version);
        OldFile f;
        f.k.atrium = true;
        ASSERT_EQ(refusal(scratch("atrium.scn"), f.scenario(version).s), "");
        ASSERT_EQ(count(g_mall->atriums), 1);
        const auto* a = static_cast<const cAtrium*>(g_mall->atriums);
        // The byte that says whether an atrium has a decoration exists from 1350. Its absence and
        // a zero in it mean different things: the older file gets a centrepiece, the newer one
        // stays bare. Which centrepiece it is remains open, so the test accepts any id in the
        // range.
        if (version < 1350) {
            ASSERT_NE(a->decoration, nullptr); // files before decorations were kept
            EXPECT_GE(a->decoration->id, FIRST_CENTREPIECE_ID);
            EXPECT_LT(a->decoration->id, FIRST_CENTREPIECE_ID + CENTREPIECE_COUNT);
        } else {
            EXPECT_EQ(a->decoration, nullptr); // the file says it has none
        }
    }
}

TEST_F(GameStateTest, OldSpecialsOpenOnTheFilesDate) {
    struct Case {
        i32 version;
        i32 opened_month, opened_day, opened_year;
    } cases[] = {
        {1235, 6, 5, 1961}, // no opening date: the file's
        {1300, 6, 5, 2001}, // the record's own
        {1540, 6, 5, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        set_game_date(2, 3, 1990);
        OldFile f;
        // The three versions also cover both places of the specials in the file: 1235 and 1300
        // have them behind extra_a, 1540 behind the event objects. 1235 lies between 1230 and
        // 1240, so its record has the extra byte but no opening date.
        f.k.special = true;
        ASSERT_EQ(refusal(scratch("special.scn"), f.scenario(c.version).s), "");
        ASSERT_EQ(count(g_mall->specials), 1);
        const auto* s = static_cast<const cSpecial*>(g_mall->specials);
        EXPECT_EQ(s->opened_month, c.opened_month);
        EXPECT_EQ(s->opened_day, c.opened_day);
        EXPECT_EQ(s->opened_year, c.opened_year);
    }
}
