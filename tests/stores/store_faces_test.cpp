// The faces of a store's meshes as the game places them (inside, the three outer wall parts and
// the storefront, in the store's frame): no two lie in one plane facing one way over a common
// area, which the depth buffer would show as a comb of both; nor do the goods and fixtures that
// stand against the walls.
#include "stores/stores_fixture.h"

#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/model.h"
#include "engine/render/scene_node.h"
#include "world/store_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using StoreFacesTest = cStoresTest;

struct Face {
    Vector3 p[3];
    Vector3 n; // unit normal by the winding
    std::string part;
};

Vector3 sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

f32 dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Every triangle of positive area under the nodes' world transforms.
void collect(cSceneNode* n, const std::string& part, std::vector<Face>* out) {
    for (; n; n = n->next_sibling) {
        if (n->node_type() == NODE_TYPE_MESH)
            if (cMesh* m = static_cast<cMeshNode*>(n)->mesh)
                for (u32 s = 0; s < m->submesh_count; ++s) {
                    const SubMesh& sm = m->submeshes[s];
                    for (u32 t = 0; t < sm.triangle_count; ++t) {
                        Face f;
                        f.part = part;
                        for (int c = 0; c < 3; ++c)
                            transform_point(&f.p[c], &n->world,
                                            &sm.vertices[sm.triangles[3 * t + c]].position);
                        const Vector3 n3 = cross(sub(f.p[1], f.p[0]), sub(f.p[2], f.p[0]));
                        const f32 len = std::sqrt(dot(n3, n3));
                        if (len < 1e-6f) continue;
                        f.n = Vector3(n3.x / len, n3.y / len, n3.z / len);
                        out->push_back(f);
                    }
                }
        collect(n->first_child, part, out);
    }
}

void collect_model(cModel* m, const std::string& part, std::vector<Face>* out) {
    if (!m || !m->root) return;
    collect(m->root, part, out);
}

// A placed object's model under its transform in the store's frame.
void collect_placed(cModel* m, const Transform& t, const std::string& part, std::vector<Face>* out) {
    if (!m || !m->root) return;
    m->root->update_transforms(&t);
    collect(m->root, part, out);
}

// The shell's faces: inside, wall parts and storefront under the identity (the store's frame).
void collect_shell(cStore* s, std::vector<Face>* out) {
    const char* const PARTS[4] = {"inside", "right", "back", "left"};
    s->shell->root->update_transforms(nullptr);
    collect_model(s->shell, PARTS[0], out);
    for (int i = 1; i < 4; ++i) {
        s->walls[i]->root->update_transforms(nullptr);
        collect_model(s->walls[i], PARTS[i], out);
    }
    s->front->root->update_transforms(nullptr);
    collect_model(s->front, "storefront", out);
}

// Two faces in one plane with one facing whose triangles share an area wider than a sliver
// (the separating-axis test on the edge normals, in the plane).
bool fight(const Face& a, const Face& b) {
    constexpr f32 EPS = 1e-3f;
    if (dot(a.n, b.n) < 0.9999f) return false;
    // The camera stays above a floor it shows, so faces turned down are culled, never drawn.
    if (a.n.y < -0.9999f) return false;
    for (const Vector3& q : b.p)
        if (std::abs(dot(a.n, sub(q, a.p[0]))) > EPS) return false;
    const Vector3 u0 = sub(a.p[1], a.p[0]);
    const f32 ul = std::sqrt(dot(u0, u0));
    const Vector3 u(u0.x / ul, u0.y / ul, u0.z / ul), v = cross(a.n, u);
    f32 pa[3][2], pb[3][2];
    for (int i = 0; i < 3; ++i) {
        pa[i][0] = dot(a.p[i], u), pa[i][1] = dot(a.p[i], v);
        pb[i][0] = dot(b.p[i], u), pb[i][1] = dot(b.p[i], v);
    }
    for (const auto* tri : {pa, pb})
        for (int e = 0; e < 3; ++e) {
            const f32 ax = -(tri[(e + 1) % 3][1] - tri[e][1]), ay = tri[(e + 1) % 3][0] - tri[e][0];
            const f32 al = std::sqrt(ax * ax + ay * ay);
            f32 lo_a = 1e30f, hi_a = -1e30f, lo_b = 1e30f, hi_b = -1e30f;
            for (int i = 0; i < 3; ++i) {
                const f32 da = (pa[i][0] * ax + pa[i][1] * ay) / al,
                          db = (pb[i][0] * ax + pb[i][1] * ay) / al;
                lo_a = std::min(lo_a, da), hi_a = std::max(hi_a, da);
                lo_b = std::min(lo_b, db), hi_b = std::max(hi_b, db);
            }
            if (std::min(hi_a, hi_b) - std::max(lo_a, lo_b) <= EPS) return false;
        }
    return true;
}

std::string where(const Face& f) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s at (%.2f %.2f %.2f) facing (%.0f %.0f %.0f)", f.part.c_str(),
                  (f.p[0].x + f.p[1].x + f.p[2].x) / 3, (f.p[0].y + f.p[1].y + f.p[2].y) / 3,
                  (f.p[0].z + f.p[1].z + f.p[2].z) / 3, f.n.x, f.n.y, f.n.z);
    return buf;
}

} // namespace

TEST_F(StoreFacesTest, NoTwoFacesOfAStoreFightInOnePlane) {
    const char* const TYPES[STORE_TYPES] = {"3x3", "6x3", "3x6", "6x6"};
    for (u8 type = 0; type < STORE_TYPES; ++type) {
        SCOPED_TRACE(TYPES[type]);
        cStore s;
        s.set_type(type);
        ASSERT_NE(s.shell, nullptr);
        ASSERT_NE(s.set_storefront(-1), nullptr);
        for (int i = 1; i < 4; ++i) ASSERT_NE(s.walls[i], nullptr);
        std::vector<Face> faces;
        collect_shell(&s, &faces);
        ASSERT_GT(faces.size(), 100u);
        i32 fights = 0;
        for (size_t i = 0; i < faces.size(); ++i)
            for (size_t j = i + 1; j < faces.size(); ++j)
                if (fight(faces[i], faces[j]) && ++fights <= 5)
                    ADD_FAILURE() << where(faces[i]) << " and " << where(faces[j]);
        EXPECT_EQ(fights, 0);
    }
}

// Every line of goods in every store type, with the fixtures it brings, against the shell: the
// goods fill their slots and the fixtures their cells up to the store's edges, where the walls
// stand.
TEST_F(StoreFacesTest, GoodsAndFixturesKeepClearOfTheWalls) {
    const i32 LINES[] = {101, 201, 301, 401, 501, 601, 801, 102, 202, 302, 402, 502, 602, 802};
    for (u8 type = 0; type < STORE_TYPES; ++type)
        for (i32 id : LINES) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << ", goods " << id);
            cStore* s = place(type, 2 + 10 * (type % 2), 2 + 10 * (type / 2));
            for (i32 k = 0; k < s->slots; ++k) s->add_commod(goods(id), true, false);
            ASSERT_NE(s->front, nullptr);
            std::vector<Face> shell, furnishings;
            collect_shell(s, &shell);
            for (cListNode* n = s->goods; n; n = n->next) {
                cCommod* c = static_cast<cCommod*>(n);
                collect_placed(c->model, c->transform, "goods", &furnishings);
            }
            for (cStoreObject* f : s->fixtures)
                if (f) collect_placed(f->model, f->transform, "fixture", &furnishings);
            ASSERT_FALSE(furnishings.empty());
            i32 fights = 0;
            for (const Face& a : furnishings)
                for (const Face& b : shell)
                    if (fight(a, b) && ++fights <= 3) ADD_FAILURE() << where(a) << " and " << where(b);
            EXPECT_EQ(fights, 0);
            s->unlink_from(&mall->stores);
            delete s;
        }
}
