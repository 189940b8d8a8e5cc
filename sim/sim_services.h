// Calls from the simulation up to the screens and game flow, and to the parts of the game that
// are not built yet: a record of function pointers filled at start-up (tests install fakes and
// restore the record afterwards). Every member is null by default; a null member gives the
// default answer written beside it.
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
