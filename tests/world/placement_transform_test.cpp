// The placement transform: a model turned, scaled to its footprint's width and set on the corner
// of its first tile.
#include "engine/render/scene_node.h"
#include "world/placement_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A box model: its corners in its own space, measured in the world as the mesh nodes do.
class BoxNode : public cSceneNode {
  public:
    BoxNode(Vector3 lo, Vector3 hi) : lo(lo), hi(hi) {}
    void extend_bounds(Vector3* min, Vector3* max) override {
        for (int i = 0; i < 8; ++i) {
            Vector3 p((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z), w;
            transform_point(&w, &world, &p);
            min->x = std::min(min->x, w.x);
            min->y = std::min(min->y, w.y);
            min->z = std::min(min->z, w.z);
            max->x = std::max(max->x, w.x);
            max->y = std::max(max->y, w.y);
            max->z = std::max(max->z, w.z);
        }
        cSceneNode::extend_bounds(min, max);
    }
    Vector3 lo, hi;
};

void world_box(cSceneNode* n, Vector3* min, Vector3* max) {
    *min = Vector3(1e7f, 1e7f, 1e7f);
    *max = Vector3(-1e7f, -1e7f, -1e7f);
    n->extend_bounds(min, max);
}

} // namespace

TEST(PlacementTransform, AModelTwoUnitsWideFillsOneTile) {
    BoxNode model(Vector3(-1, 0, -0.5f), Vector3(1, 3, 0.5f));
    Transform t;
    fit_model_to_footprint(&model, &t, 1, 10, 5, 2, 0);
    EXPECT_FLOAT_EQ(t.m[0][0], 2); // scaled by 2
    Vector3 min, max;
    world_box(&model, &min, &max);
    EXPECT_NEAR(min.x, 40, 1e-4);
    EXPECT_NEAR(min.y, 4, 1e-4);
    EXPECT_NEAR(min.z, 20, 1e-4);
    EXPECT_NEAR(max.x, 44, 1e-4);
    EXPECT_NEAR(max.y, 10, 1e-4); // height scaled alike
}

TEST(PlacementTransform, ATurnedModelFillsTheSecondSize) {
    // Two units wide and six deep: a footprint of one tile by three.
    BoxNode model(Vector3(-1, 0, -3), Vector3(1, 3, 3));
    Transform t;
    fit_model_to_footprint(&model, &t, 1, 0, 0, 1, 1);
    Vector3 min, max;
    world_box(&model, &min, &max);
    EXPECT_NEAR(max.x - min.x, 12, 1e-3);
    EXPECT_NEAR(max.z - min.z, 4, 1e-3);
    EXPECT_NEAR(min.x, 0, 1e-3);
    EXPECT_NEAR(min.z, 0, 1e-3);
    // A quarter turn: the model's x axis now runs along world z (or its negative).
    EXPECT_NEAR(std::abs(t.m[0][2]), 2.0f, 1e-3); // turned by pi/2 and scaled by 2
}

// A model much narrower along z than along x (a lamp with its arm along x) keeps its size at
// every turn: only the orientation and the corner differ.
TEST(PlacementTransform, ATurnKeepsTheScale) {
    BoxNode model(Vector3(-2, 0, -0.4f), Vector3(2, 4, 0.4f));
    for (i32 rot = 0; rot < 4; ++rot) {
        SCOPED_TRACE(rot);
        Transform t;
        fit_model_to_footprint(&model, &t, 1, 3, 5, 1, rot);
        for (int r = 0; r < 3; ++r) {
            const f32 len = std::sqrt(t.m[r][0] * t.m[r][0] + t.m[r][1] * t.m[r][1] + t.m[r][2] * t.m[r][2]);
            EXPECT_NEAR(len, 1.0f, 1e-4) << "row " << r;
        }
        Vector3 min, max;
        world_box(&model, &min, &max);
        EXPECT_NEAR(max.y - min.y, 4, 1e-3);
        EXPECT_NEAR((rot & 1) ? max.z - min.z : max.x - min.x, 4, 1e-3);
        EXPECT_NEAR(min.x, 12, 1e-3);
        EXPECT_NEAR(min.z, 20, 1e-3);
    }
}

TEST(PlacementTransform, RecomputingGivesTheSameTransform) {
    // Three units wide and four and a half deep: a footprint of two tiles by three.
    BoxNode model(Vector3(0.2f, -1, 0), Vector3(3.2f, 1, 4.5f));
    Transform a, b;
    for (i32 rot = 0; rot < 4; ++rot) {
        fit_model_to_footprint(&model, &a, 2, 7, 9, 3, rot);
        fit_model_to_footprint(&model, &b, 2, 7, 9, 3, rot);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(a.m[r][c], b.m[r][c]);
        EXPECT_FLOAT_EQ(a.t.x, b.t.x);
        EXPECT_FLOAT_EQ(a.t.z, b.t.z);
        Vector3 min, max;
        world_box(&model, &min, &max);
        EXPECT_NEAR(min.x, 28, 1e-3) << rot;
        EXPECT_NEAR(min.y, 8, 1e-3) << rot;
        EXPECT_NEAR(min.z, 36, 1e-3) << rot;
        EXPECT_NEAR(max.x - min.x, 4.0f * ((rot & 1) ? 3 : 2), 1e-3) << rot;
    }
}

TEST(PlacementTransform, AModelWithoutWidthKeepsItsSize) {
    BoxNode flat(Vector3(0, 0, 0), Vector3(0, 1, 1));
    Transform t;
    fit_model_to_footprint(&flat, &t, 1, 2, 2, 1, 0);
    EXPECT_FLOAT_EQ(t.m[1][1], 1);
    EXPECT_FLOAT_EQ(t.t.x, 8);
}
