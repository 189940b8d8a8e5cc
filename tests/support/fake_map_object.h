// A stand-in for the map objects in the world's tests: what the tiles and the mall ask of a map
// object, installed as the world's object operations. Objects live as FakeMapObject, a list
// node, handed around as cMapObject*.
#pragma once

#include "engine/platform/bin_file.h"
#include "world/list_node.h"
#include "world/object_ops.h"

#include <cstring>

struct FakeMapObject : cListNode {
    i32 type = 1;
    u8 full_tile = 0;
    u8 occupancy[16] = {};
    u8 drawn = 0;
    i32 draws = 0;
    i32 payload = 0;
    static inline i32 live = 0;
    static inline i32 edge_side = -1; // side of the last edge object made
    FakeMapObject() { ++live; }
    ~FakeMapObject() override { --live; }

    cMapObject* as_map_object() { return reinterpret_cast<cMapObject*>(this); }
    static FakeMapObject* of(const cMapObject* o) {
        return reinterpret_cast<FakeMapObject*>(const_cast<cMapObject*>(o));
    }
};

// Installs the fake operations (the caller's fixture keeps a guard of g_world_object_ops).
inline void install_fake_map_objects() {
    WorldObjectOps& ops = g_world_object_ops;
    ops.full_tile = [](const cMapObject* o) { return FakeMapObject::of(o)->full_tile; };
    ops.occupancy = [](const cMapObject* o, u8 out[16]) {
        std::memcpy(out, FakeMapObject::of(o)->occupancy, 16);
    };
    ops.type = [](const cMapObject* o) { return FakeMapObject::of(o)->type; };
    ops.drawn_flag = [](cMapObject* o) { return &FakeMapObject::of(o)->drawn; };
    ops.draw = [](cMapObject* o) { ++FakeMapObject::of(o)->draws; };
    ops.node_of = [](cMapObject* o) { return static_cast<cListNode*>(FakeMapObject::of(o)); };
    ops.destroy = [](cMapObject* o) { delete FakeMapObject::of(o); };
    ops.save = [](cMapObject* o, cBinFile* f) {
        FakeMapObject* m = FakeMapObject::of(o);
        i32 failed = 0;
        failed += f->write_dword(m->type) != 4;
        failed += f->write_byte(m->full_tile) != 1;
        failed += f->write_block(m->occupancy, 16) != 16;
        failed += f->write_dword(m->payload) != 4;
        return failed;
    };
    ops.load = [](cBinFile* f, i32, i32* failed) -> cMapObject* {
        auto* m = new FakeMapObject;
        f->read_dword(&m->type);
        f->read_byte(&m->full_tile);
        f->read_block(m->occupancy, 16);
        f->read_dword(&m->payload);
        if (f->error()) ++*failed;
        return m->as_map_object();
    };
    ops.make_edge_object = [](i32 side, const Vector3*) -> cMapObject* {
        auto* m = new FakeMapObject;
        m->type = 10;
        FakeMapObject::edge_side = side;
        return m->as_map_object();
    };
}
