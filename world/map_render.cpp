// The map's frame: the update of every placed object with the game's scaled time, and the world
// drawn through the camera: the visible part of each floor, the objects standing on it, the
// ground and outdoor scenery, the previews and the objects the build tools hold.
#include "world/map.h"

#include "engine/platform/colour.h"
#include "engine/platform/random.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/line_list_node.h"
#include "engine/render/material.h"
#include "engine/render/model.h"
#include "engine/render/vertex_buffer.h"
#include "world/atrium.h"
#include "world/entrance.h"
#include "world/floor_tools.h"
#include "world/event_object.h"
#include "world/lift.h"
#include "world/mall.h"
#include "world/map_input.h"
#include "world/map_object.h"
#include "world/object_ops.h"
#include "world/special.h"
#include "world/store.h"
#include "world/texture_cache.h"
#include "world/tile.h"
#include "world/world_globals.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

u8 g_scenario_picker_open = 0;

namespace {

template <typename T, typename F> void each(cListNode* head, F&& fn) {
    for (cListNode* n = head; n;) {
        cListNode* next = n->next;
        fn(static_cast<T*>(n));
        n = next;
    }
}

// The footprint of an object, turned: rows grid_x.., columns grid_y...
void footprint(const cMallObject* o, i32* w, i32* d) {
    const bool turned = (o->rotation & 1) != 0;
    *w = turned ? o->size_y : o->size_x;
    *d = turned ? o->size_x : o->size_y;
    if (*w < 1) *w = 1;
    if (*d < 1) *d = 1;
}

bool tile_visible(const cMap* map, i32 x, i32 z, i32 floor) {
    const cTile* t = map->tile(x, z, floor);
    return t && t->drawn;
}

bool footprint_visible(const cMap* map, const cMallObject* o) {
    i32 w, d;
    footprint(o, &w, &d);
    for (i32 x = o->grid_x; x < o->grid_x + w; ++x)
        for (i32 z = o->grid_y; z < o->grid_y + d; ++z)
            if (tile_visible(map, x, z, o->floor)) return true;
    return false;
}

bool store_visible(const cMap* map, const cStore* s) {
    for (i32 x = s->x; x < s->x + std::max<i32>(1, s->width); ++x)
        for (i32 z = s->z; z < s->z + std::max<i32>(1, s->depth); ++z)
            if (tile_visible(map, x, z, s->floor)) return true;
    return false;
}

void draw_object(cMallObject* o) {
    const Transform own = o->transform;
    o->draw(&own, 0);
}

// A triangle strip of four vertices with normals, colours and one texture set, its own material.
cVertexBuffer* make_flat_quad(cTexture* texture, u32 src_blend, u32 dst_blend, const Vector3& colour,
                              f32 alpha) {
    if (!g_display) return nullptr;
    cVertexBuffer* vb = g_display->create_vertex_buffer(PRIM_TRIANGLE_STRIP, 4, VB_NORMAL | VB_DIFFUSE | 1, 4,
                                                        VB_UNLIT | VB_CULL_REVERSED);
    if (!vb) return nullptr;
    if (cMaterial* m = g_display->create_material(1)) {
        m->set_texture(0, texture);
        m->set_blend(0, src_blend, dst_blend);
        m->set_color(&colour);
        m->set_alpha(alpha);
        vb->set_material(m);
    }
    for (u32 i = 0; i < 4; ++i) {
        vb->set_normal(i, 0, 1, 0);
        vb->set_color(i, colour.x, colour.y, colour.z, alpha);
        vb->add_index(static_cast<u16>(i));
    }
    vb->end_indices();
    return vb;
}

} // namespace

// ---- Ground, outdoor scenery --------------------------------------------------------------

void cMap::build_ground() {
    for (cVertexBuffer*& s : ground_strips) {
        delete s;
        s = nullptr;
    }
    if (!g_display) return;
    struct Corner {
        f32 x, z, u, v;
    };
    static const Corner table[4][4] = {
        {{-202, -202, 0, 0}, {-202, 402, 0, 300}, {0, -202, 100, 0}, {0, 402, 100, 300}},
        {{-4, -202, 0, 0}, {-4, 0, 0, 100}, {402, -202, 200, 0}, {402, 0, 200, 100}},
        {{200, -202, 0, 0}, {200, 402, 0, 300}, {402, -202, 100, 0}, {402, 402, 100, 300}},
        {{-4, 200, 0, 0}, {-4, 402, 0, 100}, {402, 200, 200, 0}, {402, 402, 200, 100}},
    };
    cTexture* grass = get_texture("tiles/grass.tex", 1);
    for (i32 s = 0; s < 4; ++s) {
        cVertexBuffer* vb = g_display->create_vertex_buffer(
            PRIM_TRIANGLE_STRIP, 4, VB_NORMAL | VB_DIFFUSE | 1, 4, VB_UNLIT | VB_CULL_REVERSED);
        if (!vb) continue;
        // A material each: a buffer owns the one it is given.
        if (cMaterial* m = g_display->create_material(1)) {
            m->set_texture(0, grass);
            m->set_blend(0, BLEND_ONE, BLEND_ZERO);
            m->set_color(&g_white);
            m->set_alpha(1.0f);
            vb->set_material(m);
        }
        for (u32 i = 0; i < 4; ++i) {
            const Corner& c = table[s][i];
            vb->set_position(i, c.x, 0, c.z);
            vb->set_normal(i, 0, 1, 0);
            vb->set_color(i, 1, 1, 1, 0.5f);
            vb->set_uv(i, c.u, c.v, 0);
            vb->add_index(static_cast<u16>(i));
        }
        vb->end_indices();
        ground_strips[s] = vb;
    }
}

void cMap::place_outdoor_scenery() {
    for (cListNode*& head : outdoor_scenery) {
        while (head) {
            cListNode* n = head;
            n->unlink_from(&head);
            delete static_cast<cMapObject*>(n);
        }
    }
    std::vector<cMapObject*> templates;
    for (cListNode* n = g_map_object_catalogue; n; n = n->next) {
        auto* o = static_cast<cMapObject*>(n);
        if (o->type == 9) templates.push_back(o);
    }
    struct Spot {
        i32 x, z, rotation;
    };
    for (i32 p = 48; p >= 0; p -= 4) {
        const u32 n = random_int() % 3;
        if (n >= templates.size()) continue;
        const Spot spots[4] = {{-3, p, 1}, {p, -3, 0}, {51, p, 3}, {p, 51, 2}};
        for (i32 side = 0; side < 4; ++side) {
            cMapObject* c = templates[n]->clone();
            if (!c) continue;
            c->grid_x = spots[side].x;
            c->grid_y = spots[side].z;
            c->floor = 1;
            c->rotation = spots[side].rotation;
            c->update_transform();
            c->append_to(&outdoor_scenery[side]);
        }
    }
}

// ---- Previews ----------------------------------------------------------------------------

void cMap::build_footprint_preview(i32 tx, i32 tz, Vector3 tint) {
    if (!footprint_preview) footprint_preview = make_flat_quad(nullptr, BLEND_ONE, BLEND_ZERO, tint, 1.0f);
    cVertexBuffer* vb = footprint_preview;
    if (!vb) return;
    if (cMaterial* m = vb->get_material()) m->set_color(&tint);
    const f32 y = (current_floor - 1) * 4.0f + 0.1f;
    const f32 x0 = 4.0f * tx, z0 = 4.0f * tz;
    const f32 xs[4] = {x0, x0, x0 + 4, x0 + 4}, zs[4] = {z0, z0 + 4, z0, z0 + 4};
    for (u32 i = 0; i < 4; ++i) {
        vb->set_position(i, xs[i], y, zs[i]);
        vb->set_color(i, tint.x, tint.y, tint.z, 0.5f);
    }
}

void cMap::set_target_highlight(i32 x, i32 floor, i32 z, i32 width, i32 depth) {
    delete target_highlight;
    target_highlight = nullptr;
    if (x < 0) return;
    target_highlight = make_flat_quad(nullptr, BLEND_SRCALPHA, BLEND_INVSRCALPHA, g_green, 0.5f);
    cVertexBuffer* vb = target_highlight;
    if (!vb) return;
    // A cell is 4 units wide and a floor 4 units high.
    const f32 y = static_cast<f32>(floor - 1) * 4.0f + 0.5f;
    const f32 ax = 4.0f * static_cast<f32>(x), az = 4.0f * static_cast<f32>(z);
    const f32 bx = 4.0f * static_cast<f32>(x + width), bz = 4.0f * static_cast<f32>(z + depth);
    const f32 xs[4] = {ax, ax, bx, bx}, zs[4] = {az, bz, az, bz};
    for (u32 i = 0; i < 4; ++i) vb->set_position(i, xs[i], y, zs[i]);
}

void cMap::build_area_preview(i32 x0, i32 z0, i32 x1, i32 z1, u16 kind) {
    if (!area_preview)
        area_preview = make_flat_quad(nullptr, BLEND_SRCALPHA, BLEND_INVSRCALPHA, g_white, 0.5f);
    cVertexBuffer* vb = area_preview;
    if (!vb) return;
    if (cMaterial* m = vb->get_material()) m->set_texture(0, floor_texture_for_kind(static_cast<i16>(kind)));
    const f32 y = (current_floor - 1) * 4.0f + 0.5f;
    const f32 ax = 4.0f * x0, az = 4.0f * z0, bx = 4.0f * x1 + 4, bz = 4.0f * z1 + 4;
    const f32 us = static_cast<f32>(x1 - x0 + 1), vs = static_cast<f32>(z1 - z0 + 1);
    const f32 xs[4] = {ax, ax, bx, bx}, zs[4] = {az, bz, az, bz};
    const f32 uu[4] = {0, 0, us, us}, vv[4] = {0, vs, 0, vs};
    for (u32 i = 0; i < 4; ++i) {
        vb->set_position(i, xs[i], y, zs[i]);
        vb->set_uv(i, uu[i], vv[i], 0);
    }
}

// ---- Update ------------------------------------------------------------------------------

u32 map_scaled_ms(i32 speed, u32 elapsed_ms) {
    return (static_cast<u32>(speed) * elapsed_ms) >> 1;
}

f32 map_frame_seconds(u32 scaled_ms) {
    return std::min(static_cast<f32>(scaled_ms) * 0.001f, 0.1f);
}

u32 cMap::update(u32 elapsed_ms) {
    const i32 speed = world_game_speed();
    const u32 scaled = map_scaled_ms(speed, elapsed_ms);
    const f32 dt = map_frame_seconds(scaled);
    if (cMall* mall = g_mall) {
        // Stores are list nodes of their own, not mall objects.
        each<cStore>(mall->stores, [&](cStore* o) { o->update(dt); });
        each<cLift>(mall->lifts, [&](cLift* o) { o->update(dt); });
        each<cAtrium>(mall->atriums, [&](cAtrium* a) {
            a->update(dt);
            if (a->decoration) a->decoration->update(dt);
        });
        if (camera_distance < 100.0f) each<cSpecial>(mall->specials, [&](cSpecial* o) { o->update(dt); });
        each<cEntrance>(mall->entrances, [&](cEntrance* o) { o->update(dt); });
        each<cEventObject>(mall->event_objects, [&](cEventObject* o) { o->update(dt); });
        if (camera_distance < 100.0f)
            each<cMapObject>(mall->map_objects, [&](cMapObject* o) { o->update(dt); });
        // Cleared every frame, at any distance: the tiles draw an object only while it is clear.
        each<cMapObject>(mall->map_objects, [&](cMapObject* o) { o->drawn = 0; });
        for (cListNode* head : outdoor_scenery) each<cMapObject>(head, [&](cMapObject* o) { o->drawn = 0; });
        update_marker(dt);
        world_update_sims(dt);
        world_add_arrivals(scaled);
    }
    glide_camera();
    return scaled;
}

void cMap::update_marker(f32 dt) {
    cMall* mall = g_mall;
    if (!mall || !mall->marker) return;
    cMapObject* m = mall->marker;
    m->update(dt);
    const Vector3& target = mall->marker_points[0];
    if (target.x == -1.0f || !m->model || !m->model->root) return;
    const f32 step = dt * 15.0f;
    Vector3 p = m->model->root->local.t;
    if (target.x - step <= p.x && p.x <= target.x + step && target.z - step <= p.z &&
        p.z <= target.z + step) {
        world_marker_arrived(static_cast<i32>(target.x) / 4, static_cast<i32>(target.z) / 4);
        for (i32 i = 0; i + 1 < MARKER_POINT_COUNT; ++i) mall->marker_points[i] = mall->marker_points[i + 1];
        mall->marker_points[MARKER_POINT_COUNT - 1] = Vector3(-1, -1, -1);
        return;
    }
    f32 dx = target.x - p.x, dz = target.z - p.z;
    const f32 len = std::sqrt(dx * dx + dz * dz);
    if (len <= 0.0f) return;
    p.x += dx / len * step;
    p.z += dz / len * step;
    m->model->root->set_position(&p);
}

// ---- The visible spans -------------------------------------------------------------------

void walk_polygon_edge(i32 x0, i32 z0, i32 x1, i32 z1, bool low_side, bool skip_first, TileSpan** cursor) {
    auto put = [&](i32 z) {
        TileSpan* s = *cursor;
        (low_side ? s->low : s->high) = z;
        *cursor = s + 1;
    };
    const i32 dx = x1 - x0;
    if (dx <= 0) {
        if (!skip_first) put(low_side ? std::min(z0, z1) : std::max(z0, z1));
        return;
    }
    const i32 a = std::abs(z1 - z0);
    const i32 s = z1 > z0 ? 1 : -1;
    i32 e = ((z1 >= z0 && low_side) || (z1 < z0 && !low_side)) ? 0 : 1 - a;
    i32 z = z0;
    auto step = [&]() {
        if (a == 0) return;
        if (a == dx) {
            z += s;
        } else if (a > dx) {
            e += a % dx;
            z += s * (a / dx);
            if (e > 0) {
                e -= dx;
                z += s;
            }
        } else {
            e += a;
            if (e > 0) {
                z += s;
                e -= dx;
            }
        }
    };
    for (i32 row = 0; row <= dx; ++row) {
        if (row == 0 && skip_first) {
            step();
            continue;
        }
        put(z);
        step();
    }
}

bool cMap::visible_spans(std::vector<TileSpan>* spans, i32* xmin_out, i32* xmax_out, i32* zmin_out,
                         i32* zmax_out) {
    const i32 k = 10000 / std::max(1, static_cast<i32>(camera_distance));
    const i32 sx[4] = {-200 - k, 1056 + k, 656 + k, -k};
    const i32 sy[4] = {1000 + k, 1000 + k, -k, -k};
    i32 cx[4], cz[4];
    constexpr i32 MISSED = INT32_MIN; // the projection writes nothing for a ray above the horizon
    for (i32 i = 0; i < 4; ++i) {
        cx[i] = MISSED;
        cz[i] = 0;
        screen_to_tile(sx[i], sy[i], &cx[i], &cz[i], nullptr, nullptr);
        // A view so low that the screen's top edge shows the sky: the corner goes down the
        // screen to the first point whose ray meets the ground, near the horizon.
        for (i32 y = std::max(sy[i], 0) + 5; cx[i] == MISSED && y <= sy[0]; y += 5)
            screen_to_tile(sx[i], y, &cx[i], &cz[i], nullptr, nullptr);
        if (cx[i] == MISSED) cx[i] = 0;
    }
    if (spans_of_quad(cx, cz, spans, xmin_out, xmax_out, zmin_out, zmax_out)) return true;
    // A low view: its far corners meet the ground near the horizon, thousands of tiles away. The
    // box round the region, cut to the grid and its border, still holds every tile in view.
    const i32 x0 = std::max(*xmin_out, -1), x1 = std::min<i32>(*xmax_out, rows);
    const i32 z0 = std::max(*zmin_out, -1), z1 = std::min<i32>(*zmax_out, cols);
    if (x0 > x1 || z0 > z1) return false;
    spans->assign(static_cast<size_t>(x1 - x0 + 1), TileSpan{z0, z1});
    *xmin_out = x0;
    *xmax_out = x1;
    *zmin_out = z0;
    *zmax_out = z1;
    return true;
}

bool spans_of_quad(const i32 cx[4], const i32 cz[4], std::vector<TileSpan>* spans, i32* xmin_out,
                   i32* xmax_out, i32* zmin_out, i32* zmax_out) {
    i32 lo = 0, hi = 0;
    for (i32 i = 1; i < 4; ++i) {
        if (cx[i] < cx[lo]) lo = i;
        if (cx[i] > cx[hi]) hi = i;
    }
    const i32 xmin = cx[lo], xmax = cx[hi];
    *xmin_out = xmin;
    *xmax_out = xmax;
    *zmin_out = std::min({cz[0], cz[1], cz[2], cz[3]});
    *zmax_out = std::max({cz[0], cz[1], cz[2], cz[3]});
    // Far-away corners of a camera looking at the horizon are clamped to a sane region.
    if (xmax - xmin > 4096) return false;
    // Room for every row the edges may write, also when rounding leaves the corners out of
    // convex order; the region is the first xmax - xmin + 1 rows.
    size_t room = 4;
    for (i32 i = 0; i < 4; ++i) room += static_cast<size_t>(std::abs(cx[(i + 1) % 4] - cx[i]));
    spans->assign(room, TileSpan{});
    if (xmin == xmax) {
        (*spans)[0] = {*zmin_out, *zmax_out};
        spans->resize(1);
        return true;
    }
    // Backwards through the corner numbers: the low columns; forwards: the high ones.
    for (int pass = 0; pass < 2; ++pass) {
        const bool low = pass == 0;
        const i32 dir = low ? 3 : 1;
        TileSpan* cursor = spans->data();
        bool first = true;
        for (i32 c = lo; c != hi;) {
            const i32 n = (c + dir) % 4;
            if (cx[n] >= cx[c]) {
                walk_polygon_edge(cx[c], cz[c], cx[n], cz[n], low, !first, &cursor);
                first = false;
            }
            c = n;
        }
    }
    spans->resize(static_cast<size_t>(xmax - xmin + 1));
    return true;
}

// ---- Drawing -----------------------------------------------------------------------------

namespace {

// A tile quad waiting to be drawn with the others of its texture.
struct QueuedQuad {
    const cTexture* texture;
    cVertexBuffer* vb;
    const Transform* world;
};

// The quads by texture, so that the display merges each run into one draw. They are opaque and
// depth-tested, so the order changes no pixel but where two meet at one depth.
void draw_by_texture(std::vector<QueuedQuad>* quads) {
    std::stable_sort(quads->begin(), quads->end(), [](const QueuedQuad& a, const QueuedQuad& b) {
        return std::less<const cTexture*>()(a.texture, b.texture);
    });
    for (const QueuedQuad& q : *quads) {
        g_display->set_matrix(q.world, 0);
        g_display->draw_vertex_buffer(q.vb);
    }
    quads->clear();
}

bool has_objects(const cTile* t) {
    return t->occupant || t->edge_objects[0] || t->edge_objects[1] || t->edge_objects[2] ||
           t->edge_objects[3];
}

} // namespace

void cMap::draw_visible_floors() {
    const i32 keep = current_floor;
    const Transform identity;
    std::vector<TileSpan> spans;
    std::vector<QueuedQuad> walls, floor_quads;
    std::vector<cTile*> standing;
    // Grouped, the floors go nearest first, the current one down to the ground, so that the
    // renderer rejects what a nearer floor already hides before shading it. Every draw that
    // reaches the display here is opaque or alpha-tested (the display holds back the blended
    // ones until the end of the scene), so the order changes no pixel but where two surfaces
    // meet at one depth. Tile by tile, the floors go upwards, the current floor's quads put
    // into the depth buffer first instead.
    const bool nearest_first = grouped_tile_draws;
    if (!nearest_first) draw_floor_occluders();
    // The ground and the outdoor scenery of the sides of the grid in view: the scenery before the
    // ground it stands on when the floors go nearest first.
    auto draw_ground = [&](i32 xmin, i32 xmax, i32 zmin, i32 zmax) {
        g_display->set_matrix(&identity, 0);
        auto ground = [&](i32 side) {
            if (!nearest_first && ground_strips[side]) g_display->draw_vertex_buffer(ground_strips[side]);
            each<cMapObject>(outdoor_scenery[side], [](cMapObject* o) { draw_object(o); });
            g_display->set_matrix(&identity, 0);
            if (nearest_first && ground_strips[side]) g_display->draw_vertex_buffer(ground_strips[side]);
        };
        if (xmin <= 0) ground(0);
        if (xmax >= rows) ground(2);
        if (zmin <= 0) ground(1);
        if (zmax >= cols) ground(3);
    };
    for (i32 step = 0; step < keep; ++step) {
        const i32 f = nearest_first ? keep - step : step + 1;
        current_floor = static_cast<u8>(f);
        i32 xmin = 0, xmax = -1, zmin = 0, zmax = -1;
        if (!visible_spans(&spans, &xmin, &xmax, &zmin, &zmax)) {
            spans.clear();
            xmax = xmin - 1;
        }
        g_display->set_matrix(&identity, 0);
        if (f == 1 && !nearest_first) draw_ground(xmin, xmax, zmin, zmax);
        // The floor quad of a tile, or the strip's quad of its head.
        auto floor_quad = [&](cTile* t) {
            if (!t->floor_mesh) return;
            if (grouped_tile_draws) {
                floor_quads.push_back({t->floor_texture, t->floor_mesh, &t->world});
            } else {
                g_display->set_matrix(&t->world, 0);
                g_display->draw_vertex_buffer(t->floor_mesh);
            }
        };
        for (i32 x = 0; x < rows; ++x) {
            const TileSpan* span = (x >= xmin && x <= xmax) ? &spans[x - xmin] : nullptr;
            for (cTile* t = row_head(f, x); t; t = t->next_in_row) {
                const i32 z = static_cast<i32>(t->local.t.z) / 4;
                if (!span || z < span->low || z > span->high) {
                    t->drawn = 0;
                    continue;
                }
                if ((t->flags & TILE_MERGED) && z > 0) {
                    const cTile* before = tile(x, z - 1, f);
                    if (before && !before->drawn) {
                        // The strip's quad belongs to its first tile, out of view: draw that one.
                        i32 c = z - 1;
                        while (c > 0 && tile(x, c, f) && (tile(x, c, f)->flags & TILE_MERGED)) --c;
                        cTile* head = tile(x, c, f);
                        if (head && head->floor_texture == t->floor_texture && !(head->flags & TILE_MERGED))
                            floor_quad(head);
                    }
                }
                t->drawn = 1;
                if (!grouped_tile_draws) {
                    g_display->set_matrix(&t->world, 0);
                    t->draw(0);
                    continue;
                }
                const bool hidden = f < keep && hidden_under_floor(x, z, f, keep);
                // A strip's quad stays while any of its tiles may show: only a quad of one tile goes.
                const bool heads_strip = t->next_in_row && (t->next_in_row->flags & TILE_MERGED);
                if (!(t->flags & (TILE_MERGED | TILE_BLOCKED)) && (!hidden || heads_strip)) floor_quad(t);
                if (hidden) continue;
                for (i32 s = 0; s < 4; ++s)
                    if (t->wall_meshes[s])
                        walls.push_back({t->wall_textures[s], t->wall_meshes[s], &t->world});
                if (has_objects(t)) standing.push_back(t);
            }
        }
        if (grouped_tile_draws) {
            draw_by_texture(&walls);
            for (cTile* t : standing) {
                g_display->set_matrix(&t->world, 0);
                for (i32 s = 0; s < 4; ++s) t->draw_edge_object(s);
                t->draw_occupant();
            }
            standing.clear();
            draw_by_texture(&floor_quads);
        }
        if (f == 1 && nearest_first) draw_ground(xmin, xmax, zmin, zmax);
        if (!g_multi_floor_render && f < keep)
            for (i32 x = 0; x < rows; ++x)
                for (cTile* t = row_head(f, x); t; t = t->next_in_row) t->drawn = 0;
    }
    current_floor = static_cast<u8>(keep);
    g_display->set_matrix(&identity, 0);
}

void cMap::draw_self() {
    if (g_scenario_picker_open || !g_display) return;
    const f32 saved_fov = g_display->fov;
    Rect saved_viewport;
    g_display->get_viewport(&saved_viewport);
    g_display->set_projection(WORLD_FOV, 1.0f, 65500.0f);
    g_display->fov = WORLD_FOV;
    // The projection's set-up sends the whole mode as the device viewport; the world is drawn
    // (and clipped) in the map's own rectangle, the one its picking rays go through.
    g_display->set_viewport(&screen_rect);
    place_camera();
    g_display->begin_3d();
    g_display->push_matrix(0);
    const Transform identity;
    g_display->set_matrix(&identity, 0);
    if (grid_lines_on) {
        if (!grid_node) build_grid_lines();
        if (grid_node) grid_node->render(0);
    }
    draw_visible_floors();
    if (cMall* mall = g_mall) {
        const i32 f = current_floor;
        each<cLift>(mall->lifts, [&](cLift* o) {
            if (o->floor <= f && footprint_visible(this, o)) draw_object(o);
        });
        // A store in view is drawn whole and marked, then the marked ones get their shells.
        each<cStore>(mall->stores, [&](cStore* s) {
            if (s->floor > f) return;
            s->shown = store_visible(this, s) ? 1 : 0;
            s->draw();
        });
        each<cStore>(mall->stores, [&](cStore* s) {
            if (s->floor <= f) s->draw_shell();
        });
        g_display->set_matrix(&identity, 0);
        each<cSpecial>(mall->specials, [&](cSpecial* o) {
            if (o->floor <= f && footprint_visible(this, o)) draw_object(o);
        });
        each<cAtrium>(mall->atriums, [&](cAtrium* a) {
            if (a->floor > f || !footprint_visible(this, a)) return;
            draw_object(a);
            if (a->decoration) draw_object(a->decoration);
        });
        each<cEntrance>(mall->entrances, [&](cEntrance* o) {
            if (tile_visible(this, o->grid_x, o->grid_y, o->floor)) draw_object(o);
        });
        each<cEventObject>(mall->event_objects, [&](cEventObject* o) {
            if (tile_visible(this, o->grid_x, o->grid_y, o->floor)) draw_object(o);
        });
        if (camera_distance < 200.0f) world_draw_sims(f);
    }
    g_display->set_matrix(&identity, 0);
    if (footprint_preview && preview_wanted()) g_display->draw_vertex_buffer(footprint_preview);
    if (target_highlight) g_display->draw_vertex_buffer(target_highlight);
    if (held_lift) draw_object(held_lift);
    if (held_atrium) {
        draw_object(held_atrium);
        if (held_atrium->decoration) draw_object(held_atrium->decoration);
    }
    if (held_special) draw_object(held_special);
    if (held_entrance) draw_object(held_entrance);
    if (held_event_object) draw_object(held_event_object);
    if (held_map_object) draw_object(held_map_object);
    if (held_store) {
        held_store->shown = 1;
        held_store->draw();
        held_store->draw_shell();
    }
    g_display->set_matrix(&identity, 0);
    g_display->begin_2d();
    g_display->begin_3d();
    if (g_mall && g_mall->marker) {
        g_mall->marker->draw(&identity, 0);
        g_display->begin_2d();
        g_display->begin_3d();
    }
    g_display->set_matrix(&identity, 0);
    if (area_preview && anchor_x != NO_ANCHOR) g_display->draw_vertex_buffer(area_preview);
    g_display->pop_matrix(0);
    g_display->begin_2d();
    g_display->fov = saved_fov;
    g_display->clear_depth();
    // The viewport as the window tree left it (mode pixels, so without the logical scaling).
    const u8 scale = g_display->scale_to_mode;
    g_display->scale_to_mode = 0;
    g_display->set_viewport(&saved_viewport);
    g_display->scale_to_mode = scale;
}
