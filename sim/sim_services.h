// Calls from the simulation up to the screens and game flow, and to the parts of the game that
// are not built yet: a record of function pointers filled at start-up (tests install fakes and
// restore the record afterwards). Every member is null by default; a null member gives the
// default answer written beside it, which the sim_ call of each member below gives: callers use
// those and never test a member themselves.
#pragma once

#include "engine/platform/types.h"

struct SimServices {
    // News on the message ticker: text text_id of the strings.res table (`table` is "Messages"
    // or "tech"), with `arg` for its %s (null when the text takes none); arrival_sound asks the
    // ticker to play its own arrival sound. Null: no news is shown.
    void (*post_news)(const char* table, i32 text_id, const char* arg, bool arrival_sound);
    // Plays a sound file ("s\zq_bravo.wav") once at the Wav volume. Null: silence.
    void (*play_sound)(const char* path);
    // Closes the application's open tooltip. Null: nothing.
    void (*close_tooltip)();
    // Keeps the window responsive while a data table is read, once per line. Null: nothing.
    void (*pump_messages)();
    // Writes the whole game to the path; false when it could not be written. Null: false.
    bool (*save_game)(const char* path);

    // The work of the people, stores and staff, which the shoppers and the stores bring.
    // Weekly people events. Null: none.
    void (*weekly_random_events)();
    // Fortnightly dirt for that many shoppers in the mall. Null: no dirt.
    void (*spawn_dirt)(i32 shoppers_now);
    // The month's sales income of the stores at their shares, truncated per store, with their
    // month counters reset. Null: 0.
    i32 (*collect_store_sales)();
    // The month's rent of the stores. Null: 0.
    i32 (*collect_store_rent)();
    // The month's wages of every employee. Null: 0.
    i32 (*monthly_wages)();
    // Every store rebuilds its appeal table. Null: nothing.
    void (*rebuild_store_appeal)();
    // Trains once every employee whose type has a bit of type_bits. Null: nothing.
    void (*upgrade_employees)(u32 type_bits);
    // The mall's daily appraisal of its appeal (ageing its objects when age_objects). Null: the
    // appeal stays as it is.
    void (*update_appeal)(bool age_objects);
    // Recomputes the mall's security rating. Null: it stays as it is.
    void (*update_security_rating)();
};

extern SimServices g_sim_services;

inline void sim_post_news(const char* table, i32 text_id, const char* arg, bool arrival_sound) {
    if (g_sim_services.post_news) g_sim_services.post_news(table, text_id, arg, arrival_sound);
}
inline void sim_play_sound(const char* path) {
    if (g_sim_services.play_sound) g_sim_services.play_sound(path);
}
inline void sim_close_tooltip() {
    if (g_sim_services.close_tooltip) g_sim_services.close_tooltip();
}
inline void sim_pump_messages() {
    if (g_sim_services.pump_messages) g_sim_services.pump_messages();
}
inline bool sim_save_game(const char* path) {
    return g_sim_services.save_game && g_sim_services.save_game(path);
}
inline void sim_weekly_random_events() {
    if (g_sim_services.weekly_random_events) g_sim_services.weekly_random_events();
}
inline void sim_spawn_dirt(i32 shoppers_now) {
    if (g_sim_services.spawn_dirt) g_sim_services.spawn_dirt(shoppers_now);
}
inline i32 sim_collect_store_sales() {
    return g_sim_services.collect_store_sales ? g_sim_services.collect_store_sales() : 0;
}
inline i32 sim_collect_store_rent() {
    return g_sim_services.collect_store_rent ? g_sim_services.collect_store_rent() : 0;
}
inline i32 sim_monthly_wages() {
    return g_sim_services.monthly_wages ? g_sim_services.monthly_wages() : 0;
}
inline void sim_rebuild_store_appeal() {
    if (g_sim_services.rebuild_store_appeal) g_sim_services.rebuild_store_appeal();
}
inline void sim_upgrade_employees(u32 type_bits) {
    if (g_sim_services.upgrade_employees) g_sim_services.upgrade_employees(type_bits);
}
inline void sim_update_appeal(bool age_objects) {
    if (g_sim_services.update_appeal) g_sim_services.update_appeal(age_objects);
}
inline void sim_update_security_rating() {
    if (g_sim_services.update_security_rating) g_sim_services.update_security_rating();
}
