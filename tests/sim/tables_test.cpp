// The game's own tables as the readers see them: every type is usable and every row keeps the
// rules the code relies on.
#include "engine/platform/bin_file.h"
#include "sim/marketing_campaign.h"
#include "sim/special_event.h"
#include "sim/tech.h"
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace {

// Loads the content tables through the game's own loaders and checks their rows, then feeds a
// small handmade table to the campaign loader to pin down how lines are read. This helper roots a
// path at QV_SOURCE_DIR, or at the current directory when the variable is unset. Campaigns and
// events each load into a linked list whose head is not a row, so the walks start at its next.
std::string source(const char* rel) {
    const char* dir = std::getenv("QV_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/" + rel;
}

using Tables = cSimTest;

TEST_F(Tables, MarketingTypesHaveAMediumACostAndAnOfferedMask) {
    // A failed load must stop the test here, because the walk below dereferences the list the
    // loader builds.
    ASSERT_TRUE(load_campaign_types(source("content/excel/marketing.csv").c_str()));
    i32 n = 0;
    std::set<i32> media;
    for (cMarketingCampaign* t = g_campaign_types->next; t; t = t->next, ++n) {
        EXPECT_NE(t->medium, MEDIUM_NONE) << t->name;
        EXPECT_GT(t->cost, 0) << t->name;
        // The mask is a set of medium bits and has to include the type's own medium.
        EXPECT_NE(t->media_mask & t->medium, 0) << t->name;
        media.insert(t->medium);
    }
    // The set drops repeats, so ten radio rows would pass this count yet leave a media size of 1
    // and fail the next check.
    EXPECT_GE(n, 6);
    EXPECT_EQ(media.size(), 6u); // every medium is offered
    EXPECT_TRUE(g_campaign_types->name.empty());
}

TEST_F(Tables, EventsHaveKnownKeywordsIconsAndResearchableRequirements) {
    ASSERT_TRUE(load_event_types(source("content/excel/sedemos.csv").c_str()));
    ASSERT_TRUE(load_tech_table(source("content/excel/tech.csv").c_str()));
    std::ifstream list(source("content/events/econ.list"));
    std::string all((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    std::set<i32> bits;
    std::string line;
    i32 n = 0;
    std::ifstream csv(source("content/excel/sedemos.csv"));
    for (cMarketingCampaign* c = g_event_types->next; c; c = c->next, ++n) {
        auto* e = static_cast<cSpecialEvent*>(c);
        EXPECT_NE(e->bit(), -1) << e->name;
        // insert gives false for a bit already in the set, so of two events sharing a bit the
        // second one fails.
        EXPECT_TRUE(bits.insert(e->bit()).second) << e->name;
        EXPECT_GT(e->cost, 0) << e->name;
        EXPECT_GE(e->decoration, 50) << e->name; // atrium ids from 50 are decorations
        // Values from EVENT_NO_REQUIREMENT up skip the search. Below it, one bit shared with a
        // marketing technology is enough, and a requirement of 0 would fail because it shares no
        // bit with anything.
        if (e->requirement() < EVENT_NO_REQUIREMENT) {
            bool found = false;
            for (const cTech& t : g_techs)
                if (t.category == TECH_MARKETING && (t.flags & static_cast<u32>(e->requirement())))
                    found = true;
            EXPECT_TRUE(found) << e->name << " needs research no technology gives";
        }
    }
    EXPECT_EQ(n, 21);
    // Every decoration is an entry of the atrium catalogue.
    std::ifstream atriums(source("content/catalogue/excel/atriums.csv"));
    ASSERT_TRUE(atriums.good());
    std::set<i32> ids;
    while (std::getline(atriums, line))
        if (!line.empty() && line.rfind("//", 0) != 0) ids.insert(std::atoi(line.c_str()));
    for (cMarketingCampaign* c = g_event_types->next; c; c = c->next)
        EXPECT_TRUE(ids.contains(static_cast<cSpecialEvent*>(c)->decoration)) << c->name;
    // Every icon the table names is drawn by the content.
    while (std::getline(csv, line)) {
        if (line.rfind("//", 0) == 0 || line.empty()) continue;
        // The icon is the last column. On a line without a comma rfind gives npos, npos + 1 wraps
        // to 0, and the whole line is taken as the icon.
        std::string icon = line.substr(line.rfind(',') + 1);
        EXPECT_NE(all.find("tex/econ/" + icon), std::string::npos) << icon;
    }
}

TEST_F(Tables, TechIdsAreTheirRowsAndEveryCostIsPositive) {
    ASSERT_TRUE(load_tech_table(source("content/excel/tech.csv").c_str()));
    // The minimum keeps the loop below from passing on an empty table.
    ASSERT_GE(g_techs.size(), 20u);
    for (size_t i = 0; i < g_techs.size(); ++i) {
        const cTech& t = g_techs[i];
        EXPECT_EQ(t.id, static_cast<i32>(i));
        EXPECT_NE(t.category, -1) << t.name;
        EXPECT_GT(t.total_cost, 0) << t.name;
        EXPECT_FALSE(t.name.empty());
        EXPECT_FALSE(t.text.empty()) << t.name;
        // A prerequisite must come from an earlier row, which rules out cycles and a technology
        // needing itself. Row 0 can therefore hold only negative values.
        for (i32 p = 0; p < 3; ++p) EXPECT_LT(t.prerequisite(p), static_cast<i32>(i)) << t.name;
    }
    // The staff hire buttons, the internet campaigns and the seasonal scenery can be opened.
    EXPECT_NE(find_tech_by_name("Janitorial Service"), nullptr);
    for (auto [category, bits] : {std::pair{TECH_EMPLOYEE, 0x800u},
                                  {TECH_EMPLOYEE, 0x1000u},
                                  {TECH_EMPLOYEE, 0x2000u},
                                  {TECH_MARKETING, TECH_MARKETING_INTERNET},
                                  {TECH_ADDON, 0x80u},
                                  {TECH_EMPLOYEE, 0x20u}}) {
        bool found = false;
        for (const cTech& t : g_techs)
            if (t.category == category && (t.flags & bits)) found = true;
        EXPECT_TRUE(found) << category << " " << bits;
    }
}

TEST_F(Tables, ShortAndCommentLinesFollowTheLineRules) {
    game.write("m.csv",
               "// comment\n,skipped\n/* also skipped\n1,Short One,5\n2,Full,1,2,3,4,5,6,70,RADIO,2\n");
    ASSERT_TRUE(load_campaign_types(game.file("m.csv").c_str()));
    cMarketingCampaign* a = g_campaign_types->next;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Short One");
    // Row 1 ends after its first effect, and the missing medium column reads as MEDIUM_NONE rather
    // than failing the load.
    EXPECT_EQ(a->effects[0], 5);
    EXPECT_EQ(a->medium, MEDIUM_NONE);
    cMarketingCampaign* b = a->next;
    ASSERT_NE(b, nullptr);
    // Six effects come after the name, so 70 is the cost and RADIO the medium.
    EXPECT_EQ(b->cost, 70);
    EXPECT_EQ(b->medium, MEDIUM_RADIO);
    EXPECT_EQ(b->effects[5], 6);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_FALSE(load_campaign_types(game.file("missing.csv").c_str()));
}

} // namespace
