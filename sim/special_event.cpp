// Special-event types, their months, the table reader and the game-state record.
#include "sim/special_event.h"

#include "engine/platform/bin_file.h"
#include "engine/render/display.h"
#include "engine/render/texture.h"
#include "sim/table_reader.h"

#include <cstring>
#include <string>

// Holds the event types as a linked list of templates and answers lookups in it by name or bit.
// load_event_types makes an empty head and csv_load appends one template per table row; clone then
// copies a template together with its icon pointer. Events read from a saved game get their icon
// by name from the same list, so the table has to be loaded before them. Clones must not use their
// icon after free_event_types.
cSpecialEvent* g_event_types = nullptr;

namespace {
struct EventKind {
    const char* word;
    i32 bit;
    u16 months; // bit m - 1 for month m
};
constexpr u16 ANY = 0xfff;
// March gives 1 << 2 = 4. The month must be at least 1, or the shift count is negative.
constexpr u16 M(i32 m) {
    return static_cast<u16>(1u << (m - 1));
}
constexpr EventKind EVENT_KINDS[] = {
    {"KITES", 1, ANY},
    {"BOAT_SHOW", 2, ANY},
    {"CAR_SHOW", 4, ANY},
    {"SNOWMOBILE", 8, M(1) | M(2)},
    {"DOG_SHOW", 16, ANY},
    {"SLEIGHRIDE", 32, M(12) | M(1) | M(2)},
    {"THANKSGIVING", 64, M(11)},
    {"TRAINS", 128, ANY},
    {"FASHION_SHOW", 256, ANY},
    {"MINIGOLF", 512, ANY},
    {"ROLLERCOASTER", 1024, ANY},
    {"ST_PATRICKS", 2048, M(3)},
    {"JULY_FOURTH", 4096, M(7)},
    {"HALLOWEEN", 8192, M(10)},
    {"HAY_MAZE", 16384, M(8) | M(9) | M(10)},
    {"BAND_PROMO", 32768, ANY},
    {"SPRING", 0x10000, M(3) | M(4) | M(5)},
    {"SUMMER", 0x20000, M(6) | M(7) | M(8)},
    {"FALL", 0x40000, M(9) | M(10) | M(11)},
    {"WINTER", 0x80000, M(12) | M(1) | M(2)},
    {"CHRISTMAS1", 0x100000, M(12)},
};
} // namespace

// The match is exact, including case.
i32 event_from_keyword(const char* word) {
    if (!word) return -1;
    for (const EventKind& k : EVENT_KINDS)
        if (std::strcmp(word, k.word) == 0) return k.bit;
    return -1;
}

bool event_allowed_in_month(i32 bit, i32 month) {
    // Tested before M() is used, which cannot take month 0. For HAY_MAZE the months are 0x380;
    // September is 0x100, so it is allowed.
    if (month < 1 || month > 12) return false;
    for (const EventKind& k : EVENT_KINDS)
        if (k.bit == bit) return (k.months & M(month)) != 0;
    return false;
}

cSpecialEvent::cSpecialEvent(cBinFile* file, i32 version) {
    read_campaign(file, version, true);
    // Reading this from an older record would take bytes that belong to whatever follows;
    // decoration then stays -1.
    if (version >= 1480) file->read_dword(&decoration);
    // Older records have no decoration, but their name still finds the picture.
    refresh_icon();
}

cMarketingCampaign* cSpecialEvent::clone() const {
    auto* copy = new cSpecialEvent;
    copy_campaign_to(copy);
    copy->icon = icon;
    copy->decoration = decoration;
    return copy;
}

u32 cSpecialEvent::save(cBinFile* file) const {
    u32 failed = cMarketingCampaign::save(file);
    // A failed write is counted and does not stop the save. The order, campaign record first and
    // decoration after it, must match the reading constructor.
    if (file->write_dword(decoration) != 4) ++failed;
    return failed;
}

i32 cSpecialEvent::csv_load(cBinFile* file) {
    i32 count = 0;
    for_each_table_line(file, [&](const char* line) {
        std::vector<std::string> f = table_fields(line);
        if (f.empty()) return;
        auto* t = new cSpecialEvent;
        t->read_common_columns(f);
        // Each column is tested by itself, so a short row keeps the defaults for what it lacks:
        // ten fields set the decoration and nothing after it.
        if (f.size() > 9) t->decoration = table_number(f[9]);
        if (f.size() > 10) t->medium = event_from_keyword(f[10].c_str());
        if (f.size() > 11) t->media_mask = table_number(f[11]);
        if (f.size() > 12 && g_display) {
            std::string path = "tex/econ/" + f[12];
            if (path.size() > 259) path.resize(259);
            t->icon = g_display->load_texture(path.c_str(), 0, TEX_FORCE_ALPHA);
        }
        append(t);
        ++count;
    });
    return count;
}

void cSpecialEvent::set_month(i32 month) {
    begin_date = GameDate{month, 1, g_date->year, 0};
    // December gives month 13 of the same year, which normalize_end_date has to carry into January
    // of the next.
    end_date = GameDate{month + 1, 1, g_date->year, 0};
    normalize_end_date();
}

cTexture* cSpecialEvent::refresh_icon() {
    // The loop does not stop at a match, so the last of several equal names wins, unlike in the
    // lookups below.
    for (cMarketingCampaign* t = g_event_types; t; t = t->next)
        if (t->name == name) icon = static_cast<cSpecialEvent*>(t)->icon;
    return icon;
}

i32 event_bit_from_name(const char* name) {
    if (!name) return -1;
    for (cMarketingCampaign* t = g_event_types; t; t = t->next)
        if (t->media_mask != 0 && t->name == name) return t->medium;
    return -1;
}

// The text belongs to the template and is valid only until the list is freed.
const char* event_name_from_bit(u32 bit) {
    for (cMarketingCampaign* t = g_event_types; t; t = t->next)
        if (static_cast<u32>(t->medium) == bit) return t->name.c_str();
    return nullptr;
}

cSpecialEvent* find_event(u32 bit, bool in_catalogue, cSpecialEvent* booked) {
    cMarketingCampaign* head = in_catalogue ? g_event_types : booked;
    for (cMarketingCampaign* t = head; t; t = t->next)
        if (static_cast<u32>(t->medium) == bit) return static_cast<cSpecialEvent*>(t);
    return nullptr;
}

cSpecialEvent* find_event_by_name(const char* name, bool in_catalogue, cSpecialEvent* booked) {
    i32 bit = event_bit_from_name(name);
    // The name is always resolved through the templates, even for a search of the booked list.
    // Without this test -1 would become 0xFFFFFFFF, which is the head's own bit.
    if (bit == -1) return nullptr;
    return find_event(static_cast<u32>(bit), in_catalogue, booked);
}

void free_event_types() {
    while (g_event_types) {
        // Read before the delete, since the node's memory is gone afterwards.
        auto* next = static_cast<cSpecialEvent*>(g_event_types->next);
        delete g_event_types->icon; // the templates own the pictures their clones show
        delete g_event_types;
        g_event_types = next;
    }
}

bool load_event_types(const char* path) {
    free_event_types();
    // The head exists before the file is opened, so a failed load still leaves a valid list
    // without types.
    g_event_types = new cSpecialEvent;
    cBinFile file(path, 0);
    if (!file.is_open()) return false;
    g_event_types->csv_load(&file);
    return true;
}
