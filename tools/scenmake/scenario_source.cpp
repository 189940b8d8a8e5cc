// The scenario source: its parser and the building steps of its mall.
#include "scenario_source.h"

#include "sim/employee.h"
#include "sim/event_sim.h"
#include "sim/game_date.h"
#include "sim/game_loop.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/construction.h"
#include "world/entrance.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/mall.h"
#include "world/map.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/store_tools.h"
#include "world/tile.h"
#include "world/world_globals.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace {
// Turns a scenario's source text into a playable game. The parser reads the text line by line into
// a ScenarioSource, converting texts, goals, cash and date at once but keeping the building lines
// as raw text. build_scenario_game then starts a new game, runs those lines through
// apply_mall_step in their written order, and sets the date, cash and scenario fields last. The
// steps act on the global mall and map, so a game must be in play before one is applied. Failures
// travel back as false with a reason in an optional error string.
constexpr i32 MALL_FLOOR_KIND = 2; // the walkway's floor tiles

// Ties a goal's word in the source to its flag bit and its slot in goal_values. clear_closed has
// bit 0, so naming it stores a value without switching a flag on.
struct GoalName {
    const char* word;
    u32 bit;
    i32 index; // into goal_values
};
constexpr GoalName GOALS[] = {
    {"rating", GOAL_RATING, 0},       {"cash", GOAL_CASH, 1},           {"value", GOAL_VALUE, 2},
    {"appeal", GOAL_APPEAL, 3},       {"visitors", GOAL_VISITORS, 4},   {"items", GOAL_ITEMS_SOLD, 5},
    {"sales", GOAL_SALES, 6},         {"lose_year", GOAL_LOSE_YEAR, 7}, {"max_debt", GOAL_MAX_DEBT, 8},
    {"max_type7", GOAL_MAX_TYPE7, 9}, {"shoppers", GOAL_SHOPPERS, 10},  {"clear_closed", 0, 11},
};

// Accepts a word only when the whole of it is a decimal number that fits an i32; *out stays
// untouched otherwise.
bool number(const std::string& word, i32* out) {
    // strtol would stop at once on an empty word with *end at the terminator, which looks like
    // success and would yield 0.
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // A leftover character rejects words such as "12x". ERANGE catches overflow of long itself,
    // and the INT limits catch values that fit a 64-bit long but not an i32.
    if (*end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    *out = static_cast<i32>(v);
    return true;
}

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash followed by n becomes a line break; other backslashes, and one at the
        // very end, are kept as written.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Appends one source line to a text that may span several. The space is left out at the start and
// after a line break, so "First\n" followed by "second" gives two lines with no blank before the
// second.
void join(std::string* text, const std::string& more) {
    if (!text->empty() && text->back() != '\n') *text += ' ';
    *text += unescape(more);
}

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Reads count numbers starting at word from. Words beyond them are not looked at, so callers that
// want an exact length check w.size() themselves. On failure, out may already hold the numbers
// before the bad word.
bool numbers(const std::vector<std::string>& w, size_t from, size_t count, i32* out) {
    if (w.size() < from + count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!number(w[from + i], &out[i])) return false;
    return true;
}

// Builds one store from its step. The caller has made sure of at least four words, since w[1] is
// read without a check.
bool store_step(const std::vector<std::string>& w, std::string* error) {
    static const std::pair<const char*, u8> TYPES[] = {{"boutique", STORE_BOUTIQUE},
                                                       {"6x3", STORE_6X3},
                                                       {"3x6", STORE_3X6},
                                                       {"department", STORE_DEPARTMENT}};
    i32 type = -1;
    for (const auto& [word, t] : TYPES)
        if (w[1] == word) type = t;
    i32 at[2];
    if (type < 0 || !numbers(w, 2, 2, at)) return fail(error, "store: a type and a cell");
    size_t next = 4;
    i32 rotation = 0;
    // The rotation is optional and recognised by its shape, an r and one more character. "r2"
    // gives 2 and moves the goods on to the sixth word; "r10" has three characters, so it is read
    // as goods and refused there.
    if (w.size() > next && w[next].size() == 2 && w[next][0] == 'r') {
        rotation = w[next][1] - '0';
        ++next;
    }
    // A character that is no digit also lands outside 0 to 3 here: "rx" gives 'x' - '0' = 72.
    if (rotation < 0 || rotation > 3) return fail(error, "store: rotation r0 to r3");
    cStore* s = new_store(static_cast<u8>(type), at[0], at[1], 1, static_cast<u8>(rotation));
    // The site is tested before its cells are claimed, and the store joins the mall's list only
    // after both succeed. Until then it belongs to this function, which deletes it on refusal;
    // deleting null does nothing.
    if (!s || !store_site_ok(s) || !claim_store_footprint(s, s->door_x, s->door_z)) {
        delete s;
        return fail(error, "store: the site is not free mall floor");
    }
    s->append_to(&g_mall->stores);
    for (; next < w.size(); ++next) {
        i32 id = 0;
        const cCommod* goods = number(w[next], &id) ? cCommod::find_template(id) : nullptr;
        if (!goods) return fail(error, "store: no goods " + w[next]);
        s->add_commod(goods, false, true);
    }
    // Done once after the loop, so that the appeal takes in all the goods just added.
    s->rebuild_appeal();
    return true;
}
} // namespace

// Fills *out as it reads, so after a failure it holds what the earlier lines gave. Repeated name,
// cash and date lines replace the previous value, while text lines add up.
bool parse_scenario_source(const std::string& text, ScenarioSource* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    for (i32 n = 1; std::getline(in, line); ++n) {
        // The comment is cut before anything else is read, so a # cannot appear in a name or text
        // either.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> w = words_of(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        // Only blanks can precede the first word, so find lands on the key itself. The rest is
        // taken from the line and not from the split words, which keeps the inner spacing of names
        // and texts.
        const size_t rest_at = line.find(key) + key.size();
        const size_t first = line.find_first_not_of(" \t", rest_at);
        const std::string rest = first == std::string::npos ? std::string() : line.substr(first);
        const std::string where = "line " + std::to_string(n) + ": ";
        if (key == "name") {
            out->name = rest;
        } else if (key == "description") {
            join(&out->description, rest);
        } else if (key == "win") {
            join(&out->win, rest);
        } else if (key == "lose") {
            join(&out->lose, rest);
        } else if (key == "cash") {
            if (w.size() != 2 || !number(w[1], &out->cash) || out->cash < 0)
                return fail(error, where + "cash: one amount, 0 or more");
        } else if (key == "date") {
            i32 d[3];
            // The month is checked before month_length is called with it; the year goes in too, so
            // the last day of February can depend on it.
            if (w.size() != 4 || !numbers(w, 1, 3, d) || d[0] < 1 || d[0] > 12 || d[1] < 1 ||
                d[1] > month_length(d[0], d[2]))
                return fail(error, where + "date: month day year");
            out->month = d[0];
            out->day = d[1];
            out->year = d[2];
        } else if (key == "goal") {
            const GoalName* goal = nullptr;
            for (const GoalName& g : GOALS)
                if (w.size() == 3 && w[1] == g.word) goal = &g;
            i32 v = 0;
            if (!goal || !number(w[2], &v)) return fail(error, where + "goal: a goal's name and its value");
            // Flags of several goal lines add up; a goal named twice keeps its last value.
            out->goal_flags |= goal->bit;
            out->goal_values[goal->index] = v;
        } else if (key == "floor" || key == "store" || key == "entrance" || key == "atrium" ||
                   key == "hire") {
            // Stored without its comment but otherwise unchecked: a wrong cell or type shows up
            // only when the step is applied.
            out->steps.push_back(line);
        } else {
            return fail(error, where + "unknown word " + key);
        }
    }
    if (out->name.empty()) return fail(error, "the scenario has no name");
    return true;
}

// Splits the step again and dispatches on its first word. A blank step succeeds even with no game
// in play.
bool apply_mall_step(const std::string& step, std::string* error) {
    const std::vector<std::string> w = words_of(step);
    if (w.empty()) return true;
    if (!g_mall || !g_map) return fail(error, "no game in play");
    // Each step starts from floor 1 whatever ran before; the floor step switches to its own floor
    // and returns to 1 when done.
    g_map->current_floor = 1;
    if (w[0] == "floor") {
        i32 v[5];
        if (w.size() != 6 || !numbers(w, 1, 5, v)) return fail(error, "floor: F X0 Z0 X1 Z1");
        // Missing floors are added up to the one asked for: floor 3 in a mall with one floor adds
        // two.
        while (g_map->floor_count < v[0])
            if (!g_map->add_floor()) return fail(error, "floor: no more floors");
        g_map->current_floor = static_cast<u8>(v[0]);
        // Both corners are included, so 12 12 31 31 covers 20 by 20 cells. Corners given the wrong
        // way round lay nothing.
        for (i32 x = v[1]; x <= v[3]; ++x)
            for (i32 z = v[2]; z <= v[4]; ++z) place_floor_tile(x, z, MALL_FLOOR_KIND, false, true);
        g_map->current_floor = 1;
        g_map->rebuild_all_rows();
        return true;
    }
    if (w[0] == "store")
        return w.size() >= 4 ? store_step(w, error) : fail(error, "store: a type and a cell");
    if (w[0] == "entrance") {
        i32 v[3];
        if (w.size() != 4 || !numbers(w, 1, 3, v)) return fail(error, "entrance: X Z rotation");
        cEntrance* e =
            g_entrance_catalogue ? static_cast<cEntrance*>(g_entrance_catalogue)->clone() : nullptr;
        if (!e) return fail(error, "entrance: no entrance in the catalogue");
        // Quarter turns wrap around: 5 becomes 1 and -1 becomes 3.
        e->rotation = static_cast<u8>(v[2] & 3);
        e->grid_x = v[0];
        e->grid_y = v[1];
        // A refused entrance was not taken over by the mall, so the clone is deleted here.
        if (!place_entrance(e)) {
            delete e;
            return fail(error, "entrance: the site does not take it");
        }
        return true;
    }
    if (w[0] == "atrium") {
        i32 v[3];
        if (w.size() != 4 || !numbers(w, 1, 3, v)) return fail(error, "atrium: id X Z");
        // The catalogue keeps its template; the mall gets a clone, which must have its position
        // before its footprint is claimed.
        cAtrium* t = find_atrium_template(v[0]);
        cAtrium* a = t ? t->clone() : nullptr;
        if (!a) return fail(error, "atrium: no such atrium");
        a->set_position(v[1], v[2], 1);
        if (!g_mall->claim_footprint(a->footprint(), TILE_KIND_ATRIUM)) {
            delete a;
            return fail(error, "atrium: the site is not free");
        }
        a->append_to(&g_mall->atriums);
        a->restore_centrepiece(g_mall->map);
        return true;
    }
    if (w[0] == "hire") {
        static const std::pair<const char*, i16> KINDS[] = {
            {"janitor", EMPLOYEE_JANITOR}, {"guard", EMPLOYEE_GUARD}, {"greeter", EMPLOYEE_GREETER}};
        i16 kind = 0;
        for (const auto& [word, k] : KINDS)
            if (w.size() >= 4 && w[1] == word) kind = k;
        // Floor 1 is the default. With four words only X and Z are read and v[2] stays 1; a fifth
        // word overwrites it.
        i32 v[3] = {0, 0, 1};
        if (!kind || !numbers(w, 2, w.size() == 5 ? 3 : 2, v)) return fail(error, "hire: kind X Z [floor]");
        if (!hire_employee(kind, tile_centre(v[0], v[1], v[2]))) return fail(error, "hire: nobody hired");
        return true;
    }
    return fail(error, "unknown step " + w[0]);
}

// Order matters here: the steps need the new game, and the cash is set after them so that nothing
// they do to it remains in the opening amount.
bool build_scenario_game(const ScenarioSource& source, cScenario* scenario, std::string* error) {
    cMall* mall = start_new_game();
    if (!mall) return fail(error, "no new game could start");
    for (const std::string& step : source.steps) {
        // The step's own text goes in front of the reason, since line numbers are no longer known
        // at this point.
        std::string why;
        if (!apply_mall_step(step, &why)) return fail(error, step + ": " + why);
    }
    create_marker();
    g_map->rebuild_all_rows();
    set_game_date(source.month, source.day, source.year);
    // The starting cash is set, not earned: the ledger opens on it.
    mall->cash = source.cash;
    open_ledger(*mall);
    mall->compute_value();
    scenario->set_name(source.name.c_str());
    // Empty texts are not passed on, so the scenario keeps whatever it held for them. The goals
    // below are replaced in full.
    if (!source.description.empty()) scenario->set_description(source.description.c_str());
    if (!source.win.empty()) scenario->set_win_text(source.win.c_str());
    if (!source.lose.empty()) scenario->set_lose_text(source.lose.c_str());
    scenario->goal_flags = source.goal_flags;
    for (i32 i = 0; i < GOAL_VALUE_COUNT; ++i) scenario->goal_values[i] = source.goal_values[i];
    return true;
}
