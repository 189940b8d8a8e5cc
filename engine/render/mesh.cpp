// Mesh data: .msh reading and validation, building the vertex buffers, level of detail,
// texture scrolling, deep copies and the texture swap.
#include "engine/render/mesh.h"

#include "engine/platform/ascii_fold.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/little_endian.h"
#include "engine/render/display.h"
#include "engine/render/material.h"
#include "engine/render/bone_pose.h"
#include "engine/render/mesh_node.h"
#include "engine/render/scene_math.h"
#include "engine/render/texture_cache.h"
#include "engine/render/vertex_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Turns .msh data into vertex buffers, one per sub-mesh, and then skins, scrolls, draws and picks
// them. read_msh fills plain arrays and checks them; build_submesh makes the buffer and material
// from those arrays for current_level, so set_lod and copy set the state first and call build
// after it. The arrays stay in memory because scrolling, skinning and picking read them again.
// Drawing with a pose also writes skinned_positions and the node's box, and ray_hit tests those
// positions. Reduced levels depend on the collapse map having been checked at load.
constexpr u32 VERTEX_BYTES = 44;
// The smallest sub-mesh record: name length, colour, alpha, blends, V and T.
constexpr u32 MIN_SUBMESH_BYTES = 2 + 16 + 8 + 8;

// A zero vector comes back as zero instead of being divided by its length.
Vector3 safe_normalised(const Vector3& v) {
    f32 l = std::sqrt(v3_dot(v, v));
    return l > 0 ? v3_mul(v, 1.0f / l) : Vector3(0, 0, 0);
}

// Returns zeroed elements, or null when memory runs out. Null is also the answer for a count of 0,
// so callers test the count together with the pointer.
template <class T> T* alloc_array(u64 n) {
    if (n == 0) return nullptr;
    return new (std::nothrow) T[n]();
}

// Whether the level-of-detail data can be built at every level: counts within the sub-mesh,
// and every vertex a level drops (at or above its vertex count) collapsing, through targets
// below V, to a vertex the level keeps. Entries no level follows are not looked at.
bool lod_data_valid(const SubMesh& s) {
    const u32 V = s.vertex_count;
    std::vector<u32> checked;
    std::vector<u8> state;
    for (u32 k = 0; k < s.level_count; ++k) {
        const u32 vk = s.level_vertices[k], tk = s.level_triangles[k];
        // A level that has triangles needs at least one vertex for their corners to collapse to.
        if (vk > V || tk > s.triangle_count || (tk > 0 && vk == 0)) return false;
        // A level that keeps the full set follows no collapse entries, and a vertex count checked
        // before would give the same walks again.
        if (vk == V || std::find(checked.begin(), checked.end(), vk) != checked.end()) continue;
        checked.push_back(vk);
        // 0 unknown, 1 reaches below vk, 2 on the walk being followed.
        state.assign(V, 0);
        std::vector<u32> walk;
        // Follows each dropped vertex down the map. With V = 6, vk = 3 and entries 3 to 0, 4 to 3,
        // 5 to 4, vertex 3 reaches 0, which is kept; 4 then stops at 3, already known as good, and
        // 5 stops at 4.
        for (u32 j = vk; j < V; ++j) {
            if (state[j]) continue;
            walk.clear();
            u32 i = j;
            bool good = false;
            for (;;) {
                if (i < vk || state[i] == 1) {
                    good = true;
                    break;
                }
                if (state[i] == 2) break; // a cycle among dropped vertices
                state[i] = 2;
                walk.push_back(i);
                u32 next = s.collapse_map[i];
                // A target outside the sub-mesh leaves good false, which refuses the data.
                if (next >= V) break;
                i = next;
            }
            if (!good) return false;
            // Marking the whole walk means that a vertex is followed only once per vertex count,
            // so long chains do not make the check quadratic.
            for (u32 w : walk) state[w] = 1;
        }
    }
    return true;
}

// n little-endian dwords in one read (the caller checked them against the bytes left).
bool read_dwords(cBinFile& f, u32* out, u32 n, std::vector<u8>& raw) {
    raw.resize(size_t(n) * 4);
    // On a short read the output is left untouched. The raw buffer is the caller's, so its memory
    // is reused from one sub-mesh to the next.
    if (f.read_block(raw.data(), u32(raw.size())) != raw.size()) return false;
    for (u32 i = 0; i < n; ++i) out[i] = le32(&raw[size_t(i) * 4]);
    return true;
}

// Cut to 259 characters.
void copy_path(char* dst, const char* src) {
    size_t n = std::strlen(src);
    if (n > MESH_TEXTURE_PATH_SIZE - 1) n = MESH_TEXTURE_PATH_SIZE - 1;
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

} // namespace

// The buffer and its material go before the texture is given back, so this sub-mesh's material no
// longer refers to the texture at that point.
SubMesh::~SubMesh() {
    free_data();
    delete vertex_buffer; // the material goes with it
    vertex_buffer = nullptr;
    material = nullptr;
    if (texture_held) texture_cache_release(texture);
    texture = nullptr;
    texture_held = 0;
}

// Frees the arrays read from the file but leaves the buffer, material and texture alone. With the
// counts at 0, loops over vertices and triangles do nothing, which is how refused data becomes an
// empty sub-mesh.
void SubMesh::free_data() {
    delete[] skinned_positions;
    delete[] vertices;
    delete[] triangles;
    delete[] weight_counts;
    delete[] bones;
    delete[] weights;
    delete[] collapse_map;
    delete[] level_triangles;
    delete[] level_vertices;
    skinned_positions = nullptr;
    vertices = nullptr;
    triangles = nullptr;
    weight_counts = nullptr;
    bones = nullptr;
    weights = nullptr;
    collapse_map = nullptr;
    level_triangles = nullptr;
    level_vertices = nullptr;
    vertex_count = triangle_count = weight_total = level_count = 0;
    skinned = 0;
    winding_flipped = 0;
}

// Level 0 means the full counts, not the first entries of the level arrays. With 3 levels, a
// request for level 5 uses entry 2; with 1 level it falls to entry 0 and so to the full set.
void SubMesh::counts_at(u32 level, u32* v, u32* t) const {
    // A level beyond this sub-mesh's own data takes its last level; without data, the full set.
    if (level == 0 || level_count == 0) {
        *v = vertex_count;
        *t = triangle_count;
        return;
    }
    u32 k = std::min(level, level_count - 1);
    if (k == 0) {
        *v = vertex_count;
        *t = triangle_count;
        return;
    }
    *v = level_vertices[k];
    *t = level_triangles[k];
}

// Changes the material only. The sub-mesh's own texture pointer is kept, and restore_texture puts
// that one back.
void SubMesh::set_texture(SubMesh* s, cTexture* t) {
    if (s && s->material) s->material->set_texture(0, t);
}

void SubMesh::restore_texture(SubMesh* s) {
    if (s && s->material) s->material->set_texture(0, s->texture);
}

cMesh::cMesh() : bind_offset(xf_identity()) {}

// The mirror and render flags must be set before build, which uses them for the vertex format and
// the cull direction. A file that cannot be read leaves no sub-meshes, and build then does
// nothing.
cMesh::cMesh(const char* path, const char* dir, u8 is_mirrored, u32 flags) : cMesh() {
    mirrored = is_mirrored;
    render_flags = flags;
    read_msh(path, dir);
    build();
}

// Takes ownership. The pointer is later freed with delete[], so it must come from an array new
// with one element.
cMesh::cMesh(SubMesh* submesh) : cMesh() {
    submeshes = submesh;
    submesh_count = submesh ? 1 : 0;
    build();
}

cMesh::~cMesh() {
    free_submeshes();
}

void cMesh::free_submeshes() {
    delete[] submeshes;
    submeshes = nullptr;
    submesh_count = 0;
}

// Returns true once the header is accepted, even when sub-meshes were refused. Two flags steer the
// loop: ok turns false when the rest of the file can't be followed, valid turns false when this
// sub-mesh is unusable but the next one can still be found.
bool cMesh::read_msh(const char* path, const char* dir) {
    cBinFile f(path ? path : "", 0);
    if (!f.is_open()) return false;
    char magic[4] = {};
    u32 version = 0, count = 0;
    f.read_block(magic, 4);
    f.read_dword(&version);
    if (f.error() || std::memcmp(magic, "_MSH", 4) != 0 || version > MSH_MAX_VERSION) return false;
    f.read_dword(&count);
    // Each sub-mesh takes at least 34 bytes, so 1000 of them need 34000 bytes left. This bounds
    // the allocation below by the file's size.
    if (f.error() || static_cast<u64>(count) * MIN_SUBMESH_BYTES > f.bytes_left()) return false;
    free_submeshes();
    if (count) {
        submeshes = new (std::nothrow) SubMesh[count];
        if (!submeshes) return false;
    }
    submesh_count = count;
    std::vector<u8> raw; // one sub-mesh's block of vertices or indices

    for (u32 si = 0; si < count; ++si) {
        SubMesh& s = submeshes[si];
        bool ok = true; // false: the counts ran past the file, so the rest cannot be read

        char name[MESH_TEXTURE_PATH_SIZE] = {};
        f.read_string_fixed(name, sizeof name);
        // An empty name stays empty and is not joined to the folder, because build_submesh takes
        // an empty path to mean no texture.
        if (name[0] && dir && dir[0]) {
            std::string joined = std::string(dir) + "\\" + name;
            copy_path(s.texture_path, joined.c_str());
        } else {
            copy_path(s.texture_path, name);
        }
        f.read_vector3(&s.colour);
        f.read_dword(&s.alpha);
        if (version >= 6) {
            u8 b[2] = {0, 0};
            if (f.read_block(b, 2) == 2) s.flags = static_cast<u16>(b[0] | (b[1] << 8));
        }
        f.read_dword(&s.source_blend);
        f.read_dword(&s.dest_blend);
        if (version >= 3) {
            u8 sk = 0;
            f.read_byte(&sk);
            s.skinned = sk ? 1 : 0;
        }

        u32 V = 0, T = 0;
        f.read_dword(&V);
        // Multiplied in 64 bits: 100000000 vertices need 4400000000 bytes, which would wrap to
        // 105032704 in 32 bits and could pass the check.
        if (f.error() || static_cast<u64>(V) * VERTEX_BYTES > f.bytes_left()) {
            ok = false;
        } else {
            s.vertices = alloc_array<MshVertex>(V);
            if (V && !s.vertices) ok = false;
            // The vertices in one read: the size was checked against the bytes left.
            if (ok && V) {
                raw.resize(size_t(V) * VERTEX_BYTES);
                if (f.read_block(raw.data(), u32(raw.size())) != raw.size()) ok = false;
            }
            for (u32 i = 0; ok && i < V; ++i) {
                f32 v[11];
                // A vertex is 11 floats of 4 bytes: position, normal, colour, then u and v.
                for (u32 k = 0; k < 11; ++k) v[k] = le_f32(&raw[size_t(i) * VERTEX_BYTES + 4 * k]);
                MshVertex& mv = s.vertices[i];
                mv.position = Vector3(v[0], v[1], v[2]);
                mv.normal = Vector3(v[3], v[4], v[5]);
                mv.colour = Vector3(v[6], v[7], v[8]);
                mv.u = v[9];
                mv.v = v[10];
            }
            // The count is set only after the data is in place, so a failure never leaves a count
            // without its array.
            if (ok) s.vertex_count = V;
        }
        if (ok) {
            f.read_dword(&T);
            if (f.error() || static_cast<u64>(T) * 12 > f.bytes_left()) ok = false;
        }
        if (ok && T) {
            s.triangles = alloc_array<u32>(static_cast<u64>(T) * 3);
            if (!s.triangles) ok = false;
            if (ok && !read_dwords(f, s.triangles, T * 3, raw)) ok = false;
            if (ok) s.triangle_count = T;
        }
        // More vertices than 16-bit indices reach: read past, so the sub-meshes after it are
        // still read, and kept empty.
        bool valid = ok && s.vertex_count <= MSH_MAX_VERTICES;
        // Every corner must name a vertex before anything follows the indices.
        for (u32 i = 0; valid && i < s.triangle_count * 3; ++i)
            if (s.triangles[i] >= s.vertex_count) valid = false;

        // Compares the faces with the stored normals on up to 50 triangles. For corners (0,0,0),
        // (1,0,0), (0,1,0) the edges' cross product is (0,0,0.71); with three normals of (0,0,-1)
        // the dot product is about -2.1. A negative sum marks the winding as flipped.
        if (ok && valid) {
            f32 sum = 0;
            const u32 n = std::min<u32>(50, s.triangle_count);
            for (u32 t = 0; t < n; ++t) {
                const MshVertex& a = s.vertices[s.triangles[t * 3]];
                const MshVertex& b = s.vertices[s.triangles[t * 3 + 1]];
                const MshVertex& c = s.vertices[s.triangles[t * 3 + 2]];
                Vector3 e1 = safe_normalised(v3_sub(b.position, a.position));
                Vector3 e2 = safe_normalised(v3_sub(c.position, b.position));
                Vector3 nn = v3_cross(e1, e2);
                sum += v3_dot(nn, v3_add(v3_add(a.normal, b.normal), c.normal));
            }
            s.winding_flipped = sum < 0 ? 1 : 0;
        }

        // The skin block is one count byte per vertex, then that many pairs of bone byte and
        // weight float, packed in vertex order. Counts 1, 2, 2 make 5 pairs, or 25 bytes.
        if (ok && s.skinned) {
            skinned = 1;
            if (static_cast<u64>(V) > f.bytes_left()) {
                ok = false;
            } else {
                s.weight_counts = alloc_array<u8>(V);
                if (V && !s.weight_counts) ok = false;
                if (ok && V) f.read_block(s.weight_counts, V);
                u64 total = 0;
                for (u32 i = 0; ok && i < V; ++i) total += s.weight_counts[i];
                if (ok && total * 5 > f.bytes_left()) ok = false;
                if (ok && total) {
                    s.bones = alloc_array<u8>(total);
                    s.weights = alloc_array<f32>(total);
                    if (!s.bones || !s.weights) ok = false;
                    for (u64 i = 0; ok && i < total; ++i) {
                        f.read_byte(&s.bones[i]);
                        f.read_dword(&s.weights[i]);
                    }
                }
                if (ok) s.weight_total = static_cast<u32>(total);
                // Not checked here: drawing and picking test the pointer and use the unskinned
                // positions when it is null.
                s.skinned_positions = alloc_array<Vector3>(V);
            }
        }

        if (ok && version >= 5) {
            u32 L = 0;
            f.read_dword(&L);
            // Each level takes 8 bytes for its two counts. The collapse map, 4 bytes per vertex,
            // is in the file only when there is at least one level.
            if (f.error() || static_cast<u64>(L) * 8 + (L ? static_cast<u64>(V) * 4 : 0) > f.bytes_left()) {
                ok = false;
            } else if (L) {
                s.collapse_map = alloc_array<u32>(V);
                s.level_vertices = alloc_array<u32>(L);
                s.level_triangles = alloc_array<u32>(L);
                if ((V && !s.collapse_map) || !s.level_vertices || !s.level_triangles) ok = false;
                if (ok && V && !read_dwords(f, s.collapse_map, V, raw)) ok = false;
                // The sign of v changes only in sub-meshes that carry level data.
                for (u32 i = 0; ok && i < V; ++i) s.vertices[i].v = -s.vertices[i].v;
                for (u32 k = 0; ok && k < L; ++k) {
                    f.read_dword(&s.level_vertices[k]);
                    f.read_dword(&s.level_triangles[k]);
                }
                if (ok) {
                    s.level_count = L;
                    level_count = L;
                    // Skipped for data already refused. The build and picking loops follow the map
                    // without checking its entries, so a map that fails here must not be kept.
                    if (valid && !lod_data_valid(s)) valid = false;
                }
            }
        }
        if (ok && version >= 7) {
            f.read_dword(&s.scroll_speed);
            if (!std::isfinite(s.scroll_speed)) s.scroll_speed = 0;
        }
        // Catches the reads above whose results were not tested one by one, such as the weights
        // and the level counts.
        if (ok && f.error()) ok = false;
        if (!ok || !valid) {
            // Data that would index outside the sub-mesh: it is kept empty.
            s.free_data();
            // Cleared too, so that an emptied sub-mesh is not scrolled or turned to the camera.
            s.flags = 0;
        }
        // After a failed read the start of the next sub-mesh is unknown. Data that was read in
        // full but refused does not stop the loop.
        if (!ok) break;
    }
    // The level count is the last one left with level data.
    level_count = 0;
    for (u32 i = 0; i < submesh_count; ++i)
        if (submeshes[i].level_count) level_count = submeshes[i].level_count;
    return true;
}

// Makes the buffer and material anew for the current level. The new material gets the sub-mesh's
// own texture, so a texture put on with set_texture is gone after a rebuild.
void cMesh::build_submesh(SubMesh* s) {
    delete s->vertex_buffer;
    s->vertex_buffer = nullptr;
    s->material = nullptr;
    u32 V, T;
    s->counts_at(current_level, &V, &T);
    const u32 create = render_flags | ((s->flags & SUBMESH_UNLIT) ? VB_UNLIT : 0);
    u32 format = VB_NORMAL | VB_DIFFUSE | 1;
    // Normals serve lighting only, so an unlit buffer has none. draw makes the same test before it
    // writes normals.
    if (create & VB_UNLIT) format &= ~VB_NORMAL;
    if (create & MESH_NO_COLOURS) format &= ~VB_DIFFUSE;
    if (!g_display) return;
    cVertexBuffer* vb = g_display->create_vertex_buffer(PRIM_TRIANGLES, V, format, 3 * T, create);
    s->vertex_buffer = vb;
    // An empty sub-mesh gives its texture back to the cache.
    if (V == 0) {
        if (s->texture_held) texture_cache_release(s->texture);
        s->texture = nullptr;
        s->texture_held = 0;
    } else {
        cMaterial* m = g_display->create_material(1);
        // The texture is fetched once and held across rebuilds, so a change of level does not ask
        // the cache again.
        if (!s->texture_held && s->texture_path[0]) {
            s->texture = texture_cache_get(s->texture_path, 0);
            s->texture_held = 1;
        }
        if (m) {
            m->set_texture(0, s->texture);
            m->set_color(&s->colour);
            m->set_alpha(s->alpha);
            m->set_blend(0, s->source_blend, s->dest_blend);
            s->material = m;
            if (vb)
                vb->set_material(m);
            else
                delete m;
            // The material was just deleted for lack of a buffer to own it; the pointer must not
            // outlive it.
            if (!vb) s->material = nullptr;
        }
    }
    if (!vb) return;
    if (vb->lock()) {
        for (u32 i = 0; i < V; ++i) {
            const MshVertex& v = s->vertices[i];
            vb->set_position(i, v.position.x, v.position.y, v.position.z);
            if (format & VB_NORMAL) vb->set_normal(i, v.normal.x, v.normal.y, v.normal.z);
            if (format & VB_DIFFUSE) vb->set_color(i, v.colour.x, v.colour.y, v.colour.z, 1.0f);
            vb->set_uv(i, v.u, v.v, 0);
        }
        vb->unlock();
    }
    vb->clear_indices();
    for (u32 t = 0; t < T; ++t)
        for (u32 c = 0; c < 3; ++c) {
            // Corners dropped by this level move down the map until they reach a kept vertex. With
            // V = 4, corner 9, and entries 9 to 6 and 6 to 2, the index written is 2.
            u32 idx = s->triangles[t * 3 + c];
            // Validated at load: the chain reaches a kept vertex within V steps.
            for (u32 guard = 0; idx >= V && guard <= s->vertex_count; ++guard) idx = s->collapse_map[idx];
            vb->add_index(static_cast<u16>(idx < V ? idx : 0));
        }
    vb->end_indices();
    // Mirroring turns the winding round once more, so a flipped mesh that is also mirrored counts
    // the same as one that is neither. Both of these get the reversed flag; a mesh with just one
    // of the two does not.
    if (s->winding_flipped == mirrored) vb->set_flags(vb->get_flags() | VB_CULL_REVERSED);
}

bool cMesh::build() {
    for (u32 i = 0; i < submesh_count; ++i) build_submesh(&submeshes[i]);
    return true;
}

// Maps 0 to the full mesh and 100 to the last level, rounding down: with 5 levels, 60 gives 4 * 60
// / 100 = 2, and 99 still gives 3. Buffers are rebuilt only when the level changes.
void cMesh::set_lod(u32 percent) {
    if (level_count == 0) return;
    if (percent > 100) percent = 100;
    u32 level = ((level_count - 1) * percent) / 100;
    if (level == current_level) return;
    current_level = level;
    build();
}

void cMesh::scroll_textures(f32 dt) {
    for (u32 i = 0; i < submesh_count; ++i) {
        SubMesh& s = submeshes[i];
        if (!(s.flags & (SUBMESH_SCROLL_U | SUBMESH_SCROLL_V))) continue;
        // With speed 0.5 and a step of 0.5, an offset of 0.9 becomes 1.15 and wraps to 0.15; an
        // offset of -0.25 wraps to 0.75.
        f32 o = s.scroll_offset + dt * s.scroll_speed;
        // Into [0, 1] with 1.0 itself kept, as repeated steps of 1.0 would give, but in one
        // step: a huge offset would never change under repeated subtraction.
        if (!std::isfinite(o)) {
            o = 0;
        } else if (o > 1.0f) {
            f32 r = std::fmod(o, 1.0f);
            o = r == 0 ? 1.0f : r;
        } else if (o < 0.0f) {
            f32 r = std::fmod(o, 1.0f);
            o = r < 0 ? r + 1.0f : 0.0f;
        }
        s.scroll_offset = o;
        // The offset has already moved on, so scrolling keeps its pace even without a buffer.
        if (!s.vertex_buffer) continue;
        u32 V, T;
        s.counts_at(current_level, &V, &T);
        // Written from the stored coordinates plus the offset, not from the buffer's last values,
        // so rounding errors do not build up in the coordinates.
        for (u32 j = 0; j < V; ++j) {
            const MshVertex& v = s.vertices[j];
            s.vertex_buffer->set_uv(j, (s.flags & SUBMESH_SCROLL_U) ? v.u + o : v.u,
                                    (s.flags & SUBMESH_SCROLL_V) ? v.v + o : v.v, 0);
        }
    }
}

// Copies the arrays and then builds separate buffers and materials. The source must be another
// mesh, because this one's sub-meshes are freed first. Textures are not copied as pointers:
// build_submesh gets its own hold from the cache by path.
void cMesh::copy(const cMesh* src) {
    free_submeshes();
    if (src->submesh_count) {
        submeshes = new (std::nothrow) SubMesh[src->submesh_count];
        if (!submeshes) return;
        submesh_count = src->submesh_count;
    }
    for (u32 i = 0; i < submesh_count; ++i) {
        const SubMesh& a = src->submeshes[i];
        SubMesh& b = submeshes[i];
        std::memcpy(b.texture_path, a.texture_path, sizeof b.texture_path);
        b.colour = a.colour;
        b.alpha = a.alpha;
        b.flags = a.flags;
        b.source_blend = a.source_blend;
        b.dest_blend = a.dest_blend;
        b.skinned = a.skinned;
        b.scroll_speed = a.scroll_speed;
        b.winding_flipped = a.winding_flipped;
        const u32 V = a.vertex_count, T = a.triangle_count, L = a.level_count;
        b.vertices = alloc_array<MshVertex>(V);
        b.triangles = alloc_array<u32>(static_cast<u64>(T) * 3);
        if ((V && !b.vertices) || (T && !b.triangles)) {
            b.free_data();
            // Leaves this sub-mesh empty and goes on with the rest.
            continue;
        }
        if (V) std::memcpy(static_cast<void*>(b.vertices), a.vertices, sizeof(MshVertex) * V);
        if (T) std::memcpy(b.triangles, a.triangles, sizeof(u32) * 3 * T);
        b.vertex_count = V;
        b.triangle_count = T;
        if (a.weight_counts) {
            b.weight_counts = alloc_array<u8>(V);
            b.bones = alloc_array<u8>(a.weight_total);
            b.weights = alloc_array<f32>(a.weight_total);
            b.skinned_positions = alloc_array<Vector3>(V);
            if (b.weight_counts) std::memcpy(b.weight_counts, a.weight_counts, V);
            if (b.bones && a.weight_total) std::memcpy(b.bones, a.bones, a.weight_total);
            if (b.weights && a.weight_total) std::memcpy(b.weights, a.weights, sizeof(f32) * a.weight_total);
            b.weight_total = (b.weight_counts && (b.bones || !a.weight_total)) ? a.weight_total : 0;
            // A skin is kept whole or not at all. Without weight counts draw skips the skinning,
            // and the sub-mesh shows its stored positions.
            if (!b.weight_counts || (a.weight_total && (!b.bones || !b.weights))) {
                delete[] b.weight_counts;
                b.weight_counts = nullptr;
                b.weight_total = 0;
            }
        }
        if (L) {
            b.collapse_map = alloc_array<u32>(V);
            b.level_vertices = alloc_array<u32>(L);
            b.level_triangles = alloc_array<u32>(L);
            // Levels without their map could not be built, so the sub-mesh is emptied.
            if ((V && !b.collapse_map) || !b.level_vertices || !b.level_triangles) {
                b.free_data();
                continue;
            }
            if (V) std::memcpy(b.collapse_map, a.collapse_map, sizeof(u32) * V);
            std::memcpy(b.level_vertices, a.level_vertices, sizeof(u32) * L);
            std::memcpy(b.level_triangles, a.level_triangles, sizeof(u32) * L);
            b.level_count = L;
        }
    }
    skinned = src->skinned;
    mirrored = src->mirrored;
    level_count = src->level_count;
    render_flags = src->render_flags;
    bind_offset = src->bind_offset;
    // The copy starts at full detail and without a pose, whatever the source is showing. This must
    // come before build, which reads the level.
    current_level = 0;
    pose = nullptr;
    build();
}

// The sub-mesh keeps its own texture pointer, so no cache hold changes here, and restore_textures
// can undo the swap.
void cMesh::set_texture(cTexture* t) {
    for (u32 i = 0; i < submesh_count; ++i) {
        SubMesh& s = submeshes[i];
        if (!s.material) continue;
        s.material->set_texture(0, t);
        if (s.vertex_buffer) s.vertex_buffer->set_material(s.material);
    }
}

void cMesh::restore_textures() {
    for (u32 i = 0; i < submesh_count; ++i) {
        SubMesh& s = submeshes[i];
        if (!s.material) continue;
        s.material->set_texture(0, s.texture);
        if (s.vertex_buffer) s.vertex_buffer->set_material(s.material);
    }
}

namespace {
bool texture_matches(const SubMesh& s, const char* name, u8 full_path) {
    const char* p = s.texture_path;
    // Without full_path only the part after the last backslash is compared, so "units\tank.tga"
    // answers to "tank.tga".
    if (!full_path) {
        const char* slash = std::strrchr(p, '\\');
        if (slash) p = slash + 1;
    }
    return equal_folded(p, name);
}
} // namespace

SubMesh* find_submesh_by_texture(const char* name, u8 full_path, cSceneNode* root) {
    if (!name || !root) return nullptr;
    // Depth first: the node, then the rest of its chain, then its children.
    if (root->node_type() == NODE_TYPE_MESH) {
        // The cast rests on node_type alone, so a class that reports NODE_TYPE_MESH must derive
        // from cMeshNode.
        cMesh* m = static_cast<cMeshNode*>(root)->mesh;
        for (u32 i = 0; m && i < m->submesh_count; ++i)
            if (texture_matches(m->submeshes[i], name, full_path)) return &m->submeshes[i];
    }
    if (SubMesh* r = find_submesh_by_texture(name, full_path, root->next_sibling)) return r;
    return find_submesh_by_texture(name, full_path, root->first_child);
}

// With a pose it first fills the shared bone palette, then moves the vertices on the CPU, writes
// them to the buffers and draws. The palette is global and overwritten by the next posed mesh, so
// it holds good only within this call.
void cMesh::draw(cMeshNode* node, u32 flags) {
    const XformF W = xf_get(node->world);
    if (pose) {
        // Starts inside out, so that the first skinned vertex sets both corners and later ones can
        // only widen the box.
        node->box_min = Vector3(1e7f, 1e7f, 1e7f);
        node->box_max = Vector3(-1e7f, -1e7f, -1e7f);
        const XformF O = xf_get(bind_offset);
        // Back into the node's space through the inverse of its whole world transform, not of
        // the bind offset alone: the skinned vertices are drawn with the world matrix, so a model
        // placed anywhere but the origin would otherwise be moved by its placement twice. With
        // the model at the origin the two are the same.
        const XformF Oinv = xf_inverse_f(W);
        const u32 n = std::min<u32>(pose->bone_count, BONE_PALETTE_SIZE);
        for (u32 i = 0; i < n; ++i) {
            const XformF Binv = xf_inverse_f(xf_get(pose->binds[i]));
            const XformF N = pose->nodes[i] ? xf_get(pose->nodes[i]->world) : xf_identity_f();
            // Applied from left to right: the mesh's bind offset, out of the bone's bind pose,
            // into the bone's present world place, then back to the node. For a bone still at its
            // bind transform, the middle two cancel.
            xf_put(&g_bone_palette[i], xf_compose_f(xf_compose_f(xf_compose_f(O, Binv), N), Oinv));
        }
    }
    const u32 bone_limit = pose ? std::min<u32>(pose->bone_count, BONE_PALETTE_SIZE) : 0;
    static const Transform identity;
    for (u32 si = 0; si < submesh_count; ++si) {
        SubMesh& s = submeshes[si];
        // The flags passed in are a mask: a sub-mesh sharing any bit with them is left out, and
        // its skinned positions are not updated either.
        if (flags & s.flags) continue;
        u32 V, T;
        s.counts_at(current_level, &V, &T);
        cVertexBuffer* vb = s.vertex_buffer;
        const bool lit = !((render_flags | ((s.flags & SUBMESH_UNLIT) ? VB_UNLIT : 0)) & VB_UNLIT);
        if (pose && s.weight_counts && s.skinned_positions) {
            // Runs through the packed bone and weight arrays. With counts 2, 1, 3 the third vertex
            // starts at entry 3. A reduced level keeps the first V vertices, so the walk from the
            // start still fits.
            u32 wi = 0;
            for (u32 j = 0; j < V; ++j) {
                const Vector3& p = s.vertices[j].position;
                const Vector3& m = s.vertices[j].normal;
                const u32 wc = s.weight_counts[j];
                Vector3 pp(0, 0, 0), mm(0, 0, 0);
                for (u32 k = 0; k < wc && wi + k < s.weight_total; ++k) {
                    const u8 b = s.bones[wi + k];
                    const f32 w = s.weights[wi + k];
                    // A bone the pose does not have stays where it was bound.
                    const Transform& P = b < bone_limit ? g_bone_palette[b] : identity;
                    Vector3 tp, tm;
                    transform_point(&tp, &P, &p);
                    mat3_mul_vec3(&tm, P.rotation(), &m);
                    // A single weight blends from the stored position to the moved one: from 2 to
                    // 6 with weight 0.5 gives 4. With several weights the moved points are summed,
                    // so those weights need to add up to 1.
                    if (wc == 1) {
                        pp = v3_add(p, v3_mul(v3_sub(tp, p), w));
                        mm = v3_add(m, v3_mul(v3_sub(tm, m), w));
                    } else {
                        pp = v3_add(pp, v3_mul(tp, w));
                        mm = v3_add(mm, v3_mul(tm, w));
                    }
                }
                wi += wc;
                // Kept for ray_hit, which tests the shape as it was last drawn.
                s.skinned_positions[j] = pp;
                if (vb) {
                    vb->set_position(j, pp.x, pp.y, pp.z);
                    if (lit) {
                        // A blend of differently rotated normals comes out shorter than 1.
                        Vector3 nn = safe_normalised(mm);
                        vb->set_normal(j, nn.x, nn.y, nn.z);
                    }
                }
                node->box_min = Vector3(std::min(node->box_min.x, pp.x), std::min(node->box_min.y, pp.y),
                                        std::min(node->box_min.z, pp.z));
                node->box_max = Vector3(std::max(node->box_max.x, pp.x), std::max(node->box_max.y, pp.y),
                                        std::max(node->box_max.z, pp.z));
            }
        }
        if (!vb || !g_display) continue;
        if (s.flags & (SUBMESH_BILLBOARD_X | SUBMESH_BILLBOARD_Y)) {
            Transform view;
            g_display->get_view_matrix(&view);
            const XformF Vf = xf_get(view);
            // Camera position: -(t x R^T) of the view.
            Vector3 vt = xf_translation(Vf);
            Vector3 cam(-(vt.x * Vf.r[0][0] + vt.y * Vf.r[0][1] + vt.z * Vf.r[0][2]),
                        -(vt.x * Vf.r[1][0] + vt.y * Vf.r[1][1] + vt.z * Vf.r[1][2]),
                        -(vt.x * Vf.r[2][0] + vt.y * Vf.r[2][1] + vt.z * Vf.r[2][2]));
            // Points from the camera to the node. The branches below keep one row of the world
            // matrix as the axis and turn the other two about it, until row 2 points towards the
            // camera as far as the axis allows.
            Vector3 d = v3_sub(xf_translation(W), cam);
            Vector3 r0 = xf_row(W, 0), r1 = xf_row(W, 1), r2 = xf_row(W, 2);
            XformF turned = W;
            bool turn = false;
            if (s.flags & SUBMESH_BILLBOARD_X) {
                Vector3 x = v3_cross(r0, d);
                f32 l2 = v3_dot(x, x);
                // Too short a cross product means the camera looks almost along the axis, which
                // gives no usable direction; the node's own matrix is then used.
                if (l2 >= 0.0001f) {
                    Vector3 n = v3_mul(x, 1.0f / std::sqrt(l2));
                    // The new direction has length 1, so it takes over the length of the row it
                    // replaces and that row's scale is kept.
                    xf_set_row(&turned, 1, v3_mul(n, std::sqrt(v3_dot(r1, r1))));
                    xf_set_row(&turned, 2, v3_mul(v3_cross(r0, n), std::sqrt(v3_dot(r2, r2))));
                    turn = true;
                }
            } else {
                // With an identity matrix and the camera at (0,0,-10), d is (0,0,10), the cross
                // product (-10,0,0), and row 2 becomes (0,0,-1), towards the camera. The X flag
                // wins when both are set.
                Vector3 x = v3_cross(d, r1);
                f32 l2 = v3_dot(x, x);
                if (l2 >= 0.0001f) {
                    Vector3 n = v3_mul(x, 1.0f / std::sqrt(l2));
                    xf_set_row(&turned, 0, v3_mul(n, std::sqrt(v3_dot(r0, r0))));
                    xf_set_row(&turned, 2, v3_mul(v3_cross(n, r1), std::sqrt(v3_dot(r2, r2))));
                    turn = true;
                }
            }
            Transform t;
            xf_put(&t, turn ? turned : W);
            g_display->set_matrix(&t, 0);
            g_display->draw_vertex_buffer(vb);
            // Puts the node's matrix back, since the sub-meshes after this one draw with whatever
            // is set.
            g_display->set_matrix(&node->world, 0);
        } else {
            g_display->draw_vertex_buffer(vb);
        }
    }
}

// Tells whether the ray hits, not where: it returns at the first triangle found in index order,
// which need not be the nearest. The ray must be in the space of the vertex positions, as no world
// transform is applied here.
bool cMesh::ray_hit(const Vector3* origin, const Vector3* direction) {
    // Picking tests a reduced level when the mesh has several.
    const u32 level = level_count > 1 ? ((level_count - 2) * 80) / 100 : 0;
    for (u32 si = 0; si < submesh_count; ++si) {
        const SubMesh& s = submeshes[si];
        u32 V = s.vertex_count, T = s.triangle_count;
        // With several levels the counts come from the level arrays, level 0 included, each
        // sub-mesh held to its own last level; a sub-mesh without level data is tested whole.
        if (level_count > 1 && s.level_count > 0) {
            const u32 k = std::min(level, s.level_count - 1);
            V = s.level_vertices[k];
            T = s.level_triangles[k];
        }
        // With no vertices kept, the fallback to vertex 0 below would have nothing to read.
        if (V == 0) continue;
        const Vector3* pos = nullptr;
        const bool use_skinned = pose && s.skinned_positions;
        const u8 reverse = (s.winding_flipped == 1 && !mirrored) ? 0 : 1;
        for (u32 t = 0; t < T; ++t) {
            Vector3 c[3];
            for (u32 k = 0; k < 3; ++k) {
                u32 idx = s.triangles[t * 3 + k];
                // The same collapse walk as in build_submesh, so a reduced level is tested with
                // the triangles it would be drawn with.
                for (u32 guard = 0; idx >= V && guard <= s.vertex_count; ++guard) idx = s.collapse_map[idx];
                if (idx >= V) idx = 0;
                pos = use_skinned ? &s.skinned_positions[idx] : &s.vertices[idx].position;
                c[k] = *pos;
            }
            if (ray_triangle_intersect(origin, direction, &c[0], &c[1], &c[2], reverse, nullptr)) return true;
        }
    }
    return false;
}
