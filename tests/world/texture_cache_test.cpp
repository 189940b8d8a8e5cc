// The game texture cache: names without regard to case, failures not cached, names found again,
// prefix lists, the start-up fill from the tiles folder and tiles.muk, and the shipped tiles.
#include "engine/platform/files.h"
#include "engine/platform/list.h"
#include "engine/render/tex_file.h"
#include "support/world_fixture.h"
#include "tools/formats/muk_writer.h"
#include "world/texture_cache.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using TextureCache = cWorldTest;

// Walks the linked list from its head, so the names come out in cache order; the start-up test
// relies on this when it expects the archive's name last.
std::vector<std::string> cached_names() {
    std::vector<std::string> out;
    for (TextureCacheNode* n = g_tile_texture_cache; n; n = n->next) out.push_back(n->name);
    return out;
}

} // namespace

TEST_F(TextureCache, ANameInAnyCaseIsOneTexture) {
    // Emptied first so that the size check below counts only the names asked for here.
    free_texture_cache();
    cTexture* a = get_texture("tiles/Floor_03.tex", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(get_texture("TILES/FLOOR_03.TEX", 1), a);
    EXPECT_EQ(get_texture("tiles/floor_03.tex", 1), a);
    EXPECT_EQ(texture_cache_size(), 1u);
    char name[TEXTURE_NAME_SIZE] = {};
    texture_name(a, name);
    EXPECT_STREQ(name, "tiles/Floor_03.tex"); // as first asked for
}

TEST_F(TextureCache, LongNamesAreKeptWhole) {
    free_texture_cache();
    // The stem has 6 + 290 = 296 characters, so the two names first differ at their 298th, the
    // digit after the underscore.
    const std::string stem = "tiles/" + std::string(290, 'a');
    const std::string first = stem + "_1.tex", second = stem + "_2.tex";
    cTexture* a = get_texture(first.c_str(), 1);
    cTexture* b = get_texture(second.c_str(), 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b); // the names differ only past the 259th character
    // Taken after both loads, so an unchanged count means that both later requests were met from
    // the cache.
    const int before = display().count("load_texture");
    EXPECT_EQ(get_texture(first.c_str(), 1), a); // found again, not loaded again
    EXPECT_EQ(get_texture(second.c_str(), 1), b);
    EXPECT_EQ(display().count("load_texture"), before);
    EXPECT_EQ(texture_cache_size(), 2u);
    char name[TEXTURE_NAME_SIZE] = {};
    texture_name(b, name);
    // One place in the buffer goes to the terminating zero, hence the minus 1.
    EXPECT_EQ(std::string(name), second.substr(0, TEXTURE_NAME_SIZE - 1)); // the buffer's share
}

TEST_F(TextureCache, AFailedNameIsTriedAgainAndNeverCached) {
    free_texture_cache();
    display().missing_files.push_back("tiles/gone.tex");
    const int before = display().count("load_texture");
    EXPECT_EQ(get_texture("tiles/gone.tex", 1), nullptr);
    EXPECT_EQ(get_texture("tiles/gone.tex", 1), nullptr);
    // Two requests give two load attempts; a remembered failure would have given only one.
    EXPECT_EQ(display().count("load_texture") - before, 2);
    EXPECT_EQ(texture_cache_size(), 0u);
    EXPECT_EQ(get_texture("", 1), nullptr);
    EXPECT_EQ(get_texture(nullptr, 1), nullptr);
}

TEST_F(TextureCache, TheNameOfATextureNotCachedLeavesTheOutputAlone) {
    // Built directly and not through get_texture, so no cache node refers to it.
    cRecordingTexture stray(4, 4);
    char name[TEXTURE_NAME_SIZE] = "";
    texture_name(&stray, name);
    EXPECT_STREQ(name, "");
}

TEST_F(TextureCache, PrefixListsInCacheOrder) {
    free_texture_cache();
    cTexture* w1 = get_texture("tiles/wall_01.tex", 1);
    get_texture("tiles/floor_02.tex", 1);
    // Asked for in capitals, yet it must be found under the lower-case prefix below.
    cTexture* w3 = get_texture("TILES/WALL_03.tex", 1);
    i32 index = -1;
    cList* list = make_texture_list("tiles/wall", nullptr, &index);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(list->first(), w1);
    EXPECT_EQ(list->next(), w3);
    EXPECT_EQ(index, 0);
    // The caller frees the list, but the textures stay cached: w3 is looked up again right after.
    delete list;
    list = make_texture_list("tiles/wall", w3, &index);
    // The index counts matches only: w3 is third in the cache, but floor_02 is passed over, so it
    // is 1 here.
    EXPECT_EQ(index, 1);
    delete list;
    // The wider prefix matches all three textures, so w3 moves to index 2. With no dialog only the
    // index comes back.
    EXPECT_EQ(fill_texture_list("tiles/", nullptr, 0, w3), 2);
}

TEST_F(TextureCache, StartUpTakesTheTilesFolderThenTheArchive) {
    free_texture_cache();
    game.write("tiles/pavement.tex", "x");
    game.write("tiles/Road.TEX", "x");
    game.write("tiles/notes.txt", "x");
    cMukWriter muk;
    // Differs from the Road.TEX on disk only in case, so it adds no second entry: two names from
    // disk and marble.tex make three.
    muk.add("road.tex", "x");
    muk.add("marble.tex", "x");
    muk.add("readme.txt", "x");
    ASSERT_TRUE(muk.save(game.file("tiles.muk")));
    cache_tile_textures();
    std::vector<std::string> names = cached_names();
    ASSERT_EQ(names.size(), 3u);
    // Files on disk first (in the folder's order), then the archive's new names.
    std::vector<std::string> disk(names.begin(), names.begin() + 2);
    // The order within a folder is up to the file system, so the names are sorted before
    // comparing; capital R sorts before small p.
    std::sort(disk.begin(), disk.end());
    EXPECT_EQ(disk, (std::vector<std::string>{"tiles/Road.TEX", "tiles/pavement.tex"}));
    // The archive holds the bare name; the cache puts the folder in front.
    EXPECT_EQ(names[2], "tiles/marble.tex");
}

TEST(TileContent, EveryTileTextureTheWorldNamesIsShippedAndFoundInAnyCase) {
    const char* data = std::getenv("QV_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const std::string old = std::filesystem::current_path().string();
    std::filesystem::current_path(data);
    init_base_dirs(nullptr);
    const char* names[] = {
        "tiles/pavement.tex", "tiles/floor_01.tex", "tiles/floor_02.tex", "tiles/store.tex",
        "tiles/grass.tex",    "tiles/roadupl.tex",  "tiles/roadupr.tex",  "tiles/roaddnl.tex",
        "tiles/roaddnr.tex",  "tiles/roadhorz.tex", "tiles/roadvert.tex", "tex/blank.tex",
        "tiles/wall_01.tex",  "tiles/wall_02.tex",  "tiles/wall_03.tex",  "tiles/wall_04.tex"};
    for (const char* n : names) {
        std::string upper = n;
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& name : {std::string(n), upper}) {
            SCOPED_TRACE(name);
            TexFile tex(name.c_str());
            ASSERT_TRUE(tex.is_open());
            ASSERT_TRUE(tex.read_header());
            EXPECT_TRUE(tex.load_entry(0));
        }
    }
    std::filesystem::current_path(old);
    init_base_dirs(nullptr);
}

TEST_F(TextureCache, FillingAListControlHandsTheListOver) {
    free_texture_cache();
    get_texture("tiles/wall_01.tex", 1);
    cTexture* w2 = get_texture("tiles/wall_02.tex", 1);
    // Static because a lambda stored as a plain function pointer cannot capture locals.
    static i32 got_id, got_selected;
    static u32 got_count;
    g_world_services.set_list_control = [](cDialog*, i32 id, cList* list, i32 selected) {
        got_id = id;
        got_selected = selected;
        got_count = list->count();
        delete list; // the control's to free
    };
    // A made-up address with no dialog behind it: it must not be dereferenced, and the callback
    // ignores it.
    auto* dialog = reinterpret_cast<cDialog*>(0x10);
    // The callback has already freed the list, so nothing is deleted here, unlike after
    // make_texture_list.
    EXPECT_EQ(fill_texture_list("tiles/wall", dialog, 2040, w2), 1);
    EXPECT_EQ(got_id, 2040);
    EXPECT_EQ(got_selected, 1);
    EXPECT_EQ(got_count, 2u);
}
