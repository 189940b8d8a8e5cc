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
    inline bool push(i32 f, i32 g, i32 h, i32 x, i32 z);
    // False when the heap is empty.
    inline bool pop(RouteNode* out);
    i32 size() const { return count + lane_count; }

  private:
    static void unpack(u64 key, RouteNode* out);
    // Above every node: the top of an empty heap, so a comparison with it needs no test of the
    // count.
    static constexpr u64 EMPTY = ~u64{0};
    // A node in one key, f in the top 16 bits, the complement of g below it, then x and z: the
    // smaller key comes out first. h is always f - g.
    i32 count = 0;
    u64 nodes[CAPACITY + 2]; // 1-based; position 0 is a sentinel, count + 1 the largest key in a pop,
                             // position 1 EMPTY while the heap is empty
    i32 lane_count = 0;
    u64 lane[CAPACITY];
};

extern RouteHeap g_route_heap; // not reset: scratch of one route search, emptied before each

// Inline: the searches push and pop a node per step.
inline bool RouteHeap::push(i32 f, i32 g, i32 h, i32 x, i32 z) {
    (void)h;
    if (count + lane_count >= CAPACITY || f < 0 || f > 0xFFFF || g < 0 || g > 0xFFFF || x < 0 || x > 0xFF ||
        z < 0 || z > 0xFF)
        return false;
    const u64 n = (static_cast<u64>(f) << 48) | (static_cast<u64>(0xFFFF - g) << 32) |
                  (static_cast<u64>(x) << 8) | static_cast<u64>(z);
    if ((lane_count == 0 || n <= lane[lane_count - 1]) && n <= nodes[1]) {
        lane[lane_count++] = n;
        return true;
    }
    i32 i = ++count;
    while (i > 1 && n < nodes[i >> 1]) {
        nodes[i] = nodes[i >> 1];
        i >>= 1;
    }
    nodes[i] = n;
    return true;
}

inline void RouteHeap::unpack(u64 key, RouteNode* out) {
    out->f = static_cast<i32>(key >> 48);
    out->g = 0xFFFF - static_cast<i32>((key >> 32) & 0xFFFF);
    out->h = out->f - out->g;
    out->x = static_cast<i32>((key >> 8) & 0xFF);
    out->z = static_cast<i32>(key & 0xFF);
}

inline bool RouteHeap::pop(RouteNode* out) {
    if (lane_count > 0 && lane[lane_count - 1] <= nodes[1]) {
        unpack(lane[--lane_count], out);
        return true;
    }
    if (count <= 0) return false;
    unpack(nodes[1], out);
    const u64 last = nodes[count--];
    if (count == 0) {
        nodes[1] = EMPTY;
        return true;
    }
    // The hole sinks to a leaf along the smaller children, then the last entry rises from there:
    // it mostly belongs near the bottom, so this takes about half the comparisons. The slot the
    // last entry left holds the largest key meanwhile, so a missing right child needs no test
    // and the smaller child is picked without a branch.
    nodes[count + 1] = EMPTY;
    i32 i = 1;
    for (i32 c = 2; c <= count; c = i << 1) {
        c += nodes[c + 1] < nodes[c];
        nodes[i] = nodes[c];
        i = c;
    }
    while (i > 1 && last < nodes[i >> 1]) {
        nodes[i] = nodes[i >> 1];
        i >>= 1;
    }
    nodes[i] = last;
    return true;
}
