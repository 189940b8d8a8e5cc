// The scenario's texts and goals, its file, and the daily goal check.
#include "world/scenario.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/sound_manager.h"
#include "world/list_node.h"
#include "world/mall.h"
#include "world/mall_object.h"
#include "world/map_object.h"
#include "world/store.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <cstring>

// Reads and writes one file made of a version, four texts, goal flags and goal values, followed by
// the mall's state, and tests the goals against the mall in play. Reading collects the leading
// rows in a Header and changes the scenario only when the needed parts have been read. Writing
// goes through write_file_safely with a callback that puts the rows out in the same order. Both
// directions share FILE_ORDER, so a change to one must be made in the other.
cScenario* g_scenario = nullptr;

namespace {
// The file order of goal values 1 to 11 (value 12 follows from version 1370).
constexpr i32 FILE_ORDER[11] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 4, 10};

void play_voice(const char* path) {
    if (g_sound) g_sound->play_file(path, 0, g_volume_wav - 10000, 0);
}

// Owns the texts until they are swapped into a scenario. After the swap it holds the scenario's
// old texts, which the destructor frees; on a failed read it frees whatever was read so far.
struct Header {
    u32 version = OLDEST_GAME_STATE_VERSION;
    char* texts[4] = {};
    u32 flags = 0;
    i32 values[GOAL_VALUE_COUNT] = {};
    ~Header() {
        for (char* t : texts) delete[] t;
    }
};

// Rows 1 to 8 of the file; false with the reason when any is missing.
bool read_header_rows(cBinFile* f, Header* h, i32 upto_row, std::string* error) {
    // Answers false so that a caller can return it directly; error may be null, as it is from
    // read_header.
    auto ends = [&](const char* what) {
        if (error) *error = std::string("the file ends in the scenario's ") + what;
        return false;
    };
    if (f->read_dword(&h->version) != 4) return ends("version");
    if (h->version < static_cast<u32>(OLDEST_GAME_STATE_VERSION) || h->version > SCENARIO_VERSION) {
        if (error)
            *error = "the file's version " + std::to_string(h->version) + " is not one this game reads (" +
                     std::to_string(OLDEST_GAME_STATE_VERSION) + " to " + std::to_string(SCENARIO_VERSION) +
                     ")";
        return false;
    }
    static const char* const names[4] = {"name", "description", "win text", "lose text"};
    // With upto_row 2 only name and description are read and the goals are left alone; 4 reads
    // everything up to the game state.
    for (int i = 0; i < upto_row && i < 4; ++i) {
        h->texts[i] = f->read_string();
        // The text is stored before the error test, so Header frees it even when the read failed.
        if (f->error()) return ends(names[i]);
    }
    if (upto_row < 4) return true;
    if (f->read_dword(&h->flags) != 4) return ends("goals");
    // Values are stored by index, not by file position: the fifth one read goes to values[5] and
    // the tenth to values[4].
    for (i32 k : FILE_ORDER)
        if (f->read_dword(&h->values[k]) != 4) return ends("goal values");
    // Files before 1370 lack this value, and it stays 0 in the Header.
    if (h->version >= 1370 && f->read_dword(&h->values[11]) != 4) return ends("goal values");
    return true;
}

struct SaveContext {
    const cScenario* scenario;
};

// Runs as the callback of write_file_safely. Failed writes are gathered in ok instead of stopping
// at once, but the mall is saved only if every row before it was written.
bool write_scenario_file(cBinFile* f, void* context) {
    const cScenario* s = static_cast<SaveContext*>(context)->scenario;
    u32 ok = 1;
    ok &= f->write_dword(SCENARIO_VERSION) == 4;
    for (const char* t : {s->name, s->description, s->win_text, s->lose_text}) ok &= f->write_string(t) != 0;
    ok &= f->write_dword(s->goal_flags) == 4;
    for (i32 k : FILE_ORDER) ok &= f->write_dword(s->goal_values[k]) == 4;
    // Written without a version test, because the version row above is always SCENARIO_VERSION.
    ok &= f->write_dword(s->goal_values[11]) == 4;
    if (!g_mall) return false;
    return ok && g_mall->save(f) == 0;
}
} // namespace

cScenario::cScenario() {
    set_name("untitled");
    set_description("You need to do lots of things to win this scenario!");
    set_win_text("WooHoo! You Rock! Hoody Hoo!");
    set_lose_text("You pathetic loser pile of dragon dung, you couldn't even manage to beat our stupid "
                  "conditions set for wimps.");
}

cScenario::~cScenario() {
    for (char* t : {name, description, win_text, lose_text}) delete[] t;
    // Keeps the global from dangling when the scenario in play is deleted.
    if (g_scenario == this) g_scenario = nullptr;
}

void cScenario::set_name(const char* text) {
    replace_text(&name, text);
}
void cScenario::set_description(const char* text) {
    replace_text(&description, text);
}
void cScenario::set_win_text(const char* text) {
    replace_text(&win_text, text);
}
void cScenario::set_lose_text(const char* text) {
    replace_text(&lose_text, text);
}

// Takes just the name and description, leaving the other texts, the goals and the game in play as
// they are.
bool cScenario::read_header(const char* path) {
    cBinFile f(path, 0);
    if (!f.is_open()) return false;
    Header h;
    if (!read_header_rows(&f, &h, 2, nullptr)) return false;
    std::swap(name, h.texts[0]);
    std::swap(description, h.texts[1]);
    return true;
}

bool cScenario::load(const char* path, std::string* error) {
    cBinFile f(path, 0);
    if (!f.is_open()) {
        if (error) *error = std::string("cannot open ") + (path ? path : "(no name)");
        return false;
    }
    Header h;
    if (!read_header_rows(&f, &h, 4, error)) return false;
    // Carries on from where the header rows ended in the same open file. It must come before the
    // swaps, so that a failure here leaves this scenario's members unchanged.
    cMall* mall = read_game_state(&f, static_cast<i32>(h.version), error);
    if (!mall) return false;
    std::swap(name, h.texts[0]);
    std::swap(description, h.texts[1]);
    std::swap(win_text, h.texts[2]);
    std::swap(lose_text, h.texts[3]);
    goal_flags = h.flags;
    for (i32 k : FILE_ORDER) goal_values[k] = h.values[k];
    if (h.version >= 1370) goal_values[11] = h.values[11];
    result = 0;
    if (goal_values[11] != 0 && mall->event0_active) {
        // The subtype-0 event sims would go here; with them the mall opens again, as it does when
        // they leave of their own accord.
        mall->event0_active = 0;
    }
    return true;
}

// Follows the same steps as load, but the rows end up in a Header that is thrown away and the
// state goes to check_game_state.
bool cScenario::check_file(const char* path, std::string* error) {
    cBinFile f(path, 0);
    if (!f.is_open()) {
        if (error) *error = std::string("cannot open ") + (path ? path : "(no name)");
        return false;
    }
    Header h;
    return read_header_rows(&f, &h, 4, error) && check_game_state(&f, static_cast<i32>(h.version), error);
}

// Replaces every character outside the plain set with an underscore and stops at 200 characters:
// "Joe's Mall!" gives "Joe_s Mall_.scn". A name such as "!!!" becomes only underscores and gives
// an empty string, which save() reports as an error.
std::string cScenario::file_name() const {
    std::string out;
    for (const char* p = name; p && *p && out.size() < 200; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == ' ' || c == '-' || c == '_';
        out += plain ? c : '_';
    }
    if (out.find_first_not_of(" _") == std::string::npos) return std::string();
    return out + ".scn";
}

bool cScenario::save(std::string* error) {
    const std::string path = file_name();
    if (path.empty()) {
        if (error) *error = "the scenario has no name to make a file name of";
        return false;
    }
    return save_to(path.c_str(), error);
}

bool cScenario::save_to(const char* path, std::string* error) {
    if (!g_mall) {
        if (error) *error = "no game to save";
        return false;
    }
    SaveContext context{this};
    return write_file_safely(path, write_scenario_file, &context, error);
}

// Answers 1 when every flagged goal is met, 2 when the lose year has come first, and 0 while the
// game goes on or there is nothing to check.
i32 cScenario::check_goals() {
    cMall* mall = g_mall;
    if (!mall || free_play()) return 0;
    bool all_met = true;
    i32 items = 0, sales = 0;
    // The store list is walked only when one of the two sums is needed.
    if (goal_flags & (GOAL_ITEMS_SOLD | GOAL_SALES))
        for (const cListNode* n = mall->stores; n; n = n->next) {
            items += static_cast<const cStore*>(n)->total_items;
            sales += static_cast<const cStore*>(n)->total_sales;
        }
    // A goal whose bit is not set is ignored, so its value does not matter.
    auto goal = [&](u32 bit, bool met) {
        if ((goal_flags & bit) && !met) all_met = false;
    };
    goal(GOAL_RATING, mall->compute_rating() >= goal_values[0]);
    goal(GOAL_CASH, mall->cash >= goal_values[1]);
    goal(GOAL_VALUE, mall->value >= goal_values[2]);
    goal(GOAL_APPEAL, mall->effective_appeal() >= goal_values[3]);
    goal(GOAL_ITEMS_SOLD, items >= goal_values[5]);
    goal(GOAL_SALES, sales >= goal_values[6]);
    // An upper limit, unlike the goals above: a debt equal to the value still passes.
    if (goal_flags & GOAL_MAX_DEBT) {
        const i32 debt = world_total_debt(mall);
        goal(GOAL_MAX_DEBT, debt <= goal_values[8]);
    }
    if (goal_flags & GOAL_MAX_TYPE7) {
        // Counted afresh from the mall's list at each check; with a limit of 3, three such objects
        // pass and a fourth fails the goal.
        i32 n = 0;
        for (const cListNode* o = mall->map_objects; o; o = o->next)
            if (static_cast<const cMapObject*>(o)->type == 7) ++n;
        goal(GOAL_MAX_TYPE7, n <= goal_values[9]);
    }
    goal(GOAL_VISITORS, mall->visitors >= goal_values[4]);
    goal(GOAL_SHOPPERS, mall->shoppers_inside >= goal_values[10]);
    if (all_met) {
        // Clearing the flag makes the voice play once, though later checks may answer 1 again.
        if (voice_pending) {
            play_voice("s\\voice_23.wav");
            voice_pending = 0;
        }
        return 1;
    }
    i32 month = 1, day = 1, year = 2000;
    world_current_date(&month, &day, &year);
    // Tested after the win, so goals met within the lose year still win. With a value of 2005, the
    // first check dated 2005 loses.
    if ((goal_flags & GOAL_LOSE_YEAR) && year >= goal_values[7]) {
        if (voice_pending) {
            play_voice("s\\voice_21.wav");
            voice_pending = 0;
        }
        return 2;
    }
    return 0;
}
