// The route searches' shared open list.
#include "sim/route_heap.h"

RouteHeap g_route_heap;

void RouteHeap::clear() {
    count = 0;
    nodes[0] = Entry{0, 0, 0, 0};
}

bool RouteHeap::push(i32 f, i32 g, i32 h, i32 x, i32 z) {
    if (count >= CAPACITY) return false;
    const Entry n{(static_cast<u64>(static_cast<u32>(f)) << 32) | (0xFFFFFFFFu - static_cast<u32>(g)), h,
                  static_cast<i16>(x), static_cast<i16>(z)};
    i32 i = ++count;
    while (i > 1 && n.key < nodes[i >> 1].key) {
        nodes[i] = nodes[i >> 1];
        i >>= 1;
    }
    nodes[i] = n;
    return true;
}

bool RouteHeap::pop(RouteNode* out) {
    if (count <= 0) return false;
    const Entry& top = nodes[1];
    out->f = static_cast<i32>(top.key >> 32);
    out->g = static_cast<i32>(0xFFFFFFFFu - static_cast<u32>(top.key));
    out->h = top.h;
    out->x = top.x;
    out->z = top.z;
    const Entry last = nodes[count--];
    i32 i = 1;
    for (;;) {
        i32 c = i << 1;
        if (c > count) break;
        if (c < count && nodes[c + 1].key < nodes[c].key) ++c;
        if (nodes[c].key >= last.key) break;
        nodes[i] = nodes[c];
        i = c;
    }
    nodes[i] = last;
    return true;
}
