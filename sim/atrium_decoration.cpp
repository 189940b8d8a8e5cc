// Decorating the mall's atriums for a special event.
#include "sim/atrium_decoration.h"

#include "world/atrium.h"
#include "world/mall.h"

namespace {
template <class Fn> void for_each_atrium(cMall& mall, Fn fn) {
    for (cListNode* n = mall.atriums; n; n = n->next)
        if (auto* a = dynamic_cast<cAtrium*>(n)) fn(a);
}
} // namespace

void decorate_atriums(cMall& mall, i32 decoration) {
    for_each_atrium(mall, [&](cAtrium* a) { a->set_event_decoration(mall.map, decoration); });
}

void restore_atrium_centrepieces(cMall& mall) {
    for_each_atrium(mall, [&](cAtrium* a) { a->restore_centrepiece(mall.map); });
}
