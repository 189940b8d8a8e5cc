// The simulation's table readers (campaign and event types, the research tree) and its
// game-state records over arbitrary bytes: no crash, and every technology read can complete.
#include "engine/platform/bin_file.h"
#include "fuzz/fuzz_file.h"
#include "sim/loan.h"
#include "sim/marketing_campaign.h"
#include "sim/monthly_statement.h"
#include "sim/special_event.h"
#include "sim/tech.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string path = fuzz_scratch_file(".csv", data, size);
    set_game_date(1, 1, 1950);
    {
        cBinFile f(path.c_str(), 0);
        if (!f.is_open()) return 0;
        load_campaign_types(path.c_str());
        load_event_types(path.c_str());
        parse_tech_csv(&f);
        for (const cTech& t : g_techs) {
            if (t.total_cost <= 0) std::abort();
            for (i32 i = 0; i < 3; ++i)
                if (t.prerequisite(i) >= static_cast<i32>(g_techs.size())) std::abort();
            (void)t.is_available();
        }
    }
    // The same bytes as records of a game state, at an old and the current version.
    for (i32 version : {1200, 1470, 1540}) {
        cBinFile f(path.c_str(), 0);
        cMonthlyStatement s(&f, version);
        cMarketingCampaign c(&f, version, false);
        cSpecialEvent e(&f, version);
        cLoan l(&f, version);
        cTech t;
        t.load(&f, version);
        if (t.total_cost <= 0) std::abort();
        if (!is_valid_date(l.begin_date)) std::abort(); // a date that is no calendar day is today's
    }
    free_campaign_types();
    free_event_types();
    g_techs.clear();
    return 0;
}
