// The headless mall: fakes of the world's services, the world's reset and ASCII malls.
#include "support/world_fixture.h"

#include "world/construction.h"
#include "world/floor_tools.h"
#include "world/ledger.h"
#include "world/scenario.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/undo.h"
#include "world/world_globals.h"
#include "strings/messages_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

// Stands in for the world's message, news and money services, logging what the world reports so
// that a test can read it back, and builds malls from text pictures. cWorldTest ties the two
// together: its constructor installs the fakes, which share this one log, and makes an empty mall
// current. picture() then passes its text to build_mall_from_picture, which reads it line by line
// and lays tiles and walls straight into the map.
WorldServiceLog g_world_log;

namespace {

// The world posts texts of the Messages table: an id the table does not name has no text.
void expect_named_text(const char* what, i32 text_id) {
    // A non-fatal check: an unnamed id fails the test, but the caller still goes on to log it.
    EXPECT_NE(std::find(std::begin(MESSAGES_TEXT_IDS), std::end(MESSAGES_TEXT_IDS), text_id),
              std::end(MESSAGES_TEXT_IDS))
        << what << " " << text_id << " has no text in the Messages table";
}

// Adds one entry to each of the three box lists, so the same index in all of them describes one
// box. The id is checked only when no text is passed, as only then must the table supply the
// wording.
i32 fake_message_box(i32 kind, i32 text_id, const char* text) {
    if (!text) expect_named_text("message box", text_id);
    g_world_log.boxes.push_back(text_id);
    g_world_log.box_kinds.push_back(kind);
    g_world_log.box_texts.push_back(text ? text : "");
    // Every box gets this same answer until the test changes it.
    return g_world_log.answer;
}
void fake_post_news(i32 text_id, bool) {
    expect_named_text("news", text_id);
    g_world_log.news.push_back(text_id);
}
void fake_no_money() {
    ++g_world_log.no_money;
}

// The world's reset, every mutable global of the world back to its start-up value.
const bool registered = (add_headless_reset([] { reset_world_globals(RESET_ALL); }), true);

} // namespace

void install_world_fakes() {
    (void)registered;
    // Clears the answer along with the lists, so a test sets its answer after this call.
    g_world_log = WorldServiceLog{};
    g_world_services.message_box = fake_message_box;
    g_world_services.post_news = fake_post_news;
    g_world_services.notify_not_enough_money = fake_no_money;
}

namespace {

// One picture character and the tile it lays. Lowercase letters are left to @tex, except x, which
// is a dirty walkway.
struct KindOf {
    char c;
    u16 kind;
    const char* texture;
};
const KindOf KINDS[] = {
    {'#', TILE_KIND_WALKWAY, "tiles/floor_02.tex"},
    {'x', TILE_KIND_WALKWAY, "tiles/floor_02.tex"},
    {'S', TILE_KIND_STORE, "tiles/store.tex"},
    {'B', TILE_KIND_OUTSIDE, "tiles/floor_01.tex"},
    {'D', TILE_KIND_DOOR, "tiles/floor_02.tex"},
    {'E', TILE_KIND_ENTRANCE, "tiles/floor_02.tex"},
    {'L', TILE_KIND_LIFT, "tiles/floor_02.tex"},
    {'M', TILE_KIND_MAP_OBJECT, "tiles/floor_02.tex"},
    {'A', TILE_KIND_ATRIUM, "tiles/floor_02.tex"},
    {'V', TILE_KIND_EVENT_OBJECT, "tiles/floor_02.tex"},
    {'P', TILE_KIND_SPECIAL, "tiles/floor_02.tex"},
    {'1', TILE_KIND_LIFT_ACCESS_A, "tiles/floor_02.tex"},
    {'2', TILE_KIND_LIFT_ACCESS_B, "tiles/floor_02.tex"},
    {'3', TILE_KIND_LIFT_ACCESS_C, "tiles/floor_02.tex"},
};

// Lays one tile and keeps the map's built count in step. The count rises only when a built kind
// goes where there was no tile or an outside one, so laying # over # counts once.
void lay(cMap* map, i32 x, i32 z, i32 floor, u16 kind, const char* texture, u32 extra_flags) {
    cTile* old = map->tile(x, z, floor);
    // Read before set_tile and the kind assignment below, which change what stands here.
    const bool was_built = old && old->kind != TILE_KIND_OUTSIDE;
    cTile* t = map->set_tile(x, z, floor, get_texture(texture, 1));
    if (!t) return;
    t->kind = kind;
    t->flags |= extra_flags;
    if (extra_flags & TILE_DIRT) ++g_dirt_count;
    if (kind != TILE_KIND_OUTSIDE && !was_built) ++map->floor_tiles_built;
}

// Returns false so that a caller can report and leave in one statement; why may be null.
bool fail(std::string* why, int line, const std::string& text) {
    if (why) *why = "line " + std::to_string(line) + ": " + text;
    return false;
}

} // namespace

// Each picture line is one map x, and each character one step in z. Comments and @ directives take
// no row, but a blank line does. A failure stops at once: cells already laid stay, and the rows
// are not rebuilt.
bool build_mall_from_picture(cMap* map, const std::string& picture, std::string* why) {
    std::istringstream in(picture);
    std::string line;
    std::map<char, std::string> textures;
    i32 floor = 1, row = 1, col0 = 1, line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        if (first != std::string::npos && line[first] == '@') {
            std::istringstream d(line.substr(first + 1));
            std::string word;
            d >> word;
            if (word == "floor") {
                if (!(d >> floor) || floor < 1 || floor > MAX_FLOORS) return fail(why, line_no, "bad floor");
                row = 1;
                col0 = 1;
                // Both numbers are optional and stay at 1 when left out. After "@floor 2 5 10",
                // the line "##" lays (5, 10) and (5, 11) on floor 2.
                d >> row >> col0;
                while (map->floor_count < floor) map->add_floor();
            } else if (word == "tex") {
                char c;
                std::string name;
                // The cast is needed because islower is undefined for negative char values.
                if (!(d >> c >> name) || !std::islower(static_cast<unsigned char>(c)) || c == 'x')
                    return fail(why, line_no, "bad @tex");
                textures[c] = name;
            } else if (word == "wall") {
                i32 x, z, s;
                std::string tex;
                if (!(d >> x >> z >> s) || s < 0 || s > 3) return fail(why, line_no, "bad @wall");
                d >> tex;
                // Side 0 faces z + 1, 1 faces x + 1, 2 faces z - 1 and 3 faces x - 1, so (s + 2) %
                // 4 is the opposite side. "@wall 5 7 1" walls side 1 of (5, 7) and side 3 of (6,
                // 7).
                static const i32 dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
                const i32 nx = x + dx[s], nz = z + dz[s];
                // A wall needs a tile to hold it, so an empty spot gets a blocked outside tile
                // first.
                if (!map->tile(x, z, floor))
                    lay(map, x, z, floor, TILE_KIND_OUTSIDE, "tiles/floor_01.tex", TILE_BLOCKED);
                if (map->in_bounds(nx, nz, true) && !map->tile(nx, nz, floor))
                    lay(map, nx, nz, floor, TILE_KIND_OUTSIDE, "tiles/floor_01.tex", TILE_BLOCKED);
                cTexture* wt = tex.empty() ? nullptr : get_texture(tex.c_str(), 1);
                if (cTile* t = map->tile(x, z, floor)) {
                    t->set_wall_texture(wt, s);
                    t->add_wall(s);
                }
                if (cTile* n = map->tile(nx, nz, floor)) {
                    n->set_wall_texture(wt, (s + 2) % 4);
                    n->add_wall((s + 2) % 4);
                }
            } else {
                return fail(why, line_no, "unknown directive @" + word);
            }
            continue;
        }
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            // Counted from the start of the line, so indentation shifts the cells to higher z.
            const i32 z = col0 + static_cast<i32>(i);
            // A space leaves whatever is there untouched, unlike - which clears the tile.
            if (c == ' ') continue;
            if (!map->in_bounds(row, z, true)) return fail(why, line_no, "outside the map");
            if (c == '.' || c == '-') {
                // On floor 1 a dot is open pavement; on the floors above it clears the tile, as -
                // does on every floor.
                if (floor == 1 && c == '.') {
                    lay(map, row, z, 1, TILE_KIND_OUTSIDE, "tiles/pavement.tex", 0);
                } else {
                    map->clear_tile(row, z, floor);
                }
                continue;
            }
            if (std::islower(static_cast<unsigned char>(c)) && c != 'x') {
                auto it = textures.find(c);
                if (it == textures.end()) return fail(why, line_no, std::string("no @tex for ") + c);
                lay(map, row, z, floor, TILE_KIND_WALKWAY, it->second.c_str(), 0);
                continue;
            }
            const KindOf* k = nullptr;
            for (const KindOf& e : KINDS)
                if (e.c == c) k = &e;
            if (!k) return fail(why, line_no, std::string("unknown cell ") + c);
            u32 extra = c == 'B' ? TILE_BLOCKED : c == 'x' ? TILE_DIRT : 0;
            lay(map, row, z, floor, k->kind, k->texture, extra);
        }
        ++row;
    }
    // Done once, after all tiles and walls are in place.
    map->rebuild_all_rows();
    return true;
}

// The map is attached to the mall and the mall made current before new_empty_mall runs.
cWorldTest::cWorldTest() {
    install_world_fakes();
    mall = new cMall;
    map = new cMap(nullptr, 0, 0, 656, 600, MAP_SIZE, MAP_SIZE);
    mall->map = map;
    replace_mall(mall);
    map->new_empty_mall();
}

cWorldTest::~cWorldTest() {
    // While the test's object operations are still installed.
    replace_mall(nullptr);
}

// The assertion leaves only this function, so after a bad picture the calling test runs on unless
// it checks for a fatal failure.
void cWorldTest::picture(const std::string& text) {
    std::string why;
    ASSERT_TRUE(build_mall_from_picture(map, text, &why)) << why;
}
