// The route searches' shared open list.
#include "sim/route_heap.h"

RouteHeap g_route_heap;

void RouteHeap::clear() {
    count = 0;
    lane_count = 0;
    nodes[0] = 0;
    nodes[1] = EMPTY;
}
