// The route searches' shared open list.
#include "sim/route_heap.h"

RouteHeap g_route_heap;

namespace {
// Whether a comes out of the heap before b.
inline bool before(const RouteNode& a, const RouteNode& b) {
    return a.f < b.f || (a.f == b.f && a.g > b.g);
}
} // namespace

void RouteHeap::clear() {
    count = 0;
    nodes[0] = RouteNode{};
}

bool RouteHeap::push(i32 f, i32 g, i32 h, i32 x, i32 z) {
    if (count >= CAPACITY) return false;
    const RouteNode n{f, g, h, x, z};
    i32 i = ++count;
    while (i > 1 && before(n, nodes[i >> 1])) {
        nodes[i] = nodes[i >> 1];
        i >>= 1;
    }
    nodes[i] = n;
    return true;
}

bool RouteHeap::pop(RouteNode* out) {
    if (count <= 0) return false;
    *out = nodes[1];
    const RouteNode last = nodes[count--];
    i32 i = 1;
    for (;;) {
        i32 c = i << 1;
        if (c > count) break;
        if (c + 1 <= count && before(nodes[c + 1], nodes[c])) ++c;
        if (!before(nodes[c], last)) break;
        nodes[i] = nodes[c];
        i = c;
    }
    nodes[i] = last;
    return true;
}
