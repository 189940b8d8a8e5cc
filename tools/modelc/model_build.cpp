// Model building: parametric shapes into sub-meshes, the node tree into a hierarchy with rest
// poses as bind transforms, keys into tracks and sequences.
#include "tools/modelc/model_build.h"

#include "engine/platform/maths.h"
#include "tools/formats/model_writers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Turns a model source into finished files held in memory. build_model_files flattens the node
// tree into `flat`, whose index then serves as record number, bone index and base-pose position,
// so the hierarchy, skin weights, tracks and base pose must all follow its order. The make_
// functions append geometry to one Part per material, which becomes a sub-mesh. On failure it
// returns false with a reason, and files emitted before that point remain in `out`.
constexpr f32 PI = 3.14159265358979f;
constexpr u32 CYLINDER_RINGS = 8; // side rings, so that skinned cylinders can bend

using V3 = Vector3;

V3 add(V3 a, V3 b) {
    return V3(a.x + b.x, a.y + b.y, a.z + b.z);
}
V3 sub(V3 a, V3 b) {
    return V3(a.x - b.x, a.y - b.y, a.z - b.z);
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, which a plain char can have, hence the cast
    // to unsigned char.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The later turn is the left operand of mat3_multiply; swapping the operands would change the pose
// of any node turned about more than one axis.
Matrix3 rotation_of(const f32 turn_degrees[3]) {
    Matrix3 rx, ry, rz, t, m;
    mat3_rotation_x(&rx, turn_degrees[0] * PI / 180);
    mat3_rotation_y(&ry, turn_degrees[1] * PI / 180);
    mat3_rotation_z(&rz, turn_degrees[2] * PI / 180);
    mat3_multiply(&t, &ry, &rx); // x first, then y
    mat3_multiply(&m, &rz, &t);  // then z
    return m;
}

XformData xform_of(const f32 at[3], const f32 turn[3]) {
    Matrix3 r = rotation_of(turn);
    XformData x;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) x[i * 3 + j] = r.m[i][j];
    x[9] = at[0];
    x[10] = at[1];
    x[11] = at[2];
    return x;
}

Transform transform_of(const XformData& x) {
    return Transform(x[0], x[1], x[2], x[3], x[4], x[5], x[6], x[7], x[8], x[9], x[10], x[11]);
}

XformData data_of(const Transform& t) {
    return {t.m[0][0], t.m[0][1], t.m[0][2], t.m[1][0], t.m[1][1], t.m[1][2],
            t.m[2][0], t.m[2][1], t.m[2][2], t.t.x,     t.t.y,     t.t.z};
}

// a then b.
XformData then(const XformData& a, const XformData& b) {
    // b's rotation is the left factor because a applies first. a's translation is a point in b's
    // space, so it goes through the whole of b: a at (1,0,0) under an unturned b at (0,5,0) ends
    // at (1,5,0).
    Transform ta = transform_of(a), tb = transform_of(b), o;
    mat3_multiply(o.rotation(), tb.rotation(), ta.rotation());
    transform_point(&o.t, &tb, &ta.t);
    return data_of(o);
}

// Geometry of one material while a node's shapes are generated.
struct Part {
    // Several shapes may share a part, so indices count from the part's first vertex and each
    // shape adds the value next() had before its own vertices.
    std::vector<MshVertexData> vertices;
    std::vector<u32> indices;
    void vertex(V3 p, V3 n, f32 u, f32 v) {
        MshVertexData d;
        d.position[0] = p.x, d.position[1] = p.y, d.position[2] = p.z;
        d.normal[0] = n.x, d.normal[1] = n.y, d.normal[2] = n.z;
        d.u = u;
        d.v = v;
        vertices.push_back(d);
    }
    u32 next() const { return static_cast<u32>(vertices.size()); }
    // Corners counter-clockwise seen from outside.
    void quad(V3 a, V3 b, V3 c, V3 d, V3 n) {
        // Taken before the four vertices are added. The two triangles share the diagonal from a to
        // c and keep the winding of the corners; v = 1 lies along the edge from a to b.
        u32 i = next();
        vertex(a, n, 0, 1);
        vertex(b, n, 1, 1);
        vertex(c, n, 1, 0);
        vertex(d, n, 0, 0);
        indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
    }
};

// x from -sx/2 to sx/2, y from 0 to sy, z from -sz/2 to sz/2.
void make_box(Part& p, const SrcShape& s, V3 at) {
    // `at` is the middle of the bottom face, so the centre lies half a height above it.
    const V3 h(s.size[0] / 2, s.size[1] / 2, s.size[2] / 2);
    const V3 centre = add(at, V3(0, h.y, 0));
    const V3 normals[6] = {V3(1, 0, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(0, 0, -1), V3(0, 1, 0), V3(0, -1, 0)};
    for (const V3& n : normals) {
        // v is the face's up direction: y for the sides, and z for top and bottom, where y would
        // be parallel to the normal. u then follows from v and n, which makes the corner order
        // below counter-clockwise on all six faces.
        V3 v = n.y != 0 ? V3(0, 0, -n.y) : V3(0, 1, 0);
        V3 u;
        v.cross(&u, n); // u x v = n
        auto scaled = [&](V3 d) { return V3(d.x * h.x, d.y * h.y, d.z * h.z); };
        V3 cn = add(centre, scaled(n)), su = scaled(u), sv = scaled(v);
        p.quad(sub(sub(cn, su), sv), sub(add(cn, su), sv), add(add(cn, su), sv), add(sub(cn, su), sv), n);
    }
}

// Axis along y from 0 to the height; smooth sides in rings, flat caps.
void make_cylinder(Part& p, const SrcShape& s, V3 at) {
    const f32 r = s.size[0], height = s.size[1];
    // The segment count arrives as a float and loses its fraction. The angles are divided by it,
    // so it must not be 0.
    const u32 segs = static_cast<u32>(s.size[2]);
    auto ring_point = [&](u32 i, f32 y) {
        f32 a = 2 * PI * static_cast<f32>(i) / static_cast<f32>(segs);
        // The minus sign makes growing i run counter-clockwise seen from above, which the triangle
        // order below depends on.
        return V3(at.x + r * std::cos(a), at.y + y, at.z - r * std::sin(a));
    };
    const u32 base = p.next();
    for (u32 j = 0; j <= CYLINDER_RINGS; ++j) {
        f32 y = height * static_cast<f32>(j) / CYLINDER_RINGS;
        // Each ring has segs + 1 vertices: the last repeats the first position with u = 1 instead
        // of 0, so the texture does not run backwards across the seam.
        for (u32 i = 0; i <= segs; ++i) {
            f32 a = 2 * PI * static_cast<f32>(i) / static_cast<f32>(segs);
            p.vertex(ring_point(i, y), V3(std::cos(a), 0, -std::sin(a)), static_cast<f32>(i) / segs,
                     1.0f - static_cast<f32>(j) / CYLINDER_RINGS);
        }
    }
    for (u32 j = 0; j < CYLINDER_RINGS; ++j)
        for (u32 i = 0; i < segs; ++i) {
            // a and b lie on ring j, d and c above them on the next. With 4 segments, j = 1 and i
            // = 2 give a = base + 7, b = base + 8, c = base + 13 and d = base + 12.
            u32 a = base + j * (segs + 1) + i, b = a + 1, c = b + segs + 1, d = a + segs + 1;
            p.indices.insert(p.indices.end(), {a, b, c, a, c, d});
        }
    for (int cap = 0; cap < 2; ++cap) {
        const f32 y = cap ? height : 0;
        // The caps repeat the rim positions because their normals point along y; shared vertices
        // would shade the edge as if it were round.
        const V3 n(0, cap ? 1.0f : -1.0f, 0);
        const u32 centre = p.next();
        p.vertex(V3(at.x, at.y + y, at.z), n, 0.5f, 0.5f);
        for (u32 i = 0; i <= segs; ++i) {
            f32 a = 2 * PI * static_cast<f32>(i) / static_cast<f32>(segs);
            p.vertex(ring_point(i, y), n, 0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a));
        }
        // The bottom cap is seen from below, where the ring runs clockwise, so its triangles swap
        // two corners.
        for (u32 i = 0; i < segs; ++i) {
            if (cap)
                p.indices.insert(p.indices.end(), {centre, centre + 1 + i, centre + 2 + i});
            else
                p.indices.insert(p.indices.end(), {centre, centre + 2 + i, centre + 1 + i});
        }
    }
}

// A convex outline in x-y, counter-clockwise seen from +z, from z = -depth/2 to depth/2.
void make_extrusion(Part& p, const SrcShape& s, V3 at) {
    const f32 z1 = s.size[0] / 2, z0 = -z1;
    const size_t n = s.outline.size() / 2;
    auto pt = [&](size_t i, f32 z) {
        // The modulo lets point n stand for point 0, which closes the outline on the last edge.
        return add(at, V3(s.outline[2 * (i % n)], s.outline[2 * (i % n) + 1], z));
    };
    f32 perimeter = 0;
    for (size_t i = 0; i < n; ++i) {
        V3 d = sub(pt(i + 1, 0), pt(i, 0));
        perimeter += std::sqrt(d.dot(d));
    }
    f32 run = 0;
    for (size_t i = 0; i < n; ++i) {
        V3 a = pt(i, z0), b = pt(i + 1, z0);
        V3 d = sub(b, a);
        f32 len = std::sqrt(d.dot(d));
        // Two equal neighbouring points have no direction to derive a normal from, and dividing by
        // their length would fail.
        if (len <= 0) continue;
        // The edge turned clockwise by 90 degrees: with a counter-clockwise outline, an edge along
        // +x gets the normal (0, -1), which points outwards.
        V3 nn(d.y / len, -d.x / len, 0);
        u32 k = p.next();
        // u follows the distance round the outline: on a square with sides of 2, the second edge
        // runs from 0.25 to 0.5.
        const f32 u0 = run / perimeter, u1 = (run + len) / perimeter;
        p.vertex(a, nn, u0, 1);
        p.vertex(b, nn, u1, 1);
        p.vertex(pt(i + 1, z1), nn, u1, 0);
        p.vertex(pt(i, z1), nn, u0, 0);
        p.indices.insert(p.indices.end(), {k, k + 1, k + 2, k, k + 2, k + 3});
        run += len;
    }
    f32 lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c) {
            lo[c] = std::min(lo[c], s.outline[2 * i + c]);
            hi[c] = std::max(hi[c], s.outline[2 * i + c]);
        }
    for (int cap = 0; cap < 2; ++cap) {
        const f32 z = cap ? z1 : z0;
        const V3 nn(0, 0, cap ? 1.0f : -1.0f);
        const u32 k = p.next();
        for (size_t i = 0; i < n; ++i) {
            // The caps stretch the texture over the outline's bounding box, with v flipped so that
            // the highest point gets 0. The lower bound of 1e-6 keeps an outline without width or
            // height from dividing by zero.
            f32 u = (s.outline[2 * i] - lo[0]) / std::max(hi[0] - lo[0], 1e-6f);
            f32 v = 1 - (s.outline[2 * i + 1] - lo[1]) / std::max(hi[1] - lo[1], 1e-6f);
            p.vertex(pt(i, z), nn, u, v);
        }
        // A fan from the first point, which covers the outline correctly only while it is convex;
        // 5 points give 3 triangles.
        for (u32 i = 1; i + 1 < n; ++i) {
            if (cap)
                p.indices.insert(p.indices.end(), {k, k + i, k + i + 1});
            else
                p.indices.insert(p.indices.end(), {k, k + i + 1, k + i});
        }
    }
}

// One node in record order. `node` points into the source's node list, which must outlive it;
// `local` is relative to the parent and `rest_world` includes all ancestors.
struct Flat {
    const SrcNode* node;
    u32 index;
    XformData local, rest_world;
};

} // namespace

bool build_model_files(const ModelSource& src, std::vector<BuiltFile>* out, std::string* error) {
    // models/<name>/<name>.hrc, or where the source's output statement puts it.
    std::string folder = "models/" + lower(src.name) + "/";
    std::string stem = lower(src.name);
    if (!src.output.empty()) {
        const size_t slash = src.output.rfind('/');
        // Without a slash, rfind returns npos and npos + 1 wraps to 0, so the folder is empty and
        // the whole text is the stem.
        folder = lower(src.output.substr(0, slash + 1));
        stem = lower(src.output.substr(slash + 1));
    }
    // Only the path stored inside descriptors uses backslashes; the paths of the emitted files
    // keep '/'.
    std::string game_folder = folder;
    for (char& c : game_folder)
        if (c == '/') c = '\\';

    // Records depth first in source order: roots, then each node's children.
    std::vector<Flat> flat;
    std::map<std::string, u32> index_of;
    std::function<void(const std::string&, const XformData&)> walk = [&](const std::string& parent,
                                                                         const XformData& parent_world) {
        for (const SrcNode& n : src.nodes) {
            if (n.parent != parent) continue;
            // The index is the position the node is about to take, so a parent's index is lower
            // than those of its children. Only nodes that can be reached from a root get one.
            Flat f{&n, static_cast<u32>(flat.size()), xform_of(n.at, n.turn), {}};
            f.rest_world = then(f.local, parent_world);
            index_of[n.name] = f.index;
            flat.push_back(f);
            // The recursion gets the transform from the local `f` and not from `flat`, whose
            // elements may move as children are added.
            walk(n.name, f.rest_world);
        }
    };
    walk("", XFORM_IDENTITY);
    // Skin weights store the bone index in a u8, so the indices must end at 255.
    if (flat.size() > 256) {
        *error = "more than 256 nodes";
        return false;
    }

    // Rebuilds the tree by parent name. Children are taken in `flat` order, so the depth-first
    // order in the file matches the indices in `flat`; bone numbers and the base pose depend on
    // that.
    std::function<HrcRecordData(u32)> record = [&](u32 i) {
        const Flat& f = flat[i];
        HrcRecordData r;
        r.name = lower(f.node->name);
        r.dummy = f.node->dummy;
        r.local = f.local;
        r.bind = f.rest_world;
        for (const Flat& c : flat)
            if (c.node->parent == f.node->name) r.children.push_back(record(c.index));
        return r;
    };
    std::vector<HrcRecordData> roots;
    for (const Flat& f : flat)
        if (f.node->parent.empty()) roots.push_back(record(f.index));

    auto emit = [&](const std::string& path, const cByteWriter& w) { out->push_back({path, w.data()}); };
    cByteWriter hrc;
    write_hrc(hrc, 4, roots);
    emit(folder + stem + ".hrc", hrc);

    bool skinned = false;
    for (const Flat& f : flat) {
        const SrcNode& n = *f.node;
        // A dummy gets no mesh file but keeps its record, so later indices do not shift.
        if (n.dummy) continue;
        std::map<std::string, Part> parts;
        for (const SrcShape& s : n.shapes) {
            // The first shape of a material creates its part and later ones add to it, which gives
            // one sub-mesh per material.
            Part& p = parts[s.material];
            V3 at(s.at[0], s.at[1], s.at[2]);
            if (s.kind == SrcShape::BOX)
                make_box(p, s, at);
            else if (s.kind == SrcShape::CYLINDER)
                make_cylinder(p, s, at);
            else
                make_extrusion(p, s, at);
        }
        MshData mesh;
        // Going through the source's materials, not the map, puts the sub-meshes in material order
        // instead of name order.
        for (const SrcMaterial& m : src.materials) {
            auto it = parts.find(m.name);
            if (it == parts.end()) continue;
            MshPartData d;
            d.texture = lower(m.texture);
            for (int i = 0; i < 3; ++i) d.colour[i] = m.colour[i];
            d.alpha = m.alpha;
            d.flags = m.flags;
            if (m.alpha < 1) {
                d.source_blend = 4; // source alpha
                d.dest_blend = 5;   // inverse source alpha
            }
            d.vertices = std::move(it->second.vertices);
            d.indices = std::move(it->second.indices);
            // With at most 65536 vertices, the highest index is 65535 and fits 16 bits.
            if (d.vertices.size() > 65536) {
                *error = "node '" + n.name + "' has more than 65536 vertices of one material";
                return false;
            }
            if (n.skinned) {
                skinned = true;
                d.skinned = true;
                const u8 b0 = static_cast<u8>(index_of[n.skin.bone0]),
                         b1 = static_cast<u8>(index_of[n.skin.bone1]);
                for (const MshVertexData& v : d.vertices) {
                    f32 y = v.position[1];
                    // The blend follows the vertex height within the node: from y0 = 0 to y1 = 2,
                    // a height of 0.5 gives t = 0.25, so bone0 gets 0.75 and bone1 0.25. Without a
                    // span between the heights it becomes a hard switch at y1, which avoids
                    // dividing by zero.
                    f32 t =
                        n.skin.y1 > n.skin.y0 ? (y - n.skin.y0) / (n.skin.y1 - n.skin.y0) : (y >= n.skin.y1);
                    t = std::clamp(t, 0.0f, 1.0f);
                    // At either end a single full-weight pair is stored, so no pair with weight 0
                    // reaches the file.
                    if (t <= 0)
                        d.weights.push_back({{b0, 1.0f}});
                    else if (t >= 1)
                        d.weights.push_back({{b1, 1.0f}});
                    else
                        d.weights.push_back({{b0, 1 - t}, {b1, t}});
                }
            }
            mesh.parts.push_back(std::move(d));
        }
        cByteWriter w;
        write_msh(w, mesh);
        emit(folder + lower(n.name) + ".msh", w);
    }

    // Tracks: one per record, in the shape of the node tree; keys grouped into sequences.
    auto make_track = [&](const std::vector<const SrcKey*>& keys) {
        AnmTrackData t;
        std::vector<u32> ids;
        for (const SrcKey* k : keys)
            if (std::find(ids.begin(), ids.end(), k->sequence) == ids.end()) ids.push_back(k->sequence);
        // Sequences have to be stored by ascending id, whatever order the keys came in.
        std::sort(ids.begin(), ids.end());
        for (u32 id : ids) {
            AnmSequenceData s;
            s.id = id;
            // Keys of all sequences share one array. Keys with the sequences 2, 1, 2 are stored as
            // 1, 2, 2: sequence 1 has first 0 and count 1, sequence 2 has first 1 and count 2.
            s.first = static_cast<u32>(t.keys.size());
            for (const SrcKey* k : keys) {
                if (k->sequence != id) continue;
                AnmKeyData d;
                Matrix3 m;
                if (k->node == "light") {
                    // A light key gives a direction instead of turns, so its rotation comes from
                    // looking from the origin along it, and the scale slots carry its colour.
                    V3 from(0, 0, 0), to(k->direction[0], k->direction[1], k->direction[2]);
                    mat3_look_at(&m, &from, &to);
                    for (int i = 0; i < 3; ++i) d.scale[i] = k->colour[i];
                } else {
                    m = rotation_of(k->turn);
                }
                Quaternion q(m);
                d.rotation[0] = q.x, d.rotation[1] = q.y, d.rotation[2] = q.z, d.rotation[3] = q.w;
                for (int i = 0; i < 3; ++i) d.position[i] = k->at[i];
                d.duration = k->duration;
                // The last key's duration counts towards the length too.
                s.length += k->duration;
                t.keys.push_back(d);
                ++s.count;
            }
            t.sequences.push_back(s);
        }
        return t;
    };
    // Follows the same order as `record`, so tracks and hierarchy records line up. A node without
    // keys still gets a track with no keys, or its children would lose their place.
    std::function<AnmTrackData(u32)> track = [&](u32 i) {
        std::vector<const SrcKey*> keys;
        for (const SrcKey& k : src.keys)
            if (k.node == flat[i].node->name) keys.push_back(&k);
        AnmTrackData t = make_track(keys);
        for (const Flat& c : flat)
            if (c.node->parent == flat[i].node->name) t.children.push_back(track(c.index));
        return t;
    };
    if (!src.keys.empty()) {
        AnmData anim;
        for (const Flat& f : flat)
            if (f.node->parent.empty()) anim.nodes.push_back(track(f.index));
        // Light tracks form a flat list in the order of src.lights, and a light without keys still
        // gets its track.
        for (u32 li = 0; li < src.lights.size(); ++li) {
            std::vector<const SrcKey*> keys;
            for (const SrcKey& k : src.keys)
                if (k.node == "light" && k.light == li) keys.push_back(&k);
            AnmTrackData t = make_track(keys);
            t.id = src.lights[li].type;
            anim.lights.push_back(t);
        }
        anim.has_lights = !anim.lights.empty();
        cByteWriter w;
        write_anm(w, anim);
        emit(folder + stem + ".anm", w);
    }
    if (skinned) {
        // The base pose is the rest pose, so the skin is drawn as modelled until animated.
        std::vector<XformData> binds;
        // Dummies are included, because bone indices count them as well.
        for (const Flat& f : flat) binds.push_back(f.rest_world);
        cByteWriter w;
        write_bsc(w, 4, binds);
        emit(folder + stem + ".bsc", w);
    }
    for (const SrcDescriptor& d : src.descriptors) {
        XformData x = xform_of(d.at, d.turn);
        cByteWriter w;
        // The transform holds the rotation in floats 0 to 8 and the translation from 9 on, so one
        // array serves both arguments.
        write_model_descriptor(w, game_folder + stem + ".hrc", &x[9], x.data());
        emit(lower(d.path), w);
    }
    return true;
}
