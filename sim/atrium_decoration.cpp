// Decorating the mall's atriums for a special event.
#include "sim/atrium_decoration.h"

#include "world/mall.h"

void decorate_atriums(cMall& mall, i32 decoration) {
    (void)mall;
    (void)decoration;
}

void restore_atrium_centrepieces(cMall& mall) {
    (void)mall;
}
