// The open list of the route searches: at most 15000 nodes, the smaller estimated total first
// and, for equal totals, the deeper node (larger cost so far). A binary min-heap holds them,
// beside a stack for nodes that come before everything already held: a search pushes mostly
// such nodes (a step towards the start keeps the total and deepens), and they then cost no
// heap work. The stack is sorted, its top the smallest, and each pop takes the smaller of its
// top and the heap's.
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
    // False when the heap is full, or a value lies outside 0..65535 (f, g) or 0..255 (x, z): the
    // node is dropped. The routes of a 50 x 50 map stay far inside.
    bool push(i32 f, i32 g, i32 h, i32 x, i32 z);
    // False when the heap is empty.
    bool pop(RouteNode* out);
    i32 size() const { return count + lane_count; }

  private:
    // A node in one key, f in the top 16 bits, the complement of g below it, then x and z: the
    // smaller key comes out first. h is always f - g.
    i32 count = 0;
    u64 nodes[CAPACITY + 2]; // 1-based; position 0 is a sentinel, count + 1 the largest key in a pop
    i32 lane_count = 0;
    u64 lane[CAPACITY];
};

extern RouteHeap g_route_heap; // not reset: scratch of one route search, emptied before each
