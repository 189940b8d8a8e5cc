// Atriums: class, catalogue reader, blocked cells, decorations and record.
#include "world/atrium.h"

#include "engine/platform/bin_file.h"
#include "engine/platform/random.h"
#include "engine/render/model.h"
#include "world/map.h"
#include "world/table_reader.h"
#include "world/tile.h"

#include <new>

// Keeps the atrium templates in a linked catalogue and swaps the decoration in the middle of a
// placed atrium, together with the tiles that decoration blocks. The table reader fills the
// catalogue; decorations are clones of its entries, owned by the atrium that shows them. The
// centre cells are marked only while a decoration is set, so a swap must clear them before
// deleting the old one and mark them again once the new one is in place. Reading a record rebuilds
// the same state, marking the tiles of s_loading_map at its end.
cListNode* g_atrium_catalogue = nullptr;
const cMap* cAtrium::s_loading_map = nullptr;
namespace {
// Nesting of decoration records in load: 0 for an atrium itself, 1 while its decoration is read.
// Each increment needs its decrement, or later atriums would be refused their decorations.
i32 s_depth = 0;
}

namespace {
// First and last column of the centre diamond in rows 1 to 8.
constexpr i32 DIAMOND[10][2] = {{-1, -1}, {4, 5}, {3, 6}, {2, 7}, {1, 8},
                                {1, 8},   {2, 7}, {3, 6}, {4, 5}, {-1, -1}};
} // namespace

cAtrium::cAtrium() = default;

cAtrium::~cAtrium() {
    delete[] name;
    delete decoration;
}

void cAtrium::set_name(const char* text) {
    replace_text(&name, text);
}

void cAtrium::set_position(i32 x, i32 y, i32 f) {
    cMallObject::set_position(x, y, f);
    fit_to_footprint(false);
}

// The copy starts without a decoration and with centrepiece_id 0, so two atriums do not own the
// same decoration. Answers null when memory runs out; the caller owns the result.
cAtrium* cAtrium::clone() const {
    cAtrium* c = new (std::nothrow) cAtrium();
    if (!c) return nullptr;
    c->id = id;
    c->set_name(name);
    copy_placeable_fields_to(c);
    return c;
}

void cAtrium::add_to_catalogue(cAtrium* entry) {
    append_to_catalogue(&g_atrium_catalogue, entry);
}

// The cast relies on the list holding nothing but cAtrium nodes, the placeholder head included.
cAtrium* find_atrium_template(i32 id) {
    return static_cast<cAtrium*>(find_in_catalogue(g_atrium_catalogue, id));
}

i32 cAtrium::csv_load(cBinFile* file) {
    cTableReader reader(file);
    std::vector<std::string> fields;
    while (reader.next(&fields)) {
        cAtrium* a = new (std::nothrow) cAtrium();
        if (!a) break;
        cFieldCursor c(fields);
        // The cursor moves through the row's fields, so the order of these calls is the column
        // order of the table.
        c.number(&a->id);
        a->set_name(c.text());
        a->set_model_name(c.text());
        a->set_anim_name(c.text());
        c.number(&a->size_x, 1, MAP_SIZE);
        c.number(&a->size_y, 1, MAP_SIZE);
        c.number(&a->cost, 0, MAX_CATALOGUE_COST);
        log_clamped_line(c, "atriums.csv", a->id);
        a->model = a->model_file ? load_model_from("atriums", a->model_file) : nullptr;
        add_to_catalogue(a);
    }
    return reader.lines() - reader.comments();
}

// Both coordinates must lie in the outer two cells, which gives four 2x2 blocks: (1, 8) is a
// corner cell, (1, 4) is not.
bool cAtrium::is_corner_cell(i32 row, i32 col) {
    auto edge = [](i32 v) { return v == 0 || v == 1 || v == 8 || v == 9; };
    return edge(row) && edge(col);
}

bool cAtrium::is_centre_cell(i32 row, i32 col) {
    // Guards the table index. Rows 0 and 9 hold -1 pairs, and the last test below stops a column
    // of -1 from matching them. Row 1 covers columns 4 and 5, row 4 covers 1 to 8.
    if (row < 0 || row >= ATRIUM_CELLS) return false;
    return col >= DIAMOND[row][0] && col <= DIAMOND[row][1] && DIAMOND[row][0] >= 0;
}

void cAtrium::mark_blocked_cells(const cMap* map, u8 value, bool centre_only) {
    if (!map) return;
    for (i32 r = 0; r < ATRIUM_CELLS; ++r)
        for (i32 c = 0; c < ATRIUM_CELLS; ++c) {
            // Corners and diamond share no cell, so clearing with centre_only leaves the corner
            // marks alone.
            bool hit = (!centre_only && is_corner_cell(r, c)) || (decoration && is_centre_cell(r, c));
            if (!hit) continue;
            if (cTile* t = map->tile(grid_x + r, grid_y + c, floor)) t->full_block = value;
        }
}

void cAtrium::set_event_decoration(const cMap* map, i32 decoration_id) {
    cAtrium* t = find_atrium_template(decoration_id);
    if (!t) return;
    // Cloned before anything changes: an unknown id or lack of memory leaves the old decoration
    // and its marks standing. centrepiece_id is not touched, so restore_centrepiece can bring the
    // former one back.
    cAtrium* d = t->clone();
    if (!d) return;
    mark_blocked_cells(map, 0, true);
    delete decoration;
    decoration = d;
    d->rotation = rotation;
    d->set_position(grid_x + 1, grid_y + 1, floor);
    mark_blocked_cells(map, 1, true);
}

void cAtrium::restore_centrepiece(const cMap* map) {
    mark_blocked_cells(map, 0, true);
    delete decoration;
    decoration = nullptr;
    // 0 means none was chosen yet. The remainder by 3 is added to 50, so a remainder of 2 gives
    // 52; the choice is then kept and saved, and later restores bring back the same piece.
    if (centrepiece_id == 0)
        centrepiece_id = FIRST_CENTREPIECE_ID + static_cast<i32>(random_int() % CENTREPIECE_COUNT);
    cAtrium* t = find_atrium_template(centrepiece_id);
    // By now the old decoration is gone, so a missing template leaves the middle empty and
    // unblocked.
    if (!t) return;
    decoration = t->clone();
    if (!decoration) return;
    decoration->rotation = rotation;
    decoration->set_position(grid_x + 3, grid_y + 3, floor);
    mark_blocked_cells(map, 1, true);
}

// Reads fields in the order save writes them, skipping those an older version lacks, and answers
// the number of failed reads.
i32 cAtrium::load(cBinFile* f, i32 version) {
    u32 failed = load_with_model(f, version, "atriums", true);
    failed += rec_read_string(f, &name);
    if (version >= 1540) failed += rec_read(f, &centrepiece_id);
    if (version >= 1350) {
        u8 has = 0;
        failed += rec_read(f, &has);
        // A decoration carries no decoration of its own: one level at most.
        if (has && s_depth > 0) {
            ++failed;
            f->set_error();
        } else if (has && !f->error()) {
            cAtrium* d = new (std::nothrow) cAtrium();
            if (d) {
                const cMap* map = s_loading_map;
                // With no map the decoration's own load marks no cells; the atrium marks them
                // itself further down.
                s_loading_map = nullptr;
                ++s_depth;
                d->load(f, version);
                --s_depth;
                s_loading_map = map;
                if (f->error()) ++failed;
                delete decoration;
                decoration = d;
            }
        }
    }
    // The record holds no id: the catalogue entry with the same model gives it.
    if (cMallObject* t = find_by_model(g_atrium_catalogue, model_file)) id = t->id;
    // Runs after the decoration is attached and the id is known, since both decide what gets
    // marked.
    if (id < 100) mark_blocked_cells(s_loading_map, 1, false);
    // Older records lack centrepiece_id, so it comes from the decoration: id 51 gives 51, while an
    // id outside 50 to 52 gives 50.
    if (decoration && version < 1540) {
        i32 d = decoration->id;
        centrepiece_id = (d >= FIRST_CENTREPIECE_ID && d < FIRST_CENTREPIECE_ID + CENTREPIECE_COUNT) ? d : 50;
    }
    load_animation();
    return static_cast<i32>(failed);
}

// Writes the newest layout whatever version was loaded. The flag byte tells load whether a nested
// record follows, and that record must carry flag 0 itself, because load refuses a second level.
i32 cAtrium::save(cBinFile* f) {
    u32 failed = static_cast<u32>(cMallObject::save(f));
    failed += rec_write_string(f, name);
    failed += rec_write(f, centrepiece_id);
    failed += rec_write(f, static_cast<u8>(decoration ? 1 : 0));
    if (decoration) decoration->save(f);
    return static_cast<i32>(failed);
}
