// The object base: model descriptors, names from files, the placement transform and its
// fitting rules, the base record and the catalogue rules.
#include "objects_fixture.h"
#include "world/entrance.h"
#include "world/map_object.h"

#include "engine/render/model.h"
#include "engine/render/scene_node.h"

#include <cmath>

namespace {

// Tests what placed objects have in common: reading a model descriptor, fitting the model to its
// tiles, loading the base record and keeping a catalogue list. The helper descriptor writes small
// model files, while box and own_box measure a model in the world and in its own units. Placement
// takes its inputs from the object's size, rotation and grid fields, so these are set before
// set_position or update_transform, and the box is measured after that.
class MallObjectTest : public cObjectsTest {
  protected:
    // The box of the object's model under its transform.
    static void box(cMallObject* o, Vector3* mn, Vector3* mx) {
        // The nodes must be posed under the object's transform before the bounds are gathered, or
        // the box would show the pose of an earlier call.
        o->model->root->update_transforms(&o->transform);
        *mn = Vector3(1e7f, 1e7f, 1e7f);
        *mx = Vector3(-1e7f, -1e7f, -1e7f);
        o->model->root->extend_bounds(mn, mx);
    }
    // Measures under the identity transform, which gives the model's size before scaling. It
    // leaves the nodes posed that way, so a world box needs a fresh call to box.
    static void own_box(cMallObject* o, Vector3* mn, Vector3* mx) {
        Transform identity;
        o->model->root->update_transforms(&identity);
        *mn = Vector3(1e7f, 1e7f, 1e7f);
        *mx = Vector3(-1e7f, -1e7f, -1e7f);
        o->model->root->extend_bounds(mn, mx);
    }
    // Writes the hierarchy path, the translation and then nine numbers of an identity rotation,
    // the order in which the loader reads them.
    void descriptor(const std::string& path, const std::string& hrc, Vector3 t) {
        RecordBytes b;
        b.str(hrc).f32v(t.x).f32v(t.y).f32v(t.z);
        const f32 m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (f32 v : m) b.f32v(v);
        b.write(path);
    }
};

} // namespace

// Both checks refuse steps to a parent folder, drive letters, doubled separators and a trailing
// separator. They differ on two points: an animation name may begin with a single separator and
// may be empty, while a plain relative name may not.
TEST(ObjectNames, PlainRelativeNamesOnly) {
    struct Case {
        const char* name;
        bool model, anim;
    } cases[] = {
        {"bench.mod", true, true},
        {"sub\\bench.mod", true, true},
        {"sub/bench.mod", true, true},
        {"\\models\\a\\a.anm", false, true},
        {"/models/a/a.anm", false, true},
        {"-", true, true},
        {"..\\bench.mod", false, false},
        {"a\\..\\..\\b", false, false},
        {"c:\\bench.mod", false, false},
        {"a\\\\b", false, false},
        {"\\\\server\\x", false, false},
        {"a\\", false, false},
        {"", false, true},
        {"..", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_plain_relative_name(c.name), c.model) << c.name;
        EXPECT_EQ(is_valid_anim_name(c.name), c.anim) << c.name;
    }
    // Null is refused too, so callers need no check of their own before asking.
    EXPECT_FALSE(is_plain_relative_name(nullptr));
}

TEST_F(MallObjectTest, ADescriptorWrapsTheHierarchyInItsTransform) {
    const std::string path = scratch("d.mod");
    descriptor(path, "models\\mo_parkbench\\mo_parkbench.hrc", Vector3(1, 2, 3));
    cModel* m = load_model_file(path.c_str());
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->root, nullptr);
    ASSERT_NE(m->root->first_child, nullptr);
    // The root is an extra node that carries the descriptor's translation, and the hierarchy hangs
    // below it as a single child.
    EXPECT_EQ(m->root->first_child->next_sibling, nullptr);
    EXPECT_FLOAT_EQ(m->root->local.t.y, 2.0f);
    // The caller owns the model that load_model_file returns.
    delete m;
    EXPECT_EQ(load_model_file(scratch("missing.mod").c_str()), nullptr);
}

// The buffer holds 259 characters and the terminator. The reader still has to consume the other 41
// of the 300, or they would be taken for the numbers of the translation and t.z would not be 7.
TEST_F(MallObjectTest, ALongHierarchyPathKeepsItsFirst259CharactersAndTheTransform) {
    const std::string path = scratch("long.mod");
    descriptor(path, std::string(300, 'a'), Vector3(5, 6, 7));
    cBinFile f(path.c_str(), 0);
    char hrc[260];
    f.read_string_fixed(hrc, sizeof hrc);
    Vector3 t;
    f.read_vector3(&t);
    EXPECT_EQ(std::string(hrc).size(), 259u);
    EXPECT_FLOAT_EQ(t.z, 7.0f);
    // The hierarchy does not exist: no model, no crash.
    EXPECT_EQ(load_model_file(path.c_str()), nullptr);
}

TEST_F(MallObjectTest, ADescriptorNamingAPathOutsideTheDataFolderIsRefused) {
    const std::string path = scratch("evil.mod");
    descriptor(path, "..\\..\\models\\mo_parkbench\\mo_parkbench.hrc", Vector3(0, 0, 0));
    EXPECT_EQ(load_model_file(path.c_str()), nullptr);
    descriptor(path, "/etc/models/x.hrc", Vector3(0, 0, 0));
    EXPECT_EQ(load_model_file(path.c_str()), nullptr);
    EXPECT_EQ(load_model_from("mapObjects", "..\\lifts\\elevator.mod"), nullptr);
    // A plain name in the same folder loads, so the loader itself works and the null results above
    // are refusals.
    cModel* ok = load_model_from("mapObjects", "parkbench.mod");
    EXPECT_NE(ok, nullptr);
    delete ok;
}

TEST_F(MallObjectTest, FittingFillsTheFootprintAndStandsOnTheFloor) {
    cMapObject o;
    o.model = load_model_from("mapObjects", "parkbench.mod");
    ASSERT_NE(o.model, nullptr);
    Vector3 mn, mx;
    own_box(&o, &mn, &mx);
    const f32 width = mx.x - mn.x;
    struct Case {
        u8 sx, sy;
        i32 rotation, x, z, floor;
    } cases[] = {{3, 1, 0, 10, 12, 1}, {1, 3, 1, 4, 5, 2}, {2, 2, 2, 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        o.size_x = c.sx;
        o.size_y = c.sy;
        o.rotation = c.rotation;
        // Has to follow the size and rotation, because it works out the transform from them. A
        // tile is 4 units wide, so (4, 5) on floor 2 puts the lowest corner at x = 16, y = 4, z =
        // 20.
        o.set_position(c.x, c.z, c.floor);
        box(&o, &mn, &mx);
        EXPECT_NEAR(mn.x, 4.0f * c.x, 1e-3f);
        EXPECT_NEAR(mn.z, 4.0f * c.z, 1e-3f);
        EXPECT_NEAR(mn.y, 4.0f * (c.floor - 1), 1e-3f);
        // The model's own width fills size_x tiles at every turn (along z at odd turns), so a
        // turn never changes its scale.
        EXPECT_NEAR((c.rotation & 1) ? mx.z - mn.z : mx.x - mn.x, 4.0f * c.sx, 1e-3f);
        // A turn about the vertical axis leaves m[1][1] alone, so this element shows the bare
        // scale.
        EXPECT_NEAR(o.transform.m[1][1], 4.0f * c.sx / width, 1e-4f);
    }
    // Scale: a model w wide on a three-tile footprint scales by 12 / w.
    o.rotation = 0;
    // size_y still holds 2 from the last case, and the scale does not depend on it.
    o.size_x = 3;
    o.set_position(0, 0, 1);
    EXPECT_NEAR(o.transform.m[1][1], 12.0f / width, 1e-4f);
}

TEST_F(MallObjectTest, TheTurnedAxisRuleFitsTheDepthAtOddTurns) {
    cEntrance e;
    e.model = load_model_from("entrances", "glassdoors.mod");
    ASSERT_NE(e.model, nullptr);
    for (i32 r = 0; r < 4; ++r) {
        e.rotation = r;
        e.grid_x = 7;
        e.grid_y = 9;
        // The fields were set directly, so the transform has to be refreshed by hand. Tile (7, 9)
        // starts at x = 28 and z = 36 at each rotation.
        e.update_transform();
        Vector3 mn, mx;
        box(&e, &mn, &mx);
        SCOPED_TRACE(r);
        EXPECT_NEAR(mn.x, 28.0f, 1e-3f);
        EXPECT_NEAR(mn.z, 36.0f, 1e-3f);
        EXPECT_NEAR(mn.y, 0.0f, 1e-3f);
        if (r & 1)
            EXPECT_NEAR(mx.z - mn.z, 4.0f, 1e-3f);
        else
            EXPECT_NEAR(mx.x - mn.x, 4.0f, 1e-3f);
    }
}

TEST_F(MallObjectTest, AModelWithoutWidthKeepsScaleOne) {
    cMapObject o; // no model at all
    // Without a model there is no width to divide by, so the scale stays 1 and only the position
    // is set: 2 * 4 = 8 and 3 * 4 = 12.
    o.set_position(2, 3, 1);
    EXPECT_FLOAT_EQ(o.transform.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(o.transform.t.x, 8.0f);
    EXPECT_FLOAT_EQ(o.transform.t.z, 12.0f);
}

TEST_F(MallObjectTest, ApplyTransformComposesAfterTheObjects) {
    cMallObject o;
    const f32 turn[12] = {0, 0, -1, 0, 1, 0, 1, 0, 0, 1, 2, 3}; // a quarter turn about y, moved
    o.set_transform(turn);
    Transform scale;
    mat3_scale(scale.rotation(), 2.0f);
    scale.t = Vector3(10, 0, 0);
    o.apply_transform(scale);
    // A point p goes to (p R + t) * 2 + (10, 0, 0).
    Vector3 p(1, 0, 0), q;
    // The point (1, 0, 0) turns into (0, 0, -1), moves to (1, 2, 2), doubles to (2, 4, 4) and ends
    // at (12, 4, 4). The opposite order would end at (1, 2, -9).
    transform_point(&q, &o.transform, &p);
    EXPECT_NEAR(q.x, 12.0f, 1e-5f);
    EXPECT_NEAR(q.y, 4.0f, 1e-5f);
    EXPECT_NEAR(q.z, 4.0f, 1e-5f);
}

TEST_F(MallObjectTest, TheBaseRecordBeforeVersion1030HasNoAge) {
    const std::string path = scratch("b.bin");
    RecordBytes b;
    b.base("x.mod", 1020, 7, 8, 2, 5.5f).write(path);
    cBinFile f(path.c_str(), 0);
    cMallObject o;
    EXPECT_EQ(o.load(&f, 1020), 0);
    // Nothing may be left over, which shows that the loader did not look for an age in this
    // version.
    EXPECT_EQ(f.bytes_left(), 0u);
    EXPECT_FLOAT_EQ(o.age, 0.0f);
    EXPECT_EQ(o.grid_x, 7);
    EXPECT_EQ(o.floor, 2);
    EXPECT_EQ(o.cost, 100);
    EXPECT_FLOAT_EQ(o.transform.t.x, 5.5f);
    EXPECT_STREQ(o.model_file, "x.mod");
    // A truncated record counts its failures instead of reading past the end.
    RecordBytes cut;
    cut.str("x.mod").str("-").u8v(1);
    cut.write(path);
    cBinFile g(path.c_str(), 0);
    cMallObject p;
    // Each field past the end adds to the count, so a short record gives more than five failures
    // and not just one.
    EXPECT_GT(p.load(&g, 1540), 5);
}

TEST_F(MallObjectTest, CataloguesReplaceTheirPlaceholder) {
    cListNode* head = nullptr;
    auto* p = new cMallObject;
    p->placeholder = true;
    p->append_to(&head);
    auto* a = new cMallObject;
    a->id = 5;
    // The placeholder gives up its place, so a becomes the head instead of following p.
    append_to_catalogue(&head, a);
    EXPECT_EQ(head, a);
    auto* b = new cMallObject; // without a model: still appended after a
    b->id = 5;
    append_to_catalogue(&head, b);
    EXPECT_EQ(cListNode::count_list(head), 2u);
    // Two entries share the id 5, and the search returns the one that was added first.
    EXPECT_EQ(find_in_catalogue(head, 5), a);
    EXPECT_EQ(find_in_catalogue(head, 6), nullptr);
    delete_list(&head);
    EXPECT_EQ(head, nullptr);
}
