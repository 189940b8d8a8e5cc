// The research table: records, its reader, the research questions and the weekly chances.
#include "sim/tech.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/log.h"
#include "sim/game_date.h"
#include "sim/table_reader.h"
#include "world/mall.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

// Keeps the research table in one vector and answers what is researched, under way or open to
// start. parse_tech_csv fills a local table, repairs it as a whole and only then moves it into
// g_techs, which the lookups, start_research and drop_research work on. A technology's state sits
// in the two top bits of its flags, beside the unlock bits that is_tech_researched tests. Pointers
// handed out point into g_techs, so reading a new table ends them.
std::vector<cTech> g_techs;
u8 g_tech_enabled = 1;

namespace {
cLog* sim_log() {
    return g_app ? g_app->log : nullptr;
}

// No technology may wait for ever: a cost of 0 or less would divide by zero in the ratio, and a
// prerequisite outside the table could never be met.
void repair(cTech& t, i32 count) {
    if (t.total_cost <= 0) {
        cLog::printf(sim_log(), "Technology %d has no cost; it completes on its first week.\n", t.id);
        t.total_cost = 1;
        if (t.cost_left > t.total_cost) t.cost_left = t.total_cost;
    }
    // Costs are money and years are calendar years: beyond their ranges the weekly spending and
    // the year tests would pass the i32 limits.
    if (t.total_cost > MAX_MONEY) {
        cLog::printf(sim_log(), "Technology %d costs %d; taken as %d.\n", t.id, t.total_cost, MAX_MONEY);
        t.total_cost = MAX_MONEY;
    }
    // Tested once the total has its final value, so a cost left above a lowered total comes down
    // with it. Values below 0 are kept, because spending may overrun the cost.
    if (t.cost_left < -MAX_MONEY || t.cost_left > t.total_cost) {
        cLog::printf(sim_log(), "Technology %d has %d of its cost left; taken as its cost.\n", t.id,
                     t.cost_left);
        t.cost_left = t.total_cost;
    }
    if (t.year < 0 || t.year > MAX_GAME_YEAR) {
        cLog::printf(sim_log(), "Technology %d has the year %d; taken as no year.\n", t.id, t.year);
        t.year = 0;
    }
    // With 40 rows, 39 stays and 40 becomes -1, while 950 stays because prerequisite() reads it as
    // technology 0.
    for (i32& p : t.prerequisites)
        if (p >= 0 && p < 900 && p >= count) {
            cLog::printf(sim_log(), "Technology %d names a missing prerequisite %d.\n", t.id, p);
            p = -1;
        }
}
} // namespace

void repair_tech_table(std::vector<cTech>& table) {
    const i32 count = static_cast<i32>(table.size());
    for (i32 i = 0; i < count; ++i) {
        // Prerequisites index rows, not ids, so a row whose id differs is only logged and keeps
        // its place.
        if (table[i].id != i)
            cLog::printf(sim_log(), "Technology on row %d carries the id %d.\n", i, table[i].id);
        repair(table[i], count);
    }
}

void cTech::clear() {
    name.clear();
    text.clear();
    // -1 means no prerequisite; 0 would name the first technology.
    for (i32& p : prerequisites) p = -1;
    cost_left = total_cost = 0;
    flags = second_mask = 0;
    spare1 = spare2 = 0;
    year = 0;
}

void cTech::reset() {
    cost_left = total_cost;
    spare1 = 0;
    flags &= ~(TECH_RESEARCHED | TECH_UNDER_WAY);
}

i32 cTech::prerequisite(i32 i) const {
    if (i < 0 || i > 2) return -1;
    i32 p = prerequisites[i];
    return p >= 900 ? 0 : p;
}

bool cTech::is_available() const {
    for (i32 i = 0; i < 3; ++i) {
        i32 p = prerequisite(i);
        if (p < 0) continue;
        // The bounds test comes first: a 900 is read as 0, which an empty table does not have.
        if (p >= static_cast<i32>(g_techs.size()) || !g_techs[p].researched()) return false;
    }
    // A year of 1995 opens in 1990, and the year 0 sets no limit.
    return g_date->year >= year - 5;
}

f64 cTech::progress() const {
    if (total_cost <= 0) return 1.0;
    return static_cast<f64>(total_cost - cost_left) / total_cost;
}

u32 cTech::load(cBinFile* file, i32 /*version*/) {
    if (!file) {
        g_tech_enabled = 0;
        return 1;
    }
    u32 v = 0;
    file->read_dword(&v);
    id = static_cast<i32>(v);
    file->read_dword(&v);
    category = static_cast<i32>(v);
    for (std::string* s : {&name, &text}) {
        char* t = file->read_string();
        *s = t ? t : "";
        delete[] t;
    }
    for (i32& p : prerequisites) file->read_dword(&p);
    file->read_dword(&cost_left);
    file->read_dword(&flags);
    file->read_dword(&second_mask);
    file->read_dword(&spare2);
    file->read_dword(&spare1);
    file->read_dword(&total_cost);
    // Prerequisites are checked against the whole table by the reader (repair_tech_table).
    repair(*this, INT32_MAX);
    return 0;
}

// Writes the fields in the order load() reads them, spare2 before spare1, so a change to one needs
// the same change in the other.
u32 cTech::save(cBinFile* file) const {
    if (!file) return 1;
    file->write_dword(id);
    file->write_dword(category);
    file->write_string(name.c_str());
    file->write_string(text.c_str());
    for (i32 p : prerequisites) file->write_dword(p);
    file->write_dword(cost_left);
    file->write_dword(flags);
    file->write_dword(second_mask);
    file->write_dword(spare2);
    file->write_dword(spare1);
    file->write_dword(total_cost);
    return 0;
}

i32 tech_category_from_keyword(const char* word) {
    // The position is the category number, so the order must follow TECH_MERCHANDISE to
    // TECH_MARKETING. The match is case-sensitive.
    static const char* const words[] = {"MERCHANDISE", "ADDON", "EMPLOYEE", "MARKETING"};
    if (!word) return -1;
    for (i32 i = 0; i < 4; ++i)
        if (std::strcmp(word, words[i]) == 0) return i;
    return -1;
}

u32 parse_tech_csv(cBinFile* file) {
    if (!file) {
        g_tech_enabled = 0;
        return 1;
    }
    std::vector<cTech> table;
    for_each_table_line(file, [&](const char* line) {
        if (line[0] == '\n' || line[0] == '\r') return;
        std::vector<std::string> f = table_fields(line);
        // Rows that do not begin with a digit, such as column titles, are passed over. The columns
        // below count non-empty fields, so an empty name would move the text into its place.
        if (f.empty() || !std::isdigit(static_cast<unsigned char>(f[0][0]))) return;
        cTech t;
        t.clear();
        t.id = table_number(f[0]);
        if (f.size() > 1) t.category = tech_category_from_keyword(f[1].c_str());
        if (f.size() > 2) t.name = f[2];
        if (f.size() > 3) t.text = f[3];
        for (size_t i = 0; i < 3; ++i)
            if (f.size() > 4 + i) t.prerequisites[i] = table_number(f[4 + i]);
        if (f.size() > 7) t.cost_left = t.total_cost = table_number(f[7]);
        // The two state bits are masked out, so a technology read from the table starts neither
        // researched nor under way.
        if (f.size() > 8)
            t.flags = static_cast<u32>(table_number(f[8])) & ~(TECH_RESEARCHED | TECH_UNDER_WAY);
        if (f.size() > 9) t.second_mask = static_cast<u32>(table_number(f[9]));
        if (f.size() > 10) t.year = table_number(f[10]);
        table.push_back(std::move(t));
    });
    repair_tech_table(table);
    g_techs = std::move(table);
    g_tech_enabled = 1;
    return 0;
}

bool load_tech_table(const char* path) {
    cBinFile file(path, 0);
    if (!file.is_open()) return false;
    parse_tech_csv(&file);
    return true;
}

void reset_all_techs() {
    for (cTech& t : g_techs) t.reset();
}

cTech* current_research() {
    if (!g_tech_enabled) return nullptr;
    for (cTech& t : g_techs)
        if (t.under_way()) return &t;
    return nullptr;
}

bool start_research(cTech* tech) {
    if (!g_tech_enabled || !tech || tech->researched() || tech->under_way() || !tech->is_available())
        return false;
    // Reached only after the tests above passed, so a refusal leaves the current research alone.
    // Dropping first keeps at most one technology under way, which suits current_research, as it
    // returns the first match.
    drop_research();
    tech->flags |= TECH_UNDER_WAY;
    return true;
}

void drop_research() {
    for (cTech& t : g_techs) t.flags &= ~TECH_UNDER_WAY;
}

bool is_tech_researched(u32 category, u32 bits) {
    if (!g_tech_enabled) return false;
    for (const cTech& t : g_techs)
        if (static_cast<u32>(t.category) == category && t.researched() && (t.flags & bits) != 0) return true;
    return false;
}

cTech* find_tech_by_id(i32 id) {
    for (cTech& t : g_techs)
        if (t.id == id) return &t;
    return nullptr;
}

cTech* find_tech_by_name(const char* name) {
    if (!name) return nullptr;
    for (cTech& t : g_techs)
        if (t.name == name) return &t;
    return nullptr;
}

i32 count_researched_techs() {
    // The highest unlock bit counted per category; 29 stops short of the state bits 30 and 31. A
    // technology with two bits adds 2, and two of a category sharing one bit add 1.
    static const i32 top_bit[4] = {29, 8, 13, 16};
    i32 n = 0;
    for (u32 c = 0; c < 4; ++c)
        for (i32 b = 0; b <= top_bit[c]; ++b)
            if (is_tech_researched(c, 1u << b)) ++n;
    return n;
}

f32 research_ratio(const cTech& tech, i32 difficulty) {
    // With 600 of 750 left the ratio is 0.8; difficulty 0 makes it 0.6 and a quick bit 0.1, for
    // which research_chance gives 0.5. The 0.5 comes off after the scaling, so the difficulty does
    // not change its size.
    f32 ratio =
        tech.total_cost > 0 ? static_cast<f32>(tech.cost_left) / static_cast<f32>(tech.total_cost) : -1.0f;
    if (difficulty == 0) ratio *= 0.75f;
    if (difficulty == 2) ratio *= 1.25f;
    if (tech.flags & TECH_QUICK_BITS) ratio -= 0.5f;
    return ratio;
}

f32 research_chance(f32 ratio) {
    // NaN is caught here because it fails the comparisons below and would come out as NaN. Just
    // under 0.5 the chance starts near 0.15, and it reaches 1 at 0.01.
    if (std::isnan(ratio) || ratio >= 0.5f) return 0.0f;
    if (ratio == 0.0f) return 0.99f;
    if (ratio < 0.0f) return 1.0f;
    return std::fabs(std::log10(ratio)) * 0.5f;
}
