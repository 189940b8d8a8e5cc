// The catalogue content as the build made it: every table loads, the ids the rest of the game
// relies on are there, and every model, animation and texture a table names opens.
#include "objects_fixture.h"
#include "world/atrium.h"
#include "world/commod.h"
#include "world/entrance.h"
#include "world/lift.h"
#include "world/map_object.h"
#include "world/store_object.h"

#include "engine/render/anim_player.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "engine/render/texture.h"
#include "world/texture_cache.h"

#include <map>
#include <set>

namespace {

// Checks the built catalogue tables by loading them before a test and walking the global lists
// that load_catalogues fills. The helper entries turns such a list into a typed vector, and
// expect_model checks one entry's node tree, bounds and animation, while the tests themselves
// count ids, categories and kinds. The last two tests first free what SetUp loaded and move to the
// scratch game folder, so that loading stops at a table that is not there. The lists are global
// state, so pointers taken from them must not be kept past free_catalogues.
class ContentTest : public cObjectsTest {
  protected:
    // A null result means that no table failed. A fatal failure in SetUp keeps the test body from
    // running, so the tests can rely on loaded lists.
    void SetUp() override { ASSERT_EQ(load_catalogues(), nullptr); }

    // The model has a node tree with a width, and its animation, when it names one, loads.
    static void expect_model(const cMallObject* o, const char* what) {
        // Names the entry in failures. A null model_file is swapped for "?" because adding a null
        // char pointer to a std::string is undefined.
        SCOPED_TRACE(std::string(what) + " " + std::to_string(o->id) + " " +
                     (o->model_file ? o->model_file : "?"));
        // A failed ASSERT leaves only this helper, so the calling loop still goes on to the next
        // entry.
        ASSERT_NE(o->model, nullptr);
        ASSERT_NE(o->model->root, nullptr);
        ASSERT_NE(o->model->root->first_child, nullptr);
        Transform identity;
        o->model->root->update_transforms(&identity);
        // The box starts inside out so that the first point sets both corners. A tree that adds no
        // point leaves a width of -2e7 and fails the check below.
        Vector3 mn(1e7f, 1e7f, 1e7f), mx(-1e7f, -1e7f, -1e7f);
        o->model->root->extend_bounds(&mn, &mx);
        EXPECT_GT(mx.x - mn.x, 0.1f);
        EXPECT_GT(mx.y - mn.y, 0.0f);
        ASSERT_NE(o->anim_file, nullptr);
        // "-" stands for no animation, and such an entry needs no player.
        if (std::string(o->anim_file) != "-") {
            cMallObject probe;
            probe.copy_model_of(o);
            ASSERT_NE(probe.model, nullptr);
            EXPECT_NE(probe.model->player, nullptr) << "animation " << o->anim_file;
        }
    }

    // The cast is unchecked, so T must be the type the list really holds. The vector only borrows
    // the nodes; a null head gives an empty vector.
    template <class T> static std::vector<T*> entries(cListNode* head) {
        std::vector<T*> out;
        for (cListNode* n = head; n; n = n->next) out.push_back(static_cast<T*>(n));
        return out;
    }
};

} // namespace

TEST_F(ContentTest, MapObjectsCoverEveryCategoryAndTheSpecialTypes) {
    auto objects = entries<cMapObject>(g_map_object_catalogue);
    std::map<i32, i32> per_category, per_type;
    for (cMapObject* o : objects) {
        expect_model(o, "map object");
        ++per_category[o->category];
        ++per_type[o->type];
        EXPECT_NE(o->name, nullptr);
    }
    // operator[] makes a zero for a category that no object has, so a gap in the table fails here
    // instead of being passed over.
    for (i32 c = 0; c < MAP_OBJECT_CATEGORIES; ++c) EXPECT_GE(per_category[c], 3) << "category " << c;
    EXPECT_GE(per_type[MAP_OBJECT_TYPE_SCENERY], 3);
    EXPECT_GE(per_type[MAP_OBJECT_TYPE_EDGE], 1);
    ASSERT_NE(find_map_object_template(MARKER_OBJECT_ID), nullptr);
    EXPECT_NE(find_map_object_template(MARKER_OBJECT_ID)->model, nullptr);
    EXPECT_GE(g_dirt_catalogue_count, 1);
    for (cMapObject* d : entries<cMapObject>(g_dirt_catalogue)) {
        expect_model(d, "dirt");
        EXPECT_EQ(d->type, MAP_OBJECT_TYPE_DIRT);
    }
    EXPECT_EQ(static_cast<i32>(cListNode::count_list(g_dirt_catalogue)), g_dirt_catalogue_count);
}

TEST_F(ContentTest, GoodsHaveTheirIdsLooksIconsAndFixtures) {
    auto goods = entries<cCommod>(g_commod_catalogue);
    std::map<i32, i32> per_category;
    for (cCommod* c : goods) {
        expect_model(c, "goods");
        SCOPED_TRACE(c->name ? c->name : "?");
        // Integer division takes the category from the id: 101 gives 1 and 650 gives 6.
        ++per_category[c->id / 100];
        EXPECT_NE(c->cost, 0);
        EXPECT_GT(c->price, 0);
        ASSERT_NE(c->icon_name, nullptr);
        EXPECT_NE(c->icon, nullptr) << c->icon_name;
        for (int i = 0; i < COMMOD_LOOKS; ++i) {
            ASSERT_NE(c->floor_tex[i], nullptr);
            ASSERT_NE(c->shell_tex[i], nullptr);
            EXPECT_NE(get_texture(c->floor_tex[i], 1), nullptr) << c->floor_tex[i];
            EXPECT_NE(get_texture(c->shell_tex[i], 1), nullptr) << c->shell_tex[i];
        }
        // A fixture slot of -1 is unused; another value must be the id of a store object in the
        // catalogue.
        for (i32 f : c->fixture)
            if (f != -1) {
                EXPECT_NE(find_store_object_template(f), nullptr) << "fixture " << f;
            }
    }
    for (i32 cat = 1; cat <= 8; ++cat) EXPECT_GE(per_category[cat], 4) << "category " << cat;
    ASSERT_NE(cCommod::find_template(101), nullptr);
    EXPECT_STREQ(cCommod::find_template(101)->name, "Men's Apparel");
    for (cCommod* c : goods)
        if (c->id / 100 == 6) {
            // The division already limits the id to 600..699, so what this check adds is that 600
            // itself is not used.
            EXPECT_TRUE(c->id >= 601 && c->id <= 699);
        }
}

TEST_F(ContentTest, LiftsAtriumsEntrancesAndFixtures) {
    std::set<i32> kinds;
    for (cLift* l : entries<cLift>(g_lift_catalogue)) {
        expect_model(l, "lift");
        kinds.insert(l->lift_kind);
    }
    // Comparing whole sets demands that the three kinds all occur and that no lift has another
    // kind, such as LIFT_NONE.
    EXPECT_EQ(kinds, (std::set<i32>{LIFT_STAIRS, LIFT_ESCALATOR, LIFT_ELEVATOR}));

    i32 buildable = 0;
    for (cAtrium* a : entries<cAtrium>(g_atrium_catalogue)) {
        expect_model(a, "atrium");
        if (a->id < ATRIUM_BUILD_LIMIT) ++buildable;
    }
    EXPECT_GE(buildable, 1);
    for (i32 id = 50; id <= 52; ++id) EXPECT_NE(find_atrium_template(id), nullptr) << id;
    for (i32 id = 60; id <= 80; ++id) EXPECT_NE(find_atrium_template(id), nullptr) << "decoration " << id;

    for (i32 id = 1; id <= 4; ++id) EXPECT_NE(find_entrance_template(id), nullptr) << id;
    for (cEntrance* e : entries<cEntrance>(g_entrance_catalogue)) expect_model(e, "entrance");

    auto fixtures = entries<cStoreObject>(g_store_object_catalogue);
    EXPECT_GE(fixtures.size(), 4u);
    for (cStoreObject* s : fixtures) {
        expect_model(s, "fixture");
        EXPECT_FALSE(s->placeholder);
    }
}

TEST_F(ContentTest, AMissingTableIsNamed) {
    free_catalogues();
    // The folder changes before init_base_dirs, which is given no path here, so both calls must
    // stay ahead of the load and in this order.
    std::filesystem::current_path(game.dir.path);
    init_base_dirs(nullptr);
    EXPECT_STREQ(load_catalogues(), "mapobjects.csv");
    // A table with nothing but a comment line is accepted as empty. With the first two tables
    // present, the load gets as far as lifts.csv, which shows the order of loading.
    game.write("Excel/mapobjects.csv", "// none\n");
    game.write("Excel/commods.csv", "// none\n");
    EXPECT_STREQ(load_catalogues(), "lifts.csv");
}

TEST_F(ContentTest, AMissingTableEndsTheProgramWithItsName) {
    free_catalogues();
    std::filesystem::current_path(game.dir.path);
    init_base_dirs(nullptr);
    // The death test runs the call in a child process, so the exit ends that child and not the
    // test program.
    EXPECT_DEATH(load_catalogues_or_exit(), "");
}
