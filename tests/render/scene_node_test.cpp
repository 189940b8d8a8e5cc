// Scene graph nodes, cameras, group and line-list nodes: tree links, transform order, render
// order, clones and the camera's view.
#include "scene_fixture.h"

#include "engine/render/camera.h"
#include "engine/render/group_node.h"
#include "engine/render/line_list_node.h"
#include "engine/render/scene_node.h"

#include <cmath>
#include <vector>

namespace {

// A node that logs its draws (its id and the world matrix in force) and its destruction.
class cProbeNode : public cSceneNode {
  public:
    // draws may be null for a node watched only for its deletion, and deleted for one watched only
    // for its drawing. The node owns neither, so both must outlive it.
    cProbeNode(int node_id, std::vector<int>* draws, int* deleted = nullptr)
        : id(node_id), log(draws), deaths(deleted) {}
    ~cProbeNode() override {
        if (deaths) ++*deaths;
    }
    void draw(u32) override {
        if (log) log->push_back(id);
        Transform t;
        // Read back from the display at the moment of the draw, so the test sees the matrix that
        // drawing would use and not just the node's own world field.
        g_display->get_matrix(&t, 0);
        matrices.push_back(mat_of(&t));
    }
    int id;
    std::vector<int>* log;
    int* deaths;
    std::vector<Mat> matrices;
};

using SceneNodeTest = SceneTest;

// add_child puts each new child at the head of the list, so the links run c, b, a. Rendering
// visits the rest of a chain before the node itself, which turns the order back to a, b, c; with
// the parent drawn first the log reads 0, 1, 2, 3.
TEST_F(SceneNodeTest, ChildrenAreDrawnInTheOrderAddedAndAParentBeforeThem) {
    std::vector<int> order;
    cProbeNode* p = new cProbeNode(0, &order);
    cProbeNode *a = new cProbeNode(1, &order), *b = new cProbeNode(2, &order), *c = new cProbeNode(3, &order);
    p->add_child(a);
    p->add_child(b);
    p->add_child(c);
    EXPECT_EQ(p->first_child, c);
    cCamera cam;
    cam.render(p, 0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    delete p;
}

TEST_F(SceneNodeTest, RenderingANodeAlsoRendersTheRestOfItsChain) {
    std::vector<int> order;
    cProbeNode* x = new cProbeNode(1, &order);
    x->next_sibling = new cProbeNode(2, &order);
    x->next_sibling->next_sibling = new cProbeNode(3, &order);
    // No camera takes part here, so the world matrices have to be worked out by hand before
    // render; nullptr stands for having no parent transform.
    x->update_transforms(nullptr);
    x->render(0);
    // The rest of a chain is drawn before the node itself: last to first.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    delete x;
}

// A childless parent takes x with its sibling link intact. Once there are children, add_child
// overwrites the new node's next_sibling with the old first child, so a chain behind the new node
// drops out of the tree and stays the caller's to delete.
TEST_F(SceneNodeTest, AddChildAttachesAWholeChainOnlyToAChildlessParent) {
    int deaths = 0;
    cSceneNode parent;
    cProbeNode* x = new cProbeNode(1, nullptr, &deaths);
    cProbeNode* y = new cProbeNode(2, nullptr, &deaths);
    x->next_sibling = y;
    parent.add_child(x);
    EXPECT_EQ(parent.first_child, x);
    EXPECT_EQ(x->next_sibling, y);

    cProbeNode* z = new cProbeNode(3, nullptr, &deaths);
    cProbeNode* w = new cProbeNode(4, nullptr, &deaths);
    z->next_sibling = w;
    parent.add_child(z);
    EXPECT_EQ(parent.first_child, z);
    EXPECT_EQ(z->next_sibling, x); // w was replaced by the old first child
    delete w;
    // Only w has died so far; x, y and z are still linked under the parent and bring the count to
    // 4 below.
    EXPECT_EQ(deaths, 1);
    // Deleting the first child deletes the whole child list.
    delete parent.first_child;
    // The parent lives on the stack and is destroyed after this, so it must not keep a pointer to
    // the freed children.
    parent.first_child = nullptr;
    EXPECT_EQ(deaths, 4);
}

TEST_F(SceneNodeTest, OffsetMovesOnlyTheNodesOwnGeometry) {
    std::vector<int> order;
    cSceneNode* g = new cSceneNode;
    cProbeNode* p = new cProbeNode(1, &order);
    cProbeNode* c = new cProbeNode(2, &order);
    g->add_child(p);
    p->add_child(c);
    const XformData gl = xf_translate(1, 0, 0);
    XformData pl = {0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 3}; // a quarter turn about Y, then up 3
    const XformData po = xf_translate(0, 5, 0);
    const XformData cl = xf_translate(0, 0, 2);
    Transform t = to_transform(gl);
    g->set_local_transform(&t);
    t = to_transform(pl);
    p->set_local_transform(&t);
    t = to_transform(po);
    p->set_offset_transform(&t);
    t = to_transform(cl);
    c->set_local_transform(&t);

    cCamera cam;
    cam.render(g, 0);
    // Transforms are combined from the innermost outwards, and the parent's offset is absent from
    // the child's chain. Traced for the origins: the child's (0, 0, 2) turns to (2, 0, 0), moves
    // to (2, 0, 3) under pl and to (3, 0, 3) under gl, while the parent's own geometry goes from
    // (0, 5, 0) to (1, 5, 3).
    const Mat expect_child = mat_then(mat_then(mat_of_xf(cl), mat_of_xf(pl)), mat_of_xf(gl));
    const Mat expect_parent = mat_then(mat_of_xf(po), mat_then(mat_of_xf(pl), mat_of_xf(gl)));
    EXPECT_MAT_NEAR(mat_of(&c->world), expect_child);
    EXPECT_MAT_NEAR(mat_of(&p->world), expect_parent);
    // Each node is drawn with its own world matrix on stack 0.
    ASSERT_EQ(c->matrices.size(), 1u);
    EXPECT_MAT_NEAR(c->matrices[0], expect_child);
    EXPECT_MAT_NEAR(p->matrices[0], expect_parent);
    delete g;
}

// A clone keeps the local and offset transforms and the children but not the derived type, so a
// cloned camera or group reports NODE_TYPE_PLAIN. A line list reports that type even before
// cloning. Clone and original are deleted separately, so they must share no nodes.
TEST_F(SceneNodeTest, ClonesOfCamerasGroupsAndLineListsArePlainNodesWithTheTransforms) {
    cSceneNode* nodes[] = {new cCamera, new cGroupNode, new cLineListNode(2, 0)};
    const u32 types[] = {NODE_TYPE_CAMERA, NODE_TYPE_GROUP, NODE_TYPE_PLAIN};
    for (int i = 0; i < 3; ++i) {
        Transform l = to_transform(xf_translate(1, 2, 3)), o = to_transform(xf_translate(4, 5, 6));
        nodes[i]->set_local_transform(&l);
        nodes[i]->set_offset_transform(&o);
        nodes[i]->add_child(new cGroupNode);
        EXPECT_EQ(nodes[i]->node_type(), types[i]);
        cSceneNode* c = nodes[i]->clone();
        EXPECT_EQ(c->node_type(), NODE_TYPE_PLAIN);
        EXPECT_MAT_NEAR(mat_of(&c->local), mat_of(&l));
        EXPECT_MAT_NEAR(mat_of(&c->offset), mat_of(&o));
        ASSERT_NE(c->first_child, nullptr);
        EXPECT_EQ(c->first_child->node_type(), NODE_TYPE_PLAIN);
        delete c;
        delete nodes[i];
    }
}

// clone follows next_sibling as well as first_child, so copying a node also copies the siblings
// after it. A caller that wants a single subtree has to allow for the extra nodes.
TEST_F(SceneNodeTest, CloneCopiesTheChainAndTheSubtrees) {
    cSceneNode* a = new cSceneNode;
    a->next_sibling = new cSceneNode;
    a->add_child(new cSceneNode);
    a->first_child->add_child(new cSceneNode);
    cSceneNode* c = a->clone();
    ASSERT_NE(c->next_sibling, nullptr);
    ASSERT_NE(c->first_child, nullptr);
    ASSERT_NE(c->first_child->first_child, nullptr);
    EXPECT_NE(c->first_child, a->first_child);
    delete c;
    delete a;
}

// With no channel to ask, is_sequence answers true while is_animating answers false, so a true
// is_sequence does not prove that anything is playing. The ray runs down the z axis through the
// point where all three nodes stand, yet they have no geometry for it to meet.
TEST_F(SceneNodeTest, ATreeWithoutChannelsIsOnEverySequenceAndNotAnimatingAndNeverHit) {
    cSceneNode root;
    root.add_child(new cGroupNode);
    root.add_child(new cSceneNode);
    EXPECT_TRUE(root.is_sequence(7));
    EXPECT_FALSE(root.is_animating());
    Vector3 o(0, 0, 10), d(0, 0, -1);
    root.update_transforms(nullptr);
    EXPECT_FALSE(root.ray_hit(&o, &d, 1));
    EXPECT_FALSE(root.has_lod());
}

// The distance is squared and measured at right angles to an endless line, so points behind the
// ray's origin count too. For p the x part lies along d and drops out, leaving 9 + 16 = 25; for
// behind only z = 2 remains, giving 4 and not the 29 measured from the origin.
TEST_F(SceneNodeTest, RayPointDistanceIsFromTheLineOfTheRay) {
    Vector3 o(0, 0, 0), d(1, 0, 0), p(5, 3, 4), behind(-5, 0, 2);
    EXPECT_DOUBLE_EQ(ray_point_distance_sq(&o, &d, &p), 25.0);
    EXPECT_DOUBLE_EQ(ray_point_distance_sq(&o, &d, &behind), 4.0);
}

// The view takes world points into camera space, so a camera at z = 10 yields a shift of -10. One
// push, one pop and a final depth of 0 show that render leaves the matrix stack as it found it.
TEST_F(SceneNodeTest, CameraViewIsTheInverseOfItsPose) {
    cCamera cam;
    Vector3 pos(0, 0, 10);
    cam.set_position(&pos);
    cSceneNode root;
    cam.render(&root, 0);
    EXPECT_MAT_NEAR(display->view, mat_of_xf(xf_translate(0, 0, -10)));
    EXPECT_EQ(display->depth[0], 0u);
    EXPECT_EQ(display->count("push_matrix"), 1);
    EXPECT_EQ(display->count("pop_matrix"), 1);
}

TEST_F(SceneNodeTest, CameraWithoutARootTouchesNothing) {
    cCamera cam;
    // Clears the log so that only calls made by the render below are counted.
    display->reset_log();
    cam.render(nullptr, 0);
    EXPECT_TRUE(display->calls.empty());
}

// The root's local transform is the identity, so its world matrix must equal the parent's shift of
// 7 alone.
TEST_F(SceneNodeTest, CameraRenderWithTransformPutsTheParentAboveTheRoot) {
    cCamera cam;
    cSceneNode root;
    Transform parent = to_transform(xf_translate(7, 0, 0));
    cam.render_with_transform(&root, &parent, 0);
    EXPECT_MAT_NEAR(mat_of(&root.world), mat_of_xf(xf_translate(7, 0, 0)));
}

// look_at takes a point, not a direction, and rewrites only the rotation. From (1, 2, 3) the
// target (1, 2, 13) lies 10 along z, which normalises to forward (0, 0, 1); the second target lies
// 10 along x and gives (1, 0, 0).
TEST_F(SceneNodeTest, LookAtTurnsWithoutMoving) {
    cCamera cam;
    Vector3 pos(1, 2, 3);
    cam.set_position(&pos);
    cam.look_at(1, 2, 13);
    const XformF f = xf_get(cam.local);
    EXPECT_VEC_NEAR(xf_translation(f), 1, 2, 3);
    EXPECT_VEC_NEAR(xf_row(f, 2), 0, 0, 1); // forward
    EXPECT_VEC_NEAR(xf_row(f, 0), 1, 0, 0); // right
    cam.look_at(11, 2, 3);
    EXPECT_VEC_NEAR(xf_row(xf_get(cam.local), 2), 1, 0, 0);
    EXPECT_VEC_NEAR(xf_translation(xf_get(cam.local)), 1, 2, 3);
}

// Zero segments still give a vertex buffer, only an empty one, so code using the node need not
// treat that case apart.
TEST_F(SceneNodeTest, LineListBuffersHoldTheSegmentsOnceUpdated) {
    cLineListNode empty(0, 0);
    auto* eb = static_cast<cRecordingVertexBuffer*>(empty.vertex_buffer);
    ASSERT_NE(eb, nullptr);
    EXPECT_EQ(eb->get_vertex_count(), 0u);
    EXPECT_EQ(eb->get_index_count(), 0u);

    cLineListNode lines(2, VB_NO_SORT);
    auto* vb = static_cast<cRecordingVertexBuffer*>(lines.vertex_buffer);
    // Two segments take four vertices, paired as (0, 1) and (2, 3) with none shared. The node adds
    // VB_UNLIT to the flags it is given.
    EXPECT_EQ(vb->primitive, PRIM_LINES);
    EXPECT_EQ(vb->format, VB_DIFFUSE);
    EXPECT_EQ(vb->flags, VB_NO_SORT | VB_UNLIT);
    EXPECT_EQ(vb->indices, (std::vector<u16>{0, 1, 2, 3}));
    lines.points[3].position = Vector3(4, 5, 6);
    lines.points[3].colour = Vector3(1, 0.5f, 0);
    // Edits to points do not reach the buffer until this call. Colours have three components, and
    // the alpha is filled in as 1.
    lines.update_vertices();
    EXPECT_EQ(vb->positions[3], (Rgb{4, 5, 6}));
    EXPECT_EQ(vb->colours[3], (std::array<f32, 4>{1, 0.5f, 0, 1}));
    EXPECT_EQ(vb->positions[0], (Rgb{0, 0, 0}));
    display->reset_log();
    lines.update_transforms(nullptr);
    lines.render(0);
    ASSERT_EQ(display->draws.size(), 1u);
    EXPECT_EQ(display->draws[0].buffer, vb);
}

} // namespace
