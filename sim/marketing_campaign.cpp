// Campaign types, dates, the table reader and the game-state record.
#include "sim/marketing_campaign.h"

#include "engine/platform/bin_file.h"
#include "sim/special_event.h"
#include "sim/table_reader.h"
#include "world/mall.h"

#include <algorithm>

#include <cstring>
#include <strings.h>

// Reads the campaign types from a table into one global list, finds them by medium or name, and
// copies, dates, saves and reloads campaigns. The list starts with an empty head whose medium is
// MEDIUM_NONE and mask 0, and each table line is appended behind it in order. Campaigns that run
// are separate objects in another list, which the lookups take as an argument. The templates must
// be loaded before records older than version 1520 are read, since those take their name and mask
// from one.
cMarketingCampaign* g_campaign_types = nullptr;

i32 media_from_keyword(const char* word) {
    static const struct {
        const char* word;
        i32 bit;
    } table[] = {{"TELEVISION", MEDIUM_TELEVISION}, {"RADIO", MEDIUM_RADIO},
                 {"NEWSPAPER", MEDIUM_NEWSPAPER},   {"MAIL", MEDIUM_MAIL},
                 {"BILLBOARDS", MEDIUM_BILLBOARDS}, {"INTERNET", MEDIUM_INTERNET}};
    if (!word) return MEDIUM_NONE;
    for (const auto& e : table)
        if (std::strcmp(word, e.word) == 0) return e.bit;
    return MEDIUM_NONE;
}

void cMarketingCampaign::set_period(const GameDate* start) {
    if (!start) return;
    begin_date = date_only(*start);
    // The month may now be 13 or too short for the day; the normalizing call settles both. From 31
    // January the end is 31 February, which becomes 3 March, or 2 March in a leap year.
    end_date = GameDate{start->month + 1, start->day, start->year, 0};
    normalize_end_date();
}

void cMarketingCampaign::normalize_end_date() {
    GameDate& e = end_date;
    if (e.month == 2) {
        i32 last = is_leap_year(e.year) ? 29 : 28;
        if (e.day > last) {
            e.day -= last;
            e.month = 3;
        }
    } else if ((e.month == 4 || e.month == 6 || e.month == 9 || e.month == 11) && e.day == 31) {
        e.day = 1;
        e.month += 1;
    }
    // December plus one gives 13: a start on 15 December ends on 15 January of the next year.
    if (e.month == 13) {
        e.month = 1;
        e.year += 1;
    }
}

void cMarketingCampaign::append(cMarketingCampaign* tail) {
    cMarketingCampaign* last = this;
    while (last->next) last = last->next;
    last->next = tail;
    tail->prev = last;
    // Any nodes that followed tail are cut off, so this appends single nodes, not whole lists.
    tail->next = nullptr;
}

void cMarketingCampaign::copy_campaign_to(cMarketingCampaign* copy) const {
    copy->name = name;
    copy->begin_date = begin_date;
    copy->end_date = end_date;
    copy->medium = medium;
    copy->cost = cost;
    copy->media_mask = media_mask;
    std::memcpy(copy->effects, effects, sizeof effects);
}

cMarketingCampaign* cMarketingCampaign::clone() const {
    auto* copy = new cMarketingCampaign;
    copy_campaign_to(copy);
    return copy;
}

// Writing goes on after a failure, so the result can reach 16, one for each value. The order has
// to match read_campaign.
u32 cMarketingCampaign::save(cBinFile* file) const {
    u32 failed = 0;
    auto put = [&](i32 v) {
        if (file->write_dword(v) != 4) ++failed;
    };
    put(begin_date.month);
    put(begin_date.day);
    put(begin_date.year);
    put(end_date.month);
    put(end_date.day);
    put(end_date.year);
    put(medium);
    put(cost);
    for (i32 e : effects) put(e);
    put(media_mask);
    // A complete string write counts two bytes more than the text: "Mail" gives 6.
    if (file->write_string(name.c_str()) != 2 + name.size()) ++failed;
    return failed;
}

cMarketingCampaign::cMarketingCampaign(cBinFile* file, i32 version, bool is_event) {
    read_campaign(file, version, is_event);
}

void cMarketingCampaign::read_campaign(cBinFile* file, i32 version, bool is_event) {
    i32 v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (i32& x : v) file->read_dword(&x);
    begin_date = GameDate{v[0], v[1], v[2], 0};
    end_date = GameDate{v[3], v[4], v[5], 0};
    medium = v[6];
    cost = v[7];
    // A record from 1480 up to 1519 has effects but no name, so it is read here and still goes on
    // to the templates.
    if (version >= 1480)
        for (i32& e : effects) file->read_dword(&e);
    if (version >= 1520) {
        file->read_dword(&media_mask);
        char* text = file->read_string();
        name = text ? text : "";
        delete[] text;
        return;
    }
    // Older records stored only the medium: the name and mask come from its template.
    cMarketingCampaign* head = is_event ? static_cast<cMarketingCampaign*>(g_event_types) : g_campaign_types;
    // Medium 3 gives 1 << 3 = 8. The remainder keeps the shift below 32, as a wider one is
    // undefined.
    i32 bit = static_cast<i32>(1u << (static_cast<u32>(medium) % 32u));
    for (cMarketingCampaign* t = head; t; t = t->next)
        if (t->medium == bit) {
            name = t->name;
            media_mask = t->media_mask;
            return;
        }
    name = "Error!";
    media_mask = 0;
}

// Column f[0] is not used. A short line leaves the remaining fields at their defaults, and an
// effect of 150 is stored as 100.
void cMarketingCampaign::read_common_columns(const std::vector<std::string>& f) {
    if (f.size() > 1) name = f[1];
    // Effects are percentages of a group's pull and the cost is money; beyond those ranges the
    // sums over campaigns and the cash would pass the i32 limits.
    for (size_t i = 0; i < 6; ++i)
        if (f.size() > 2 + i) effects[i] = std::clamp(table_number(f[2 + i]), -MAX_EFFECT, MAX_EFFECT);
    if (f.size() > 8) cost = std::clamp(table_number(f[8]), 0, MAX_MONEY);
}

i32 cMarketingCampaign::csv_load(cBinFile* file) {
    i32 count = 0;
    for_each_table_line(file, [&](const char* line) {
        std::vector<std::string> f = table_fields(line);
        if (f.empty()) return;
        auto* t = new cMarketingCampaign;
        t->read_common_columns(f);
        if (f.size() > 9) t->medium = media_from_keyword(f[9].c_str());
        // Without this column the mask stays 0, and the lookups by name pass the type over.
        if (f.size() > 10) t->media_mask = table_number(f[10]);
        append(t);
        ++count;
    });
    return count;
}

void free_campaign_types() {
    while (g_campaign_types) {
        cMarketingCampaign* next = g_campaign_types->next;
        delete g_campaign_types;
        g_campaign_types = next;
    }
}

bool load_campaign_types(const char* path) {
    free_campaign_types();
    // The head is made before the file is opened, so a failed load leaves an empty catalogue
    // rather than a null list.
    g_campaign_types = new cMarketingCampaign;
    cBinFile file(path, 0);
    if (!file.is_open()) return false;
    g_campaign_types->csv_load(&file);
    return true;
}

i32 campaign_bit_from_name(const char* name) {
    if (!name) return -1;
    for (cMarketingCampaign* t = g_campaign_types; t; t = t->next)
        if (t->media_mask != 0 && strcasecmp(t->name.c_str(), name) == 0) return t->medium;
    return -1;
}

const char* campaign_name_from_bit(u32 bit) {
    for (cMarketingCampaign* t = g_campaign_types; t; t = t->next)
        if (static_cast<u32>(t->medium) == bit) return t->name.c_str();
    return nullptr;
}

cMarketingCampaign* find_campaign(u32 bit, bool in_catalogue, cMarketingCampaign* running) {
    for (cMarketingCampaign* c = in_catalogue ? g_campaign_types : running; c; c = c->next)
        if (static_cast<u32>(c->medium) == bit) return c;
    return nullptr;
}

cMarketingCampaign* find_campaign_by_name(const char* name, bool in_catalogue, cMarketingCampaign* running) {
    // Several types share a medium: the catalogue's is found by its own name, not by the first
    // type of its medium.
    if (in_catalogue) {
        if (!name) return nullptr;
        for (cMarketingCampaign* t = g_campaign_types; t; t = t->next)
            if (t->media_mask != 0 && strcasecmp(t->name.c_str(), name) == 0) return t;
        return nullptr;
    }
    const i32 bit = campaign_bit_from_name(name);
    // -1 is stopped here because, taken as a bit, it would match a campaign with MEDIUM_NONE. The
    // campaign found shares the medium of the named type and may have another name.
    return bit == -1 ? nullptr : find_campaign(static_cast<u32>(bit), in_catalogue, running);
}
