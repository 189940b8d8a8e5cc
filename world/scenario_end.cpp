// The end of a scenario game: the day's goal result kept, and the win or lose text shown once.
#include "world/scenario.h"

#include "world/world_services.h"

i32 daily_goal_check() {
    cScenario* s = g_scenario;
    if (!s) return 0;
    if (s->result == 0) s->result = s->check_goals();
    return s->result;
}

bool check_scenario_end() {
    cScenario* s = g_scenario;
    if (!s || s->result == 0) return true;
    // Out of play before the box opens: the box runs a frame loop of its own, whose days and
    // tooltip requests must neither check this scenario again nor end it a second time.
    g_scenario = nullptr;
    const bool won = s->result == 1;
    const char* text = won ? s->win_text : s->lose_text;
    world_message_box(won ? MSGBOX_NO_YES : MSGBOX_OK, -1, text ? text : "");
    world_end_game();
    delete s;
    return true;
}
