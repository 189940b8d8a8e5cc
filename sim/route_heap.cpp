// The route searches' shared open list.
#include "sim/route_heap.h"

RouteHeap g_route_heap;

void RouteHeap::clear() {
    count = 0;
    lane_count = 0;
    nodes[0] = 0;
}

bool RouteHeap::push(i32 f, i32 g, i32 h, i32 x, i32 z) {
    (void)h;
    if (count + lane_count >= CAPACITY || f < 0 || f > 0xFFFF || g < 0 || g > 0xFFFF || x < 0 || x > 0xFF ||
        z < 0 || z > 0xFF)
        return false;
    const u64 n = (static_cast<u64>(f) << 48) | (static_cast<u64>(0xFFFF - g) << 32) |
                  (static_cast<u64>(x) << 8) | static_cast<u64>(z);
    if ((lane_count == 0 || n <= lane[lane_count - 1]) && (count == 0 || n <= nodes[1])) {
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

namespace {
void unpack(u64 key, RouteNode* out) {
    out->f = static_cast<i32>(key >> 48);
    out->g = 0xFFFF - static_cast<i32>((key >> 32) & 0xFFFF);
    out->h = out->f - out->g;
    out->x = static_cast<i32>((key >> 8) & 0xFF);
    out->z = static_cast<i32>(key & 0xFF);
}
} // namespace

bool RouteHeap::pop(RouteNode* out) {
    if (lane_count > 0 && (count == 0 || lane[lane_count - 1] <= nodes[1])) {
        unpack(lane[--lane_count], out);
        return true;
    }
    if (count <= 0) return false;
    unpack(nodes[1], out);
    const u64 last = nodes[count--];
    // The hole sinks to a leaf along the smaller children, then the last entry rises from there:
    // it mostly belongs near the bottom, so this takes about half the comparisons. The slot the
    // last entry left holds the largest key meanwhile, so a missing right child needs no test
    // and the smaller child is picked without a branch.
    nodes[count + 1] = ~u64{0};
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
