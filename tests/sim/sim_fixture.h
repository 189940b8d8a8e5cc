// A headless game with a fresh mall on 1 January 1950 and recording fakes of the simulation's
// services: the news posted, the sounds played and the calls of the work the shoppers bring.
#pragma once

#include "sim/sim_services.h"
#include "support/headless.h"
#include "support/services_guard.h"
#include "world/world_services.h"

#include <string>
#include <vector>

class cMall;

struct SimRecorder {
    struct News {
        std::string table;
        i32 id;
        std::string arg;
    };
    std::vector<News> news;
    std::vector<std::string> sounds;
    i32 weekly_events = 0;
    i32 dirt_calls = 0;
    i32 appeal_rebuilds = 0;
    i32 sales = 0; // what the stores' month brings
    i32 rent = 0;
    i32 wages = 0;
    bool save_ok = true;
    std::vector<std::string> saved_paths;

    // The ids of the news of a table, in order.
    std::vector<i32> ids(const char* table = "Messages") const;
    void clear_news() { news.clear(); }
};

extern SimRecorder g_recorder;

class cSimTest : public cHeadlessTest {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Runs new_day that many times.
    void days(i32 n);

    cServicesGuard<SimServices> m_sim_guard{g_sim_services};
    cServicesGuard<WorldServices> m_world_guard{g_world_services};
    cMall* mall = nullptr;
};
