// The open list of the route searches: one static binary min-heap of at most 15000 nodes, the
// smaller estimated total first and, for equal totals, the deeper node (larger cost so far).
#pragma once

#include "engine/platform/types.h"

struct RouteNode {
    i32 f = 0; // estimated total
    i32 g = 0; // cost value of the tile
    i32 h = 0; // estimate
    i32 x = 0, z = 0;
};

class RouteHeap {
  public:
    static constexpr i32 CAPACITY = 15000;

    void clear();
    // False when the heap is full: the node is dropped.
    bool push(i32 f, i32 g, i32 h, i32 x, i32 z);
    // False when the heap is empty.
    bool pop(RouteNode* out);
    i32 size() const { return count; }

  private:
    // A node with its order in one key: f in the high half, the complement of g in the low
    // half, so the smaller key comes out first.
    struct Entry {
        u64 key;
        i32 h;
        i16 x, z;
    };
    i32 count = 0;
    Entry nodes[CAPACITY + 1]; // 1-based; position 0 is a sentinel
};

extern RouteHeap g_route_heap;
